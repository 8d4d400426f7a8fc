/*
 * Translates SDL key and controller events into the runner's key and button codes, and names key
 * codes for display. vk_from_sdl first looks up the layout-aware keycode: letters are folded to
 * upper case, digits are kept, F1–F24 are computed and everything else is found in kKeys. Only
 * when a layout's own printable character gives 0 does it fall back to the physical position
 * through kPositions. key_name reads the same kKeys table the other way, so a code shared by
 * several keys takes the name of its first row there. gp_from_sdl_button is a plain switch with no
 * shared state.
 */
#include "engine/platform/keymap.h"

#include <SDL_gamecontroller.h>
#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include "engine/input/input.h"

namespace engine {

namespace {

// One row of either table. In kKeys `sdl` is an SDL keycode, in kPositions an SDL scancode. `name`
// is null in kPositions, whose rows key_name never reads.
struct KeyEntry {
    int sdl;
    int vk;
    const char* name;
};

// Keys found by SDL keycode. Punctuation codes are those of a US layout.
constexpr KeyEntry kKeys[] = {
    {SDLK_BACKSPACE, 8, "Backspace"},
    {SDLK_TAB, 9, "Tab"},
    {SDLK_RETURN, 13, "Enter"},
    {SDLK_KP_ENTER, 13, "Enter"},
    {SDLK_LSHIFT, 16, "Shift"},
    {SDLK_RSHIFT, 16, "Shift"},
    {SDLK_LCTRL, 17, "Ctrl"},
    {SDLK_RCTRL, 17, "Ctrl"},
    {SDLK_LALT, 18, "Alt"},
    {SDLK_RALT, 18, "Alt"},
    {SDLK_PAUSE, 19, "Pause"},
    {SDLK_CAPSLOCK, 20, "Caps Lock"},
    {SDLK_ESCAPE, 27, "Escape"},
    {SDLK_SPACE, 32, "Space"},
    {SDLK_PAGEUP, 33, "Page Up"},
    {SDLK_PAGEDOWN, 34, "Page Down"},
    {SDLK_END, 35, "End"},
    {SDLK_HOME, 36, "Home"},
    {SDLK_LEFT, 37, "Left"},
    {SDLK_UP, 38, "Up"},
    {SDLK_RIGHT, 39, "Right"},
    {SDLK_DOWN, 40, "Down"},
    {SDLK_PRINTSCREEN, 44, "Print Screen"},
    {SDLK_INSERT, 45, "Insert"},
    {SDLK_DELETE, 46, "Delete"},
    {SDLK_LGUI, 91, "Left Super"},
    {SDLK_RGUI, 92, "Right Super"},
    {SDLK_APPLICATION, 93, "Menu"},
    {SDLK_KP_0, 96, "Numpad 0"},
    {SDLK_KP_1, 97, "Numpad 1"},
    {SDLK_KP_2, 98, "Numpad 2"},
    {SDLK_KP_3, 99, "Numpad 3"},
    {SDLK_KP_4, 100, "Numpad 4"},
    {SDLK_KP_5, 101, "Numpad 5"},
    {SDLK_KP_6, 102, "Numpad 6"},
    {SDLK_KP_7, 103, "Numpad 7"},
    {SDLK_KP_8, 104, "Numpad 8"},
    {SDLK_KP_9, 105, "Numpad 9"},
    {SDLK_KP_MULTIPLY, 106, "Numpad *"},
    {SDLK_KP_PLUS, 107, "Numpad +"},
    {SDLK_KP_MINUS, 109, "Numpad -"},
    {SDLK_KP_PERIOD, 110, "Numpad ."},
    {SDLK_KP_DIVIDE, 111, "Numpad /"},
    {SDLK_NUMLOCKCLEAR, 144, "Num Lock"},
    {SDLK_SCROLLLOCK, 145, "Scroll Lock"},
    {SDLK_SEMICOLON, 186, ";"},
    {SDLK_EQUALS, 187, "="},
    {SDLK_COMMA, 188, ","},
    {SDLK_MINUS, 189, "-"},
    {SDLK_PERIOD, 190, "."},
    {SDLK_SLASH, 191, "/"},
    {SDLK_BACKQUOTE, 192, "`"},
    {SDLK_LEFTBRACKET, 219, "["},
    {SDLK_BACKSLASH, 220, "\\"},
    {SDLK_RIGHTBRACKET, 221, "]"},
    {SDLK_QUOTE, 222, "'"},
};

// Keys found by position when the layout's character has no code.
constexpr KeyEntry kPositions[] = {
    {SDL_SCANCODE_SEMICOLON, 186, nullptr},  {SDL_SCANCODE_EQUALS, 187, nullptr},
    {SDL_SCANCODE_COMMA, 188, nullptr},      {SDL_SCANCODE_MINUS, 189, nullptr},
    {SDL_SCANCODE_PERIOD, 190, nullptr},     {SDL_SCANCODE_SLASH, 191, nullptr},
    {SDL_SCANCODE_GRAVE, 192, nullptr},      {SDL_SCANCODE_LEFTBRACKET, 219, nullptr},
    {SDL_SCANCODE_BACKSLASH, 220, nullptr},  {SDL_SCANCODE_RIGHTBRACKET, 221, nullptr},
    {SDL_SCANCODE_APOSTROPHE, 222, nullptr}, {SDL_SCANCODE_NONUSBACKSLASH, 226, nullptr},
};

// A lower-case letter keycode becomes the upper-case code ('a' gives 'A'), and a digit keeps its
// character code. Each function-key range is offset on its own: F1 gives 112, F12 gives 123 and
// F13 starts again at 124. Anything else is a linear search of kKeys, and 0 means the key has no
// code.
int from_keycode(int key) {
    if (key >= 'a' && key <= 'z') return key - 'a' + 'A';
    if (key >= '0' && key <= '9') return key;
    if (key >= SDLK_F1 && key <= SDLK_F12) return 112 + (key - SDLK_F1);
    if (key >= SDLK_F13 && key <= SDLK_F24) return 124 + (key - SDLK_F13);
    for (const KeyEntry& e : kKeys) {
        if (e.sdl == key) return e.vk;
    }
    return 0;
}

// Letters and digits are taken by position. 0 is checked on its own because it does not start the
// 1..9 run.
int from_scancode(int sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'A' + (sc - SDL_SCANCODE_A);
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
    if (sc == SDL_SCANCODE_0) return '0';
    for (const KeyEntry& e : kPositions) {
        if (e.sdl == sc) return e.vk;
    }
    return 0;
}

}  // namespace

// The fallback is taken only when the keycode lookup gave 0 and the keycode is a character above
// ASCII. For example, 'é' (233) has no mask bit, so its scancode decides. A key whose keycode
// carries SDLK_SCANCODE_MASK and has no entry keeps 0, as does an ASCII character missing from
// kKeys.
int vk_from_sdl(int keycode, int scancode) {
    int vk = from_keycode(keycode);
    // A printable character of another layout ("é", "ß"): use the key's position.
    bool layout_character = keycode > 127 && (keycode & SDLK_SCANCODE_MASK) == 0;
    if (vk == 0 && layout_character) vk = from_scancode(scancode);
    return vk;
}

// Only the fourteen buttons listed have codes; the guide button, for one, gives 0.
int gp_from_sdl_button(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return gp_face1;
        case SDL_CONTROLLER_BUTTON_B:
            return gp_face2;
        case SDL_CONTROLLER_BUTTON_X:
            return gp_face3;
        case SDL_CONTROLLER_BUTTON_Y:
            return gp_face4;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return gp_shoulderl;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return gp_shoulderr;
        case SDL_CONTROLLER_BUTTON_BACK:
            return gp_select;
        case SDL_CONTROLLER_BUTTON_START:
            return gp_start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return gp_stickl;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return gp_stickr;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return gp_padu;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return gp_padd;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return gp_padl;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return gp_padr;
        default:
            return 0;
    }
}

// Letters and digits name themselves, and codes 112..135 read as F1..F24 (123 gives "F12"). Next,
// the first kKeys row with the code wins, so 13 reads "Enter" and 16 reads "Shift" whichever side
// was pressed. 226 appears only in kPositions, so it is named here by hand.
std::string key_name(int code) {
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) {
        return std::string(1, static_cast<char>(code));
    }
    if (code >= 112 && code <= 135) {
        // Built up in two steps: g++ 12 warns falsely (-Wrestrict) on "F" + to_string().
        std::string name = "F";
        name += std::to_string(code - 111);
        return name;
    }
    for (const KeyEntry& e : kKeys) {
        if (e.vk == code) return e.name;
    }
    if (code == 226) return "\\";
    return "Key " + std::to_string(code);
}

}  // namespace engine
