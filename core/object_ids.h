// Every object's index in the object table. Some indices are fixed data (code, rooms and
// the event order rely on them); the rest are chosen so that every ordering rule holds
// (Step, alarm and key events run in ascending object index).
#pragma once

namespace game::ids {

inline constexpr int obj_options = 13;
inline constexpr int obj_persistent = 20;
inline constexpr int obj_pause = 21;
inline constexpr int obj_parallax = 23;
inline constexpr int obj_gnashelplant = 37;
inline constexpr int obj_camera = 47;
inline constexpr int obj_fireball = 60;
inline constexpr int obj_greenstar = 68;
inline constexpr int obj_holdable = 69;
inline constexpr int obj_jumpcoin = 75;
inline constexpr int obj_player = 97;
inline constexpr int obj_dravon_squished = 107;
inline constexpr int obj_shell = 110;
inline constexpr int obj_iceblock = 111;
inline constexpr int obj_smoke = 119;
inline constexpr int obj_tuskbuckintro = 138;
inline constexpr int obj_tuskbuckintro_bigbuck = 139;
inline constexpr int par_item = 148;
inline constexpr int obj_SharedTweener = 160;

}  // namespace game::ids
