/*
 * Tests for the engine's number helpers as game code calls them. They cover two readings of a
 * number as true or false, comparisons within a fixed allowance, rounding half to even with
 * saturation to the 32-bit range, and a modulo that takes the dividend's sign. They also check
 * that sqrt reports negative input through the error channel, which `ErrorCapture` collects. The
 * angle tests use screen coordinates with y growing downward. The last test requires
 * `DirectionTurn` to give, for any sequence of directions, exactly the sine and cosine computed
 * from each one.
 */
#include "engine/core/maths.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "engine/core/direction_turn.h"
#include "error_capture.h"

namespace {

// The runner's names beat <cmath>'s through using-declarations, as game code does it.
using engine::round;

// By these cases, the if reading is true just above 0.5, and the logic reading is true only from 1
// up; negatives are false under both.
TEST(Truth, TwoReadings) {
    struct Case {
        double v;
        bool if_reading;
        bool logic_reading;
    };
    const Case cases[] = {
        {0, false, false},    {0.5, false, false}, {0.5000001, true, false}, {0.7, true, false},
        {0.99, true, false},  {1, true, true},     {1.5, true, true},        {-1, false, false},
        {-0.7, false, false}, {2, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::is_true(c.v), c.if_reading) << c.v;
        EXPECT_EQ(engine::is_true_logic(c.v), c.logic_reading) << c.v;
    }
}

// A difference of exactly 1e-10 is avoided, because floating error could put it on either side.
TEST(Compare, EpsilonBoundary) {
    // The allowance is 1e-10; pick differences clearly on each side of it.
    const double in = 0.9e-10, out = 1.1e-10;
    EXPECT_TRUE(engine::req(1, 1 + in));
    EXPECT_FALSE(engine::req(1, 1 + out));
    EXPECT_TRUE(engine::rne(1, 1 + out));
    EXPECT_FALSE(engine::rgt(1 + in, 1));
    EXPECT_TRUE(engine::rgt(1 + out, 1));
    EXPECT_FALSE(engine::rlt(1 - in, 1));
    EXPECT_TRUE(engine::rlt(1 - out, 1));
    EXPECT_TRUE(engine::rle(1 + in, 1));
    EXPECT_FALSE(engine::rle(1 + out, 1));
    EXPECT_TRUE(engine::rge(1 - in, 1));
    EXPECT_FALSE(engine::rge(1 - out, 1));
    // 0.1 + 0.2 is not 0.3 in binary, but the runner says it is.
    EXPECT_TRUE(engine::req(0.1 + 0.2, 0.3));
}

// Ties go to the even neighbour: 10.5 gives 10 and 11.5 gives 12. Values past the int range clamp
// to 2147483647 or -2147483648.
TEST(Round, HalfToEvenAndSaturation) {
    struct Case {
        double in, out;
    };
    const Case cases[] = {
        {2.5, 2},
        {-7.5, -8},
        {10.5, 10},
        {11.5, 12},
        {-2.5, -2},
        {0.5, 0},
        {1.5, 2},
        {-0.5, 0},
        {2.4999, 2},
        {2.5001, 3},
        {-3.2, -3},
        {-3.7, -4},
        {1e12, 2147483647},
        {-1e12, -2147483648.0},
        {2147483647.4, 2147483647},
    };
    // `round` here is `engine::round` through the using-declaration.
    for (const auto& c : cases) EXPECT_EQ(round(c.in), c.out) << c.in;
    EXPECT_EQ(engine::round(std::numeric_limits<double>::infinity()), 2147483647);
    // NaN has no nearest integer and maps to 0; infinity saturates like 1e12.
    EXPECT_EQ(engine::round(std::nan("")), 0);
    // Unqualified, the using-declaration picks the runner's rule, not std::round's.
    EXPECT_EQ(round(2.5), 2);
}

// The result keeps the dividend's sign, as in fmod: -7 mod 4 is -3 and 7 mod -4 is 3.
TEST(Modulo, SignOfDividend) {
    struct Case {
        double a, b, out;
    };
    const Case cases[] = {{7, 4, 3},  {-1, 6, -1}, {2.5, 4, 2.5}, {-7, 4, -3},
                          {7, -4, 3}, {8, 4, 0},   {5.5, 2, 1.5}, {-5.5, 2, -1.5}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(engine::gm_mod(c.a, c.b), c.out) << c.a;
    ErrorCapture errors;
    // A zero divisor gives NaN silently; no error is captured.
    EXPECT_TRUE(std::isnan(engine::gm_mod(5, 0)));
    EXPECT_EQ(errors.count(), 0);
}

// Negative input is reported through the error channel and yields 0 instead of NaN.
TEST(Maths, SqrtOfNegativeReportsAndGivesZero) {
    ErrorCapture errors;
    EXPECT_EQ(engine::sqrt(-4), 0);
    std::string text = errors.take();
    EXPECT_NE(text.find("Cannot apply sqrt to negative number."), std::string::npos);
    EXPECT_EQ(engine::sqrt(9), 3);
}

TEST(Maths, Basics) {
    EXPECT_EQ(engine::sign(0), 0);
    EXPECT_EQ(engine::sign(-0.1), -1);
    EXPECT_EQ(engine::sign(3), 1);
    // `frac` keeps the sign: -2.25 splits into -2 and -0.25.
    EXPECT_EQ(engine::frac(-2.25), -0.25);
    EXPECT_EQ(engine::min(3, 1, 2, -5, 9), -5);
    EXPECT_EQ(engine::max(3, 1, 2, -5, 9), 9);
    EXPECT_EQ(engine::clamp(5, 0, 3), 3);
    EXPECT_EQ(engine::power(2, 10), 1024);
}

// Screen y grows downward, so (20, 0) seen from (10, 10) is up and to the right, at 45 degrees.
TEST(Angles, ScreenConvention) {
    struct Case {
        double x2, y2, dir;
    };
    // From (10, 10): right 0, up (smaller y) 90, left 180, down 270.
    const Case cases[] = {{20, 10, 0}, {10, 0, 90}, {0, 10, 180}, {10, 20, 270}, {20, 0, 45}};
    for (const auto& c : cases) {
        EXPECT_NEAR(engine::point_direction(10, 10, c.x2, c.y2), c.dir, 1e-9) << c.dir;
        // lengthdir goes back the same way.
        EXPECT_NEAR(10 + engine::lengthdir_x(engine::point_distance(10, 10, c.x2, c.y2), c.dir),
                    c.x2, 1e-9);
        EXPECT_NEAR(10 + engine::lengthdir_y(engine::point_distance(10, 10, c.x2, c.y2), c.dir),
                    c.y2, 1e-9);
    }
    // Coinciding points give +0, not -0, which `signbit` distinguishes.
    double same = engine::point_direction(5, 5, 5, 5);
    EXPECT_EQ(same, 0);
    EXPECT_FALSE(std::signbit(same));
    EXPECT_EQ(engine::point_distance(0, 0, 3, 4), 5);
}

// The kept pair is always the one worked out afresh, to the bit, whatever came before:
// repeats, a change of direction, 0 after -0 (equal, but sines of opposite sign) and NaN.
TEST(Angles, TurnKeptForTheLastDirectionIsWorkedOutAfresh) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Equal angles are written differently (0 and -0.0, 270 and -90), and NaN is repeated. The
    // pair for each must match its own input, whatever came before.
    const double dirs[] = {270, 270, 0, -0.0, -0.0, 0, 90, nan, nan, 45.5, 270, -90};
    engine::DirectionTurn turn;
    for (double d : dirs) {
        // The expected values come from std::cos and std::sin on this radian value. Comparing bit
        // patterns makes NaN results comparable and separates sin(0) from sin(-0).
        const double rad = d * 3.14159265358979323846 / 180.0;
        const engine::DirectionTurn::Pair& p = turn.of(d);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(p.cos), std::bit_cast<std::uint64_t>(std::cos(rad)))
            << d;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(p.sin), std::bit_cast<std::uint64_t>(std::sin(rad)))
            << d;
    }
}

}  // namespace
