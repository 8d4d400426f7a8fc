/*
 * The long question block's Step gives three coins on its first hit and bumps on every hit. alarm
 * 1 marks the block used by setting frame 1. draw picks the moving frame that matches that state.
 */
#include "blocks/obj_qblock_long.h"

#include "blocks/obj_qblock.h"
#include "common/asset_ids.h"
#include "engine/api/draw.h"
#include "engine/core/maths.h"

namespace game {

engine::FieldList<obj_qblock_long> obj_qblock_long::fields() {
    static constexpr engine::Field<obj_qblock_long> list[] = {{"noitem", &obj_qblock_long::noitem}};
    return list;
}

// Not the parent's Create: no animation, and body and marker span the three cells.
void obj_qblock_long::create() {
    image_speed = 0;
    make_body(3);
    ready = 0, reverse = 0, xspeed = 0, yspeed = 0, noitem = 0;
}

void obj_qblock_long::step() {
    if (!question_hit()) return;
    if (!engine::is_true(noitem)) {
        // One coin per cell, at 0, 16 and 32 pixels from the left edge.
        for (double dx : {0.0, 16.0, 32.0}) coin_from_block(x + dx, y);
        noitem = 1;
    }
    start_bump(2);
}

void obj_qblock_long::alarm1() {
    y = ystart;
    yspeed = 0;
    ready = 0;
    // The used look is frame 1 of the same sprite, not a different sprite, which draw relies on.
    image_index = 1;
    reverse = 0;
}

// Frames: 0 full and 1 used at rest, 3 full and 2 used while moving.
void obj_qblock_long::draw() {
    // The moving frame is chosen here rather than stored in image_index, so the rest frame is
    // still there when the bump ends.
    if (bumping()) {
        // Example: a used block (frame 1) draws frame 2 while moving, and a full one draws frame
        // 3.
        engine::draw_sprite_ext(sprite_index, engine::req(image_index, 1) ? 2 : 3, x, y,
                                image_xscale, image_yscale, image_angle, image_blend, image_alpha);
    } else {
        engine::draw_self();
    }
}

void obj_qblock_long::define(engine::ObjectDef& d) {
    d.sprite = spr_qblock_long;
    d.depth = -1;
    using E = engine::EventType;
    engine::Handlers<obj_qblock_long>(d)
        .on(E::Create, &obj_qblock_long::create)
        .on(E::Step, &obj_qblock_long::step)
        .alarm(1, &obj_qblock_long::alarm1)
        .on(E::Draw, &obj_qblock_long::draw);
}

}  // namespace game
