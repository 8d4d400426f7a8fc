/*
 * Implements the platform helpers: a floor marker created, moved and destroyed by id, steering by
 * overlapped direction markers, and a search for players standing on the platform's old top edge.
 */
#include "levelobj/platform_ride.h"

#include "common/object_ids.h"
#include "engine/api/collision.h"
#include "engine/api/instances.h"
#include "player/obj_player.h"

namespace game {

double make_floor_marker(const engine::Instance& self, int marker) {
    engine::Instance* m = engine::create(self.x, self.y - 16, marker);
    if (m == nullptr) return engine::noone;
    m->image_xscale = 3;
    return m->id;
}

namespace {
// A companion id read back from a variable: only instance ids name one (0 would name an
// object).
engine::Instance* companion(double id) {
    // Values under 100000 give null, so following or removing an unset marker does nothing.
    return id >= 100000 ? engine::instance_get(static_cast<int>(id)) : nullptr;
}
}  // namespace

void follow_floor_marker(const engine::Instance& self, double marker) {
    if (engine::Instance* m = companion(marker)) {
        m->x = self.x;
        m->y = self.y - 16;
    }
}

void remove_floor_marker(double marker) {
    if (engine::Instance* m = companion(marker)) engine::instance_destroy(m->id);
}

void steer_by_markers(const engine::Instance& self, Motion& m, double accel) {
    const int left = engine::bbox_left(self), top = engine::bbox_top(self);
    const int right = engine::bbox_right(self);
    auto touches = [&](int marker) {
        return engine::collision_rectangle(left, top, right, self.y + 15, marker, false, false) !=
               engine::noone;
    };
    // Each direction is tested on its own, so touching up and right markers with accel 0.1 gives
    // yspeed -0.1 and xspeed +0.1.
    if (touches(ids::obj_up)) m.yspeed -= accel;
    if (touches(ids::obj_down)) m.yspeed += accel;
    if (touches(ids::obj_left)) m.xspeed -= accel;
    if (touches(ids::obj_right)) m.xspeed += accel;
}

std::vector<obj_player*> players_on_top(const engine::Instance& self, double yspeed, int rows) {
    // Example: a bbox top of 100 after moving up by 2 (yspeed -2) gives 102, where the top was
    // before the move.
    const double top = engine::bbox_top(self) - yspeed;
    const int left = engine::bbox_left(self), right = engine::bbox_right(self);
    std::vector<obj_player*> out;
    for (engine::Instance* i : engine::resolve(ids::obj_player)) {
        auto* p = dynamic_cast<obj_player*>(i);
        // Asking about this player's id alone returns that id when its box is in the strip.
        if (p != nullptr && engine::collision_rectangle(left, top - rows, right, top, p->id, false,
                                                        false) == p->id) {
            out.push_back(p);
        }
    }
    return out;
}

}  // namespace game
