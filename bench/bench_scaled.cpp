// Objects scaled to the room loader's largest scale (100,000) cost what the view or the query
// reaches of them, not their size. Each benchmark times the terrain test room with such
// objects placed ("us") against the same room with them at scale 1 ("base_us"), the two runs
// interleaved, and reports the ratio ("x_base") and the scaled room's steps a second
// ("steps_per_s", a step and its frame; 60 is the game's speed):
// - BM_ScaledFlags: four checkpoints and four goal flags, each as wide as 1.6 million pixels,
//   across the view; a whole step with its frame drawn.
// - BM_ScaledSlope: a slope 1.6 million pixels a side with three walkers beside it and on it;
//   a whole step (collisions and all), the frame drawn too.
// - BM_ScaledMaskQuery: one precise rectangle query 3,000 pixels a side within a mask scaled
//   100,000 times, against the same query over the mask unscaled.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/game.h"
#include "bench/baseline.h"
#include "common/globals.h"
#include "engine/api/collision.h"
#include "engine/collision/collision.h"
#include "engine/content/content_loader.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/stages.h"
#include "tests/game/real_path.h"

namespace {

using nlohmann::json;

struct Placed {
    const char* type;
    double x, y, xscale, yscale;
};

// The terrain test room with `extra` placed in it.
std::string terrain_room_with(const std::vector<Placed>& extra) {
    std::ifstream in(std::string(TARNWICK_SOURCE_DIR) + "/tests/rooms/test_terrain.tmj");
    std::stringstream text;
    text << in.rdbuf();
    json m = json::parse(text.str());
    int id = 900000;
    for (const Placed& p : extra) {
        ++id;
        json props = json::array({{{"name", "id"}, {"type", "int"}, {"value", id}},
                                  {{"name", "xscale"}, {"type", "float"}, {"value", p.xscale}},
                                  {{"name", "yscale"}, {"type", "float"}, {"value", p.yscale}}});
        m["layers"][1]["objects"].push_back(
            {{"id", id}, {"type", p.type}, {"x", p.x}, {"y", p.y}, {"properties", props}});
    }
    return m.dump();
}

// The whole game in the room, a second of play in.
struct World {
    engine::Runner r;
    int room = 0;

    explicit World(const std::vector<Placed>& extra) {
        engine::RunnerScope scope{r};
        r.errors.quiet = true;
        r.rng.set_fixed_seed(0);
        r.platform.set_settings_dir(std::filesystem::temp_directory_path() / "tarnwick_bench");
        game::install(r, engine::find_content_dir(engine::current_executable_path()));
        r.rooms.push_back(engine::load_room("scaled.tmj", terrain_room_with(extra), "rm_scaled",
                                            r.assets, engine::lookup_in(r.objects)));
        room = static_cast<int>(r.rooms.size()) - 1;
        r.start(0);
        game::testing::pass_title(r);
        r.room_goto(room);
        for (int s = 0; s < 60; ++s) step();
    }
    void step() {
        r.step();
        engine::run_draw_stages(r, r.gfx);
    }
};

std::vector<Placed> flags(double scale) {
    std::vector<Placed> out;
    for (int k = 0; k < 4; ++k) {
        out.push_back({"obj_checkpoint", 100.0 + 40 * k, 200, scale, 1});
        out.push_back({"obj_poleflag", 120.0 + 40 * k, 150, scale, 1});
    }
    return out;
}

std::vector<Placed> slope(double scale) {
    return {{"obj_slope_r", 0, 190, scale, scale},
            {"obj_trudlet", 150, 200, 1, 1},
            {"obj_trudlet", 250, 230, 1, 1},
            {"obj_trudlet", 350, 230, 1, 1}};
}

void run_rooms(benchmark::State& state, const std::vector<Placed>& scaled,
               const std::vector<Placed>& plain) {
    auto a = std::make_unique<World>(scaled), b = std::make_unique<World>(plain);
    bench::paired(
        state,
        [&] {
            engine::RunnerScope scope{a->r};
            a->step();
        },
        [&] {
            engine::RunnerScope scope{b->r};
            b->step();
        });
    state.counters["steps_per_s"] = 1e6 / std::max(state.counters["us"].value, 1e-9);
    state.counters["in_room"] = a->r.room.index == a->room;
}

void BM_ScaledFlags(benchmark::State& state) { run_rooms(state, flags(1e5), flags(1)); }
BENCHMARK(BM_ScaledFlags)->Unit(benchmark::kMicrosecond);

void BM_ScaledSlope(benchmark::State& state) { run_rooms(state, slope(1e5), slope(1)); }
BENCHMARK(BM_ScaledSlope)->Unit(benchmark::kMicrosecond);

void BM_ScaledMaskQuery(benchmark::State& state) {
    engine::SpriteAsset s;
    s.width = s.height = 16;
    s.bbox_right = s.bbox_bottom = 15;
    s.mask_kind = engine::MaskKind::Precise;
    std::vector<std::uint8_t> m(256, 0);
    m[255] = 1;  // only the bottom-right pixel: the query reads all it reaches
    s.masks = {m};
    engine::Assets assets;
    assets.sprites = {s};
    engine::Instance inst;
    inst.sprite_index = 0;
    engine::Shape scaled, plain;
    inst.image_xscale = inst.image_yscale = 1e5;
    engine::make_shape(assets, inst, 0, 0, scaled);
    inst.image_xscale = inst.image_yscale = 1;
    engine::make_shape(assets, inst, 0, 0, plain);
    const engine::PixelBox area{0, 0, 2999, 2999};
    bench::paired(
        state, [&] { benchmark::DoNotOptimize(scaled.covers_any(area)); },
        [&] { benchmark::DoNotOptimize(plain.covers_any(area)); });
}
BENCHMARK(BM_ScaledMaskQuery)->Unit(benchmark::kMicrosecond);

}  // namespace
