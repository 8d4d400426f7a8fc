/*
 * Checks that the engine's random generator is deterministic and keeps its range rules. Equal
 * seeds give equal streams, and one pinned seed gives a fixed output sequence. A fixed seed makes
 * randomize() repeatable. The real and integer range helpers stay inside their bounds, and
 * choose() reaches each option.
 */
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>

#include "engine/api/random.h"
#include "engine/core/maths.h"

namespace {

TEST(Random, SameSeedSameSequence) {
    engine::Random a, b;
    a.seed(12345);
    b.seed(12345);
    // Draws must match exactly on every call, so nothing but the seed may feed the stream.
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.random(1000), b.random(1000));
    b.seed(12346);
    int same = 0;
    // Seeds one apart should give nearly unrelated 32-bit outputs; allowing fewer than 5 matches
    // in 100 leaves room for chance equality.
    for (int i = 0; i < 100; ++i) same += a.next_u32() == b.next_u32();
    EXPECT_LT(same, 5);
}

TEST(Random, KnownSequenceForSeed) {
    // Pins the generator: saved runs and recorded scenarios depend on it.
    engine::Random r;
    r.seed(42);
    EXPECT_EQ(r.get_seed(), 42u);
    // PCG32 (XSH-RR, increment 1442695040888963407), computed independently.
    EXPECT_EQ(r.next_u32(), 0xc2f57bd6u);
    EXPECT_EQ(r.next_u32(), 0x6b07c4a9u);
    EXPECT_EQ(r.next_u32(), 0x72b7b29bu);
    r.seed(0);
    EXPECT_EQ(r.next_u32(), 0xe823a24eu);
}

TEST(Random, FixedSeedMakesRandomizeRepeatable) {
    engine::Random a, b;
    a.set_fixed_seed(99);
    b.set_fixed_seed(99);
    // With a fixed seed set, randomize() reseeds with that value and returns it, so both
    // generators then produce the same draws.
    EXPECT_EQ(a.randomize(), 99u);
    b.randomize();
    EXPECT_EQ(a.random(1), b.random(1));
}

TEST(Random, RangesStayInBounds) {
    engine::Random r;
    r.seed(7);
    std::set<double> irand, irange;
    for (int i = 0; i < 5000; ++i) {
        double x = r.random(3);
        ASSERT_GE(x, 0);
        ASSERT_LT(x, 3);
        // Swapped bounds are accepted, and the result lies in the closed interval between them.
        double y = r.random_range(21, -21);  // a > b works too
        ASSERT_GE(y, -21);
        ASSERT_LE(y, 21);
        double k = r.irandom(4);
        ASSERT_EQ(k, std::trunc(k));
        irand.insert(k);
        irange.insert(r.irandom_range(5, 2));
        // A negative n gives results at or below zero rather than an error or a clamp to a
        // positive range.
        ASSERT_LE(r.irandom(-2), 0);
    }
    // After 5000 draws each of the five integers 0 to 4 has appeared, which shows irandom(4)
    // includes 4; irandom_range(5, 2) likewise covers 2 to 5 with bounds swapped.
    EXPECT_EQ(irand, (std::set<double>{0, 1, 2, 3, 4}));  // inclusive of n
    EXPECT_EQ(irange, (std::set<double>{2, 3, 4, 5}));
}

TEST(Random, RoundedRandomFavoursInnerValues) {
    // round(random(3)): 0 and 3 come half as often as 1 and 2.
    engine::Random r;
    r.seed(2024);
    std::array<int, 4> counts{};
    const int n = 60000;
    // Rounding sends [0,0.5) to 0, [0.5,1.5) to 1, [1.5,2.5) to 2 and [2.5,3) to 3, so the
    // expected counts are 10000, 20000, 20000 and 10000, each checked within n/60 = 1000.
    for (int i = 0; i < n; ++i) counts[static_cast<int>(engine::round(r.random(3)))]++;
    EXPECT_NEAR(counts[0], n / 6, n / 60);
    EXPECT_NEAR(counts[1], n / 3, n / 60);
    EXPECT_NEAR(counts[2], n / 3, n / 60);
    EXPECT_NEAR(counts[3], n / 6, n / 60);
}

TEST(Random, ChooseTakesEveryOption) {
    engine::Random r;
    r.seed(3);
    const engine::Value options[] = {"a", 2, engine::undefined};
    int seen_a = 0, seen_2 = 0, seen_undef = 0;
    for (int i = 0; i < 300; ++i) {
        engine::Value v = r.choose(options);
        seen_a += v == engine::Value("a");
        seen_2 += v == engine::Value(2);
        seen_undef += v.is_undefined();
    }
    // Each draw matches exactly one of the three options, so the counts sum to the draw count.
    EXPECT_EQ(seen_a + seen_2 + seen_undef, 300);
    EXPECT_GT(seen_a, 50);
    EXPECT_GT(seen_2, 50);
    EXPECT_GT(seen_undef, 50);
    // An empty option list gives undefined instead of a value.
    EXPECT_TRUE(r.choose({}).is_undefined());
}

}  // namespace
