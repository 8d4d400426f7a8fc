// SDL keys to the runner's virtual-key codes (the codes stored in qelt.ini), shared by the
// game and orvane. Both Shift keys give 16, both Ctrl keys 17, both Alt keys 18. Keys
// with no code give 0, which posts no event.
#pragma once
#include <string>

namespace engine {

// `keycode` is SDL_Keycode (layout-aware: the letter printed on the key), `scancode`
// SDL_Scancode (the key's position), used when the layout gives a character without a
// code (such as a letter with an accent).
int vk_from_sdl(int keycode, int scancode);

// SDL_GameControllerButton to gp_ code: face buttons by position (A bottom = gp_face1,
// B right, X left, Y top), 0 for buttons the runner has no code for.
int gp_from_sdl_button(int button);

// A readable English name for a key code ("Left", "Shift", "A", "F9", "Numpad 4", ";"),
// or "Key <n>" for a code without a name.
std::string key_name(int code);

}  // namespace engine
