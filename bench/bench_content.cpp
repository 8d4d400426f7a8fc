// Start-up cost of the content folder: sprites, backgrounds, fonts and rooms (target: 300 ms).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/content/content_loader.h"

namespace {

const std::filesystem::path kContent = std::filesystem::path(TARNWICK_SOURCE_DIR) / "content";

// Rooms name objects the game defines; a table that knows every name measures the parsing.
int any_object(std::string_view) { return 0; }

void BM_LoadAllContent(benchmark::State& state) {
    for (auto _ : state) {
        engine::Assets assets;
        std::vector<engine::RoomDef> rooms;
        engine::load_content(kContent, assets, rooms, engine::ObjectLookup(any_object));
        benchmark::DoNotOptimize(rooms.data());
    }
}
BENCHMARK(BM_LoadAllContent)->Unit(benchmark::kMillisecond);

void BM_LoadSprites(benchmark::State& state) {
    for (auto _ : state) {
        engine::Assets assets;
        engine::load_sprites(kContent, assets);
        benchmark::DoNotOptimize(assets.sprites.data());
    }
}
BENCHMARK(BM_LoadSprites)->Unit(benchmark::kMillisecond);

}  // namespace
