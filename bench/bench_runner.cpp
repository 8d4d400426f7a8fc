// The runner's own costs, headless.
//
// BM_RunnerStep: one runner step over 400 active instances (Step, a repeating alarm, a user
//   event) and 200 static ones, drawing included; the headless window scales each picture
//   as it did before (kept for comparison with earlier figures).
// BM_RunnerStep400: the same 400-instance step, the headless window not scaling a picture
//   (a headless run needs none; presentation is measured by bench_draw). Target: under 60 us.
// BM_Dispatch: one handler run through Runner::perform next to a direct virtual call with the
//   same body on the same instances, in the same run (ns per call each, and their ratio).
//   Target: the ratio under 2.
// BM_PuffPerStep/N/puffs: a room of N instances (static blocks and a controller making one
//   collision query per step); with puffs = 1 the controller also creates a smoke puff and
//   destroys the previous one each step. The difference between puffs 1 and 0 is the cost
//   of a create and a destroy; it should not grow with N.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/api/collision.h"
#include "engine/api/instances.h"
#include "engine/collision/collision.h"
#include "engine/runner/runner.h"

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

void build_step_room(Runner& r) {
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
}

void per_step_counter(benchmark::State& state) {
    state.counters["us_per_step"] =
        benchmark::Counter(static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                           benchmark::Counter::OneK::kIs1000);
}

void BM_RunnerStep(benchmark::State& state) {
    Runner r;
    RunnerScope scope(r);
    build_step_room(r);
    for (auto _ : state) r.step();
    per_step_counter(state);
}
BENCHMARK(BM_RunnerStep)->Unit(benchmark::kMicrosecond);

void BM_RunnerStep400(benchmark::State& state) {
    Runner r;
    RunnerScope scope(r);
    if (auto* w = dynamic_cast<HeadlessWindow*>(&r.gfx.window())) w->keep_window_image = false;
    build_step_room(r);
    for (auto _ : state) r.step();
    per_step_counter(state);
}
BENCHMARK(BM_RunnerStep400)->Unit(benchmark::kMicrosecond);

// Two types with the same body, so that the virtual call stays a real indirect call.
struct Ticker : Instance {
    double t = 0;
    virtual void tick() { t += 1; }
    void step() { t += 1; }
};
struct Ticker2 : Ticker {
    void tick() override { t += 1; }
};

void BM_Dispatch(benchmark::State& state) {
    Runner r;
    RunnerScope scope(r);
    Handlers<Ticker>(r.objects.add<Ticker>(0, "obj_ticker")).on(EventType::Step, &Ticker::step);
    Handlers<Ticker2>(r.objects.add<Ticker2>(1, "obj_ticker2")).on(EventType::Step, &Ticker2::step);
    r.objects.seal();
    r.rooms.push_back(RoomDef{});
    r.start(0);
    std::vector<Ticker*> all;
    for (int i = 0; i < 400; ++i) all.push_back(static_cast<Ticker*>(r.create(i, 0, i % 2)));
    const EventId step{EventType::Step, 0};
    using clock = std::chrono::steady_clock;
    clock::duration dispatch{}, direct{};
    for (auto _ : state) {
        const auto t0 = clock::now();
        for (Ticker* t : all) r.perform(*t, step);
        const auto t1 = clock::now();
        for (Ticker* t : all) t->tick();
        const auto t2 = clock::now();
        dispatch += t1 - t0;
        direct += t2 - t1;
        benchmark::ClobberMemory();
    }
    const double calls = static_cast<double>(state.iterations()) * all.size();
    const double d = std::chrono::duration<double, std::nano>(dispatch).count() / calls;
    const double v = std::chrono::duration<double, std::nano>(direct).count() / calls;
    state.counters["ns_dispatch"] = d;
    state.counters["ns_virtual"] = v;
    state.counters["ratio"] = d / v;
}
BENCHMARK(BM_Dispatch)->Unit(benchmark::kMicrosecond);

enum : int { obj_block, obj_puff, obj_controller };

struct Controller : Instance {
    int puff = noone;
    bool puffs = false;
    double hits = 0;
    void step() {
        if (puffs) {
            if (puff != noone) instance_destroy(puff);
            puff = instance_create(x, y, obj_puff);
        }
        hits += place_meeting(x, y + 1, obj_block) ? 1 : 0;
    }
};

void BM_PuffPerStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Runner r;
    RunnerScope scope(r);
    if (auto* w = dynamic_cast<HeadlessWindow*>(&r.gfx.window())) w->keep_window_image = false;
    SpriteAsset box;
    box.width = box.height = 16;
    box.bbox_right = box.bbox_bottom = 15;
    box.frames.resize(1);
    r.assets.sprites = {box};
    for (int obj : {obj_block, obj_puff}) {
        ObjectDef& d = r.objects.add<Instance>(obj, obj == obj_block ? "obj_block" : "obj_puff");
        d.sprite = 0;
        d.visible = false;
    }
    ObjectDef& c = r.objects.add<Controller>(obj_controller, "obj_controller");
    c.sprite = 0;
    c.visible = false;
    Handlers<Controller>(c).on(EventType::Step, &Controller::step);
    r.objects.seal();
    RoomDef room;
    room.width = 8000;
    room.height = 480;
    room.views_enabled = true;  // a 426 x 240 picture, as in the game
    room.views[0].visible = true;
    const int cols = 250;
    for (int i = 0; i < n - 1; ++i) {
        PlacedInstance p;
        p.object = obj_block;
        p.id = kFirstInstanceId + i;
        p.x = (i % cols) * 32;
        p.y = 16 + (i / cols) * 48;
        room.instances.push_back(p);
    }
    r.rooms.push_back(room);
    r.start(0);
    auto* ctl = static_cast<Controller*>(r.create(4000, 0, obj_controller));
    ctl->puffs = state.range(1) != 0;
    for (auto _ : state) r.step();
    benchmark::DoNotOptimize(ctl->hits);
    per_step_counter(state);
    state.counters["instances"] = static_cast<double>(r.instance_list().size());
}
BENCHMARK(BM_PuffPerStep)
    ->Args({200, 0})
    ->Args({200, 1})
    ->Args({2200, 0})
    ->Args({2200, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
