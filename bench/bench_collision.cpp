// Collision queries in a level-sized room (8,128 x 240: 250 blocks and slopes, 109
// decorations).
//
// BM_Step: one player-like instance making 60 rectangle and line queries per step and 40
//   walkers making 15 each, moved and queried from outside any handler, with the grid (1)
//   and with the full scan (0). Kept as it was for comparison with earlier figures.
// BM_Movers: the same room run by the runner: the walkers and the player move and query in
//   their Step events, and a spawner makes two shards a step that fly under gravity, test
//   their way with place_meeting and die when they hit a block or after 40 steps (about 80
//   alive at a time). Two copies of the room run side by side in the same run, one with the
//   grid and one with the full scan, headless as play runs (draw events run, nothing is
//   rasterized). Steps are timed on this thread's CPU clock (bench/step_split.h): the
//   figures are the medians of the grid's and the scan's whole step, timed four at a time
//   ("us_grid", "us_scan"), and their ratio "scan_over_grid"; "logic_scan_over_grid"
//   compares the logic halves alone, timed step by step in between.
#include <benchmark/benchmark.h>

#include "bench/step_split.h"
#include "engine/api/collision.h"
#include "engine/api/instances.h"
#include "engine/collision/collision.h"
#include "engine/runner/runner.h"

using namespace engine;

namespace {

enum : int { obj_solid, obj_slope, obj_walker, obj_player, obj_deco };

// A 16 x 16 block, a one-pixel-per-pixel slope and a 10-pixel-wide walker.
std::vector<SpriteAsset> terrain_sprites() {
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
    return {box, slope, npc};
}

void build(Runner& r) {
    r.assets.sprites = terrain_sprites();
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

namespace {

enum : int { m_solid, m_slope, m_walker, m_player, m_deco, m_spawner, m_shard };

// Queries around the caller's box, as BM_Step makes them. The box is read as the game's
// probes read it, through the built-in that keeps the mask made for the instance.
int probe(Runner& r, const Instance& i, int n) {
    CollisionWorld& w = collision_world(r);
    const PixelBox b = instance_box(i);
    int hits = 0;
    for (int q = 0; q < n; ++q) {
        Instance* h;
        if (q % 3 == 2) {
            h = w.line(r, b.left, b.bottom + 1, b.right, b.bottom + 1 + q % 4, m_slope, true, &i);
        } else {
            h = w.rectangle(r, b.left + 1, b.bottom, b.right - 1, b.bottom + 1 + q % 2,
                            q % 2 ? m_solid : m_slope, true, &i);
        }
        hits += h != nullptr;
    }
    return hits;
}

struct Walker : Instance {
    double dir = 1;
    int hits = 0;
    void step() {
        x += dir * (object_index == m_player ? 1.25 : 0.5);
        if (x > 8000 || x < 10) dir = -dir;
        hits += probe(runner(), *this, object_index == m_player ? 60 : 15);
    }
};

struct Spawner : Instance {
    int made = 0;
    void step() {
        for (int k = 0; k < 2; ++k) {
            ++made;
            const double sx = 40 + (made * 397) % 8000;
            Instance* s = runner().create(sx, 60 + made % 3 * 30, m_shard);
            s->hspeed = (made % 7) - 3;
            s->vspeed = -2 - made % 3;
        }
    }
};

struct Shard : Instance {
    void create() {
        gravity = 0.2;
        alarm[0] = 40;
    }
    void step() {
        if (place_meeting(x + hspeed, y + vspeed, m_solid)) instance_destroy();
    }
    void expire() { instance_destroy(); }
};

struct MoverRoom {
    Runner r;
    explicit MoverRoom(bool grid) {
        RunnerScope scope(r);
        // Headless play rasterizes nothing unless a screenshot asks for it.
        r.gfx.set_rasterize(false);
        SpriteAsset shard;
        shard.width = shard.height = 4;
        shard.bbox_right = shard.bbox_bottom = 3;
        r.assets.sprites = terrain_sprites();
        r.assets.sprites.push_back(shard);
        r.objects.add<Instance>(m_solid, "obj_solid").sprite = 0;
        r.objects.add<Instance>(m_slope, "obj_slope").sprite = 1;
        Handlers<Walker>(r.objects.add<Walker>(m_walker, "obj_walker"))
            .on(EventType::Step, &Walker::step);
        Handlers<Walker>(r.objects.add<Walker>(m_player, "obj_player"))
            .on(EventType::Step, &Walker::step);
        r.objects.add<Instance>(m_deco, "obj_deco").sprite = 0;
        Handlers<Spawner>(r.objects.add<Spawner>(m_spawner, "obj_spawner"))
            .on(EventType::Step, &Spawner::step);
        Handlers<Shard>(r.objects.add<Shard>(m_shard, "obj_shard"))
            .on(EventType::Create, &Shard::create)
            .on(EventType::Step, &Shard::step)
            .alarm(0, &Shard::expire);
        r.objects.get_mut(m_walker).sprite = 2;
        r.objects.get_mut(m_player).sprite = 2;
        r.objects.get_mut(m_shard).sprite = 3;
        for (int obj = 0; obj <= m_shard; ++obj) r.objects.get_mut(obj).visible = false;
        r.objects.seal();
        r.errors.quiet = true;
        RoomDef room;
        room.width = 8128;
        room.height = 240;
        room.views_enabled = true;  // a 426 x 240 picture, as in the game
        room.views[0].visible = true;
        int id = kFirstInstanceId;
        auto place = [&](int obj, double x, double y) {
            PlacedInstance p;
            p.object = obj;
            p.id = id++;
            p.x = x;
            p.y = y;
            room.instances.push_back(p);
        };
        for (int k = 0; k < 250; ++k) place(k % 5 == 0 ? m_slope : m_solid, k * 32.0, 208);
        for (int k = 0; k < 40; ++k) place(m_walker, 100 + k * 200.0, 192);
        place(m_player, 400, 176);
        for (int k = 0; k < 109; ++k) place(m_deco, k * 74.0, 40 + k % 5 * 20);
        place(m_spawner, 0, 0);
        r.rooms.push_back(room);
        r.start(0);
        collision_world(r).broad_phase = grid;
    }
    void step() {
        RunnerScope scope(r);
        r.step();
    }
    void step(bench::SplitStep& split) {
        RunnerScope scope(r);
        split.step(r);
    }
    void steps(bench::SplitStep& split, int n) {
        RunnerScope scope(r);
        split.steps(r, n);
    }
};

void BM_Movers(benchmark::State& state) {
    MoverRoom grid(true), scan(false);
    for (int k = 0; k < 60; ++k) {  // let the shards reach their usual number
        grid.step();
        scan.step();
    }
    bench::SplitStep split_grid, split_scan;
    // Each iteration: one step in halves, then kBatch whole steps timed together.
    constexpr int kBatch = 4;
    for (auto _ : state) {
        grid.step(split_grid);
        grid.steps(split_grid, kBatch);
        scan.step(split_scan);
        scan.steps(split_scan, kBatch);
    }
    const double g = split_grid.whole_us(), s = split_scan.whole_us();
    state.counters["us_grid"] = g;
    state.counters["us_scan"] = s;
    state.counters["scan_over_grid"] = s / g;
    state.counters["logic_scan_over_grid"] = split_scan.logic_us() / split_grid.logic_us();
    split_grid.report(state, "grid_");
    state.counters["instances"] = static_cast<double>(grid.r.instance_list().size());
}

}  // namespace

BENCHMARK(BM_Movers)->Unit(benchmark::kMicrosecond);
