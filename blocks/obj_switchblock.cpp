/*
 * Runs a switch block that is either a passable, animated outline or a solid block backed by an
 * obj_solid instance. Create adds a stone marker above it and waits one step for the room to set
 * `mode`. Switches call request_toggle, and the next step's alarm 0 applies the parity of the
 * flips counted. A solid body is placed through place_body, which keeps retrying by alarm 2 while
 * a player overlaps the block. Destroy removes both the body and the marker.
 */
#include "blocks/obj_switchblock.h"

#include <cmath>

#include "blocks/par_block.h"
#include "common/asset_ids.h"
#include "engine/api/collision.h"
#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/core/maths.h"
#include "engine/gfx/colour.h"

namespace game {

engine::FieldList<obj_switchblock> obj_switchblock::fields() {
    static constexpr engine::Field<obj_switchblock> list[] = {
        {"mode", &obj_switchblock::mode},       {"color", &obj_switchblock::color},
        {"toggles", &obj_switchblock::toggles}, {"ID", &obj_switchblock::ID},
        {"mystone", &obj_switchblock::mystone},
    };
    return list;
}

void obj_switchblock::create() {
    mode = 0;
    // The marker sits one block (16 pixels) above the block.
    if (engine::Instance* m = engine::create(x, y - 16, ids::obj_stone)) mystone = m->id;
    // The start state waits for the room's creation code to set mode and colour.
    alarm[1] = 1;
}

// The sprite alone marks the state, so every place that changes the state must also set the
// sprite.
bool obj_switchblock::is_solid() const { return sprite_index == spr_switchblock; }

// Each flip counts, so two switches that flip in one step both reach their blocks.
void obj_switchblock::request_toggle(int colour) {
    // Every switch call records its colour, and only a matching colour adds to the count. The
    // alarm is set either way, so a non-matching call leads to an alarm 0 that finds an even count
    // and changes nothing.
    color = colour;
    if (colour == image_blend) toggles += 1;
    alarm[0] = 1;
}

// The solid body waits while a player stands inside the block, so the block never closes
// around the player.
void obj_switchblock::place_body() {
    // Nothing is done when the block is an outline or its body already exists, which keeps one
    // block from ever holding two solids.
    if (!is_solid() || engine::instance_exists(static_cast<int>(ID))) return;
    if (player_in(engine::bbox_left(*this), engine::bbox_top(*this), engine::bbox_right(*this),
                  engine::bbox_bottom(*this))) {
        // The check runs again next step and repeats until the player has left the block's box.
        alarm[2] = 1;
        return;
    }
    if (engine::Instance* s = engine::create(x, y, ids::obj_solid)) ID = s->id;
}

void obj_switchblock::turn_solid() {
    sprite_index = spr_switchblock;
    image_index = 0;
    image_speed = 0;
    place_body();
}

void obj_switchblock::alarm1() {
    if (engine::is_true(mode)) {
        turn_solid();
    } else {
        image_speed = 0.125;
    }
}

void obj_switchblock::alarm0() {
    // Only the parity of the flips counts. Two flips in one step give toggles 2, fmod 0, and no
    // change. Three flips give 1, and the block flips once.
    const bool flip = std::fmod(toggles, 2) >= 1;
    toggles = 0;
    if (!flip) return;
    if (!is_solid()) {
        turn_solid();
    } else {
        sprite_index = spr_outline;
        image_speed = 0.125;
        engine::instance_destroy(static_cast<int>(ID));
        ID = engine::noone;
        // Any pending retry is cancelled, because it belonged to the solid state that this branch
        // has just left.
        alarm[2] = -1;
    }
}

void obj_switchblock::alarm2() { place_body(); }

void obj_switchblock::destroy() {
    engine::instance_destroy(static_cast<int>(ID));
    engine::instance_destroy(static_cast<int>(mystone));
}

void obj_switchblock::draw() {
    engine::draw_self();
    if (is_solid()) {
        // While solid, frame 1 is drawn untinted over the tinted frame drawn by draw_self.
        engine::draw_sprite_ext(sprite_index, 1, engine::round(x), engine::round(y), image_xscale,
                                image_yscale, image_angle, engine::c_white, image_alpha);
    }
}

void obj_switchblock::define(engine::ObjectDef& d) {
    d.sprite = spr_outline;
    d.depth = 0;
    using E = engine::EventType;
    engine::Handlers<obj_switchblock>(d)
        .on(E::Create, &obj_switchblock::create)
        .on(E::Destroy, &obj_switchblock::destroy)
        .alarm(1, &obj_switchblock::alarm1)
        .alarm(0, &obj_switchblock::alarm0)
        .alarm(2, &obj_switchblock::alarm2)
        .on(E::Draw, &obj_switchblock::draw);
}

}  // namespace game
