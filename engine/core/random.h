// The runner's single random generator and its functions (the built-ins are
// engine/api/random.h).
//
// Generator: PCG32 (XSH-RR output, 64-bit LCG state, fixed stream), so a seed gives the
// same sequence on every machine. A real in [0, 1) is built from two outputs (53 bits).
//
// Seeding: randomize() seeds from the clock, unless a fixed seed was set with
// set_fixed_seed() (tests and headless runs), in which case it seeds with that.
//
// Draw order: C++ leaves the order of evaluation of function arguments unspecified, so
// `f(random(3), random(5))` may draw in either order. When one expression draws more
// than once, draw into named locals first, in the order the game's text gives.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>

#include "engine/core/value.h"

namespace engine {

class Random {
public:
    Random() { seed(0); }

    void seed(std::uint64_t s);
    // random_set_seed: a real seed, whole part (NaN and infinities seed 0).
    void seed_from_real(double s);
    // The seed given last.
    std::uint64_t get_seed() const { return seed_; }
    // The generator's position, for debugging and state dumps.
    std::uint64_t state() const { return state_; }

    // Makes randomize() use this seed instead of the clock (std::nullopt: the clock again).
    void set_fixed_seed(std::optional<std::uint64_t> s) { fixed_seed_ = s; }
    // Seeds from the clock (or the fixed seed) and returns the seed used.
    std::uint64_t randomize();

    std::uint32_t next_u32();
    // Uniform in [0, 1).
    double next_double();
    // Uniform whole number in [0, n); 0 when n is 0.
    std::uint64_t below(std::uint64_t n);

    // Uniform real in [0, n) (in (n, 0] for negative n).
    double random(double n);
    // Uniform real between a and b, also when a > b.
    double random_range(double a, double b);
    // Uniform whole number from 0 to n inclusive (n cut toward zero; negative n gives
    // n..0).
    double irandom(double n);
    // Uniform whole number between a and b inclusive (both cut toward zero, either order).
    double irandom_range(double a, double b);
    // One of the options with equal chance; undefined when there are none.
    Value choose(std::span<const Value> options);

private:
    std::uint64_t state_ = 0;
    std::uint64_t seed_ = 0;
    std::optional<std::uint64_t> fixed_seed_;
};

}  // namespace engine
