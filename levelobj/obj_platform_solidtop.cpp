/*
 * Each End Step moves the platform, lets the direction markers accelerate it, caps both speeds,
 * carries the players on top, and drags the floor marker along. Create picks the marker type and
 * the sprite by room. Outside Room destroys the platform only once it is below the room, and
 * Destroy removes the marker.
 */
#include "levelobj/obj_platform_solidtop.h"

#include "common/asset_ids.h"
#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/api/rooms.h"
#include "engine/core/maths.h"
#include "levelobj/levelobj.h"
#include "levelobj/platform_ride.h"
#include "physics/npcstep.h"
#include "player/obj_player.h"

namespace game {

namespace {
constexpr double kAccel = 0.03125;
constexpr double kTopSpeed = 0.875;
// A player rising faster than this is not standing on the platform.
constexpr double kRiseLimit = -0.0625;

double limited(double speed) {
    // The cap keeps the sign: -0.9 becomes -0.875 and 0.5 stays 0.5; a speed of exactly 0.875 is
    // also replaced, by the same value.
    return engine::rge(engine::abs(speed), kTopSpeed) ? engine::sign(speed) * kTopSpeed : speed;
}
}  // namespace

engine::FieldList<obj_platform_solidtop> obj_platform_solidtop::fields() {
    static constexpr engine::Field<obj_platform_solidtop> list[] = {
        {"xspeed", &obj_platform_solidtop::xspeed},
        {"yspeed", &obj_platform_solidtop::yspeed},
        {"mystone", &obj_platform_solidtop::mystone},
    };
    return list;
}

void obj_platform_solidtop::create() {
    xspeed = 0;
    yspeed = 0;
    int marker = ids::obj_metal;
    // The wooden platforms of the tower room sound of stone.
    if (engine::room() == rm_level2_e) {
        sprite_index = spr_platform_pelkor;
        marker = ids::obj_stone;
    }
    mystone = make_floor_marker(*this, marker);
}

void obj_platform_solidtop::end_step() {
    update_vars(*this, 0);
    steer_by_markers(*this, *this, kAccel);
    xspeed = limited(xspeed);
    yspeed = limited(yspeed);
    for (obj_player* p : players_on_top(*this, yspeed, 2)) {
        // A player on the ground who is not rising faster than 1/16 pixel a step is moved by
        // position, so one at yspeed -0.0625 rides along. A player in the air, or one at -0.1, has
        // the platform's xspeed added to their own speed for every step spent in the strip.
        if (engine::rlt(p->state, kPlayerInAir) && engine::rge(p->yspeed, kRiseLimit)) {
            p->x += xspeed;
        } else {
            p->xspeed += xspeed;
        }
        // Every player in the strip is moved vertically by position, whatever their state, so a
        // rider stays level with a rising or sinking platform.
        p->y += yspeed;
    }
    follow_floor_marker(*this, mystone);
}

void obj_platform_solidtop::outside_room() {
    // Only the bottom edge ends it: the elevator's platforms start above the top one.
    if (below_room(*this)) engine::instance_destroy();
}

void obj_platform_solidtop::destroy() { remove_floor_marker(mystone); }

void obj_platform_solidtop::draw() { engine::draw_self(); }

void obj_platform_solidtop::define(engine::ObjectDef& d) {
    d.sprite = spr_platform_solidtop;
    d.depth = 1;
    d.visible = true;
    using E = engine::EventType;
    engine::Handlers<obj_platform_solidtop>(d)
        .on(E::Create, &obj_platform_solidtop::create)
        .on(E::EndStep, &obj_platform_solidtop::end_step)
        .on(E::OutsideRoom, &obj_platform_solidtop::outside_room)
        .on(E::Destroy, &obj_platform_solidtop::destroy)
        .on(E::Draw, &obj_platform_solidtop::draw);
}

}  // namespace game
