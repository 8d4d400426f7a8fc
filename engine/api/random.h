// The runner's random functions, on its single generator (seeded per run, so a run repeats).
#pragma once
#include <cstddef>
#include <span>
#include <type_traits>

#include "engine/core/value.h"

namespace engine {

// ---- the runner's names, on runner().rng -------------------------------------------------
double random(double n);
double random_range(double a, double b);
double irandom(double n);
double irandom_range(double a, double b);
void randomize();
void random_set_seed(double s);
double random_get_seed();
Value choose_from(std::span<const Value> options);
std::size_t choose_index(std::size_t count);

// choose(v1, ..., vn), 1 to 12 arguments: numbers give a double, anything else a Value.
template <class... T>
auto choose(const T&... args) {
    static_assert(sizeof...(T) >= 1 && sizeof...(T) <= 12, "choose takes 1 to 12 arguments");
    if constexpr ((std::is_arithmetic_v<T> && ...)) {
        const double options[] = {static_cast<double>(args)...};
        return options[choose_index(sizeof...(T))];
    } else {
        const Value options[] = {Value(args)...};
        return choose_from(options);
    }
}

}  // namespace engine
