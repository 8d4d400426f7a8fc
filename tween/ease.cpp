/*
 * Computes easing curves from a time t, a start b, a change c and a duration d, giving b at t = 0
 * and b + c at t = d, with the in-out variants switching halves at d / 2. A table lists every
 * curve with its name, in the same order as the script indices from EaseLinear to EaseInOutBounce.
 * by_index and register_easing_scripts both find a table slot by subtracting EaseLinear from an
 * index, so the table and that index range must hold the same order and the same 31 entries.
 * Registration wraps each curve as a script of four real arguments.
 */
#include "tween/ease.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/core/errors.h"
#include "engine/core/maths.h"
#include "engine/core/scripts.h"

namespace game::easing {

namespace {

using engine::req;
using engine::rlt;

// The library's own decimals, kept so values match its curves to the last digit.
constexpr double kHalfPi = 1.5707963267949;
constexpr double kPi = 3.14159265358979;
constexpr double kTwoPi = 6.28318530717959;
constexpr double kBack = 1.70158;
constexpr double kBounce = 7.5625;

double p2(double x) { return std::pow(2.0, x); }
double cube(double x) { return std::pow(x, 3.0); }
double pow4(double x) { return std::pow(x, 4.0); }
double pow5(double x) { return std::pow(x, 5.0); }
// The formulas leave the circle's domain when the time overshoots; 0 keeps them finite.
double root(double x) { return std::sqrt(std::max(0.0, x)); }

// The elastic phase shift: a quarter period, written the way the library derives it.
double elastic_shift(double p, double c) {
    double a = c;
    // a equals c, so this branch is taken only for a negative c; otherwise asin(c / a) is asin(1),
    // and p / kTwoPi * asin(1) is also about p * 0.25, so both branches give a quarter period.
    if (rlt(a, std::abs(c))) return p * 0.25;
    return p / kTwoPi * std::asin(c / a);
}

}  // namespace

double EaseLinear(double t, double b, double c, double d) { return c * t / d + b; }

double EaseInQuad(double t, double b, double c, double d) {
    double u = t / d;
    return c * u * u + b;
}
double EaseOutQuad(double t, double b, double c, double d) {
    double u = t / d;
    // Equals c * (2u - u * u): at u = 0.5 it gives b + 0.75c, rising fast and then slowing.
    return -c * u * (u - 2) + b;
}
double EaseInOutQuad(double t, double b, double c, double d) {
    // v runs from 0 to 2 over the duration; below 1 is the first half.
    double v = t / (d * 0.5);
    if (rlt(v, 1)) return c * 0.5 * v * v + b;
    double w = v - 1;
    // With w = v - 1 the halves meet at v = 1, where w = 0 gives b + c / 2, and at v = 2, w = 1
    // gives -c / 2 * (1 - 2 - 1) + b = b + c.
    return -c * 0.5 * (w * (w - 2) - 1) + b;
}

double EaseInCubic(double t, double b, double c, double d) { return c * cube(t / d) + b; }
double EaseOutCubic(double t, double b, double c, double d) {
    return c * (cube(t / d - 1) + 1) + b;
}
double EaseInOutCubic(double t, double b, double c, double d) {
    double v = t / (d * 0.5);
    if (rlt(v, 1)) return c * 0.5 * cube(v) + b;
    return c * 0.5 * (cube(v - 2) + 2) + b;
}

double EaseInQuart(double t, double b, double c, double d) { return c * pow4(t / d) + b; }
double EaseOutQuart(double t, double b, double c, double d) {
    // u = 1 gives b - c * (0 - 1) = b + c; u = 0 gives b - c * (1 - 1) = b.
    return b - c * (pow4(t / d - 1) - 1);
}
double EaseInOutQuart(double t, double b, double c, double d) {
    double v = t / (d * 0.5);
    if (rlt(v, 1)) return c * 0.5 * pow4(v) + b;
    return -c * 0.5 * (pow4(v - 2) - 2) + b;
}

double EaseInQuint(double t, double b, double c, double d) { return c * pow5(t / d) + b; }
double EaseOutQuint(double t, double b, double c, double d) {
    return c * (pow5(t / d - 1) + 1) + b;
}
double EaseInOutQuint(double t, double b, double c, double d) {
    double v = t / (d * 0.5);
    if (rlt(v, 1)) return c * 0.5 * pow5(v) + b;
    return c * 0.5 * (pow5(v - 2) + 2) + b;
}

double EaseInSine(double t, double b, double c, double d) {
    return c * (1 - std::cos(t / d * kHalfPi)) + b;
}
double EaseOutSine(double t, double b, double c, double d) {
    return c * std::sin(t / d * kHalfPi) + b;
}
double EaseInOutSine(double t, double b, double c, double d) {
    // t = d makes cos(kPi) = -1, so the result is c * 0.5 * 2 + b = b + c.
    return c * 0.5 * (1 - std::cos(t * kPi / d)) + b;
}

double EaseInCirc(double t, double b, double c, double d) {
    double u = t / d;
    // Past the duration, 1 - u * u turns negative; at u = 1.2, root clamps it to 0 and the result
    // holds at b + c.
    return c * (1 - root(1 - u * u)) + b;
}
double EaseOutCirc(double t, double b, double c, double d) {
    double w = t / d - 1;
    return c * root(1 - w * w) + b;
}
double EaseInOutCirc(double t, double b, double c, double d) {
    double v = t / (d * 0.5);
    if (rlt(v, 1)) return c * 0.5 * (1 - root(1 - v * v)) + b;
    double w = v - 2;
    return c * 0.5 * (root(1 - w * w) + 1) + b;
}

// At t = 0 this gives b + c * 2^-10, about b + 0.000977c, not exactly b.
double EaseInExpo(double t, double b, double c, double d) { return c * p2(10 * (t / d - 1)) + b; }
double EaseOutExpo(double t, double b, double c, double d) { return c * (1 - p2(-10 * t / d)) + b; }
double EaseInOutExpo(double t, double b, double c, double d) {
    double w = t / (d * 0.5) - 1;
    if (rlt(w, 0)) return c * 0.5 * p2(10 * w) + b;
    return c * 0.5 * (2 - p2(-10 * w)) + b;
}

double EaseInElastic(double t, double b, double c, double d) {
    // The exact endpoints are returned directly; between them the oscillation has a period of 0.3
    // of the duration.
    if (req(t, 0) || req(c, 0)) return b;
    double u = t / d;
    if (req(u, 1)) return b + c;
    double p = d * 0.3;
    double s = elastic_shift(p, c);
    double w = u - 1;
    return -(c * p2(10 * w) * std::sin((w * d - s) * kTwoPi / p)) + b;
}
double EaseOutElastic(double t, double b, double c, double d) {
    if (req(t, 0) || req(c, 0)) return b;
    double u = t / d;
    if (req(u, 1)) return b + c;
    double p = d * 0.3;
    double s = elastic_shift(p, c);
    return c * p2(-10 * u) * std::sin((u * d - s) * kTwoPi / p) + c + b;
}
double EaseInOutElastic(double t, double b, double c, double d) {
    if (req(t, 0) || req(c, 0)) return b;
    double v = t / (d * 0.5);
    // v = 2 is the end of the duration; the in-out curve uses a longer period, 0.45 of the
    // duration.
    if (req(v, 2)) return b + c;
    double p = d * 0.45;
    double s = elastic_shift(p, c);
    double w = v - 1;
    double q = std::sin((w * d - s) * kTwoPi / p);
    if (rlt(w, 0)) return -0.5 * c * p2(10 * w) * q + b;
    return 0.5 * c * p2(-10 * w) * q + c + b;
}

double EaseInBack(double t, double b, double c, double d) {
    double u = t / d;
    // The curve first dips below b: at u = 0.5 it gives 0.25 * (2.70158 * 0.5 - 1.70158) =
    // -0.0877c.
    return c * u * u * ((kBack + 1) * u - kBack) + b;
}
double EaseOutBack(double t, double b, double c, double d) {
    double w = t / d - 1;
    return c * (w * w * ((kBack + 1) * w + kBack) + 1) + b;
}
double EaseInOutBack(double t, double b, double c, double d) {
    // 1.70158 * 1.525 = 2.5949095, a deeper overshoot for the doubled speed of each half.
    const double s = kBack * 1.525;
    double v = t / d * 2;
    if (rlt(v, 1)) return c * 0.5 * v * v * ((s + 1) * v - s) + b;
    double w = v - 2;
    return c * 0.5 * (w * w * ((s + 1) * w + s) + 2) + b;
}

double EaseInBounce(double t, double b, double c, double d) {
    // Mirrors the out-bounce in time: at t = 0, EaseOutBounce(d) is c, so the result is b; at t =
    // d it is c - 0 + b.
    return c - EaseOutBounce(d - t, 0, c, d) + b;
}
double EaseOutBounce(double t, double b, double c, double d) {
    double u = t / d;
    // The breakpoints are 4/11, 8/11 and 10/11 of the duration; each later arc is a parabola of
    // kBounce centred between its breakpoints. For example, u = 0.5 lands in the second arc: w =
    // -0.04545 gives 7.5625 * 0.002066 + 0.75 = 0.765625c.
    if (rlt(u, 0.363636363636364)) return c * kBounce * u * u + b;
    if (rlt(u, 0.727272727272727)) {
        double w = u - 0.545454545454545;
        return c * (kBounce * w * w + 0.75) + b;
    }
    if (rlt(u, 0.909090909090909)) {
        double w = u - 0.818181818181818;
        return c * (kBounce * w * w + 0.9375) + b;
    }
    double w = u - 0.954545454545455;
    return c * (kBounce * w * w + 0.984375) + b;
}
double EaseInOutBounce(double t, double b, double c, double d) {
    // Each half runs a full bounce at double speed, halved to span c / 2; the second half is
    // lifted by c / 2 so that the two halves meet.
    if (rlt(t, d * 0.5)) return EaseInBounce(2 * t, 0, c, d) * 0.5 + b;
    return EaseOutBounce(2 * t - d, 0, c, d) * 0.5 + c * 0.5 + b;
}

namespace {

struct Member {
    const char* name;
    EaseFn fn;
};

// In script-index order from 62.
constexpr std::array<Member, 31> kMembers{{
    {"EaseLinear", EaseLinear},
    {"EaseInQuad", EaseInQuad},
    {"EaseOutQuad", EaseOutQuad},
    {"EaseInOutQuad", EaseInOutQuad},
    {"EaseInCubic", EaseInCubic},
    {"EaseOutCubic", EaseOutCubic},
    {"EaseInOutCubic", EaseInOutCubic},
    {"EaseInQuart", EaseInQuart},
    {"EaseOutQuart", EaseOutQuart},
    {"EaseInOutQuart", EaseInOutQuart},
    {"EaseInQuint", EaseInQuint},
    {"EaseOutQuint", EaseOutQuint},
    {"EaseInOutQuint", EaseInOutQuint},
    {"EaseInSine", EaseInSine},
    {"EaseOutSine", EaseOutSine},
    {"EaseInOutSine", EaseInOutSine},
    {"EaseInCirc", EaseInCirc},
    {"EaseOutCirc", EaseOutCirc},
    {"EaseInOutCirc", EaseInOutCirc},
    {"EaseInExpo", EaseInExpo},
    {"EaseOutExpo", EaseOutExpo},
    {"EaseInOutExpo", EaseInOutExpo},
    {"EaseInElastic", EaseInElastic},
    {"EaseOutElastic", EaseOutElastic},
    {"EaseInOutElastic", EaseInOutElastic},
    {"EaseInBack", EaseInBack},
    {"EaseOutBack", EaseOutBack},
    {"EaseInOutBack", EaseInOutBack},
    {"EaseInBounce", EaseInBounce},
    {"EaseOutBounce", EaseOutBounce},
    {"EaseInOutBounce", EaseInOutBounce},
}};

}  // namespace

EaseFn by_index(int index) {
    // Any index outside the range gives nullptr; inside it, index - EaseLinear is the table slot.
    if (index < game::EaseLinear || index > game::EaseInOutBounce) return nullptr;
    return kMembers[static_cast<std::size_t>(index - game::EaseLinear)].fn;
}

}  // namespace game::easing

namespace game {

void register_easing_scripts(engine::ScriptTable& scripts) {
    // Registered as a script that accepts any arguments and always returns an empty value.
    scripts.set(Default_Ease_Algorithms, "Default_Ease_Algorithms",
                [](std::span<const engine::Value>) { return engine::Value(); });
    for (int i = EaseLinear; i <= EaseInOutBounce; ++i) {
        const auto& m = easing::kMembers[static_cast<std::size_t>(i - EaseLinear)];
        std::string name = m.name;
        easing::EaseFn fn = m.fn;
        // fn and name are captured by value because the loop's copies end with each iteration.
        scripts.set(i, name, [fn, name](std::span<const engine::Value> args) {
            // With fewer than 4 arguments the call reports an error and yields 0; arguments beyond
            // the fourth are ignored.
            if (args.size() < 4) {
                engine::runner_error(name +
                                     ": expects 4 arguments (time, start, change, duration)");
                return engine::Value(0.0);
            }
            return engine::Value(
                fn(args[0].real(), args[1].real(), args[2].real(), args[3].real()));
        });
    }
}

}  // namespace game
