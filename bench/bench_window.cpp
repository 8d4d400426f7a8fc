// The game in its window, full screen with the high-quality pass on, playing the scripted
// test-room run (bench/test_room_run.h) for 600 frames in real time, after one untimed run
// for start-up: CPU per frame (the whole process, and the game's own thread), frames that
// overran their slot and resident memory, next to the frame's time budget; and the same
// figures for every screen met playing the whole game from its first room
// (BM_WindowedScreens). Needs a
// display, e.g.
//   xvfb-run -s "-screen 0 1920x1080x24" build-rel/bench_window
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/game.h"
#include "bench/test_room_run.h"
#include "common/asset_ids.h"
#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/api/rooms.h"
#include "engine/content/content_loader.h"
#include "engine/platform/audio_sdl.h"
#include "engine/platform/events_sdl.h"
#include "engine/platform/window.h"
#include "engine/runner/headless.h"
#include "engine/runner/realtime.h"

namespace {

namespace fs = std::filesystem;

// A figure of /proc/self/status in MB (Linux), or 0.
double status_mb(const std::string& key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(key + ":", 0) == 0)
            return std::strtod(line.c_str() + key.size() + 1, nullptr) / 1024;
    }
    return 0;
}

double thread_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// False, the benchmark skipped, without a display.
bool has_display(benchmark::State& state) {
    if (std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr) return true;
    state.SkipWithError("needs a display: run under xvfb-run -s \"-screen 0 1920x1080x24\"");
    return false;
}

// The game installed in `r` with its settings in a fresh folder `name` of the temporary
// folder: full screen, the high-quality pass on.
void install_game(engine::Runner& r, const char* name) {
    const fs::path settings = fs::temp_directory_path() / name;
    fs::remove_all(settings);
    fs::create_directories(settings);
    std::ofstream(settings / "qelt.ini") << "[QELT]\nresolution=3\nhqshader=1\n";
    r.platform.set_settings_dir(settings);
    game::install(r, engine::find_content_dir(engine::current_executable_path()));
}

// Gives `r` its window, input and sound (sound: whether it opened) and a fixed seed; false,
// the benchmark skipped, without a window.
bool open_window(benchmark::State& state, engine::Runner& r, bool& sound) {
    auto window = engine::make_sdl_window();
    if (!window || !window->open(854, 480, "Tarnwick")) {
        state.SkipWithError("cannot open a window");
        return false;
    }
    r.gfx.set_window(std::move(window));
    engine::init_sdl_input();
    sound = engine::open_sdl_audio(r.audio);
    r.rng.set_fixed_seed(0);
    return true;
}

void BM_WindowedFrames(benchmark::State& state) {
    if (!has_display(state)) return;
    engine::Runner r;
    engine::RunnerScope scope(r);
    install_game(r, "tarnwick_bench_window");
    const fs::path room = fs::path(TARNWICK_SOURCE_DIR) / "tests/rooms/test_terrain.tmj";
    r.rooms.push_back(
        engine::load_room(room, "test_terrain", r.assets, engine::lookup_in(r.objects)));
    bool sound = false;
    if (!open_window(state, r, sound)) return;
    r.start(0);
    const int test_room = static_cast<int>(r.rooms.size()) - 1;

    // One run from entering the room. The first, untimed, goes through start-up (the
    // window going full screen, the first GL drawing, first decodes).
    engine::FrameStats stats;
    auto run = [&] {
        r.room_goto(test_room);
        engine::InputScript keys(bench::test_room_run());
        engine::PlayOptions options;
        options.steps = bench::kTestRoomRunSteps;
        options.stats = &stats;
        options.before_step = [&keys](engine::Runner& runner, long step) {
            keys.apply(runner, step);
        };
        engine::play(r, options);
    };
    run();
    const long startup_missed = stats.missed;
    stats = {};
    double process_cpu = 0, thread_cpu = 0;
    for (auto _ : state) {
        const std::clock_t c0 = std::clock();
        const double t0 = thread_cpu_seconds();
        run();
        process_cpu += static_cast<double>(std::clock() - c0) / CLOCKS_PER_SEC;
        thread_cpu += thread_cpu_seconds() - t0;
    }
    const double frames = static_cast<double>(stats.frames > 0 ? stats.frames : 1);
    const double budget_ms = 1000.0 / 60;
    state.counters["frames"] = static_cast<double>(stats.frames);
    state.counters["missed"] = static_cast<double>(stats.missed);
    state.counters["startup_run_missed"] = static_cast<double>(startup_missed);
    state.counters["cpu_ms_per_frame"] = process_cpu * 1000 / frames;
    state.counters["game_thread_ms_per_frame"] = thread_cpu * 1000 / frames;
    state.counters["x_frame_budget"] = process_cpu * 1000 / frames / budget_ms;
    state.counters["rss_MB"] = status_mb("VmRSS");
    state.counters["peak_MB"] = status_mb("VmHWM");
    state.counters["sound"] = sound ? 1 : 0;
    state.counters["window_w"] = r.gfx.window().get_width();
}
BENCHMARK(BM_WindowedFrames)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The stretches of tests/replays/whole_game.keys played in real time and drawn (its
// comments give the steps the rooms start at): the front end with the first 600 frames of
// rm_level1, then 600 frames from the start of each other level room. The steps between
// are played as `tarnwick --headless` plays them, undrawn and as fast as they go, in the
// same game and window.
struct Stretch {
    long first, last;  // steps, from 1
    int room;          // the room the first step runs in
};
constexpr long kScreenFrames = 600;
constexpr Stretch kStretches[] = {
    {1, 1934 + kScreenFrames - 1, game::rm_logo},
    {7298, 7298 + kScreenFrames - 1, game::rm_level1_c},  // mission 1's cave
    {14405, 14405 + kScreenFrames - 1, game::rm_level2},
    {15612, 15612 + kScreenFrames - 1, game::rm_level2_c},
    {18256, 18256 + kScreenFrames - 1, game::rm_level2_e},
};

// The game from its first room along tests/replays/whole_game.keys (disclaimer, logo, title,
// loading screen, file select, star select and every level room: see kStretches), in the
// same window and settings: for every screen it passes, CPU per frame (the whole process),
// next to a plain copy of the same picture to the window's size timed in the same run
// (`x_copy_`), frames that overran their slot, those after the screen's first second
// (`late_`) and the CPU of the dearest of those (`worst_ms_`), and resident memory; and the
// same for the disclaimer's zoom alone (`_zoom`: every frame of it).
void BM_WindowedScreens(benchmark::State& state) {
    if (!has_display(state)) return;
    std::vector<engine::ScriptedKey> keys;
    std::string error;
    const fs::path script = fs::path(TARNWICK_SOURCE_DIR) / "tests/replays/whole_game.keys";
    if (!engine::read_input_script(script.string(), keys, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::Runner r;
    engine::RunnerScope scope(r);
    install_game(r, "tarnwick_bench_screens");
    bool sound = false;
    if (!open_window(state, r, sound)) return;
    r.rng.set_fixed_seed(1);  // the replay's seed
    r.start(0);

    // A step's figures go to the room it ran in, in the order the rooms are first met.
    struct Screen {
        int room;
        long frames = 0, missed = 0, late = 0;
        double cpu = 0, worst = 0;
        std::vector<double> copies{};  // seconds of thread CPU per copy
    };
    std::vector<Screen> screens;
    constexpr long kFirstSecond = 60;
    // The disclaimer's zoom on its own (its steps from the first room, as bench_text has them):
    // CPU per frame, the dearest frame's and the frames that overran their slot.
    constexpr long kZoomFirst = 121, kZoomLast = 240;
    Screen zoom{-1};
    engine::Image window_copy;
    // The baseline: the shown picture scaled plainly to the window, as presenting it costs
    // without the filter.
    auto time_copy = [&] {
        const engine::Image& frame = r.gfx.shown_frame();
        const engine::Window& w = r.gfx.window();
        const double t0 = thread_cpu_seconds();
        engine::fit_picture(frame, w.get_width(), w.get_height(), w.get_fullscreen(), window_copy);
        benchmark::DoNotOptimize(window_copy.pixels.data());
        return thread_cpu_seconds() - t0;
    };
    engine::FrameStats stats;
    for (auto _ : state) {
        engine::InputScript input(keys);
        long step = 0;
        // Without a sound device nothing would mix: the sounds are mixed after every step as
        // a device would (and as the headless game does), so that sounds end as they do for
        // a player.
        auto next_step = [&](engine::Runner& runner) {
            if (!sound && step > 0) runner.audio.mix(nullptr, 735);  // 44,100 Hz / 60
            ++step;
            input.apply(runner, step);
        };
        for (const Stretch& stretch : kStretches) {
            r.gfx.set_rasterize(false);
            while (step + 1 < stretch.first && r.running()) {
                bool quit = false;
                engine::pump_sdl_events(r.input, r.platform, quit);
                next_step(r);
                r.step(1e6 / 60);
            }
            r.gfx.set_rasterize(true);
            if (engine::room() != stretch.room) {
                state.SkipWithError("the replay is not in the room its comments give");
                return;
            }
            int room = -1;
            long missed = stats.missed;
            std::clock_t c0 = std::clock();
            engine::PlayOptions options;
            options.steps = stretch.last - stretch.first + 1;
            options.stats = &stats;
            options.before_step = [&](engine::Runner& runner, long) {
                const std::clock_t now = std::clock();
                if (room >= 0) {
                    auto it = std::find_if(screens.begin(), screens.end(),
                                           [&](const Screen& s) { return s.room == room; });
                    if (it == screens.end()) it = screens.insert(screens.end(), Screen{room});
                    Screen& s = *it;
                    const double cpu = static_cast<double>(now - c0) / CLOCKS_PER_SEC;
                    ++s.frames;
                    s.cpu += cpu;
                    s.missed += stats.missed - missed;
                    if (s.frames > kFirstSecond) {
                        s.late += stats.missed - missed;
                        s.worst = std::max(s.worst, cpu);
                    }
                    if (step >= kZoomFirst && step <= kZoomLast) {
                        ++zoom.frames;
                        zoom.cpu += cpu;
                        zoom.late += stats.missed - missed;
                        zoom.worst = std::max(zoom.worst, cpu);
                    }
                    // A copy now and then, outside the frames' own time.
                    if (s.frames % 20 == 1 && r.gfx.shown_frame().width > 0)
                        s.copies.push_back(time_copy());
                }
                missed = stats.missed;
                room = engine::room();
                next_step(runner);
                c0 = std::clock();
            };
            engine::play(r, options);
        }
    }
    for (Screen& s : screens) {
        const std::string n = engine::room_get_name(s.room);
        const double cpu_ms = s.frames > 0 ? s.cpu * 1000 / static_cast<double>(s.frames) : 0;
        std::sort(s.copies.begin(), s.copies.end());
        const double copy_ms = s.copies.empty() ? 0 : s.copies[s.copies.size() / 2] * 1000;
        state.counters["frames_" + n] = static_cast<double>(s.frames);
        state.counters["missed_" + n] = static_cast<double>(s.missed);
        state.counters["late_" + n] = static_cast<double>(s.late);
        state.counters["worst_ms_" + n] = s.worst * 1000;
        state.counters["cpu_ms_" + n] = cpu_ms;
        state.counters["copy_ms_" + n] = copy_ms;
        state.counters["x_copy_" + n] = copy_ms > 0 ? cpu_ms / copy_ms : 0;
    }
    state.counters["frames_zoom"] = static_cast<double>(zoom.frames);
    state.counters["late_zoom"] = static_cast<double>(zoom.late);
    state.counters["worst_ms_zoom"] = zoom.worst * 1000;
    state.counters["cpu_ms_zoom"] =
        zoom.frames > 0 ? zoom.cpu * 1000 / static_cast<double>(zoom.frames) : 0;
    state.counters["frame_budget_ms"] = 1000.0 / 60;
    state.counters["rss_MB"] = status_mb("VmRSS");
    state.counters["peak_MB"] = status_mb("VmHWM");
    state.counters["window_w"] = r.gfx.window().get_width();
    state.counters["sound"] = sound ? 1 : 0;
    state.counters["picture_w"] = engine::surface_get_width(engine::application_surface);
}
BENCHMARK(BM_WindowedScreens)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
