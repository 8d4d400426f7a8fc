/*
 * Forwards each random built-in to the runner's single generator, so all of them share one
 * sequence and one seed.
 */
#include "engine/api/random.h"

#include <cstdint>

#include "engine/runner/runner.h"

namespace engine {

double random(double n) { return runner().rng.random(n); }
double random_range(double a, double b) { return runner().rng.random_range(a, b); }
double irandom(double n) { return runner().rng.irandom(n); }
double irandom_range(double a, double b) { return runner().rng.irandom_range(a, b); }
void randomize() { runner().rng.randomize(); }
void random_set_seed(double s) { runner().rng.seed_from_real(s); }
// Converted to double to match the other script numbers.
double random_get_seed() { return static_cast<double>(runner().rng.get_seed()); }
Value choose_from(std::span<const Value> options) { return runner().rng.choose(options); }
// The arithmetic form of choose() uses this to pick an index below count.
std::size_t choose_index(std::size_t count) { return runner().rng.below(count); }

}  // namespace engine
