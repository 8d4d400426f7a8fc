/*
 * Tests the mapping from SDL input to the runner's codes. vk_from_sdl takes an SDL key code and a
 * scancode and returns a virtual key code, or 0 for a key with none. key_name gives a display name
 * for a code, and gp_from_sdl_button maps controller buttons by position to the gp_ constants, or
 * to 0. Left and right modifiers share one code, as do both Enter keys.
 */
#include "engine/platform/keymap.h"

#include <SDL_gamecontroller.h>
#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/input/keys.h"

namespace {

TEST(KeyMap, SdlKeysGiveTheRunnersCodes) {
    struct Case {
        int key;
        int scancode;
        int vk;
    };
    // Letters and digits take their ASCII values (A is 65, 0 is 48). The function keys count up
    // from 112, so F9 is 120, and the keypad digits count up from 96.
    const Case cases[] = {
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, 16},
        {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, 16},
        {SDLK_LCTRL, SDL_SCANCODE_LCTRL, 17},
        {SDLK_RCTRL, SDL_SCANCODE_RCTRL, 17},
        {SDLK_LALT, SDL_SCANCODE_LALT, 18},
        {SDLK_RALT, SDL_SCANCODE_RALT, 18},
        {SDLK_a, SDL_SCANCODE_A, 65},
        {SDLK_z, SDL_SCANCODE_Z, 90},
        {SDLK_0, SDL_SCANCODE_0, 48},
        {SDLK_9, SDL_SCANCODE_9, 57},
        {SDLK_F1, SDL_SCANCODE_F1, 112},
        {SDLK_F9, SDL_SCANCODE_F9, 120},
        {SDLK_F11, SDL_SCANCODE_F11, 122},
        {SDLK_F12, SDL_SCANCODE_F12, 123},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, 37},
        {SDLK_UP, SDL_SCANCODE_UP, 38},
        {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 39},
        {SDLK_DOWN, SDL_SCANCODE_DOWN, 40},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, 13},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 27},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, 32},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 8},
        {SDLK_TAB, SDL_SCANCODE_TAB, 9},
        {SDLK_INSERT, SDL_SCANCODE_INSERT, 45},
        {SDLK_DELETE, SDL_SCANCODE_DELETE, 46},
        {SDLK_HOME, SDL_SCANCODE_HOME, 36},
        {SDLK_END, SDL_SCANCODE_END, 35},
        {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 33},
        {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 34},
        {SDLK_KP_0, SDL_SCANCODE_KP_0, 96},
        {SDLK_KP_9, SDL_SCANCODE_KP_9, 105},
        {SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, 107},
        {SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, 111},
        {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 186},
        {SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, 192},
        {SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, 219},
        {SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, 222},
        // Another layout's letter on a key: its position decides.
        {0xE9, SDL_SCANCODE_2, 50},
        {0xF6, SDL_SCANCODE_SEMICOLON, 186},
        // No code: no event.
        {SDLK_MUTE, SDL_SCANCODE_MUTE, 0},
        {SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, 0},
        {SDLK_AUDIOPLAY, SDL_SCANCODE_AUDIOPLAY, 0},
    };
    // The key code is printed on failure, as it names the case.
    for (const Case& c : cases) {
        EXPECT_EQ(engine::vk_from_sdl(c.key, c.scancode), c.vk) << c.key;
    }
}

// Besides the named cases, every code that any SDL key value below 512 maps to must have a real
// name, never the "Key N" fallback that 255 gets.
TEST(KeyMap, EveryMappedCodeHasAName) {
    struct Case {
        int vk;
        const char* name;
    };
    const Case cases[] = {{37, "Left"},      {16, "Shift"}, {17, "Ctrl"},    {32, "Space"},
                          {13, "Enter"},     {65, "A"},     {48, "0"},       {120, "F9"},
                          {100, "Numpad 4"}, {186, ";"},    {255, "Key 255"}};
    for (const Case& c : cases) EXPECT_EQ(engine::key_name(c.vk), c.name);
    for (int key = 0; key < 512; ++key) {
        // The masked form covers SDL keys built from scancodes, such as arrows and function keys,
        // which the plain range alone would miss.
        for (int sdl : {key, key | SDLK_SCANCODE_MASK}) {
            int vk = engine::vk_from_sdl(sdl, SDL_SCANCODE_UNKNOWN);
            if (vk != 0) {
                EXPECT_EQ(engine::key_name(vk).rfind("Key ", 0), std::string::npos) << vk;
            }
        }
    }
}

TEST(KeyMap, ControllerButtonsByPosition) {
    struct Case {
        int button;
        int gp;
    };
    // Face buttons go by position, not by the letter printed on them; Guide and Touchpad give 0.
    const Case cases[] = {
        {SDL_CONTROLLER_BUTTON_A, engine::gp_face1},
        {SDL_CONTROLLER_BUTTON_B, engine::gp_face2},
        {SDL_CONTROLLER_BUTTON_X, engine::gp_face3},
        {SDL_CONTROLLER_BUTTON_Y, engine::gp_face4},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, engine::gp_shoulderl},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, engine::gp_shoulderr},
        {SDL_CONTROLLER_BUTTON_BACK, engine::gp_select},
        {SDL_CONTROLLER_BUTTON_START, engine::gp_start},
        {SDL_CONTROLLER_BUTTON_LEFTSTICK, engine::gp_stickl},
        {SDL_CONTROLLER_BUTTON_RIGHTSTICK, engine::gp_stickr},
        {SDL_CONTROLLER_BUTTON_DPAD_UP, engine::gp_padu},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, engine::gp_padd},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, engine::gp_padl},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, engine::gp_padr},
        {SDL_CONTROLLER_BUTTON_GUIDE, 0},
        {SDL_CONTROLLER_BUTTON_TOUCHPAD, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::gp_from_sdl_button(c.button), c.gp) << c.button;
}

}  // namespace
