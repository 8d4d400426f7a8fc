// The SDL event pump: keyboard, text input and gamepad events become the runner's input
// events; a window close becomes a quit request. Headless runs have nothing to pump.
#pragma once
#include <SDL_events.h>

#include <functional>

namespace engine {

class Input;
class Gamepad;
class Platform;

// Starts SDL's game-controller subsystem (mappings from SDL_GAMECONTROLLERCONFIG and
// SDL_GAMECONTROLLERCONFIG_FILE are read by SDL itself) with face buttons by position.
// Pads already plugged in arrive as device-added events on the next pump.
bool init_sdl_input();

// Handles every pending event into `input` and the platform's gamepad, then lets the
// platform's gamepad and launched programs catch up. Events this pump does not use (window
// resizes, focus) go to `other` when given.
void pump_sdl_events(Input& input, Platform& platform, bool& quit_requested,
                     const std::function<void(const SDL_Event&)>& other = {});

// One event; false when it was not an input or quit event.
bool handle_sdl_event(const SDL_Event& e, Input& input, Gamepad& pad, bool& quit_requested);

}  // namespace engine
