// One runner step over 400 active instances (Step, a repeating alarm, a user event)
// and 200 static ones, headless. Target: at most 100 us per step on one core.
#include <benchmark/benchmark.h>

#include "engine/runner/api.h"

using namespace engine;

namespace {

struct Mover : Instance {
    double t = 0;
    void step() {
        x += 0.5;
        if (x > 1000) x = 0;
        event_user(0);
    }
    void user0() { t += 1; }
    void ring() { alarm[0] = 30; }
};
struct Still : Instance {};

void BM_RunnerStep(benchmark::State& state) {
    Runner r;
    RunnerScope scope(r);
    Handlers<Mover>(r.objects.add<Mover>(0, "obj_mover"))
        .on(EventType::Step, &Mover::step)
        .user(0, &Mover::user0)
        .alarm(0, &Mover::ring);
    r.objects.add<Still>(1, "obj_still");
    r.objects.seal();
    RoomDef room;
    room.name = "rm_bench";
    for (int i = 0; i < 600; ++i) {
        PlacedInstance p;
        p.object = i < 400 ? 0 : 1;
        p.id = kFirstInstanceId + i;
        p.x = i;
        room.instances.push_back(p);
    }
    r.rooms.push_back(room);
    r.start(0);
    for (const auto& i : r.instance_list()) i->alarm[0] = 1 + i->id % 30;
    for (auto _ : state) r.step();
    state.counters["us_per_step"] =
        benchmark::Counter(static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                           benchmark::Counter::OneK::kIs1000);
}
BENCHMARK(BM_RunnerStep)->Unit(benchmark::kMicrosecond);

}  // namespace
