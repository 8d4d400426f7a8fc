/*
 * Drives the wispen: each step runs the mine's step, then update_vars, then steer with 0.0324, so
 * its speeds change only where a direction marker overlaps it. steer is shared with subclasses,
 * which call it with their own amount.
 */
#include "enemies/obj_wispen.h"

#include "common/asset_ids.h"
#include "engine/api/collision.h"
#include "physics/npcstep.h"

namespace game {

engine::FieldList<obj_wispen> obj_wispen::fields() {
    static constexpr engine::Field<obj_wispen> list[] = {
        {"xspeed", &obj_wispen::xspeed},
        {"yspeed", &obj_wispen::yspeed},
    };
    return list;
}

void obj_wispen::create() {
    xspeed = 0;
    yspeed = 0;
    brolt = 0;
    image_speed = 0.125;
}

void obj_wispen::steer(double amount) {
    // The box down to 15 rows below the origin; each test sees the speeds the last one left.
    auto meets = [this](int marker) {
        const engine::PixelBox b = engine::instance_box(*this);
        // The bottom edge is a fixed y + 15 instead of the box's bottom, so the reach below the
        // origin stays the same whatever the mask.
        return engine::collision_rectangle(b.left, b.top, b.right, y + 15, marker, false, false) !=
               engine::noone;
    };
    // Opposite markers overlapped at once cancel: up then down leaves yspeed where it was, and
    // left then right leaves xspeed.
    if (meets(ids::obj_up)) yspeed -= amount;
    if (meets(ids::obj_down)) yspeed += amount;
    if (meets(ids::obj_left)) xspeed -= amount;
    if (meets(ids::obj_right)) xspeed += amount;
}

void obj_wispen::step() {
    obj_mine::step();
    update_vars(*this, 0);
    steer(0.0324);
}

void obj_wispen::define(engine::ObjectDef& d) {
    d.sprite = spr_wispen;
    d.depth = -8;
    using E = engine::EventType;
    engine::Handlers<obj_wispen>(d)
        .on(E::Create, &obj_wispen::create)
        .on(E::Step, &obj_wispen::step);
}

}  // namespace game
