// Crowds in one room: what a step costs as the crowd grows. Each should grow linearly.
//
// BM_CrowdStep: a crowd of players (a room file may place any number): one iteration is one
//   whole runner step with drawing, from 200 to 2,000 players: compare the two figures, or
//   read the fitted complexity.
// BM_CoinCrowd: 100 to 6,400 coins packed into one screen, under a row of blocks: one
//   iteration is one whole runner step; "logic_us" is its logic (no drawing) on this
//   thread's CPU clock, next to the same room with 400 coins stepped in the same run
//   ("base_logic_us", ratio "x_400"). Each coin's collision events look for blocks, shells
//   and players around it; the coins beside it are none of those, so 16 times the coins
//   should cost about 16 times as much (target: 6,400 coins within 20 x the cost of 400).
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/step_split.h"
#include "tests/game/blocks_fixture.h"
#include "tests/game/player_fixture.h"

namespace {

using game::testing::BlockWorld;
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

// One screen: a row of question blocks at the top, the coins on a lattice below it.
struct CoinRoom {
    explicit CoinRoom(int coins)
        : w(false, "", 426, 240, [coins](engine::RoomDef& room) {
              int id = 230000;
              auto put = [&](int obj, double x, double y) {
                  engine::PlacedInstance p;
                  p.object = obj, p.id = id++, p.x = x, p.y = y;
                  room.instances.push_back(p);
              };
              for (int k = 0; k < 12; ++k) put(game::ids::obj_qblock, 21 + 32.0 * k, 16);
              // About as many columns as rows per unit of length over 400 x 160 pixels.
              const int cols = static_cast<int>(std::ceil(std::sqrt(coins * 2.5)));
              const int rows = (coins + cols - 1) / cols;
              for (int k = 0; k < coins; ++k) {
                  put(game::ids::obj_coin, 8 + 400.0 * (k % cols) / cols,
                      40 + 160.0 * (k / cols) / rows);
              }
          }) {
        engine::RunnerScope scope(w.r);
        w.r.gfx.set_threads(1);
    }
    void step() {
        engine::RunnerScope scope(w.r);
        split.step(w.r);
    }
    int coins() {
        engine::RunnerScope scope(w.r);
        return engine::instance_number(game::ids::obj_coin);
    }
    BlockWorld w;
    bench::SplitStep split;
};

void BM_CoinCrowd(benchmark::State& state) {
    CoinRoom crowd(static_cast<int>(state.range(0))), base(400);
    for (auto _ : state) {
        crowd.step();
        state.PauseTiming();
        base.step();
        state.ResumeTiming();
    }
    crowd.split.report(state);
    base.split.report(state, "base_");
    state.counters["x_400"] = crowd.split.logic_us() / std::max(base.split.logic_us(), 1e-9);
    state.counters["coins"] = crowd.coins();  // none collected or lost
}
BENCHMARK(BM_CoinCrowd)->Arg(100)->Arg(400)->Arg(1600)->Arg(6400)->Unit(benchmark::kMicrosecond);

}  // namespace
