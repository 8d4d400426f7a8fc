// The player in the terrain test room on a scripted run (bench/test_room_run.h): running
// over the slopes, bridge and ice, jumping the water pit both ways; the room restarts when
// the script ends. One iteration is one step. Both figures stand next to the same room's
// step with no player in it, timed in the same run; "swim_steps" shows the run stayed dry
// and "runs" how many times it went round. BM_PlayerState holds the player in one special
// state (pound, wall slide, slide, swim, net, pole, star collected) and times its full step
// against the 40 us budget ("x_budget").
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/baseline.h"
#include "bench/test_room_run.h"
#include "engine/core/maths.h"
#include "tests/game/player_fixture.h"

namespace {

using game::kPlayerInAir;
using game::obj_player;
using game::testing::PlayerWorld;

// The room's runner step without the player: terrain, tiles and drawing.
double room_step_without_player() {
    PlayerWorld w(game::testing::kTerrainRoom);
    engine::instance_destroy(w.player()->id);
    w.steps(4);
    return bench::seconds_per_call(2000, [&] { w.r.step(); });
}

// The test room with the run's keys; restart() begins the run again in a fresh room.
struct Run {
    PlayerWorld w{game::testing::kTerrainRoom};
    engine::InputScript keys{bench::test_room_run()};
    long step = 0;
    long runs = 0;
    long swim_steps = 0;

    obj_player& player() { return *w.player(); }
    // Posts this step's keys, after restarting the room (untimed) when the script ended.
    void next(benchmark::State& state, bench::LoopTimer& timer) {
        if (++step > bench::kTestRoomRunSteps) {
            timer.pause(state);
            w.r.game_restart();
            w.r.step();
            keys = engine::InputScript(bench::test_room_run());
            step = 1;
            ++runs;
            timer.resume(state);
        }
        keys.apply(w.r, step);
        if (player().isswim > 0) ++swim_steps;
    }
    void report(benchmark::State& state, double per_step) {
        bench::report_against(state, "room_without_player", per_step, room_step_without_player());
        state.counters["runs"] = static_cast<double>(runs);
        state.counters["swim_steps"] = static_cast<double>(swim_steps);
    }
};

// The player's own Step and End Step: movement, zones, limits, sprites, trail.
void BM_PlayerStep(benchmark::State& state) {
    Run run;
    const engine::EventId step{engine::EventType::Step, 0};
    const engine::EventId end_step{engine::EventType::EndStep, 0};
    bench::LoopTimer timer;
    for (auto _ : state) {
        run.next(state, timer);
        obj_player& p = run.player();
        run.w.r.input.latch();
        run.w.r.perform(p, step);
        run.w.r.perform(p, end_step);
        benchmark::DoNotOptimize(p.x);
    }
    run.report(state, timer.per_iteration(state));
}
BENCHMARK(BM_PlayerStep)->Unit(benchmark::kMicrosecond);

// The same run inside whole runner steps (alarms, collisions, animation, drawing).
void BM_PlayerRoomStep(benchmark::State& state) {
    Run run;
    bench::LoopTimer timer;
    for (auto _ : state) {
        run.next(state, timer);
        run.w.r.step();
    }
    run.report(state, timer.per_iteration(state));
}
BENCHMARK(BM_PlayerRoomStep)->Unit(benchmark::kMicrosecond);

// One special state: where the player is put (in the east part of the test room), the keys
// it holds there and how to tell it is still in the state.
struct StateCase {
    const char* name;
    double x, y;
    std::vector<int> keys;
    void (*enter)(obj_player&);
    bool (*in_state)(const obj_player&);
};

const StateCase kStates[] = {
    {"pound",
     1500,
     20,
     {},
     [](obj_player& p) { p.poundspin = 1, p.image_index = 1; },
     [](const obj_player& p) {
         return engine::is_true(p.poundspin) || engine::is_true(p.groundpound);
     }},
    {"wall_slide",
     1160,
     30,
     {39},
     [](obj_player& p) { p.direct = 1, p.state = kPlayerInAir; },
     [](const obj_player& p) { return engine::req(p.state, kPlayerInAir); }},
    {"slide",
     1608,
     150,
     {},
     [](obj_player& p) { p.isslide = 1, p.xspeedmax = 3; },
     [](const obj_player& p) { return engine::is_true(p.isslide); }},
    {"swim",
     1350,
     150,
     {39},
     [](obj_player&) {},
     [](const obj_player& p) { return p.x < 1410 && engine::is_true(p.isswim); }},
    {"net",
     1000,
     120,
     {38, 39},
     [](obj_player&) {},
     [](const obj_player& p) { return p.x < 1040 && engine::is_true(p.isclimb); }},
    {"pole",
     1522,
     120,
     {38},
     [](obj_player&) {},
     [](const obj_player& p) { return p.y > 40 && engine::is_true(p.isclimb2); }},
    {"star_collected",
     1700,
     100,
     {39},
     [](obj_player& p) { p.starget = 1; },
     [](const obj_player&) { return true; }},
};

void BM_PlayerState(benchmark::State& state) {
    const StateCase& c = kStates[state.range(0)];
    state.SetLabel(c.name);
    PlayerWorld w(game::testing::kTerrainRoom);
    obj_player& p = *w.player();
    for (int k : c.keys) w.hold(k);
    auto enter = [&] {
        p.x = p.xprevious = c.x;
        p.y = p.yprevious = c.y;
        p.xspeed = p.yspeed = p.grav = 0;
        p.isslide = p.isclimb = p.isclimb2 = p.poundspin = p.groundpound = 0;
        c.enter(p);
        // Into the zone (the slide hill starts its slide on touching down).
        for (int i = 0; i < 60 && (i < 2 || !c.in_state(p)); ++i) w.steps();
    };
    enter();
    const engine::EventId step{engine::EventType::Step, 0};
    const engine::EventId end_step{engine::EventType::EndStep, 0};
    bench::LoopTimer timer;
    long entries = 0;
    for (auto _ : state) {
        if (!c.in_state(p)) {
            timer.pause(state);
            enter();
            ++entries;
            timer.resume(state);
        }
        w.r.input.latch();
        w.r.perform(p, step);
        w.r.perform(p, end_step);
        p.image_index += p.image_speed;  // the runner's animation (the pound spin waits on it)
        benchmark::DoNotOptimize(p.x);
    }
    constexpr double kBudget = 40e-6;
    bench::report_against(state, "budget", timer.per_iteration(state), kBudget);
    state.counters["entries"] = static_cast<double>(entries);
}
BENCHMARK(BM_PlayerState)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
