/*
 * Animates a defeated enemy's body: Create launches it upward, each step applies speed and
 * gravity, spins it and grows z, and alarm 0 pays the coin one step later. A burnt body turns that
 * same alarm into a smoke loop. Draw turns the enemy's frame about a fixed pivot, and leaving the
 * room ends it unless it only went over the top.
 */
#include "enemies/obj_enemydead.h"

#include "common/asset_ids.h"
#include "effects/obj_smoke.h"
#include "effects/pliv.h"
#include "engine/api/collision.h"
#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/api/rooms.h"
#include "engine/core/maths.h"
#include "physics/npcstep.h"

namespace game {

namespace {

// The picture spins around this point of the enemy's 24 x 24 frame.
constexpr double kPivotX = 12, kPivotY = 16;
constexpr int kGrey = 8421504;

}  // namespace

engine::FieldList<obj_enemydead> obj_enemydead::fields() {
    static constexpr engine::Field<obj_enemydead> list[] = {
        {"xspeed", &obj_enemydead::xspeed},
        {"yspeed", &obj_enemydead::yspeed},
        {"grav", &obj_enemydead::grav},
        {"burnt", &obj_enemydead::burnt},
        {"givecoin", &obj_enemydead::givecoin},
        {"z", &obj_enemydead::z},
        {"ID", &obj_enemydead::ID},
    };
    return list;
}

void obj_enemydead::create() {
    image_speed = 0;
    // One step away, so alarm0 reads burnt and givecoin after whoever made the body has had the
    // chance to set them.
    alarm[0] = 1;
    xspeed = 0;
    yspeed = -6;
    grav = 0.25;
    burnt = 0;
    givecoin = 1;
    z = 0;
}

void obj_enemydead::alarm0() {
    if (engine::rlt(burnt, 2) && engine::is_true(givecoin)) {
        engine::instance_create(x - 8, y,
                                engine::is_true(burnt) ? ids::obj_dropcoin : ids::obj_jumpcoin);
    }
    if (engine::is_true(burnt)) {
        // burnt stays 2, so each later alarm skips the coin test but makes another puff and rearms
        // itself: a burnt body smokes every 8 steps until it is destroyed.
        burnt = 2;
        if (obj_smoke* puff = engine::create<obj_smoke>(x - 8, y - 8)) {
            ID = puff->id;
            puff->image_speed = 0.25;
        }
        alarm[0] = 8;
        image_blend = kGrey;
    }
}

void obj_enemydead::step() {
    update_vars(*this, 1);
    // Fast bodies spin 11.25 degrees a step against their travel, slow ones 5.625: xspeed 2 turns
    // -11.25 a step, xspeed 0.3 turns -5.625.
    image_angle -= engine::rgt(engine::abs(xspeed), 0.5) ? 11.25 * engine::sign(xspeed) : 5.625;
    z += 2;
    if (engine::rgt(yspeed, 4)) yspeed = 4;
}

// Out over the top it falls back in; out through a side or the bottom it is gone.
void obj_enemydead::outside_room() {
    const bool over_top = engine::bbox_bottom(*this) < 0 && engine::bbox_right(*this) >= 0 &&
                          engine::bbox_left(*this) < engine::room_width();
    if (engine::rgt(y, 16) || !over_top) engine::instance_destroy();
}

void obj_enemydead::draw() {
    // Each body draws its own enemy's frame, turned about the pivot rather than the origin.
    const double dx = (kPivotX - engine::sprite_get_xoffset(sprite_index)) * image_xscale;
    const double dy = (kPivotY - engine::sprite_get_yoffset(sprite_index)) * image_yscale;
    const double c = engine::dcos(image_angle), s = engine::dsin(image_angle);
    // When the frame's own offset is the pivot (12, 16), dx and dy are 0 and it draws at x, y.
    pliv_draw_sprite(sprite_index, image_index, x - (dx * c + dy * s), y - (-dx * s + dy * c), z);
}

void obj_enemydead::define(engine::ObjectDef& d) {
    d.depth = -8;
    using E = engine::EventType;
    engine::Handlers<obj_enemydead>(d)
        .on(E::Create, &obj_enemydead::create)
        .alarm(0, &obj_enemydead::alarm0)
        .on(E::Step, &obj_enemydead::step)
        .on(E::OutsideRoom, &obj_enemydead::outside_room)
        .on(E::Draw, &obj_enemydead::draw);
}

}  // namespace game
