// A stretch of level as a player meets it: the real player runs right along a ledge at the
// top of a level-sized room, and the level controller its Room Start puts in moves the
// game's own 426 x 240 view after it and culls what lies away from the view, as in a level.
// Below the ledge wait 100 walking enemies (trudlets, mitterlings, shelled and spiked
// trudlets, carapods, pockrels, dravons and cactorn columns of three) and 42 biters (plants,
// kravshots) on the floor, 20 kicked shells bouncing in pens on a shelf above them and,
// under each pen, a mine and a wispen, voltrin or voltrinpliv swinging between two markers.
// Those within the view's reach walk, bounce and bite; the rest wait for it. The room
// starts again when the player reaches its far end. One iteration is one whole runner step,
// next to the step of the same room with the same running player but no enemies, shells or
// hazards, timed in the same run (medians: wall clock "us", "base_us"; this thread's CPU
// time "cpu_us", "cpu_base_us"); the enemies' cost is the difference ("enemies_us",
// "enemies_cpu_us"). BM_EnemiesRoomLogic leaves out the Draw events of both rooms (movement,
// contact and collision events alone), BM_EnemiesRoomStep draws them too. Target: the
// enemies add under 150 us per step in Release on one core.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <vector>

#include "bench/baseline.h"
#include "common/globals.h"
#include "enemies/obj_shell.h"
#include "engine/runner/builtins.h"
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

void furnish(engine::RoomDef& room, bool with_enemies) {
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

// The room with its player running right; started again at the far end.
struct Room {
    Room(bool with_enemies, bool draw)
        : w(true, "", kWidth, 240,
            [with_enemies](engine::RoomDef& r) { furnish(r, with_enemies); }),
          draw(draw) {
        engine::RunnerScope scope(w.r);
        start();
    }
    void start() {
        w.r.gfx.set_draw_events(draw);  // a restart turns them back on
        int k = 0;
        engine::with<game::obj_shell>(
            [&](game::obj_shell& s) { s.xspeed = k++ % 2 == 0 ? 2.5 : -2.5; });
        const game::Globals& g = game::global();
        w.hold(g.rightkey);
        w.hold(g.runkey);
    }
    void step() {
        engine::RunnerScope scope(w.r);
        w.r.step();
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
    bool draw;
    long restarts = 0;
};

// This thread's CPU time in microseconds: on a loaded machine it varies far less than the
// wall clock.
double thread_cpu_us() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

void run(benchmark::State& state, bool draw) {
    Room enemies(true, draw), plain(false, draw);
    // Each step's CPU time too, next to the wall-clock medians the pairing reports.
    std::vector<double> cpu, cpu_base;
    auto timed = [](Room& room, std::vector<double>& into) {
        const double t0 = thread_cpu_us();
        room.step();
        into.push_back(thread_cpu_us() - t0);
    };
    bench::paired(
        state, [&] { timed(enemies, cpu); }, [&] { timed(plain, cpu_base); });
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    };
    state.counters["cpu_us"] = median(cpu);
    state.counters["cpu_base_us"] = median(cpu_base);
    // The enemies' own cost, by each clock.
    state.counters["enemies_cpu_us"] = median(cpu) - median(cpu_base);
    state.counters["enemies_us"] = state.counters["us"] - state.counters["base_us"];
    // What is left at the end: every walker and shell should still be there, the controller
    // too, and the player should have run through the room.
    state.counters["enemies"] = enemies.count(ids::par_enemy) - enemies.count(ids::obj_shell);
    state.counters["shells"] = enemies.count(ids::obj_shell);
    state.counters["controller"] = enemies.count(ids::obj_camera);
    state.counters["restarts"] = static_cast<double>(enemies.restarts);
    engine::RunnerScope scope(enemies.w.r);
    state.counters["view_w"] = engine::view_wview(0);
}

void BM_EnemiesRoomLogic(benchmark::State& state) { run(state, false); }
BENCHMARK(BM_EnemiesRoomLogic)->Unit(benchmark::kMicrosecond);

void BM_EnemiesRoomStep(benchmark::State& state) { run(state, true); }
BENCHMARK(BM_EnemiesRoomStep)->Unit(benchmark::kMicrosecond);

}  // namespace
