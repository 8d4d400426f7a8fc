#include "engine/platform/events_sdl.h"

#include <SDL.h>

#include "engine/input/input.h"
#include "engine/platform/gamepad.h"
#include "engine/platform/keymap.h"
#include "engine/platform/platform.h"

namespace engine {

namespace {
// Triggers count as buttons past half travel and let go below a quarter, so a trigger
// resting near the threshold does not flicker.
constexpr int kTriggerDown = 16384;
constexpr int kTriggerUp = 8192;

// Keys down as the window gets the keyboard were pressed for another window (the one that
// started this program, say): SDL reports them as presses here, which they are not.
void hold_over_down_keys(Input& input) {
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    for (int sc = 0; sc < count; ++sc) {
        if (state[sc] == 0) continue;
        const auto scancode = static_cast<SDL_Scancode>(sc);
        const int vk = vk_from_sdl(SDL_GetKeyFromScancode(scancode), scancode);
        if (vk != 0) input.hold_over(vk);
    }
}

}  // namespace

bool init_sdl_input() {
    // Face buttons by position (bottom, right, left, top), also on pads labelled otherwise.
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    return SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) == 0;
}

bool handle_sdl_event(const SDL_Event& e, Input& input, Gamepad& pad, bool& quit_requested) {
    switch (e.type) {
        case SDL_QUIT:
            quit_requested = true;
            return true;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                hold_over_down_keys(input);
                return false;  // others may want to know too
            }
            if (e.window.event != SDL_WINDOWEVENT_CLOSE) return false;
            quit_requested = true;
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool down = e.type == SDL_KEYDOWN;
            int vk = vk_from_sdl(e.key.keysym.sym, e.key.keysym.scancode);
            // A held Backspace keeps deleting typed text, but every key presses only once.
            if (down && vk == vk_backspace) input.post_backspace();
            if (e.key.repeat != 0) return true;
            if (vk != 0) input.post_key(vk, down);
            return true;
        }
        case SDL_TEXTINPUT:
            input.post_text(e.text.text);
            return true;
        case SDL_CONTROLLERDEVICEADDED:
            if (pad.open(e.cdevice.which)) input.set_gamepad_connected(true);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED: {
            std::vector<int> held = pad.held_buttons();
            if (!pad.close_if(e.cdevice.which)) return true;
            for (int gp : held) input.post_gamepad_button(gp, false);
            input.set_gamepad_connected(false);
            // Another pad still plugged in becomes device 0.
            for (int i = 0; i < SDL_NumJoysticks() && !pad.is_open(); ++i) {
                if (pad.open(i)) input.set_gamepad_connected(true);
            }
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            if (e.cbutton.which != pad.instance_id()) return true;
            bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            int gp = gp_from_sdl_button(e.cbutton.button);
            if (gp != 0 && pad.set_button(gp, down)) input.post_gamepad_button(gp, down);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION: {
            if (e.caxis.which != pad.instance_id()) return true;
            int gp = e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT    ? gp_shoulderlb
                     : e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT ? gp_shoulderrb
                                                                        : 0;
            if (gp == 0) return true;
            if (e.caxis.value >= kTriggerDown && pad.set_button(gp, true)) {
                input.post_gamepad_button(gp, true);
            } else if (e.caxis.value < kTriggerUp && pad.set_button(gp, false)) {
                input.post_gamepad_button(gp, false);
            }
            return true;
        }
        default:
            return false;
    }
}

void pump_sdl_events(Input& input, Platform& platform, bool& quit_requested,
                     const std::function<void(const SDL_Event&)>& other) {
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        if (!handle_sdl_event(e, input, platform.gamepad, quit_requested) && other) other(e);
    }
    platform.gamepad.refresh(SDL_GetTicks64());
    platform.launcher.reap();
}

}  // namespace engine
