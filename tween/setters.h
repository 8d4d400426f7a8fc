// The tweening library's property setters: scripts run in a tween's target instance with
// the new value as argument 0. They are named by fixed script indices, which is what
// TweenFire's `property` argument holds.
#pragma once

namespace engine {
class ScriptTable;
}

namespace game {

// Objects whose own variables the game's tweens drive derive from these, next to their
// engine::Instance base (the setters find the variable by dynamic_cast).
struct TweenScaleVar {
    double scale = 0;  // obj_disclaimer: text alpha and scale
};
struct TweenResultTextVars {
    double texty = 0;  // obj_camera: result screen offsets
    double textx1 = 0;
    double textx2 = 0;
};

inline constexpr int Default_Property_Setters = 35;
inline constexpr int x__ = 36;
inline constexpr int y__ = 37;
inline constexpr int scale__ = 38;
inline constexpr int speed__ = 39;
inline constexpr int hspeed__ = 40;
inline constexpr int vspeed__ = 41;
inline constexpr int direction__ = 42;
inline constexpr int depth__ = 43;
inline constexpr int friction__ = 44;
inline constexpr int gravity__ = 45;
inline constexpr int gravity_direction__ = 46;
inline constexpr int image_speed__ = 47;
inline constexpr int image_index__ = 48;
inline constexpr int image_alpha__ = 49;
inline constexpr int image_angle__ = 50;
inline constexpr int image_scale__ = 51;
inline constexpr int image_xscale__ = 52;
inline constexpr int image_yscale__ = 53;
inline constexpr int health__ = 54;
inline constexpr int score__ = 55;
inline constexpr int x__int = 56;
inline constexpr int y__int = 57;
inline constexpr int texty__ = 58;
inline constexpr int textx1__ = 59;
inline constexpr int textx2__ = 60;

// Registers Default_Property_Setters (35) and the 25 setters (36..60). A setter run
// outside any instance, without an argument, or in an instance that lacks its variable
// reports an error and writes nothing.
void register_property_setters(engine::ScriptTable& scripts);

}  // namespace game
