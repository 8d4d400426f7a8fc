// The player running and jumping through a room of 200 question, item, brick and flip blocks
// and 300 coins (on the ground and on the blocks): one iteration is one whole runner step
// with drawing. It stands next to the step of the same floor with the player on the same
// run but no blocks or coins, timed in the same run (wall-clock medians "us", "base_us");
// the room starts again when the player reaches its end (that step is not counted in the
// halves). Each step is also timed in its two halves on one core (bench/step_split.h):
// "logic_us" (the game's step without drawing; target: under 100 us in Release) and
// "frame_us" (drawing the 426 x 240 view), "base_logic_us" and "base_frame_us" for the room
// without blocks. As in a level, the real player's Room Start puts in the level controller,
// which keeps the coins and markers away from the view inactive (counter "controller": 1
// when it is there).
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/baseline.h"
#include "bench/step_split.h"
#include "common/globals.h"
#include "tests/game/blocks_fixture.h"

namespace {

using game::testing::BlockWorld;

constexpr int kWidth = 8000;
constexpr int kBlocks = 200;
constexpr int kCoins = 300;

void furnish(engine::RoomDef& room, bool with_blocks) {
    int id = 210000;
    auto put = [&](int obj, double x, double y) {
        engine::PlacedInstance p;
        p.object = obj, p.id = id++, p.x = x, p.y = y;
        room.instances.push_back(p);
    };
    put(game::ids::obj_player, 48, 176);
    engine::View& v = room.views[0];
    v.visible = true, v.follow = game::ids::obj_player, v.hborder = 197, v.vborder = 104;
    room.views_enabled = true;
    if (!with_blocks) return;
    const int kinds[] = {game::ids::obj_qblock, game::ids::obj_brickblock, game::ids::obj_flipblock,
                         game::ids::obj_qblock_multicoin, game::ids::obj_qblock_item};
    for (int k = 0; k < kBlocks; ++k) put(kinds[k % 5], 160 + 36.0 * k, 128);
    for (int k = 0; k < kCoins; ++k) {
        // Two in three on the ground, one in three on top of a block.
        if (k % 3 == 2) {
            put(game::ids::obj_coin, 160 + 36.0 * (k / 3 * 2 % kBlocks), 112);
        } else {
            put(game::ids::obj_coin, 120 + 24.0 * k, 176);
        }
    }
}

// A room with its player running right, jumping every 24 steps; restarted at the far end.
struct Run {
    explicit Run(bool with_blocks)
        : w(true, "", kWidth, 240, [with_blocks](engine::RoomDef& r) { furnish(r, with_blocks); }) {
        engine::RunnerScope scope(w.r);
        w.r.gfx.set_threads(1);
        press();
    }
    void press() {
        const game::Globals& g = game::global();
        w.hold(g.rightkey);
        w.hold(g.runkey);
    }
    void step() {
        engine::RunnerScope scope(w.r);
        const game::Globals& g = game::global();
        ++n;
        if (n % 24 == 0) w.hold(g.jumpkey);
        if (n % 24 == 12) w.release(g.jumpkey);
        split.step(w.r);
        const engine::Instance* p = engine::instance_get(game::ids::obj_player);
        if (p == nullptr || p->x > kWidth - 300) {
            w.r.game_restart();
            w.r.step();
            press();
            ++restarts;
        }
    }
    BlockWorld w;
    bench::SplitStep split;
    long n = 0;
    long restarts = 0;
};

void BM_BlocksRoomStep(benchmark::State& state) {
    Run blocks(true), plain(false);
    bench::paired(
        state, [&] { blocks.step(); }, [&] { plain.step(); });
    blocks.split.report(state);
    plain.split.report(state, "base_");
    engine::RunnerScope scope(blocks.w.r);
    state.counters["coins"] = game::global().coins;
    state.counters["restarts"] = static_cast<double>(blocks.restarts);
    state.counters["controller"] = engine::instance_number(game::ids::obj_camera);
}
BENCHMARK(BM_BlocksRoomStep)->Unit(benchmark::kMicrosecond);

}  // namespace
