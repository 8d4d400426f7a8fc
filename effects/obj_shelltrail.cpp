/*
 * Runs a trail image that starts at half opacity and loses 1/32 each step, and is destroyed once
 * image_alpha is at or below zero. Draw paints it twice, normally and then additively, so it looks
 * brighter than one copy would.
 */
#include "effects/obj_shelltrail.h"

#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/core/maths.h"

namespace game {

void obj_shelltrail::create() {
    // Holds still on the frame its creator copies in.
    image_speed = 0;
    image_alpha = 0.5;
}

void obj_shelltrail::step() {
    // Sixteen decrements take 0.5 to exactly 0, so removal happens on the next step.
    if (engine::rle(image_alpha, 0)) {
        engine::instance_destroy();
    } else {
        image_alpha -= 0.03125;
    }
}

void obj_shelltrail::draw() {
    auto once = [this] {
        engine::draw_sprite_ext(sprite_index, image_index, x, y, image_xscale, image_yscale,
                                image_angle, image_blend, image_alpha);
    };
    once();
    engine::draw_set_blend_mode(engine::bm_add);
    once();
    // The blend mode persists, so it is set back to normal for later drawing.
    engine::draw_set_blend_mode(engine::bm_normal);
}

void obj_shelltrail::define(engine::ObjectDef& d) {
    d.depth = 1;
    using E = engine::EventType;
    engine::Handlers<obj_shelltrail>(d)
        .on(E::Create, &obj_shelltrail::create)
        .on(E::Step, &obj_shelltrail::step)
        .on(E::Draw, &obj_shelltrail::draw);
}

}  // namespace game
