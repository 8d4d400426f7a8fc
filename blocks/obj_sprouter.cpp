/*
 * Grows an item out of a block. One step after creation, alarm 1 starts a slow vertical move, Step
 * applies it, and alarm 0 swaps the sprouter for the real object. Rising moves 1 pixel a step for
 * 14 steps (14 pixels). Sinking moves 0.5 a step for 37 steps (18.5 pixels).
 */
#include "blocks/obj_sprouter.h"

#include "common/asset_ids.h"
#include "common/sound.h"
#include "engine/api/instances.h"
#include "engine/core/maths.h"
#include "physics/npcstep.h"

namespace game {

engine::FieldList<obj_sprouter> obj_sprouter::fields() {
    static constexpr engine::Field<obj_sprouter> list[] = {
        {"myobject", &obj_sprouter::myobject},
        {"reverse", &obj_sprouter::reverse},
        {"xspeed", &obj_sprouter::xspeed},
        {"yspeed", &obj_sprouter::yspeed},
    };
    return list;
}

void obj_sprouter::create() {
    image_speed = 0.125;
    // The direction is read one step late. Create zeroes `reverse`, so the block can only set it
    // after creating the sprouter, and alarm1 sees that value.
    alarm[1] = 1;
    xspeed = 0, yspeed = 0, reverse = 0;
    sound_ps(snd_sprout, 0);
}

void obj_sprouter::alarm1() {
    if (engine::is_true(reverse)) {
        yspeed = 0.5;
        alarm[0] = 37;
    } else {
        yspeed = -1;
        alarm[0] = 14;
    }
}

void obj_sprouter::step() { update_vars(*this, 0); }

void obj_sprouter::alarm0() {
    // `myobject` holds the object index as a double, and the cast turns it back into the index to
    // create.
    engine::instance_create(x, y, static_cast<int>(myobject));
    engine::instance_destroy();
}

void obj_sprouter::define(engine::ObjectDef& d) {
    d.depth = 10;
    using E = engine::EventType;
    engine::Handlers<obj_sprouter>(d)
        .on(E::Create, &obj_sprouter::create)
        .alarm(0, &obj_sprouter::alarm0)
        .alarm(1, &obj_sprouter::alarm1)
        .on(E::Step, &obj_sprouter::step);
}

}  // namespace game
