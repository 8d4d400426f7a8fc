#include "blocks/obj_flipblock.h"

#include <cmath>

#include "blocks/obj_brickblock.h"
#include "common/asset_ids.h"
#include "engine/api/collision.h"
#include "engine/api/instances.h"
#include "engine/core/maths.h"
#include "physics/npcstep.h"

namespace game {

namespace {

// Where the solid waits while the block spins: nothing stands on it or bumps it there.
constexpr double kSolidAway = -64;

}  // namespace

engine::FieldList<obj_flipblock> obj_flipblock::fields() {
    static constexpr engine::Field<obj_flipblock> list[] = {{"brolt", &obj_flipblock::brolt}};
    return list;
}

void obj_flipblock::create() {
    image_speed = 0;
    make_body();
    xspeed = 0, yspeed = 0;
}

// A running bump ignores new ones, so a shell resting beside the block cannot lift it
// without end.
void obj_flipblock::bump() {
    if (bumping()) return;
    yspeed = -2;
    alarm[0] = 8;
}

void obj_flipblock::step() {
    update_vars(*this, 0);
    const bool at_rest = engine::req(image_speed, 0);
    if (at_rest && break_by_player(*this, brolt, spr_shard_y)) return;
    const engine::PixelBox box = engine::instance_box(*this);
    if (at_rest && player_near(box) && player_in(box.left, box.bottom, box.right, box.bottom + 1)) {
        bump();
    }
    if (shell_beside(2.5, ids::obj_shell) || shell_beside(5, ids::obj_iceblock)) bump();
}

void obj_flipblock::alarm0() {
    alarm[1] = 8;
    yspeed = -yspeed;
    sprite_index = spr_flipblock_animated;
}

void obj_flipblock::alarm1() {
    y = ystart;
    yspeed = 0;
    engine::set(static_cast<int>(mysolid), &engine::Instance::y, kSolidAway);
    image_speed = 0.25;
    alarm[2] = 192;
}

// Settles only with no player inside and the spin back at its first frame.
void obj_flipblock::alarm2() {
    if (player_in(engine::bbox_left(*this), engine::bbox_top(*this), engine::bbox_right(*this),
                  engine::bbox_bottom(*this)) ||
        engine::is_true_logic(image_index)) {
        alarm[2] = 1;
        return;
    }
    engine::set(static_cast<int>(mysolid), &engine::Instance::y, y);
    image_speed = 0;
    sprite_index = spr_flipblock;
}

void obj_flipblock::define(engine::ObjectDef& d) {
    d.sprite = spr_flipblock;
    d.depth = -1;
    using E = engine::EventType;
    engine::Handlers<obj_flipblock>(d)
        .on(E::Create, &obj_flipblock::create)
        .alarm(2, &obj_flipblock::alarm2)
        .alarm(1, &obj_flipblock::alarm1)
        .alarm(0, &obj_flipblock::alarm0)
        .on(E::Step, &obj_flipblock::step);
}

}  // namespace game
