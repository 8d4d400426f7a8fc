/*
 * Gives the question block its coin, and holds the coin helper that the long block also uses. On a
 * hit, Step drops a jumping coin the first time and starts a bump. alarm 1 ends the bump and
 * leaves the empty look.
 */
#include "blocks/obj_qblock.h"

#include "common/asset_ids.h"
#include "engine/api/instances.h"
#include "engine/core/maths.h"
#include "items/obj_jumpcoin.h"

namespace game {

void coin_from_block(double x, double y) {
    // fromblock marks the coin as coming from a block. A failed create gives no coin.
    if (auto* c = engine::create<obj_jumpcoin>(x, y)) c->fromblock = 1;
}

engine::FieldList<obj_qblock> obj_qblock::fields() {
    static constexpr engine::Field<obj_qblock> list[] = {{"noitem", &obj_qblock::noitem}};
    return list;
}

void obj_qblock::create() {
    par_block::create();
    noitem = 0;
}

void obj_qblock::step() {
    if (!question_hit()) return;
    // noitem stops a second coin on later hits, while the block still bumps.
    if (!engine::is_true(noitem)) {
        coin_from_block(x, y);
        noitem = 1;
    }
    start_bump(2);
}

void obj_qblock::alarm1() {
    y = ystart;
    yspeed = 0;
    ready = 0;
    sprite_index = spr_qblock_empty;
    // Clears reverse so that a pound does not carry into the next bump.
    reverse = 0;
}

void obj_qblock::define(engine::ObjectDef& d) {
    d.sprite = spr_qblock;
    d.depth = -1;
    using E = engine::EventType;
    engine::Handlers<obj_qblock>(d)
        .on(E::Create, &obj_qblock::create)
        .on(E::Step, &obj_qblock::step)
        .alarm(1, &obj_qblock::alarm1)
        .on(E::Draw, &obj_qblock::draw_question);
}

}  // namespace game
