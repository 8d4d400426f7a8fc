// A crowd of players in one room (a room file may place any number): one iteration is one
// whole runner step with drawing. The step time should grow linearly from 200 to 2,000
// players: compare the two figures, or read the fitted complexity.
#include <benchmark/benchmark.h>

#include "tests/game/player_fixture.h"

namespace {

using game::testing::PlayerWorld;

constexpr int kRight = 39;

void BM_CrowdStep(benchmark::State& state) {
    const int players = static_cast<int>(state.range(0));
    // A wide floor, the players spread along it, every one holding right.
    PlayerWorld w("", 40000, 240);
    engine::View& view = w.r.room.views[0];
    view.visible = true;
    w.r.room.views_enabled = true;
    for (int i = 0; i < players; ++i) w.spawn(32 + 16.0 * i);
    w.steps(4);
    w.hold(kRight);
    for (auto _ : state) w.r.step();
    state.SetComplexityN(players);
    state.counters["players"] = players;
}
BENCHMARK(BM_CrowdStep)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
