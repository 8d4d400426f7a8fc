// The game in its window, full screen with the high-quality pass on, playing the scripted
// test-room run (bench/test_room_run.h) for 600 frames in real time, after one untimed run
// for start-up: CPU per frame (the whole process, and the game's own thread), frames that
// overran their slot and resident memory, next to the frame's time budget. Needs a
// display, e.g.
//   xvfb-run -s "-screen 0 1920x1080x24" build-rel/bench_window
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/game.h"
#include "bench/test_room_run.h"
#include "engine/content/content_loader.h"
#include "engine/platform/audio_sdl.h"
#include "engine/platform/events_sdl.h"
#include "engine/platform/window.h"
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

void BM_WindowedFrames(benchmark::State& state) {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        state.SkipWithError("needs a display: run under xvfb-run -s \"-screen 0 1920x1080x24\"");
        return;
    }
    const fs::path settings = fs::temp_directory_path() / "tarnwick_bench_window";
    fs::create_directories(settings);
    std::ofstream(settings / "qelt.ini") << "[QELT]\nresolution=3\nhqshader=1\n";

    engine::Runner r;
    engine::RunnerScope scope(r);
    r.platform.set_settings_dir(settings);
    const fs::path content = engine::find_content_dir(engine::current_executable_path());
    game::install(r, content);
    const fs::path room = fs::path(TARNWICK_SOURCE_DIR) / "tests/rooms/test_terrain.tmj";
    r.rooms.push_back(
        engine::load_room(room, "test_terrain", r.assets, engine::lookup_in(r.objects)));
    auto window = engine::make_sdl_window();
    if (!window || !window->open(854, 480, "Tarnwick")) {
        state.SkipWithError("cannot open a window");
        return;
    }
    r.gfx.set_window(std::move(window));
    engine::init_sdl_input();
    const bool sound = engine::open_sdl_audio(r.audio);
    r.rng.set_fixed_seed(0);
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

}  // namespace

BENCHMARK_MAIN();
