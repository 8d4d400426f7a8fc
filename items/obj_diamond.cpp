/*
 * Removes the purple coin when it is touched. A player always removes it; a block removes it only
 * while other_block_moves reports a bump. It adds nothing to the score or the coins.
 */
#include "items/obj_diamond.h"

#include "common/asset_ids.h"
#include "engine/api/instances.h"
#include "items/obj_coin.h"

namespace game {

void obj_diamond::create() {
    image_speed = 0.125;
    // Setting the sprite here replaces the spr_key sprite that define assigns.
    sprite_index = spr_purplecoin;
}

void obj_diamond::block_touch() {
    if (other_block_moves()) vanish();
}

void obj_diamond::vanish() { engine::instance_destroy(); }

void obj_diamond::define(engine::ObjectDef& d) {
    d.sprite = spr_key;
    d.depth = 2;
    using E = engine::EventType;
    engine::Handlers<obj_diamond>(d)
        .on(E::Create, &obj_diamond::create)
        .collision(ids::par_block, &obj_diamond::block_touch)
        .collision(ids::obj_player, &obj_diamond::vanish);
}

}  // namespace game
