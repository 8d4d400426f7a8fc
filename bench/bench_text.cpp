// Text on the player's real path: the disclaimer's notice, six outlined lines zooming in, as
// the game plays it from its first room (tests/replays/whole_game.keys) with the settings of
// the window (high-quality pass on, resolution 3), on one thread.
// - BM_DisclaimerZoom/drawn: the steps of the zoom played and drawn, CPU per step (`ms`,
//   mean; `worst_ms`; `late`: steps over a 60 Hz slot), against a plain copy of the picture
//   timed in the same run (`x_copy`).
// - BM_DisclaimerZoom/undrawn: the same steps played as `tarnwick --headless` plays them.
// Run on one core: taskset -c 4 build-rel/bench_text
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/baseline.h"
#include "bench/frame_copy.h"
#include "common/asset_ids.h"
#include "engine/api/rooms.h"
#include "engine/gfx/renderer.h"
#include "tests/game/game_fixture.h"
#include "tests/game/real_path.h"

namespace {

// The notice starts zooming at step 121 and has settled by step 240.
constexpr long kFirst = 121, kLast = 240;

void BM_DisclaimerZoom(benchmark::State& state, bool drawn) {
    const auto settings = std::filesystem::temp_directory_path() /
                          ("tarnwick_bench_text_" + std::to_string(::getpid()));
    std::filesystem::remove_all(settings);
    std::filesystem::create_directories(settings);
    std::ofstream(settings / "qelt.ini") << "[QELT]\nresolution=3\nhqshader=1\n";
    std::vector<double> steps_ms;
    double copy_ms = 0;
    for (auto _ : state) {
        state.PauseTiming();
        game::testing::RealPath p("whole_game.keys", settings, game::testing::content_dir(),
                                  game::testing::shared_assets());
        if (!p.ok()) {
            state.SkipWithError(p.error().c_str());
            return;
        }
        p.r.gfx.set_threads(1);
        // Drawn a few steps ahead, untimed: the window has drawn every step before.
        p.play_to(kFirst - 10);
        if (drawn) p.draw_frames();
        p.play_to(kFirst - 1);
        if (engine::room() != game::rm_logo) {
            state.SkipWithError("the replay is not in the disclaimer's room");
            return;
        }
        state.ResumeTiming();
        for (long s = kFirst; s <= kLast; ++s) {
            const double t0 = bench::now_us(bench::Clock::thread_cpu);
            p.play_to(s);
            steps_ms.push_back((bench::now_us(bench::Clock::thread_cpu) - t0) * 1e-3);
        }
        state.PauseTiming();
        if (drawn) {
            bench::FrameCopy copy(p.r.gfx);
            copy_ms = bench::seconds_per_call(50, [&] { copy.run(); }) * 1e3;
        }
        state.ResumeTiming();
    }
    std::filesystem::remove_all(settings);
    if (steps_ms.empty()) return;
    double sum = 0;
    long late = 0;
    for (double ms : steps_ms) {
        sum += ms;
        late += ms > 1000.0 / 60;
    }
    const double mean = sum / static_cast<double>(steps_ms.size());
    state.counters["ms"] = mean;
    state.counters["worst_ms"] = *std::max_element(steps_ms.begin(), steps_ms.end());
    state.counters["late"] = static_cast<double>(late);
    if (drawn) {
        state.counters["copy_ms"] = copy_ms;
        state.counters["x_copy"] = copy_ms > 0 ? mean / copy_ms : 0;
    }
}

BENCHMARK_CAPTURE(BM_DisclaimerZoom, drawn, true)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_DisclaimerZoom, undrawn, false)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
