/*
 * Behaviour of two file-select room objects: wall blocks that pick a new random still frame every
 * 30 steps, and a statue that ends the game when the player collides with it.
 */
#include "frontend/fileselect_room.h"

#include <cmath>

#include "common/asset_ids.h"
#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/api/random.h"
#include "engine/api/rooms.h"
#include "engine/core/maths.h"
#include "engine/gfx/colour.h"

namespace game {

void obj_fileselect_blocks::create() {
    // alarm0 calls create again, so this re-arms itself and picks a fresh frame, from 0 to 3,
    // every 30 steps.
    alarm[0] = 30;
    // Speed 0 keeps the chosen frame from animating on its own.
    image_speed = 0;
    image_index = engine::round(engine::random(3));
}

void obj_fileselect_blocks::define(engine::ObjectDef& d) {
    d.sprite = spr_fileselect_blocks;
    d.depth = 9;
    d.visible = true;
    using E = engine::EventType;
    engine::Handlers<obj_fileselect_blocks>(d)
        .on(E::Create, &obj_fileselect_blocks::create)
        .alarm(0, &obj_fileselect_blocks::alarm0);
}

void obj_tdstatue::touch_player() { engine::game_end(); }

void obj_tdstatue::define(engine::ObjectDef& d) {
    d.sprite = spr_tdstatue;
    d.visible = true;
    engine::Handlers<obj_tdstatue>(d).collision(ids::obj_player, &obj_tdstatue::touch_player);
}

}  // namespace game
