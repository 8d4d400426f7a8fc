// Start-up cost of the content folder: sprites, backgrounds, fonts, sounds and rooms, each
// next to reading every file of the content folder into memory (the part no loader can
// avoid), timed in the same run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "bench/baseline.h"
#include "engine/content/content_loader.h"
#include "engine/content/sound_loader.h"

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

void BM_LoadSounds(benchmark::State& state) {
    load(state, [] {
        std::vector<engine::SoundAsset> sounds;
        engine::load_sounds(kContent, sounds);
        benchmark::DoNotOptimize(sounds.data());
    });
}
BENCHMARK(BM_LoadSounds)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
