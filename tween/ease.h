// The 31 easing functions of the tweening library and their fixed script indices.
//
// Each function maps (time, start, change, duration) to a value: start at time 0 and
// start + change at time = duration (the exponential members only nearly). Times outside
// 0..duration are not clamped; each formula goes on as written. Comparisons allow 1e-10.
#pragma once

namespace engine {
class ScriptTable;
}

namespace game {

// Script indices: a tween's `ease` field and the game's TweenFire calls hold these numbers.
inline constexpr int Default_Ease_Algorithms = 61;
inline constexpr int EaseLinear = 62;
inline constexpr int EaseInQuad = 63;
inline constexpr int EaseOutQuad = 64;
inline constexpr int EaseInOutQuad = 65;
inline constexpr int EaseInCubic = 66;
inline constexpr int EaseOutCubic = 67;
inline constexpr int EaseInOutCubic = 68;
inline constexpr int EaseInQuart = 69;
inline constexpr int EaseOutQuart = 70;
inline constexpr int EaseInOutQuart = 71;
inline constexpr int EaseInQuint = 72;
inline constexpr int EaseOutQuint = 73;
inline constexpr int EaseInOutQuint = 74;
inline constexpr int EaseInSine = 75;
inline constexpr int EaseOutSine = 76;
inline constexpr int EaseInOutSine = 77;
inline constexpr int EaseInCirc = 78;
inline constexpr int EaseOutCirc = 79;
inline constexpr int EaseInOutCirc = 80;
inline constexpr int EaseInExpo = 81;
inline constexpr int EaseOutExpo = 82;
inline constexpr int EaseInOutExpo = 83;
inline constexpr int EaseInElastic = 84;
inline constexpr int EaseOutElastic = 85;
inline constexpr int EaseInOutElastic = 86;
inline constexpr int EaseInBack = 87;
inline constexpr int EaseOutBack = 88;
inline constexpr int EaseInOutBack = 89;
inline constexpr int EaseInBounce = 90;
inline constexpr int EaseOutBounce = 91;
inline constexpr int EaseInOutBounce = 92;

namespace easing {

using EaseFn = double (*)(double t, double b, double c, double d);

double EaseLinear(double t, double b, double c, double d);
double EaseInQuad(double t, double b, double c, double d);
double EaseOutQuad(double t, double b, double c, double d);
double EaseInOutQuad(double t, double b, double c, double d);
double EaseInCubic(double t, double b, double c, double d);
double EaseOutCubic(double t, double b, double c, double d);
double EaseInOutCubic(double t, double b, double c, double d);
double EaseInQuart(double t, double b, double c, double d);
double EaseOutQuart(double t, double b, double c, double d);
double EaseInOutQuart(double t, double b, double c, double d);
double EaseInQuint(double t, double b, double c, double d);
double EaseOutQuint(double t, double b, double c, double d);
double EaseInOutQuint(double t, double b, double c, double d);
double EaseInSine(double t, double b, double c, double d);
double EaseOutSine(double t, double b, double c, double d);
double EaseInOutSine(double t, double b, double c, double d);
// The circular members take 0 for the square root where the time leaves their range
// (|t / d| > 1 and the like) instead of failing.
double EaseInCirc(double t, double b, double c, double d);
double EaseOutCirc(double t, double b, double c, double d);
double EaseInOutCirc(double t, double b, double c, double d);
// No end cases: EaseInExpo(0) is b + c / 1024, EaseOutExpo(d) is b + c * 1023 / 1024.
double EaseInExpo(double t, double b, double c, double d);
double EaseOutExpo(double t, double b, double c, double d);
double EaseInOutExpo(double t, double b, double c, double d);
// Height = change, period 0.3 * d (0.45 * d in-out); b when t or c is 0.
double EaseInElastic(double t, double b, double c, double d);
double EaseOutElastic(double t, double b, double c, double d);
double EaseInOutElastic(double t, double b, double c, double d);
double EaseInBack(double t, double b, double c, double d);
double EaseOutBack(double t, double b, double c, double d);
double EaseInOutBack(double t, double b, double c, double d);
double EaseInBounce(double t, double b, double c, double d);
double EaseOutBounce(double t, double b, double c, double d);
double EaseInOutBounce(double t, double b, double c, double d);

// The function registered at a script index 62..92; nullptr for any other index.
EaseFn by_index(int index);

}  // namespace easing

// Registers Default_Ease_Algorithms (61) and the 31 members (62..92).
void register_easing_scripts(engine::ScriptTable& scripts);

}  // namespace game
