#include "frontend/pause_snapshot.h"

#include <array>

#include "common/object_ids.h"
#include "engine/api/assets.h"
#include "engine/api/builtins.h"
#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/api/rooms.h"
#include "engine/api/shader.h"
#include "engine/core/event.h"
#include "engine/gfx/colour.h"

namespace game {

namespace {

constexpr std::array<double, 2> kLayers{12, 9};          // the level rooms' tile layers, back first
constexpr std::array<double, 3> kTileSizes{16, 32, 48};  // tiles of other sizes stay out

struct View {
    double x, y, w, h;
};

// Runs inst's Draw event with its position moved into surface coordinates.
void draw_moved(engine::Instance& inst, const View& v) {
    const double x = inst.x, y = inst.y;
    inst.x = x - v.x;
    inst.y = y - v.y;
    const double moved_x = inst.x, moved_y = inst.y;
    engine::perform_event(inst, engine::EventId{engine::EventType::Draw, 0});
    // Put back exactly what was there: x - xv + xv need not give x again in doubles.
    inst.x = inst.x == moved_x ? x : inst.x + v.x;
    inst.y = inst.y == moved_y ? y : inst.y + v.y;
    engine::lend(&inst);
}

// Each size class probes its own grid one pixel inside every cell's corner: a tile of that
// size holds exactly one probe point, so it is drawn once, where it stands. Later classes
// cover earlier ones. Only cells whose tile can reach into the view are probed; the others
// would draw outside the surface.
void draw_tiles(const View& v) {
    const double rw = engine::room_width(), rh = engine::room_height();
    for (double tw : kTileSizes) {
        for (double th : kTileSizes) {
            const double i0 = std::max(0.0, std::floor((v.x - tw - 1) / tw));
            const double j0 = std::max(0.0, std::floor((v.y - th - 1) / th));
            const double i1 = std::min(rw / tw, std::ceil((v.x + v.w + tw) / tw) + 1);
            const double j1 = std::min(rh / th, std::ceil((v.y + v.h + th) / th) + 1);
            for (double i = i0; i < i1; ++i) {
                for (double j = j0; j < j1; ++j) {
                    for (double depth : kLayers) {
                        const int t = engine::tile_layer_find(depth, i * tw + 1, j * th + 1);
                        if (t < 0 || !engine::tile_exists(t)) continue;
                        const int b = engine::tile_get_background(t);
                        if (!engine::background_exists(b) || engine::tile_get_width(t) != tw ||
                            engine::tile_get_height(t) != th) {
                            continue;
                        }
                        engine::draw_background_part(
                            b, engine::tile_get_left(t), engine::tile_get_top(t), tw, th,
                            engine::tile_get_x(t) - v.x, engine::tile_get_y(t) - v.y);
                    }
                }
            }
        }
    }
}

bool is_a(int object, int parent) {
    return object == parent || engine::object_is_ancestor(object, parent);
}

bool left_out(int object) {
    return object == ids::obj_parallax || object == ids::obj_gnashelplant ||
           object == ids::obj_camera;
}

}  // namespace

std::vector<int> pause_level_instances(const engine::Instance& self) {
    std::vector<int> ids;
    for (const engine::Instance* i : engine::resolve(engine::all)) {
        if (i != &self) ids.push_back(i->id);
    }
    return ids;
}

void pause_snapshot(int surf, const std::vector<int>& level, bool redraw) {
    const View v{engine::view_xview(0), engine::view_yview(0), engine::view_wview(0),
                 engine::view_hview(0)};
    std::vector<engine::Instance*> drawn, woken;
    for (int id : level) {
        engine::Instance* i = engine::find_id(id);
        if (i == nullptr) continue;
        drawn.push_back(i);
        if (!i->active()) woken.push_back(i);
    }
    // Woken for their Draw events only: no stage runs before they sleep again, so no alarm
    // or step of the level moves under the pause.
    for (engine::Instance* i : woken) engine::instance_activate_object(i->id);
    if (engine::surface_set_target(surf)) {
        engine::draw_clear_alpha(engine::c_black, 0);
        for (engine::Instance* i : drawn) {
            if (i->destroyed() || !is_a(i->object_index, ids::obj_gnashelplant)) continue;
            if (!redraw || i->visible) draw_moved(*i, v);
        }
        draw_tiles(v);
        for (engine::Instance* i : drawn) {
            if (!i->destroyed() && i->visible && !left_out(i->object_index)) draw_moved(*i, v);
        }
        engine::surface_reset_target();
    }
    for (engine::Instance* i : woken) engine::instance_deactivate_object(i->id);
    // A lightning flash drawn into the picture leaves fog on; the menus draw without it.
    engine::d3d_set_fog(false, 0, 0, 0);
    engine::shader_reset();
    engine::draw_set_alpha(1);
    engine::draw_set_blend_mode(engine::bm_normal);
}

}  // namespace game
