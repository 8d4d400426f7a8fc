// The easing functions: reference values, end points, deviations and the script table.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/scripts.h"
#include "engine/runner/runner.h"
#include "tween/ease.h"

using namespace game;
using easing::EaseFn;

namespace {

// One reference row: a member's display name, its script index and its value at five evenly spaced
// times.
struct Row {
    const char* name;
    int index;
    std::array<double, 5> at;  // t = 0, 0.25, 0.5, 0.75, 1 with b 0, c 1, d 1
};

// Only the exponential, elastic, back and bounce families have reference rows; with start 0,
// change 1 and duration 1 each entry is the curve's own normalised value.
const Row kReference[] = {
    {"EaseInExpo", EaseInExpo, {0.0009765625, 0.0055242717, 0.03125, 0.1767766953, 1}},
    {"EaseOutExpo", EaseOutExpo, {0, 0.8232233047, 0.96875, 0.9944757283, 0.9990234375}},
    {"EaseInOutExpo", EaseInOutExpo, {0.00048828125, 0.015625, 0.5, 0.984375, 0.99951171875}},
    {"EaseInElastic", EaseInElastic, {0, -0.0055242717, -0.015625, 0.0883883476, 1}},
    {"EaseOutElastic", EaseOutElastic, {0, 0.9116116524, 1.015625, 1.0055242717, 1}},
    {"EaseInOutElastic", EaseInOutElastic, {0, 0.0119694444, 0.5, 0.9880305556, 1}},
    {"EaseInBack", EaseInBack, {0, -0.0641365625, -0.0876975, 0.1825903125, 1}},
    {"EaseOutBack", EaseOutBack, {0, 0.8174096875, 1.0876975, 1.0641365625, 1}},
    {"EaseInOutBack", EaseInOutBack, {0, -0.0996818437, 0.5, 1.0996818437, 1}},
    {"EaseInBounce", EaseInBounce, {0, 0.02734375, 0.234375, 0.52734375, 1}},
    {"EaseOutBounce", EaseOutBounce, {0, 0.47265625, 0.765625, 0.97265625, 1}},
    {"EaseInOutBounce", EaseInOutBounce, {0, 0.1171875, 0.5, 0.8828125, 1}},
};

// Looks each member up by script index, as game code does, and compares against the table.
TEST(TweenEase, ReferenceTable) {
    for (const Row& row : kReference) {
        EaseFn fn = easing::by_index(row.index);
        // A null function means the index isn't mapped, and calling it would crash, so the row
        // stops here.
        ASSERT_NE(fn, nullptr) << row.name;
        for (int k = 0; k < 5; ++k) {
            // Gives the times 0, 0.25, 0.5, 0.75 and 1 that match the five columns of at.
            double t = k * 0.25;
            // The table's values carry ten decimals, so a tolerance of 1e-9 absorbs their
            // rounding.
            EXPECT_NEAR(fn(t, 0, 1, 1), row.at[k], 1e-9) << row.name << " at " << t;
        }
    }
}

// Members whose ends are not exactly start and start + change.
double expected_at_zero(int index) {
    if (index == EaseInExpo) return 0.0009765625;
    if (index == EaseInOutExpo) return 0.00048828125;
    return 0;
}
// Likewise the exponential out and in-out members end slightly short of start plus change.
double expected_at_end(int index) {
    if (index == EaseOutExpo) return 0.9990234375;
    if (index == EaseInOutExpo) return 0.99951171875;
    return 1;
}

// Uses an unnormalised start, change and duration so a member that ignores any of them fails; e.g.
// EaseInExpo at t 0 must give 5 + 40 * 0.0009765625 = 5.0390625.
TEST(TweenEase, EndPointsHalfWayAndMirroring) {
    const double b = 5, c = 40, d = 30;
    // Relies on the members' script indices running without gaps from EaseLinear to
    // EaseInOutBounce.
    for (int i = EaseLinear; i <= EaseInOutBounce; ++i) {
        EaseFn fn = easing::by_index(i);
        ASSERT_NE(fn, nullptr) << i;
        EXPECT_NEAR(fn(0, b, c, d), b + c * expected_at_zero(i), 1e-12) << i;
        EXPECT_NEAR(fn(d, b, c, d), b + c * expected_at_end(i), 1e-12) << i;
        // A negative change mirrors the curve about start; a zero change stays at start.
        for (double t : {3.0, 11.0, 22.5}) {
            // Compares offsets from start, so flipping the change's sign must flip the offset
            // exactly.
            EXPECT_NEAR(fn(t, b, -c, d) - b, -(fn(t, b, c, d) - b), 1e-9) << i << " t " << t;
            EXPECT_NEAR(fn(t, b, 0, d), b, 1e-12) << i << " t " << t;
        }
    }
    // Every in-out member is at the middle exactly half-way.
    for (int i : {EaseInOutQuad, EaseInOutCubic, EaseInOutQuart, EaseInOutQuint, EaseInOutSine,
                  EaseInOutCirc, EaseInOutExpo, EaseInOutElastic, EaseInOutBack, EaseInOutBounce}) {
        // t 15 is half the duration 30, so each in-out member must sit at 5 + 20 = 25.
        EXPECT_NEAR(easing::by_index(i)(15, b, c, d), b + c * 0.5, 1e-9) << i;
    }
}

TEST(TweenEase, ElasticEndIsExactAndLibraryConstantsAreKept) {
    // Exact equality, not a tolerance: at t equal to the duration the elastic out member must
    // return -404 + 617 = 213 with no rounding.
    EXPECT_EQ(easing::EaseOutElastic(45, -404, 617, 45), 213);
    // A zero change must return start exactly.
    EXPECT_EQ(easing::EaseInElastic(7, 3, 0, 9), 3);
    // The 15-digit half pi: EaseOutSine at the end misses 1 by the constant's rounding.
    EXPECT_EQ(easing::EaseOutSine(1, 0, 1, 1), std::sin(1.5707963267949));
    // Times outside the range are not clamped.
    EXPECT_GT(easing::EaseInBack(1.5, 0, 1, 1), 1.5);
    // Linear extrapolates: t 2 of a duration of 1 gives twice the change of 10.
    EXPECT_NEAR(easing::EaseLinear(2, 0, 10, 1), 20, 1e-12);
}

// Times before 0 and after the duration would put a negative number under the circular members'
// square root; each result must still be finite.
TEST(TweenEase, CircularMembersStayFiniteOutsideTheirDomain) {
    for (int i : {EaseInCirc, EaseOutCirc, EaseInOutCirc}) {
        for (double t : {-5.0, 2.5, 4.0}) {
            double v = easing::by_index(i)(t, 0, 1, 1);
            EXPECT_TRUE(std::isfinite(v)) << i << " t " << t;
        }
    }
    // With the square root taken as 0, the result is start plus change, 0 + 1.
    EXPECT_EQ(easing::EaseInCirc(2, 0, 1, 1), 1);  // square root taken as 0
}

// Checks the names at the table's boundaries and that calling through the table matches the direct
// functions.
TEST(TweenEase, ScriptTableHoldsTheMembersAtTheirIndices) {
    engine::ScriptTable table;
    register_easing_scripts(table);
    // Index 61 holds a named entry, yet by_index(61) below yields no function, so the easing
    // members start at 62.
    EXPECT_EQ(table.name(61), "Default_Ease_Algorithms");
    EXPECT_EQ(table.name(62), "EaseLinear");
    EXPECT_EQ(table.name(88), "EaseOutBack");
    EXPECT_EQ(table.name(92), "EaseInOutBounce");
    EXPECT_FALSE(table.exists(93));
    for (int i = EaseLinear; i <= EaseInOutBounce; ++i) {
        // Arguments are passed as time, start, change and duration, the same order as the direct
        // call below.
        const engine::Value args[] = {0.3, 2.0, 7.0, 1.0};
        // Exact equality: the script path must produce the identical double, not just a close one.
        EXPECT_EQ(table.call(i, args).real(), easing::by_index(i)(0.3, 2, 7, 1)) << i;
    }
    EXPECT_EQ(easing::by_index(61), nullptr);
    // 93 is one past the last member, so both lookups outside the member range must yield null.
    EXPECT_EQ(easing::by_index(93), nullptr);
}

}  // namespace
