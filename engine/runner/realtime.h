// The real-time driver: steps at the room's speed with the SDL window and input, as
// `tarnwick` plays. Benchmarks run it too, with a script of keys and a tally of frames.
#pragma once
#include <functional>
#include <optional>

#include "engine/runner/runner.h"

namespace engine {

// What a real-time run counted.
struct FrameStats {
    long frames = 0;
    long missed = 0;  // steps that ended after the next step was due
};

struct PlayOptions {
    std::optional<long> steps;                       // stop after this many; none: play on
    std::function<void(Runner&, long)> before_step;  // called with the step number (from 1)
    FrameStats* stats = nullptr;
};

// Runs until the game ends, the window closes or the steps are done. A step that overruns
// its slot does not make the next ones hurry.
void play(Runner& r, const PlayOptions& options = {});

// Gives the runner an SDL window of w x h with keyboard and gamepad input; false when no
// window can be opened (no display).
bool open_sdl_window(Runner& r, int w, int h, const char* title);

}  // namespace engine
