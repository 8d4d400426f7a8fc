/*
 * Releases the item block's power-up when its first bump ends. alarm 1 lowers the block and shows
 * the empty look. If noitem is still 0, it makes a sprouter whose sprite and object come from the
 * sprout table, a mushroom by default. After a pound over open space the sprouter is sent
 * downwards. This type registers no Step handler here.
 */
#include "blocks/obj_qblock_item.h"

#include <cmath>

#include "blocks/obj_sprouter.h"
#include "common/asset_ids.h"
#include "engine/api/collision.h"
#include "engine/api/instances.h"
#include "engine/core/maths.h"

namespace game {

namespace {

// Maps a sprout value to the sprite the sprouter shows and the object it releases.
struct SproutRow {
    double sprout;
    int sprite;
    int object;
};
constexpr SproutRow kSprouts[] = {
    {1, spr_flower, ids::obj_flower},
    {2, spr_fervik, ids::obj_fervik},
};
constexpr SproutRow kMushroom{0, spr_mushroom, ids::obj_mushroom};

}  // namespace

engine::FieldList<obj_qblock_item> obj_qblock_item::fields() {
    static constexpr engine::Field<obj_qblock_item> list[] = {
        {"sprout", &obj_qblock_item::sprout},
        {"noitem", &obj_qblock_item::noitem},
    };
    return list;
}

void obj_qblock_item::create() {
    par_block::create();
    sprout = 0;
    noitem = 0;
}

void obj_qblock_item::alarm1() {
    y = ystart;
    yspeed = 0;
    ready = 0;
    sprite_index = spr_qblock_empty;
    if (!engine::is_true(noitem)) {
        if (auto* s = engine::create<obj_sprouter>(x, y)) {
            SproutRow row = kMushroom;
            // Every row is checked, and a sprout of 0 or any value not in the table keeps the
            // mushroom. Example: sprout 2 matches the second row, giving spr_fervik and
            // obj_fervik.
            for (const SproutRow& r : kSprouts) {
                if (engine::req(sprout, r.sprout)) row = r;
            }
            s->sprite_index = row.sprite;
            s->myobject = row.object;
            // After a pound the item leaves downwards, unless a floor lies right under the
            // block's middle.
            if (engine::is_true_logic(reverse) &&
                engine::collision_line(x + 8, y + 16, x + 8, y + 32, ids::obj_solidtop, true,
                                       false) == engine::noone) {
                // The downward test is a line at x + 8, from 16 to 32 pixels below the block's
                // top.
                s->reverse = 1;
            }
        }
        // noitem is set even when the sprouter could not be made, so the item is never retried.
        noitem = 1;
    }
    // reverse is cleared at the end of every bump, whether an item came out or not.
    reverse = 0;
}

void obj_qblock_item::define(engine::ObjectDef& d) {
    d.sprite = spr_qblock;
    d.depth = -1;
    using E = engine::EventType;
    engine::Handlers<obj_qblock_item>(d)
        .on(E::Create, &obj_qblock_item::create)
        .alarm(1, &obj_qblock_item::alarm1)
        .on(E::Draw, &obj_qblock_item::draw_question);
}

}  // namespace game
