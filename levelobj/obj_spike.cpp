/*
 * Runs the falling ceiling spike as two states in its step. Hanging (ready 0), it checks the first
 * player's position. Triggered (ready 1), it shakes for 4 steps until alarm 0 starts the fall,
 * then falls, slowed by water collisions, until both it and its start are out of view, when it
 * hangs again. Every step it first hurts a touching player.
 */
#include "levelobj/obj_spike.h"

#include "common/asset_ids.h"
#include "engine/api/collision.h"
#include "engine/api/instances.h"
#include "engine/api/rooms.h"
#include "engine/core/maths.h"
#include "levelobj/spike_touch.h"

namespace game {

using engine::rgt;
using engine::rlt;

namespace {
constexpr double kFallSpeed = 4;
constexpr double kWaterFallSpeed = 2;

// Inside view 0 widened by 32 pixels to the left and top and 48 to the right and bottom.
bool near_view(double px, double py) {
    const double vx = engine::view_xview(0), vy = engine::view_yview(0);
    return engine::rge(px, vx - 32) && engine::rle(px, vx + engine::view_wview(0) + 48) &&
           engine::rge(py, vy - 32) && engine::rle(py, vy + engine::view_hview(0) + 48);
}
}  // namespace

void obj_spike::create() {
    image_speed = 0;
    engine::reset_fields(*this);
}

void obj_spike::step() {
    spike_hurts(*this);
    if (engine::req(ready, 0)) {
        if (const auto p = first_player_point()) {
            const bool below = rlt(y, p->y) && rlt(p->y, y + engine::room_height());
            // Example: a spike at x 100 shakes while the player is below it with x between 36 and
            // 180, and triggers when x is between 92 and 124.
            image_speed = below && rlt(x - 64, p->x) && rlt(p->x, x + 80) ? 0.75 : 0;
            if (below && rlt(x - 8, p->x) && rlt(p->x, x + 24)) {
                ready = 1;
                image_speed = 1;
                alarm[0] = 4;
            }
        }
    }
    if (engine::req(ready, 1)) {
        if (near_view(x, y)) {
            // Out of the water again, a falling spike falls at its full speed.
            if (rgt(vspeed, 0) && !engine::place_meeting(x, y, ids::obj_swim)) vspeed = kFallSpeed;
        } else if (near_view(xstart, ystart)) {
            // Parked outside the room while its hanging place can still be seen, so it does not
            // reappear there in sight.
            x = -32;
            y = -32;
        } else {
            ready = 0;
            vspeed = 0;
            x = xstart;
            y = ystart;
            image_speed = 0;
        }
    }
}

void obj_spike::alarm0() {
    vspeed = kFallSpeed;
    image_speed = 0;
    image_index = 0;
}

void obj_spike::collide_water() { vspeed = kWaterFallSpeed; }

void obj_spike::define(engine::ObjectDef& d) {
    d.sprite = spr_spike;
    d.depth = -8;
    d.visible = true;
    using E = engine::EventType;
    engine::Handlers<obj_spike>(d)
        .on(E::Create, &obj_spike::create)
        .alarm(0, &obj_spike::alarm0)
        .on(E::Step, &obj_spike::step)
        .collision(ids::obj_swim, &obj_spike::collide_water);
}

}  // namespace game
