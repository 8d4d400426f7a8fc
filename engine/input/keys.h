// The runner's virtual-key codes (vk_) and gamepad codes (gp_).
#pragma once

namespace engine {

// Codes 0 and 1 are pseudo-keys for Input::check. vk_nokey is true when no real key is held, and
// vk_anykey is true when any key is held. Real keys fit the 0..255 range that Input tracks.
inline constexpr int vk_nokey = 0;
inline constexpr int vk_anykey = 1;
inline constexpr int vk_backspace = 8;
inline constexpr int vk_enter = 13;
inline constexpr int vk_shift = 16;
inline constexpr int vk_control = 17;
inline constexpr int vk_alt = 18;
inline constexpr int vk_escape = 27;
inline constexpr int vk_space = 32;
inline constexpr int vk_left = 37;
inline constexpr int vk_up = 38;
inline constexpr int vk_right = 39;
inline constexpr int vk_down = 40;
inline constexpr int vk_f1 = 112;
inline constexpr int vk_f4 = 115;
inline constexpr int vk_f9 = 120;
inline constexpr int vk_f11 = 122;

// Gamepad codes lie far above key codes, so the two ranges never overlap. The buttons from
// gp_face1 to gp_padr are consecutive, which pad_slot relies on.
inline constexpr int gp_face1 = 32769;
inline constexpr int gp_face2 = 32770;
inline constexpr int gp_face3 = 32771;
inline constexpr int gp_face4 = 32772;
inline constexpr int gp_shoulderl = 32773;
inline constexpr int gp_shoulderr = 32774;
inline constexpr int gp_shoulderlb = 32775;
inline constexpr int gp_shoulderrb = 32776;
inline constexpr int gp_select = 32777;
inline constexpr int gp_start = 32778;
inline constexpr int gp_stickl = 32779;
inline constexpr int gp_stickr = 32780;
inline constexpr int gp_padu = 32781;
inline constexpr int gp_padd = 32782;
inline constexpr int gp_padl = 32783;
inline constexpr int gp_padr = 32784;
inline constexpr int kGamepadFirstButton = gp_face1;
// This counts gp_face1 through gp_padr inclusive: 32784 - 32769 + 1 = 16.
inline constexpr int kGamepadButtons = gp_padr - gp_face1 + 1;

}  // namespace engine
