/*
 * A sparkle that flies out in a random direction at a random turn and size, slowed by friction and
 * pulled by gravity. It holds a random still frame until ready becomes nonzero, then fades a
 * little each step and destroys itself. Draw stacks two additive copies and a faint tinted one.
 */
#include "frontend/obj_effectstar.h"

#include "common/asset_ids.h"
#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/api/random.h"
#include "engine/core/maths.h"
#include "engine/gfx/colour.h"

namespace game {

engine::FieldList<obj_effectstar> obj_effectstar::fields() {
    static constexpr engine::Field<obj_effectstar> list[] = {{"ready", &obj_effectstar::ready}};
    return list;
}

void obj_effectstar::create() {
    set_direction(engine::random(360));
    image_angle = engine::random(360);
    image_xscale = engine::random_range(0.25, 0.333333333333333);
    image_yscale = image_xscale;
    set_speed(engine::random_range(2, 3));
    gravity = engine::random_range(0.15625, 0.03125);
    image_speed = 0;
    // The frame is a whole number from 0 to 15, and speed 0 keeps it from changing.
    image_index = engine::round(engine::random(15));
    friction = 0.015625;
    // Alarm 0 fires somewhere from 24 to 32 steps after creation.
    alarm[0] = engine::random_range(24, 32);
    ready = 0;
}

void obj_effectstar::step() {
    if (!engine::is_true(ready)) return;
    // At 0.03125 a step, a star at full alpha fades out in 32 steps. kEpsilon catches what
    // floating-point remainder is left near zero.
    image_alpha -= 0.03125;
    if (image_alpha <= engine::kEpsilon) engine::instance_destroy();
}

void obj_effectstar::draw() {
    // Two additive copies brighten the sprite. The third copy blends its colour a quarter of the
    // way toward white and is drawn at a quarter of its alpha.
    engine::draw_set_blend_mode(engine::bm_add);
    engine::draw_self();
    engine::draw_self();
    engine::draw_set_blend_mode(engine::bm_normal);
    engine::draw_sprite_ext(sprite_index, image_index, x, y, image_xscale, image_yscale,
                            image_angle, engine::merge_colour(image_blend, engine::c_white, 0.25),
                            image_alpha * 0.25);
}

void obj_effectstar::define(engine::ObjectDef& d) {
    d.max_placed = 500;  // a room file holding thousands would not play
    d.max_placed_why = "draws itself three times, turned and blended";
    d.sprite = spr_effectstar;
    d.depth = 1;
    d.visible = true;
    using E = engine::EventType;
    engine::Handlers<obj_effectstar>(d)
        .on(E::Create, &obj_effectstar::create)
        .on(E::Step, &obj_effectstar::step)
        .on(E::Draw, &obj_effectstar::draw)
        .alarm(0, &obj_effectstar::alarm0);
}

}  // namespace game
