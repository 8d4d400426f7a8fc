#include "enemies/obj_voltrinpliv.h"

#include "common/asset_ids.h"
#include "effects/pliv.h"
#include "enemies/enemy_rules.h"
#include "engine/api/random.h"
#include "engine/core/maths.h"
#include "physics/npcstep.h"

namespace game {

namespace {

constexpr double kPlane = 8;  // half the thickness of the player's plane
constexpr double kTurn = 48;  // the sweep turns once z passes this far out
constexpr double kTop = 6;    // top speed of the sweep
constexpr double kPull = 0.125;

}  // namespace

engine::FieldList<obj_voltrinpliv> obj_voltrinpliv::fields() {
    static constexpr engine::Field<obj_voltrinpliv> list[] = {
        {"z", &obj_voltrinpliv::z, engine::reset},
        {"zgo", &obj_voltrinpliv::zgo, engine::reset},
        {"zspeed", &obj_voltrinpliv::zspeed, engine::reset},
    };
    return list;
}

void obj_voltrinpliv::create() {
    xspeed = 0;
    yspeed = 0;
    engine::reset_fields(*this);
    image_speed = engine::random_range(0.125, 0.25);
}

void obj_voltrinpliv::step() {
    update_vars(*this, 0);
    z += zspeed;
    // Only the player it touches is hurt, and only while it crosses the player's plane.
    if (engine::rgt(z, -kPlane) && engine::rlt(z, kPlane)) hurt(touching(*this, ids::obj_player));
    // One move and one steer a step, at the voltrin's harder rate.
    steer(kSteer);
    face_and_limit(true);
    if (engine::is_true(zgo)) {
        if (engine::rlt(zspeed, kTop)) zspeed += kPull;
        if (engine::rge(z, kTurn)) zgo = -1;
    } else {
        if (engine::rgt(zspeed, -kTop)) zspeed -= kPull;
        if (engine::rle(z, -kTurn)) zgo = 1;
    }
}

void obj_voltrinpliv::end_step() { depth = 8 - z / 8; }

void obj_voltrinpliv::draw() { pliv_draw_sprite(sprite_index, image_index, x, y, z); }

void obj_voltrinpliv::define(engine::ObjectDef& d) {
    d.sprite = spr_voltrin_pliv;
    d.depth = -8;
    using E = engine::EventType;
    engine::Handlers<obj_voltrinpliv>(d)
        .on(E::Create, &obj_voltrinpliv::create)
        .on(E::Step, &obj_voltrinpliv::step)
        .on(E::EndStep, &obj_voltrinpliv::end_step)
        .on(E::Draw, &obj_voltrinpliv::draw);
}

}  // namespace game
