/*
 * Runs a bumpable switch. Each Step records the frame as `pressed`, moves the block, and checks
 * for a head in the strip just under it. A hit flips the frame between 0 and 1, plays the matching
 * sound and bumps the switch up. When the frame at the end of the Step differs from `pressed`,
 * every switch block is told the switch's colour so that blocks of that colour count a toggle.
 */
#include "blocks/obj_switch.h"

#include "blocks/obj_switchblock.h"
#include "common/asset_ids.h"
#include "common/sound.h"
#include "engine/api/collision.h"
#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/core/maths.h"
#include "engine/gfx/colour.h"
#include "physics/npcstep.h"

namespace game {

using engine::is_true;

engine::FieldList<obj_switch> obj_switch::fields() {
    static constexpr engine::Field<obj_switch> list[] = {{"pressed", &obj_switch::pressed}};
    return list;
}

// No footstep marker and no animation.
void obj_switch::create() {
    image_speed = 0;
    // The switch gets a solid body but no stone marker on top.
    make_body(1, false);
    ready = 0, pressed = 0, xspeed = 0, yspeed = 0;
}

void obj_switch::step() {
    // This snapshot is taken before any flip, so the check at the end of the Step can spot a
    // change made in this same step.
    pressed = image_index;
    update_vars(*this, 0);
    const int l = engine::bbox_left(*this), r = engine::bbox_right(*this);
    const int b = engine::bbox_bottom(*this);
    // The strip is the one pixel row under the switch's bottom edge (b to b+1), where a jumping
    // player's head meets it.
    if (!is_true(ready) && player_in(l, b, r, b + 1)) ready = 1;
    if (engine::req(ready, 1)) {
        if (is_true(image_index)) {
            sound_ps(snd_switch2, 0);
            image_index = 0;
        } else {
            sound_ps(snd_switch1, 0);
            image_index = 1;
        }
        yspeed = -2;
        alarm[0] = 8;
        ready = 0;
    }
    // The check is true only when the frame is now the opposite of `pressed`. Example: with
    // pressed 0 and a flip to frame 1 this step, the call compares 1 with 1 and the blocks are
    // told.
    if (engine::req(image_index, is_true(pressed) ? 0 : 1)) {
        const int colour = image_blend;
        engine::with<obj_switchblock>([colour](obj_switchblock& s) { s.request_toggle(colour); });
    }
}

void obj_switch::draw() {
    engine::draw_self();
    // Frame image_index + 2 is drawn untinted over the tinted base, so that part keeps its own
    // colours.
    engine::draw_sprite_ext(sprite_index, image_index + 2, engine::round(x), engine::round(y),
                            image_xscale, image_yscale, image_angle, engine::c_white, image_alpha);
}

void obj_switch::define(engine::ObjectDef& d) {
    d.sprite = spr_switch;
    d.depth = -1;
    using E = engine::EventType;
    engine::Handlers<obj_switch>(d)
        .on(E::Create, &obj_switch::create)
        .on(E::Step, &obj_switch::step)
        .on(E::Draw, &obj_switch::draw);
}

}  // namespace game
