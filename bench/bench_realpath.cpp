// Every screen as a player reaches it: the whole game's replay (tests/replays/whole_game.keys)
// played from the first room as `tarnwick --headless` plays it (tests/game/real_path.h), up to
// a step inside the screen, undrawn; from there every frame is drawn, on one thread.
// - BM_RealPathFrame/<screen>: the runner's Draw and Draw GUI stages and the presentation of
//   the frame (run_draw_stages), against a plain copy of the same picture in the same run
//   (`us`, `base_us`, `x_base`: medians of interleaved samples on this thread's CPU clock).
//   `drawn_steps_per_s`: the next 120 steps played drawn, on the same clock; `logic_us` and
//   `logic_steps_per_s`: the logic half of those same steps (Runner::step_logic) alone;
//   `step_frame_us`: their other half (Runner::step_frame, the frame drawn in play).
// Run on one core: taskset -c 2 build-rel/bench_realpath
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "bench/baseline.h"
#include "bench/frame_copy.h"
#include "common/asset_ids.h"
#include "engine/api/instances.h"
#include "engine/api/rooms.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/stages.h"
#include "tests/game/game_fixture.h"
#include "tests/game/real_path.h"

namespace {

struct Screen {
    const char* name;
    int room;
    long step;  // a step inside the screen on the replay's way
};

// Where whole_game.keys is (its comments give the steps the rooms start at).
constexpr Screen kScreens[] = {
    {"title", game::rm_menu, 950},
    {"menu", game::rm_menu, 1160},
    {"loading", game::rm_loading, 1400},
    {"file_select", game::rm_fileselect, 1640},
    {"star_select", game::rm_starscreen, 1880},
    {"rm_level1", game::rm_level1, 2300},
    {"rm_level1_c", game::rm_level1_c, 3050},
    {"rm_level2", game::rm_level2, 14700},
    {"rm_level2_c", game::rm_level2_c, 15900},
    {"rm_level2_e", game::rm_level2_e, 18500},
};

void BM_RealPathFrame(benchmark::State& state, const Screen& screen) {
    const auto settings = std::filesystem::temp_directory_path() /
                          ("tarnwick_bench_realpath_" + std::to_string(::getpid()));
    std::filesystem::remove_all(settings);
    game::testing::RealPath p("whole_game.keys", settings, game::testing::content_dir(),
                              game::testing::shared_assets());
    if (!p.ok()) {
        state.SkipWithError(p.error().c_str());
        return;
    }
    p.r.gfx.set_threads(1);
    p.play_to(screen.step);
    p.draw_frames();
    p.play_to(screen.step + 2);
    if (engine::room() != screen.room || p.step() != screen.step + 2) {
        state.SkipWithError("the replay is not in this screen at its step");
        return;
    }
    bench::FrameCopy copy(p.r.gfx);
    bench::paired(
        state, [&] { engine::run_draw_stages(p.r, p.r.gfx); }, [&] { copy.run(); },
        bench::Clock::thread_cpu);
    constexpr long kDrawnSteps = 120;
    double logic_us = 0, frame_us = 0;
    const double t0 = bench::now_us(bench::Clock::thread_cpu);
    p.play_to(p.step() + kDrawnSteps, [&](engine::Runner& r, double elapsed_us) {
        const double l0 = bench::now_us(bench::Clock::thread_cpu);
        r.step_logic(elapsed_us);
        const double l1 = bench::now_us(bench::Clock::thread_cpu);
        r.step_frame();
        logic_us += l1 - l0;
        frame_us += bench::now_us(bench::Clock::thread_cpu) - l1;
    });
    const double spent = (bench::now_us(bench::Clock::thread_cpu) - t0) * 1e-6;
    state.counters["drawn_steps_per_s"] = spent > 0 ? kDrawnSteps / spent : 0;
    // The same steps in their halves: the logic (every stage before drawing) and the frame as
    // drawn in play (a new state each step, unlike the frame drawn again and again above).
    state.counters["logic_us"] = logic_us / kDrawnSteps;
    state.counters["logic_steps_per_s"] = logic_us > 0 ? kDrawnSteps / (logic_us * 1e-6) : 0;
    state.counters["step_frame_us"] = frame_us / kDrawnSteps;
    std::filesystem::remove_all(settings);
}

const bool registered = [] {
    for (const Screen& s : kScreens) {
        benchmark::RegisterBenchmark((std::string("BM_RealPathFrame/") + s.name).c_str(),
                                     BM_RealPathFrame, s)
            ->Unit(benchmark::kMicrosecond)
            ->UseRealTime();
    }
    return true;
}();

}  // namespace
