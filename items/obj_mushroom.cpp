/*
 * The mushroom uses par_item's shared steps: it emerges toward the player, walks, draws a grey
 * glow, and runs the shared pickup on a player's touch.
 */
#include "items/obj_mushroom.h"

#include "common/asset_ids.h"
#include "engine/core/maths.h"
#include "engine/gfx/colour.h"
#include "player/obj_player.h"

namespace game {

void obj_mushroom::create() { emerge(); }

void obj_mushroom::step() { walk(); }

void obj_mushroom::draw() { draw_with_glow(engine::make_colour_rgb(128, 128, 128)); }

void obj_mushroom::touch() {
    pickup(RingLook::RedSlow, [](obj_player& p) {
        // Health rises by one only from 3 or below, so 3 becomes 4 and 4 stays 4.
        if (engine::rle(p.healt, 3)) p.healt += 1;
    });
}

void obj_mushroom::define(engine::ObjectDef& d) {
    d.sprite = spr_mushroom;
    d.depth = 0;
    using E = engine::EventType;
    engine::Handlers<obj_mushroom>(d)
        .on(E::Create, &obj_mushroom::create)
        .on(E::Step, &obj_mushroom::step)
        .on(E::Draw, &obj_mushroom::draw)
        .collision(ids::obj_player, &obj_mushroom::touch);
}

}  // namespace game
