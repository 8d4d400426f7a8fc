#include "engine/gfx/stages.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/gfx/draw_order.h"
#include "engine/gfx/particles.h"
#include "engine/gfx/renderer.h"
#include "engine/world/world.h"

namespace engine {

namespace {

void draw_items(World& r, Renderer& g, const std::vector<DrawItem>& items, double vx, double vy,
                double vw, double vh) {
    const EventId draw{EventType::Draw, 0};
    for (const DrawItem& it : items) {
        if (it.layer != nullptr) {
            g.draw_tile_layer(*it.layer, vx, vy, vw, vh);
            continue;
        }
        if (it.system >= 0) {
            // A Draw handler may have destroyed the system earlier in this stage.
            if (g.particles().system_exists(it.system)) g.particles().system_draw(it.system, g);
            continue;
        }
        Instance& inst = *it.inst;
        if (inst.destroyed() || !inst.active() || !inst.visible) continue;
        if (r.objects.resolve(inst.object_index, draw)) {
            r.perform(inst, draw);
        } else {
            g.draw_instance(inst);
        }
        if (r.room_change_pending()) return;
    }
}

}  // namespace

void sort_draw_list(std::vector<DrawItem>& items, std::vector<DrawItem>& spare) {
    // Items arrive kind by kind, so at equal depth a stable order by depth alone is the
    // order by kind. A room has a handful of depths: one stable bucket pass by depth beats a
    // comparison sort of every instance every step.
    constexpr std::size_t kFewDepths = 32;
    double depths[kFewDepths];
    std::size_t nd = 0, last = 0;
    std::size_t count[kFewDepths] = {};
    // The bucket of depth d, or nd when d is new; `last` remembers the previous hit, as
    // items come in runs of one depth.
    auto bucket_of = [&](double d) {
        if (last < nd && depths[last] == d) return last;
        std::size_t k = 0;
        while (k < nd && !(depths[k] == d)) ++k;
        return k;
    };
    for (const DrawItem& it : items) {
        const double d = it.depth;
        last = bucket_of(d);
        if (last == nd) {
            if (nd == kFewDepths || std::isnan(d)) {
                nd = kFewDepths + 1;
                break;
            }
            depths[nd++] = d;
        }
        ++count[last];
    }
    if (nd > kFewDepths) {
        std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
            if (a.depth != b.depth) return a.depth > b.depth;
            return a.kind < b.kind;
        });
        return;
    }
    // Where each bucket starts once the buckets go from the greatest depth down.
    std::size_t order[kFewDepths], start[kFewDepths];
    for (std::size_t k = 0; k < nd; ++k) order[k] = k;
    std::sort(order, order + nd,
              [&](std::size_t a, std::size_t b) { return depths[a] > depths[b]; });
    std::size_t at = 0;
    for (std::size_t k = 0; k < nd; ++k) {
        start[order[k]] = at;
        at += count[order[k]];
    }
    spare.resize(items.size());
    last = 0;
    for (const DrawItem& it : items) {
        last = bucket_of(it.depth);
        spare[start[last]++] = it;
    }
    items.swap(spare);
}

void sort_draw_list(std::vector<DrawItem>& items) {
    std::vector<DrawItem> spare;
    sort_draw_list(items, spare);
}

void run_draw_stages(World& r, Renderer& g) {
    g.use_assets(&r.assets);
    RoomState& room = r.room;

    // The picture has the first visible view's size (or the room's without views); ports
    // place further views in it at the same scale.
    const View* first = nullptr;
    if (room.views_enabled) {
        for (const View& v : room.views) {
            if (v.visible) {
                first = &v;
                break;
            }
        }
    }
    int pw = first ? static_cast<int>(std::lround(first->wview)) : room.width;
    int ph = first ? static_cast<int>(std::lround(first->hview)) : room.height;
    g.begin_frame(pw, ph);
    g.draw_clear_alpha(room.show_colour ? room.colour : c_black, 1);

    std::vector<DrawItem>& items = g.draw_list();
    items.clear();
    {
        StageList drawn(r);
        r.stage_snapshot(*drawn);
        for (Instance* inst : *drawn)
            items.push_back({inst->depth, 0, inst, nullptr, -1, inst->id});
    }
    for (const TileLayer& layer : room.tile_layers)
        items.push_back({layer.depth, 1, nullptr, &layer});
    for (auto [depth, system] : g.particles().drawn_systems())
        items.push_back({depth, 2, nullptr, nullptr, system});
    sort_draw_list(items, g.draw_list_spare());
    // While the instance list keeps this version nothing has been freed, so every item
    // still points at its instance.
    const std::uint64_t listed = r.list_version();

    // The picture was just filled with the room colour: the first area drawn into it
    // needs no second fill.
    bool fresh = room.show_colour;
    auto draw_area = [&](double vx, double vy, double vw, double vh) {
        if (room.show_colour && !fresh) g.draw_clear_alpha(room.colour, 1);
        fresh = false;
        g.draw_background_slots(room, false, vx, vy, vw, vh);
        if (g.draw_events()) draw_items(r, g, items, vx, vy, vw, vh);
        if (r.room_change_pending()) return;
        g.draw_background_slots(room, true, vx, vy, vw, vh);
    };

    if (first == nullptr) {
        room.view_current = 0;
        draw_area(0, 0, room.width, room.height);
    } else {
        double k = first->wport > 0 ? first->wview / first->wport : 1;
        double kh = first->hport > 0 ? first->hview / first->hport : 1;
        for (int i = 0; i < kViewCount && !r.room_change_pending(); ++i) {
            const View& v = room.views[i];
            if (!v.visible || !(v.wview > 0 && v.hview > 0)) continue;
            room.view_current = i;
            Affine to_view = Affine::translate(-v.xview, -v.yview);
            if (const Image* s = g.surface(v.surface_id); s != nullptr) {
                // The view goes into its own surface at that surface's size.
                fresh = false;
                g.begin_view(v.surface_id,
                             Affine::scale(s->width / v.wview, s->height / v.hview) * to_view,
                             ClipRect{0, 0, s->width, s->height});
            } else {
                double px = v.xport * k, py = v.yport * kh, pw2 = v.wport * k, ph2 = v.hport * kh;
                ClipRect clip{static_cast<int>(std::lround(px)), static_cast<int>(std::lround(py)),
                              static_cast<int>(std::lround(px + pw2)),
                              static_cast<int>(std::lround(py + ph2))};
                g.begin_view(kApplicationSurface,
                             Affine::translate(px, py) *
                                 Affine::scale(pw2 / v.wview, ph2 / v.hview) * to_view,
                             clip);
            }
            draw_area(v.xview, v.yview, v.wview, v.hview);
            g.end_view();
        }
    }
    room.view_current = 0;
    r.end_stage();
    if (r.step_aborted()) return;

    // Draw GUI: once, in the picture's own coordinates (the window's, where it follows it).
    g.end_view();
    if (g.gui_follows_window()) g.gui_at_window_size();
    const EventId gui{EventType::DrawGUI, 0};
    const bool freed = r.list_version() != listed;
    if (!r.objects.sealed() || r.objects.handled_anywhere(gui)) {
        for (const DrawItem& it : items) {
            // The draw stage's end removed what Draw destroyed: those are not reached again.
            if (it.inst == nullptr || (freed && r.find_any(it.id) != it.inst)) continue;
            Instance& inst = *it.inst;
            if (inst.destroyed() || !inst.active() || !inst.visible) continue;
            if (r.objects.resolve(inst.object_index, gui)) r.perform(inst, gui);
            if (r.room_change_pending()) break;
        }
    }
    r.end_stage();
    g.finish_frame(r.errors.notice(r.step_count));
    g.present();
}

void update_view_follow(World& r) {
    RoomState& room = r.room;
    if (!room.views_enabled) return;
    for (View& v : room.views) {
        if (!v.visible || v.follow < 0) continue;
        Instance* t = r.first(v.follow);
        if (t == nullptr) continue;
        double nx = v.xview, ny = v.yview;
        if (t->x - nx < v.hborder) nx = t->x - v.hborder;
        if (nx + v.wview - t->x < v.hborder) nx = t->x + v.hborder - v.wview;
        if (t->y - ny < v.vborder) ny = t->y - v.vborder;
        if (ny + v.hview - t->y < v.vborder) ny = t->y + v.vborder - v.hview;
        if (v.hspeed >= 0) nx = std::clamp(nx, v.xview - v.hspeed, v.xview + v.hspeed);
        if (v.vspeed >= 0) ny = std::clamp(ny, v.yview - v.vspeed, v.yview + v.vspeed);
        // Inside the room when it is large enough.
        nx = std::max(0.0, std::min(nx, room.width - v.wview));
        ny = std::max(0.0, std::min(ny, room.height - v.hview));
        v.xview = nx;
        v.yview = ny;
    }
}

}  // namespace engine
