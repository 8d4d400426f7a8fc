// 100 walking enemies (trudlets, mitterlings, shelled and spiked trudlets, carapods,
// pockrels, dravons and cactorn columns of three) and 42 biters (plants, kravshots) on the
// floor of a level-sized room, 20 kicked shells bouncing in pens on a shelf above them and,
// under each pen, a mine and a wispen, voltrin or voltrinpliv swinging between two markers:
// one iteration is one whole runner step. View 0 spans the whole room, so every enemy is in
// view and keeps walking. It stands next to the step of the same room with the same player
// but no enemies or shells, timed in the same run. BM_EnemiesRoomLogic leaves out the Draw
// events of both rooms (the enemies' movement, contact and collision events alone); target
// under 150 us per step in Release. BM_EnemiesRoomStep draws them too: every enemy and the
// trails of all 20 shells at once, far more than a screen of a level shows.
#include <benchmark/benchmark.h>

#include "bench/baseline.h"
#include "enemies/obj_shell.h"
#include "tests/game/enemies_fixture.h"

namespace {

using game::testing::BlockWorld;
namespace ids = game::ids;

constexpr int kWidth = 4000;
constexpr int kWalkers = 100;
constexpr int kShells = 20;
constexpr double kShelf = 96;  // top of the shelf the shells slide on
constexpr double kPen = 192;   // width of a shell's pen

// The biters among them: pipe plants on the floor, plants hanging from the shelf, land plants
// and kravshots flying left between the floor and the shelf, all out of the player's reach.
template <class Put>
void add_biters(Put& put) {
    for (int k = 0; k < 20; ++k) put(ids::obj_gnashelplant, 99 + 190.0 * k, 184);
    for (int k = 0; k < 6; ++k) put(ids::obj_gnashelplant_reversed, 160 + 640.0 * k, kShelf + 24);
    for (int k = 0; k < 8; ++k) put(ids::obj_landgnashel, 250 + 480.0 * k, 192);
    for (int k = 0; k < 8; ++k) put(ids::obj_kravshot, 400 + 480.0 * k, kShelf + 40);
}

void furnish(engine::RoomDef& room, bool with_enemies) {
    int id = 220000;
    auto put = [&](int obj, double x, double y, double w = 1, double h = 1) {
        engine::PlacedInstance p;
        p.object = obj, p.id = id++, p.x = x, p.y = y, p.xscale = w, p.yscale = h;
        room.instances.push_back(p);
    };
    room.views_enabled = true;
    engine::View& v = room.views[0];
    v.visible = true, v.wview = kWidth;
    // The player stands on a pillar out of every enemy's reach; the shelf runs above the
    // floor with a wall between each two pens.
    put(ids::obj_solid, 0, 48, 2, 10);
    put(ids::obj_player, 16, 16);
    put(ids::obj_solid, 64, kShelf, (kWidth - 64) / 16.0, 1);
    for (double x = 64; x < kWidth; x += kPen) put(ids::obj_solid, x, kShelf - 32, 1, 2);
    if (!with_enemies) return;
    const int kinds[] = {ids::obj_trudlet,       ids::obj_mitterling, ids::obj_trudlet_shell,
                         ids::obj_trudlet_spike, ids::obj_carapod,    ids::obj_pockrel,
                         ids::obj_dravon,        ids::obj_cactorn};
    constexpr int kKinds = sizeof kinds / sizeof kinds[0];
    for (int k = 0; k < kWalkers; ++k) {
        const int kind = kinds[k % kKinds];
        put(kind, 80 + 38.0 * k, 192);
        if (kind == ids::obj_cactorn) {
            put(kind, 80 + 38.0 * k, 176);
            put(kind, 80 + 38.0 * k, 160);
        }
    }
    for (int k = 0; k < kShells; ++k) put(ids::obj_shell, 64 + kPen * k + kPen / 2, kShelf - 16);
    // Between the shelf and the walkers' heads, out of their way.
    const int floaters[] = {ids::obj_wispen, ids::obj_voltrin, ids::obj_voltrinpliv};
    for (int k = 0; k < kShells; ++k) {
        const double x0 = 64 + kPen * k;
        put(ids::obj_right, x0 + 16, 116);
        put(ids::obj_left, x0 + kPen - 32, 116);
        put(floaters[k % 3], x0 + 24, 120);
        put(ids::obj_mine, x0 + kPen / 2, 136);
    }
    add_biters(put);
}

struct Room {
    Room(bool with_enemies, bool draw)
        : w(true, "", kWidth, 240,
            [with_enemies](engine::RoomDef& r) { furnish(r, with_enemies); }) {
        engine::RunnerScope scope(w.r);
        w.r.gfx.set_draw_events(draw);
        int k = 0;
        engine::with<game::obj_shell>(
            [&](game::obj_shell& s) { s.xspeed = k++ % 2 == 0 ? 2.5 : -2.5; });
    }
    void step() {
        engine::RunnerScope scope(w.r);
        w.r.step();
    }
    int count(int obj) {
        engine::RunnerScope scope(w.r);
        return engine::instance_number(obj);
    }
    BlockWorld w;
};

void run(benchmark::State& state, bool draw) {
    Room enemies(true, draw), plain(false, draw);
    bench::paired(
        state, [&] { enemies.step(); }, [&] { plain.step(); });
    // What is left at the end: every walker and shell should still be there.
    state.counters["enemies"] = enemies.count(ids::par_enemy) - enemies.count(ids::obj_shell);
    state.counters["shells"] = enemies.count(ids::obj_shell);
}

void BM_EnemiesRoomLogic(benchmark::State& state) { run(state, false); }
BENCHMARK(BM_EnemiesRoomLogic)->Unit(benchmark::kMicrosecond);

void BM_EnemiesRoomStep(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_EnemiesRoomStep)->Unit(benchmark::kMicrosecond);

}  // namespace
