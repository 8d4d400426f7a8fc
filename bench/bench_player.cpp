// The player in the terrain test room on a scripted run (bench/test_room_run.h): running
// over the slopes, bridge and ice, jumping the water pit both ways; the room restarts when
// the script ends. One iteration is one step. Both figures stand next to the same room's
// step with no player in it, timed in the same run; "swim_steps" shows the run stayed dry
// and "runs" how many times it went round.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/baseline.h"
#include "bench/test_room_run.h"
#include "tests/game/player_fixture.h"

namespace {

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

}  // namespace

BENCHMARK_MAIN();
