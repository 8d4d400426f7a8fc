// The runner's arithmetic rules: two truth readings, comparisons with a 1e-10 allowance,
// half-to-even rounding and the maths built-ins with the runner's names.
//
// Several names (round, floor, abs, sqrt, fmod, min, max, ...) are also global functions
// of <cmath>, whose rules differ (std::round rounds halves away from zero). Game code
// brings the runner's versions into its own namespace with using-declarations, which win
// over the global ones:
//
//     namespace game {
//     using engine::round;
//     using engine::sqrt;
//     }
//
// or calls them qualified (engine::round). Angles are degrees unless a name says
// otherwise: 0 points right, 90 up; screen y grows downward, so lengthdir_y(1, 90) is -1.
#pragma once
#include <initializer_list>

namespace engine {

inline constexpr double kEpsilon = 1e-10;
inline constexpr double kPi = 3.14159265358979323846;

// ---- truth -----------------------------------------------------------------------------
// A real alone as an `if` condition, or under `!`: true above 0.5.
inline bool is_true(double v) { return v > 0.5; }
// An operand of && or ||: true when its whole part (cut toward zero) is above 0.
// 0.7 is true for is_true and false here; -1 is false for both.
bool is_true_logic(double v);

// ---- comparisons with the 1e-10 allowance ------------------------------------------------
inline bool req(double a, double b) { return a - b <= kEpsilon && b - a <= kEpsilon; }
inline bool rne(double a, double b) { return !req(a, b); }
inline bool rlt(double a, double b) { return a - b < -kEpsilon; }
inline bool rle(double a, double b) { return a - b <= kEpsilon; }
inline bool rgt(double a, double b) { return a - b > kEpsilon; }
inline bool rge(double a, double b) { return a - b >= -kEpsilon; }

// ---- rounding ----------------------------------------------------------------------------
// Nearest whole number, halves to the even neighbour (2.5 -> 2, -7.5 -> -8), formed as a
// 32-bit integer: results beyond the int32 range saturate, NaN gives 0.
double round(double v);
double floor(double v);
double ceil(double v);
// The fraction with the sign of v: frac(-2.25) = -0.25.
double frac(double v);

// ---- basic -------------------------------------------------------------------------------
double abs(double v);
double sign(double v);  // -1, 0 or 1
double min(double a, double b);
double max(double a, double b);
double min(std::initializer_list<double> values);
double max(std::initializer_list<double> values);
template <class... T>
double min(double a, double b, double c, T... rest) {
    return min({a, b, c, static_cast<double>(rest)...});
}
template <class... T>
double max(double a, double b, double c, T... rest) {
    return max({a, b, c, static_cast<double>(rest)...});
}
double clamp(double v, double lo, double hi);
double lerp(double a, double b, double t);
double sqr(double v);
double power(double base, double exponent);
// A negative argument reports "Cannot apply sqrt to negative number." and gives 0.
double sqrt(double v);
// Real remainder with the sign of the dividend: 7 mod 4 = 3, -1 mod 6 = -1,
// 2.5 mod 4 = 2.5. A zero divisor gives NaN (no error), as real division does.
double gm_mod(double a, double b);
inline double fmod(double a, double b) { return gm_mod(a, b); }

// ---- angles ------------------------------------------------------------------------------
double degtorad(double deg);
double radtodeg(double rad);
double dsin(double deg);
double dcos(double deg);
// Radians, like the runner's own: outside [-1, 1] they give NaN.
double arcsin(double v);
double arccos(double v);
double arctan(double v);
double arctan2(double y, double x);
double lengthdir_x(double len, double dir);
double lengthdir_y(double len, double dir);
// Direction from (x1, y1) to (x2, y2) in [0, 360); 0 when the points coincide.
double point_direction(double x1, double y1, double x2, double y2);
double point_distance(double x1, double y1, double x2, double y2);

}  // namespace engine
