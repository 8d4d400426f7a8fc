/*
 * A coin that is collected when it touches a player or a shell, or a par_block (or a child of one)
 * that is moving vertically. Collecting it puts an obj_jumpcoin in its place. Its frame comes from
 * the clock, so coins animate together, and user event 1 draws its light.
 */
#include "items/obj_coin.h"

#include "common/asset_ids.h"
#include "engine/api/builtins.h"
#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/core/maths.h"
#include "engine/gfx/colour.h"
#include "items/item_effects.h"
#include "items/obj_jumpcoin.h"
#include "physics/par_physics.h"

namespace game {

bool other_block_moves() {
    // A block's bump is its vertical speed (Motion), read without the blocks' own type.
    const engine::Instance* other = engine::other_instance();
    // If there is no other instance, or it is not a block, it counts as still.
    if (other == nullptr || (other->object_index != ids::par_block &&
                             !engine::object_is_ancestor(other->object_index, ids::par_block)))
        return false;
    // A block that does not also derive Motion gives null here and counts as not moving.
    const auto* block = dynamic_cast<const Motion*>(other);
    // A block at rest does not collect the coin just by touching it.
    return block != nullptr && engine::rne(block->yspeed, 0);
}

void obj_coin::collect() {
    engine::create<obj_jumpcoin>(x, y);
    engine::instance_destroy();
}

void obj_coin::block_touch() {
    if (other_block_moves()) collect();
}

void obj_coin::light() { item_light(*this, 24, 120, engine::make_colour_rgb(31, 31, 31)); }

void obj_coin::draw() {
    // The frame index advances by one every 133.3333 units of current_time, the same for every
    // coin.
    engine::draw_sprite(sprite_index, engine::current_time() / 133.3333, x, y);
}

void obj_coin::define(engine::ObjectDef& d) {
    d.sprite = spr_coin;
    d.depth = 2;
    using E = engine::EventType;
    engine::Handlers<obj_coin>(d)
        .collision(ids::par_block, &obj_coin::block_touch)
        .collision(ids::obj_shell, &obj_coin::collect)
        .collision(ids::obj_player, &obj_coin::collect)
        .user(1, &obj_coin::light)
        .on(E::Draw, &obj_coin::draw);
}

}  // namespace game
