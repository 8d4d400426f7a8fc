/*
 * Runs a question block that gives out up to five coins, one per bump, and then keeps bumping with
 * nothing inside. Each step uses the parent's hit test, which is true only in the step of a hit.
 * That hit spawns a coin and starts a bump that latches. When the bump ends, alarm 1 lowers the
 * count and frees the block for the next hit.
 */
#include "blocks/obj_qblock_multicoin.h"

#include "blocks/obj_qblock.h"
#include "common/asset_ids.h"
#include "engine/core/maths.h"

namespace game {

engine::FieldList<obj_qblock_multicoin> obj_qblock_multicoin::fields() {
    static constexpr engine::Field<obj_qblock_multicoin> list[] = {
        {"noitem", &obj_qblock_multicoin::noitem},
        {"count", &obj_qblock_multicoin::count},
    };
    return list;
}

void obj_qblock_multicoin::create() {
    par_block::create();
    noitem = 0;
    count = 5;
}

void obj_qblock_multicoin::step() {
    if (!question_hit()) return;
    if (!engine::is_true(noitem)) {
        // When count is at 1 or below, this coin is the last one. Setting noitem lets later bumps
        // still move the block but give no coin.
        coin_from_block(x, y);
        if (engine::rle(count, 1)) noitem = 1;
    }
    // With a latch of 2, `ready` stays 2 during the bump, so question_hit skips its tests and
    // returns false until alarm1 clears it.
    start_bump(2);
}

void obj_qblock_multicoin::alarm1() {
    y = ystart;
    yspeed = 0;
    ready = 0;
    // Example: the fifth hit sees count 1, so it spawns the last coin and sets noitem. This line
    // then lowers count to 0 and the block shows as empty.
    count -= 1;
    if (!engine::is_true(count)) sprite_index = spr_qblock_empty;
    reverse = 0;
}

void obj_qblock_multicoin::define(engine::ObjectDef& d) {
    d.sprite = spr_qblock;
    d.depth = -1;
    using E = engine::EventType;
    engine::Handlers<obj_qblock_multicoin>(d)
        .on(E::Create, &obj_qblock_multicoin::create)
        .on(E::Step, &obj_qblock_multicoin::step)
        .alarm(1, &obj_qblock_multicoin::alarm1)
        .on(E::Draw, &obj_qblock_multicoin::draw_question);
}

}  // namespace game
