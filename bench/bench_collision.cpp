// Collision queries in a level-sized room: one player-like instance making 60 rectangle and
// line queries per step and 40 walkers making 15 each, with and without the grid.
#include <benchmark/benchmark.h>

#include "engine/collision/collision.h"
#include "engine/runner/runner.h"

using namespace engine;

namespace {

enum : int { obj_solid, obj_slope, obj_walker, obj_player, obj_deco };

void build(Runner& r) {
    SpriteAsset box;
    box.width = box.height = 16;
    box.bbox_right = box.bbox_bottom = 15;
    SpriteAsset slope = box;
    slope.mask_kind = MaskKind::Precise;
    std::vector<std::uint8_t> m(256, 0);
    for (int j = 0; j < 16; ++j) {
        m[j * 16 + j] = 1;
        if (j > 0) m[j * 16 + j - 1] = 1;
    }
    slope.masks = {m};
    SpriteAsset npc = box;
    npc.width = 10;
    npc.xorigin = 5;
    npc.bbox_right = 9;
    r.assets.sprites = {box, slope, npc};
    r.objects.add<Instance>(obj_solid, "obj_solid").sprite = 0;
    r.objects.add<Instance>(obj_slope, "obj_slope").sprite = 1;
    r.objects.add<Instance>(obj_walker, "obj_walker").sprite = 2;
    r.objects.add<Instance>(obj_player, "obj_player").sprite = 2;
    r.objects.add<Instance>(obj_deco, "obj_deco").sprite = 0;
    r.objects.seal();
    r.errors.quiet = true;
    r.room.width = 8128;
    r.room.height = 240;
    auto make = [&](int obj, double x, double y) {
        Instance* i = r.create(x, y, obj);
        i->sprite_index = r.objects.get(obj).sprite;
        return i;
    };
    for (int k = 0; k < 250; ++k) make(k % 5 == 0 ? obj_slope : obj_solid, k * 32.0, 208);
    for (int k = 0; k < 40; ++k) make(obj_walker, 100 + k * 200.0, 192);
    make(obj_player, 400, 176);
    for (int k = 0; k < 109; ++k) make(obj_deco, k * 74.0, 40 + k % 5 * 20);
}

void BM_Step(benchmark::State& state) {
    Runner r;
    RunnerScope scope(r);
    build(r);
    CollisionWorld& w = collision_world(r);
    w.broad_phase = state.range(0) != 0;
    std::vector<Instance*> movers;
    for (const auto& p : r.instance_list()) {
        if (p->object_index == obj_walker || p->object_index == obj_player)
            movers.push_back(p.get());
    }
    int hits = 0;
    for (auto _ : state) {
        for (Instance* i : movers) {
            i->x += i->object_index == obj_player ? 1.25 : 0.5;
            if (i->x > 8000) i->x = 10;
            const int n = i->object_index == obj_player ? 60 : 15;
            const PixelBox b = bounding_box(r.assets, *i);
            for (int q = 0; q < n; ++q) {
                Instance* h;
                if (q % 3 == 2) {
                    h = w.line(r, b.left, b.bottom + 1, b.right, b.bottom + 1 + q % 4, obj_slope,
                               true, i);
                } else {
                    h = w.rectangle(r, b.left + 1, b.bottom, b.right - 1, b.bottom + 1 + q % 2,
                                    q % 2 ? obj_solid : obj_slope, true, i);
                }
                hits += h != nullptr;
            }
        }
        r.end_stage();  // one stage per step, as the runner does
    }
    benchmark::DoNotOptimize(hits);
    state.SetLabel(w.broad_phase ? "grid" : "scan");
}

}  // namespace

BENCHMARK(BM_Step)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
