// The shared NPC step: 60 walkers running update_vars + npcstep_main in a level-sized room
// (8,000 x 480 with ground, slopes, one-way floors, steps, water and turn markers).
//
// BM_NpcStep60Walkers: one iteration is the game's Step stage for the 60: each walker's Step
//   event (update_vars + npcstep_main, run by the runner with the walker as self), then the
//   stage boundary the runner runs after it.
// BM_NpcStep60WalkersRoomStep: one whole runner step of that room (all stages, the collision
//   and boundary stages and drawing a 426 x 240 view included).
#include <benchmark/benchmark.h>

#include <vector>

#include "tests/game/terrain_fixture.h"

namespace {

using game::testing::TerrainWorld;
using game::testing::test_walker;
namespace ids = game::ids;

void build_level(TerrainWorld& w) {
    for (int section = 0; section < 8000 / 320; ++section) {
        const double x = section * 320.0;
        w.place(ids::obj_solid, x, 400, 20, 5);  // ground
        w.place(ids::obj_slope_r, x + 32, 384);  // a hill: up, flat, down
        w.place(ids::obj_solid, x + 64, 384, 4);
        w.place(ids::obj_slope_l, x + 128, 384);
        w.place(ids::obj_slope_sr, x + 176, 384);
        w.place(ids::obj_solid, x + 192, 384);
        w.place(ids::obj_slope_sl, x + 208, 384);
        w.place(ids::obj_solidtop, x + 96, 320, 6);   // a one-way ledge above
        w.place(ids::obj_solid, x + 300, 352, 1, 3);  // a wall
        w.place(ids::obj_left, x + 280, 368);
        w.place(ids::obj_right, x + 8, 368);
        for (int i = 0; i < 12; ++i) w.place(ids::obj_solid, x + i * 16, 96);  // brick row
        if (section % 4 == 3) w.place(ids::obj_swim, x, 336, 20, 4);
    }
}

void BM_NpcStep60Walkers(benchmark::State& state) {
    TerrainWorld w("", 8000, 480);
    build_level(w);
    std::vector<test_walker*> walkers;
    for (int i = 0; i < 60; ++i) {
        auto* npc = engine::create<test_walker>(40 + i * 130.0, 300);
        npc->xspeed = i % 2 == 0 ? 0.5 : -0.5;
        walkers.push_back(npc);
    }
    const engine::EventId step{engine::EventType::Step, 0};
    for (auto _ : state) {
        for (test_walker* npc : walkers) w.r.perform(*npc, step);
        w.r.end_stage();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 60);
}
BENCHMARK(BM_NpcStep60Walkers)->Unit(benchmark::kMicrosecond);

void BM_NpcStep60WalkersRoomStep(benchmark::State& state) {
    TerrainWorld w("", 8000, 480);
    if (auto* win = dynamic_cast<engine::HeadlessWindow*>(&w.r.gfx.window()))
        win->keep_window_image = false;
    w.r.room.views_enabled = true;  // a 426 x 240 picture, as in the game
    w.r.room.views[0].visible = true;
    build_level(w);
    for (int i = 0; i < 60; ++i) {
        auto* npc = engine::create<test_walker>(40 + i * 130.0, 300);
        npc->xspeed = i % 2 == 0 ? 0.5 : -0.5;
    }
    for (auto _ : state) w.r.step();
    state.SetItemsProcessed(state.iterations() * 60);
}
BENCHMARK(BM_NpcStep60WalkersRoomStep)->Unit(benchmark::kMicrosecond);

}  // namespace
