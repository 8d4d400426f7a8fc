/*
 * Implements the PCG32 generator behind every draw. All draws step one shared state_, so the order
 * of calls fixes the sequence. seed() sets that state from a seed, and next_u32() advances it and
 * outputs 32 bits. next_double() and below() build reals and unbiased whole numbers from those
 * outputs. The game-facing functions truncate and clamp their arguments before using these.
 */
#include "engine/core/random.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace engine {

namespace {
constexpr std::uint64_t kMultiplier = 6364136223846793005ULL;
constexpr std::uint64_t kIncrement = 1442695040888963407ULL;  // any odd number: the stream
// Whole numbers beyond this are no longer all representable as doubles.
constexpr double kMaxWhole = 9007199254740992.0;  // 2^53

// Spreads the clock's low-entropy bits over all 64 (splitmix64 finaliser).
std::uint64_t mix(std::uint64_t z) {
    z += 0x9E3779B97F4A7C15ULL;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}
}  // namespace

void Random::seed(std::uint64_t s) {
    // seed_ only records s for get_seed(); the stepping below leaves state_ depending on s alone,
    // so one seed always restarts one sequence.
    seed_ = s;
    state_ = 0;
    next_u32();
    state_ += s;
    next_u32();
}

std::uint64_t Random::randomize() {
    std::uint64_t s = fixed_seed_.value_or(0);
    if (!fixed_seed_) {
        auto ticks = std::chrono::system_clock::now().time_since_epoch().count();
        s = mix(static_cast<std::uint64_t>(ticks));
    }
    seed(s);
    return s;
}

std::uint32_t Random::next_u32() {
    std::uint64_t old = state_;
    state_ = old * kMultiplier + kIncrement;
    // The output comes from the old state: xorshift the high bits, then rotate right by the top
    // five bits (0 to 31); (-rot) & 31 keeps the left shift below 32 when rot is 0.
    auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<std::uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
}

double Random::next_double() {
    std::uint64_t hi = next_u32();
    std::uint64_t lo = next_u32();
    // The top 53 bits of the 64 fill a double's mantissa exactly; times 2^-53 this gives a
    // multiple of 2^-53 that is never 1.
    std::uint64_t bits = ((hi << 32) | lo) >> 11;  // 53 bits
    return static_cast<double>(bits) * 0x1.0p-53;
}

std::uint64_t Random::below(std::uint64_t n) {
    if (n <= 1) return 0;
    // Rejection keeps every result equally likely.
    std::uint64_t limit = UINT64_MAX - UINT64_MAX % n;
    // limit is a multiple of n, so the values kept cover each remainder equally often; for n = 3
    // only UINT64_MAX itself is redrawn.
    std::uint64_t x;
    do {
        x = (static_cast<std::uint64_t>(next_u32()) << 32) | next_u32();
    } while (x >= limit);
    return x % n;
}

double Random::random(double n) { return next_double() * n; }

double Random::random_range(double a, double b) { return a + next_double() * (b - a); }

double Random::irandom(double n) {
    if (!std::isfinite(n)) return 0;
    // Clamping to 2^53 keeps the cast and the +1 exact. For example, n = -3.7 cuts to -3, below(4)
    // gives 0..3, and negating gives -3..0.
    double m = std::clamp(std::trunc(n), -kMaxWhole, kMaxWhole);
    double k = static_cast<double>(below(static_cast<std::uint64_t>(std::fabs(m)) + 1));
    return m < 0 ? -k : k;
}

double Random::irandom_range(double a, double b) {
    if (!std::isfinite(a) || !std::isfinite(b)) return 0;
    double lo = std::clamp(std::trunc(std::fmin(a, b)), -kMaxWhole, kMaxWhole);
    double hi = std::clamp(std::trunc(std::fmax(a, b)), -kMaxWhole, kMaxWhole);
    // For a = 5.9 and b = -2.2: lo = -2, hi = 5, below(8) gives 0..7, so -2..5. hi - lo reaches at
    // most 2^54, which is still exact.
    return lo + static_cast<double>(below(static_cast<std::uint64_t>(hi - lo) + 1));
}

void Random::seed_from_real(double s) {
    const double t = std::isfinite(s) ? std::clamp(std::trunc(s), -kMaxWhole, kMaxWhole) : 0;
    // Negative seeds wrap through int64 to large unsigned values: -1 seeds 2^64 - 1.
    seed(static_cast<std::uint64_t>(static_cast<std::int64_t>(t)));
}

Value Random::choose(std::span<const Value> options) {
    if (options.empty()) return undefined;
    return options[below(options.size())];
}

}  // namespace engine
