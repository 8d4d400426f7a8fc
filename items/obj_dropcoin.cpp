/*
 * Moves a dropped coin with Motion's update_vars, destroys it once it is wholly below the room,
 * and makes it bounce on solid tops and slopes. The bounce halves its speed until it rests. Its
 * define registers only Create and Step, so every other behaviour comes from its declared parent,
 * obj_coin.
 */
#include "items/obj_dropcoin.h"

#include "common/asset_ids.h"
#include "common/sound.h"
#include "engine/api/collision.h"
#include "engine/api/instances.h"
#include "engine/api/rooms.h"
#include "engine/core/maths.h"
#include "physics/npcstep.h"

namespace game {

bool gone_below_room(const engine::Instance& self) {
    // Returns false while any part of the box is at or above the room's bottom edge.
    if (engine::bbox_top(self) <= engine::room_height()) return false;
    engine::instance_destroy();
    return true;
}

engine::FieldList<obj_dropcoin> obj_dropcoin::fields() {
    static constexpr engine::Field<obj_dropcoin> list[] = {
        {"xspeed", &obj_dropcoin::xspeed},
        {"yspeed", &obj_dropcoin::yspeed},
        {"grav", &obj_dropcoin::grav},
    };
    return list;
}

void obj_dropcoin::create() {
    image_speed = 0.125;
    xspeed = 0;
    yspeed = -4;
    grav = 0.25;
    sound_ps(snd_coin, 0);
}

void obj_dropcoin::step() {
    update_vars(*this, 1);
    // The step returns here so that nothing below touches a destroyed instance.
    if (gone_below_room(*this)) return;
    const int l = engine::bbox_left(*this), r = engine::bbox_right(*this);
    const int b = engine::bbox_bottom(*this);
    // The probe is a strip 1 pixel tall just under the feet and inset 1 pixel on each side, so a
    // wall beside the coin does not count as ground.
    const int ground =
        engine::collision_rectangle(l + 1, b, r - 1, b + 1, ids::obj_solidtop, true, true);
    // With neither a solid top nor a slope beneath it, the coin keeps falling under gravity.
    if (ground == engine::noone &&
        engine::collision_rectangle(l + 1, b, r - 1, b + 1, ids::par_slope, true, true) ==
            engine::noone) {
        return;
    }
    if (engine::rlt(yspeed, 0)) return;  // rising through whatever is above
    // The coin bounces at half its speed while that speed is above 0.5. For example, a speed of 4
    // becomes -2. A speed of 1 becomes -0.5. At a speed of 0.5 or below the coin rests at 0.
    yspeed = engine::rgt(yspeed, 0.5) ? -0.5 * yspeed : 0;
    // The coin snaps 16 above a solid top's y. On a slope alone, only the loop below places it.
    if (engine::Instance* f = engine::instance_get(ground)) y = f->y - 16;
    // Out of a slope pixel by pixel (a slope band is never deeper than this).
    for (int lift = 0;
         lift < 64 && engine::collision_rectangle(l + 1, engine::bbox_bottom(*this) - 12, r - 1,
                                                  engine::bbox_bottom(*this) - 1, ids::par_slope,
                                                  true, true) != engine::noone;
         ++lift) {
        // Each pass rechecks a band from 12 pixels to 1 pixel above the feet. The cap of 64 bounds
        // the loop.
        y -= 1;
    }
}

void obj_dropcoin::define(engine::ObjectDef& d) {
    d.sprite = spr_coin;
    d.depth = 2;
    using E = engine::EventType;
    engine::Handlers<obj_dropcoin>(d)
        .on(E::Create, &obj_dropcoin::create)
        .on(E::Step, &obj_dropcoin::step);
}

}  // namespace game
