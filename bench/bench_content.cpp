// Start-up cost of the content folder: sprites, backgrounds, fonts, sounds and rooms, each
// next to reading every file of the content folder into memory (the part no loader can
// avoid), timed in the same run; loading decodes on every core, so these count wall time.
// In one process the memory of one load serves the next: a first start also pays for fresh
// pages, which only a whole run of the program shows (`tarnwick --headless --steps 1`).
//
// BM_StartUp: the game's start as `tarnwick --headless` makes it, to its first frame drawn:
//   content, code, rooms, the first room and its first step (target: 300 ms on 4 cores).
// BM_FirstUse: what the game pays when it first draws each sprite and background after
//   loading, as the pixels are first asked for ("longest_ms": the worst single one, which
//   would be a step's hitch; target: nothing near 16.7 ms). Runs on one core.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/game.h"
#include "bench/baseline.h"
#include "engine/content/content_loader.h"
#include "engine/content/sound_loader.h"
#include "engine/runner/runner.h"

namespace {

const std::filesystem::path kContent = std::filesystem::path(TARNWICK_SOURCE_DIR) / "content";

// Rooms name objects the game defines; a table that knows every name measures the parsing.
int any_object(std::string_view) { return 0; }

double read_every_file() {
    return bench::seconds_per_call(3, [] {
        std::size_t bytes = 0;
        for (const auto& e : std::filesystem::recursive_directory_iterator(kContent)) {
            if (!e.is_regular_file()) continue;
            std::ifstream in(e.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            bytes += text.str().size();
        }
        benchmark::DoNotOptimize(bytes);
    });
}

template <class F>
void load(benchmark::State& state, F&& fn) {
    bench::LoopTimer timer;
    for (auto _ : state) fn();
    bench::report_against(state, "read_files", timer.per_iteration(state), read_every_file());
}

void BM_LoadAllContent(benchmark::State& state) {
    load(state, [] {
        engine::Assets assets;
        std::vector<engine::RoomDef> rooms;
        engine::load_content(kContent, assets, rooms, engine::ObjectLookup(any_object));
        engine::load_sounds(kContent, assets.sounds);
        benchmark::DoNotOptimize(rooms.data());
    });
}
BENCHMARK(BM_LoadAllContent)->Unit(benchmark::kMillisecond);

void BM_LoadSprites(benchmark::State& state) {
    load(state, [] {
        engine::Assets assets;
        engine::load_sprites(kContent, assets);
        benchmark::DoNotOptimize(assets.sprites.data());
    });
}
BENCHMARK(BM_LoadSprites)->Unit(benchmark::kMillisecond);

// Sprites and backgrounds decoded in one run, as the game loads them.
void BM_LoadPictures(benchmark::State& state) {
    load(state, [] {
        engine::Assets assets;
        engine::load_pictures(kContent, assets);
        benchmark::DoNotOptimize(assets.backgrounds.data());
    });
}
BENCHMARK(BM_LoadPictures)->Unit(benchmark::kMillisecond);

void BM_LoadSounds(benchmark::State& state) {
    load(state, [] {
        std::vector<engine::SoundAsset> sounds;
        engine::load_sounds(kContent, sounds);
        benchmark::DoNotOptimize(sounds.data());
    });
}
BENCHMARK(BM_LoadSounds)->Unit(benchmark::kMillisecond);

void BM_StartUp(benchmark::State& state) {
    for (auto _ : state) {
        engine::Runner r;
        engine::RunnerScope scope(r);
        r.errors.quiet = true;
        game::install(r, kContent);
        r.rng.set_fixed_seed(1);
        r.start(0);
        r.step();
        benchmark::DoNotOptimize(r.step_count);
    }
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

double cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

void BM_FirstUse(benchmark::State& state) {
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto assets = std::make_unique<engine::Assets>(game::load_assets(kContent));
        state.ResumeTiming();
        std::size_t bytes = 0;
        for (const engine::SpriteAsset& s : assets->sprites) {
            const double t0 = cpu_ms();
            bytes += s.frames[0].pixels.size();
            longest = std::max(longest, cpu_ms() - t0);
        }
        for (const engine::BackgroundAsset& b : assets->backgrounds) {
            const double t0 = cpu_ms();
            bytes += b.pixels().pixels.size();
            longest = std::max(longest, cpu_ms() - t0);
        }
        benchmark::DoNotOptimize(bytes);
        state.PauseTiming();
        assets.reset();
        state.ResumeTiming();
    }
    state.counters["longest_ms"] = longest;
}
// Each iteration loads the content outside the timing: a few are enough.
BENCHMARK(BM_FirstUse)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
