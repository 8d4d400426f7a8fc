// A stretch of level as a player meets it: the real player runs right along a ledge at the
// top of a level-sized room, and the level controller its Room Start puts in moves the
// game's own 426 x 240 view after it and culls what lies away from the view, as in a level.
// Below the ledge walk the enemies on the floor and 20 kicked shells bounce in pens on a
// shelf above them. The room starts again when the player reaches its far end.
//
// BM_EnemiesRoom: 100 walking enemies (trudlets, mitterlings, shelled and spiked trudlets,
//   carapods, pockrels, dravons and cactorn columns of three) and the 20 shells.
// BM_EnemiesRoomCrowd: a bigger crowd: 124 walkers (100 places, the cactorns in columns of
//   three), the shells, 42 biters (plants, kravshots) and under each pen a mine and a
//   wispen, voltrin or voltrinpliv swinging between two markers.
//
// One iteration is one whole runner step, next to the step of the same room with the same
// running player but no enemies, shells or hazards, timed in the same run (wall-clock
// medians "us", "base_us"). Each step is also timed in its two halves on one core
// (bench/step_split.h): "logic_us" (the game's step without drawing; target for
// BM_EnemiesRoom: under 150 us in Release) and "frame_us" (drawing), "base_logic_us" and
// "base_frame_us" for the room without enemies; "enemies_logic_us" is the difference.
#include <benchmark/benchmark.h>

#include "bench/baseline.h"
#include "bench/step_split.h"
#include "common/globals.h"
#include "enemies/obj_shell.h"
#include "engine/api/rooms.h"
#include "tests/game/enemies_fixture.h"

namespace {

using game::testing::BlockWorld;
namespace ids = game::ids;

constexpr int kWidth = 4000;
constexpr int kWalkers = 100;
constexpr int kShells = 20;
constexpr double kLedge = 32;  // top of the ledge the player runs on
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

enum class Crowd { None, Walkers, Full };

void furnish(engine::RoomDef& room, Crowd crowd) {
    int id = 220000;
    auto put = [&](int obj, double x, double y, double w = 1, double h = 1) {
        engine::PlacedInstance p;
        p.object = obj, p.id = id++, p.x = x, p.y = y, p.xscale = w, p.yscale = h;
        room.instances.push_back(p);
    };
    room.views_enabled = true;
    room.views[0].visible = true;  // the controller moves it; its size is the game's own
    // The player's ledge along the top, out of every enemy's reach; the shelf runs above the
    // floor with a wall between each two pens.
    put(ids::obj_solid, 0, kLedge, kWidth / 16.0, 1);
    put(ids::obj_player, 32, kLedge - 16);
    put(ids::obj_solid, 64, kShelf, (kWidth - 64) / 16.0, 1);
    for (double x = 64; x < kWidth; x += kPen) put(ids::obj_solid, x, kShelf - 32, 1, 2);
    if (crowd == Crowd::None) return;
    const int kinds[] = {ids::obj_trudlet,       ids::obj_mitterling, ids::obj_trudlet_shell,
                         ids::obj_trudlet_spike, ids::obj_carapod,    ids::obj_pockrel,
                         ids::obj_dravon,        ids::obj_cactorn};
    constexpr int kKinds = sizeof kinds / sizeof kinds[0];
    // The issue-sized crowd counts every cactorn of a column; the full one puts a column of
    // three at each cactorn's place.
    int walkers = 0;
    for (int k = 0; crowd == Crowd::Full ? k < kWalkers : walkers < kWalkers; ++k) {
        const int kind = kinds[k % kKinds];
        const int tall = kind == ids::obj_cactorn ? 3 : 1;
        for (int h = 0; h < tall && (crowd == Crowd::Full || walkers < kWalkers); ++h, ++walkers)
            put(kind, 80 + 38.0 * k, 192 - 16.0 * h);
    }
    for (int k = 0; k < kShells; ++k) put(ids::obj_shell, 64 + kPen * k + kPen / 2, kShelf - 16);
    if (crowd != Crowd::Full) return;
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

// The room with its player running right; started again at the far end.
struct Room {
    explicit Room(Crowd crowd)
        : w(true, "", kWidth, 240, [crowd](engine::RoomDef& r) { furnish(r, crowd); }) {
        engine::RunnerScope scope(w.r);
        w.r.gfx.set_threads(1);
        start();
    }
    void start() {
        int k = 0;
        engine::with<game::obj_shell>(
            [&](game::obj_shell& s) { s.xspeed = k++ % 2 == 0 ? 2.5 : -2.5; });
        const game::Globals& g = game::global();
        w.hold(g.rightkey);
        w.hold(g.runkey);
    }
    void step() {
        engine::RunnerScope scope(w.r);
        split.step(w.r);
        const engine::Instance* p = engine::instance_get(ids::obj_player);
        if (p == nullptr || p->x > kWidth - 300) {
            w.r.game_restart();
            w.r.step();
            start();
            ++restarts;
        }
    }
    int count(int obj) {
        engine::RunnerScope scope(w.r);
        return engine::instance_number(obj);
    }
    BlockWorld w;
    bench::SplitStep split;
    long restarts = 0;
};

void run(benchmark::State& state, Crowd crowd) {
    Room enemies(crowd), plain(Crowd::None);
    bench::paired(
        state, [&] { enemies.step(); }, [&] { plain.step(); });
    enemies.split.report(state);
    plain.split.report(state, "base_");
    state.counters["enemies_logic_us"] = enemies.split.logic_us() - plain.split.logic_us();
    // What is left at the end: every walker and shell should still be there, the controller
    // too, and the player should have run through the room.
    state.counters["enemies"] = enemies.count(ids::par_enemy) - enemies.count(ids::obj_shell);
    state.counters["shells"] = enemies.count(ids::obj_shell);
    state.counters["controller"] = enemies.count(ids::obj_camera);
    state.counters["restarts"] = static_cast<double>(enemies.restarts);
    engine::RunnerScope scope(enemies.w.r);
    state.counters["view_w"] = engine::view_wview(0);
}

void BM_EnemiesRoom(benchmark::State& state) { run(state, Crowd::Walkers); }
BENCHMARK(BM_EnemiesRoom)->Unit(benchmark::kMicrosecond);

void BM_EnemiesRoomCrowd(benchmark::State& state) { run(state, Crowd::Full); }
BENCHMARK(BM_EnemiesRoomCrowd)->Unit(benchmark::kMicrosecond);

}  // namespace
