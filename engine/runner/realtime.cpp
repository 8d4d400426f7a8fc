/*
 * Drives a Runner in real time with the SDL window and input. play loops once per step: it pumps
 * events, stops on a quit or a window close, calls the optional hook, and steps the runner with
 * the measured time since the previous step. It then sleeps until the next slot, whose length
 * follows the room's speed. open_sdl_window must succeed before play can read the window's close
 * requests.
 */
#include "engine/runner/realtime.h"

#include <chrono>
#include <thread>

#include "engine/platform/events_sdl.h"
#include "engine/platform/window.h"

namespace engine {

void play(Runner& r, const PlayOptions& options) {
    using clock = std::chrono::steady_clock;
    // last is the start of the previous step and next the deadline the loop sleeps to; both start
    // now, so the first step runs at once.
    auto last = clock::now();
    auto next = last;
    int frames = 0;
    auto fps_since = last;
    // s counts steps from 1. With no options.steps the loop runs until the runner stops or a quit
    // arrives.
    for (long s = 1; r.running() && (!options.steps || s <= *options.steps); ++s) {
        // A close taken by a message while it was up counts too: the window counts them all.
        bool quit = false;
        pump_sdl_events(r.input, r.platform, quit);
        if (quit || r.gfx.window().close_requests() > 0) {
            // shutdown runs the game's end handlers before the loop leaves.
            r.shutdown();
            break;
        }
        if (options.before_step) options.before_step(r, s);
        auto now = clock::now();
        // Measured after before_step returns, as microseconds between successive step starts, and
        // passed to step().
        double elapsed = std::chrono::duration<double, std::micro>(now - last).count();
        last = now;
        r.step(elapsed);
        ++frames;
        // fps becomes the number of steps counted in the last second or so, updated about once a
        // second.
        if (now - fps_since >= std::chrono::seconds(1)) {
            r.fps = frames;
            frames = 0;
            fps_since = now;
        }
        // A room speed of 0 or less is played at 60. At speed 30 each slot is 1e6 / 30, truncated
        // to 33333 microseconds.
        const double speed = r.room.speed > 0 ? r.room.speed : 60;
        next += std::chrono::microseconds(static_cast<long long>(1e6 / speed));
        const bool behind = next < clock::now();
        if (options.stats) {
            ++options.stats->frames;
            if (behind) ++options.stats->missed;
        }
        // Resetting next to now drops the lost time, so the following slots keep their full length
        // and no burst of short steps follows.
        if (behind) next = clock::now();  // fell behind: do not rush to catch up
        std::this_thread::sleep_until(next);
    }
}

// The window is handed to the renderer only once it has opened; when it fails, the runner keeps
// whatever window it had.
bool open_sdl_window(Runner& r, int w, int h, const char* title) {
    auto window = make_sdl_window();
    if (!window || !window->open(w, h, title)) return false;
    r.gfx.set_window(std::move(window));
    init_sdl_input();
    return true;
}

}  // namespace engine
