// The player's full step (Step and End Step: movement, zones, limits, sprite selection and
// trail point) in the test room, running back and forth across its slopes, one-way floor,
// bridge, ice and water. One iteration is one step of one player.
#include <benchmark/benchmark.h>

#include "tests/game/player_fixture.h"

namespace {

using game::obj_player;
using game::testing::PlayerWorld;

constexpr int kLeft = 37, kRight = 39, kRun = 17;

// Runs right with the run key held, and back left at the room's ends (the water pit and the
// wall at the start).
void steer(PlayerWorld& w, obj_player& p) {
    if (p.x > 680) {
        w.release(kRight);
        w.hold(kLeft);
    } else if (p.x < 40) {
        w.release(kLeft);
        w.hold(kRight);
    }
}

void BM_PlayerStep(benchmark::State& state) {
    PlayerWorld w(game::testing::kTerrainRoom);
    obj_player& p = *w.player();
    w.steps(4);
    w.hold(kRun);
    w.hold(kRight);
    const engine::EventId step{engine::EventType::Step, 0};
    const engine::EventId end_step{engine::EventType::EndStep, 0};
    for (auto _ : state) {
        steer(w, p);
        w.r.input.latch();
        w.r.perform(p, step);
        w.r.perform(p, end_step);
        benchmark::DoNotOptimize(p.x);
    }
    state.counters["x"] = p.x;
}
BENCHMARK(BM_PlayerStep)->Unit(benchmark::kMicrosecond);

// The same player inside a whole runner step (alarms, collisions, animation, drawing).
void BM_PlayerRoomStep(benchmark::State& state) {
    PlayerWorld w(game::testing::kTerrainRoom);
    obj_player& p = *w.player();
    w.steps(4);
    w.hold(kRun);
    w.hold(kRight);
    for (auto _ : state) {
        steer(w, p);
        w.r.step();
    }
    state.counters["x"] = p.x;
}
BENCHMARK(BM_PlayerRoomStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
