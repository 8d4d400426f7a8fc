/*
 * Moves a bubble by its speeds through update_vars each step, then lowers yspeed by 0.0156, but
 * not past -0.5. It is destroyed when a solid lies one pixel above it, or when no obj_swim does,
 * which means it has reached the water's top. Create resets the speeds, animates at an eighth of a
 * frame per step and plays the bubble sound.
 */
#include "effects/obj_bubble.h"

#include "common/asset_ids.h"
#include "common/sound.h"
#include "engine/api/collision.h"
#include "engine/api/instances.h"
#include "engine/core/maths.h"
#include "physics/npcstep.h"

namespace game {

// Starting from rest, the rise reaches its limit of 0.5 pixels a step after 33 steps.
constexpr double kRiseGain = 0.0156;
constexpr double kRiseLimit = -0.5;

engine::FieldList<obj_bubble> obj_bubble::fields() {
    static constexpr engine::Field<obj_bubble> list[] = {
        {"xspeed", &obj_bubble::xspeed, engine::reset},
        {"yspeed", &obj_bubble::yspeed, engine::reset},
    };
    return list;
}

void obj_bubble::create() {
    engine::reset_fields(*this);
    image_speed = 0.125;
    sound_ps(snd_bubble, 0);
}

void obj_bubble::step() {
    update_vars(*this, 0);
    yspeed -= kRiseGain;
    if (engine::rlt(yspeed, kRiseLimit)) yspeed = kRiseLimit;
    // Checking one pixel above bursts the bubble just before it would enter the ceiling or leave
    // the water.
    if (engine::place_meeting(x, y - 1, ids::obj_solid)) {
        engine::instance_destroy();
    } else if (!engine::place_meeting(x, y - 1, ids::obj_swim)) {
        engine::instance_destroy();
    }
}

void obj_bubble::define(engine::ObjectDef& d) {
    d.sprite = spr_bubble;
    d.depth = -6;
    engine::Handlers<obj_bubble>(d)
        .on(engine::EventType::Create, &obj_bubble::create)
        .on(engine::EventType::Step, &obj_bubble::step);
}

}  // namespace game
