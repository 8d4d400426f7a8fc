/*
 * Implements the runner's maths built-ins, most of them thin wrappers over <cmath> that work in
 * degrees and screen coordinates. The exceptions are round, which does half-to-even by hand and
 * saturates to int32; sqrt, which reports a runner error for a negative argument; and
 * point_direction, which folds its result into [0, 360).
 */
#include "engine/core/maths.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/errors.h"

namespace engine {

// trunc cuts toward zero before the test, so 0.7 and -0.5 are false and 1.2 is true.
bool is_true_logic(double v) { return std::trunc(v) > 0; }

double round(double v) {
    if (std::isnan(v)) return 0;
    // nearbyint uses the current rounding mode, which is to-nearest-even unless
    // someone changed it; do it by hand so the rule never depends on that state.
    double r = std::floor(v);
    double diff = v - r;
    // diff lies in [0, 1). A tie goes up only from an odd floor: 2.5 has floor 2 and stays 2, 3.5
    // has floor 3 and becomes 4, and -7.5 has floor -8 (fmod gives -0) and stays -8.
    if (diff > 0.5 || (diff == 0.5 && std::fmod(r, 2.0) != 0)) r += 1;
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    // Saturates rather than wrapping: 3e9 gives 2147483647.
    return std::clamp(r, lo, hi);
}

double floor(double v) { return std::floor(v); }
double ceil(double v) { return std::ceil(v); }
double frac(double v) { return v - std::trunc(v); }

double abs(double v) { return std::fabs(v); }
double sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }
double min(double a, double b) { return b < a ? b : a; }
double max(double a, double b) { return b > a ? b : a; }
double min(std::initializer_list<double> values) {
    // The list must not be empty, because its first element seeds the result; the three-or-more
    // overloads always pass at least three.
    double m = *values.begin();
    for (double v : values) m = min(m, v);
    return m;
}
double max(std::initializer_list<double> values) {
    double m = *values.begin();
    for (double v : values) m = max(m, v);
    return m;
}
double clamp(double v, double lo, double hi) { return v < lo ? lo : (v > hi ? hi : v); }
double lerp(double a, double b, double t) { return a + (b - a) * t; }
double sqr(double v) { return v * v; }
double power(double base, double exponent) { return std::pow(base, exponent); }

double sqrt(double v) {
    // -0 is not below 0, so it reaches std::sqrt and gives -0.
    if (v < 0) {
        runner_error("Cannot apply sqrt to negative number.");
        return 0;
    }
    return std::sqrt(v);
}

double gm_mod(double a, double b) { return std::fmod(a, b); }

double degtorad(double deg) { return deg * kPi / 180.0; }
double radtodeg(double rad) { return rad * 180.0 / kPi; }
double dsin(double deg) { return std::sin(degtorad(deg)); }
double dcos(double deg) { return std::cos(degtorad(deg)); }
double arcsin(double v) { return std::asin(v); }
double arccos(double v) { return std::acos(v); }
double arctan(double v) { return std::atan(v); }
double arctan2(double y, double x) { return std::atan2(y, x); }

double lengthdir_x(double len, double dir) { return len * dcos(dir); }
double lengthdir_y(double len, double dir) { return -len * dsin(dir); }

double point_direction(double x1, double y1, double x2, double y2) {
    // Screen y grows downward, so "up" is a negative dy.
    double d = radtodeg(std::atan2(y1 - y2, x2 - x1));
    if (d < 0) d += 360;
    // For a tiny negative angle, d + 360 can round to exactly 360, which is folded back to 0.
    if (d >= 360) d -= 360;
    return d + 0.0;  // turns -0 into 0
}

double point_distance(double x1, double y1, double x2, double y2) {
    return std::hypot(x2 - x1, y2 - y1);
}

}  // namespace engine
