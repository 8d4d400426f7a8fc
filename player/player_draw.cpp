// The player's End Step (fireball, sprite script, footstep repair, trail point) and Draw
// (trails, star glow, the palette-swapped sprite and the charge glow).
#include <cmath>

#include "common/asset_ids.h"
#include "common/globals.h"
#include "common/shader_ids.h"
#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/api/shader.h"
#include "engine/core/maths.h"
#include "engine/gfx/colour.h"
#include "player/player_scripts.h"

namespace game {

using engine::is_true;
using engine::is_true_logic;
using engine::req;

namespace {

// Trail and drawing colour of a character; false for a character without one.
bool character_colour(int who, int& colour) {
    // Characters 0, 2 and 3 have a colour. Any other index leaves `colour` untouched and returns
    // false, so the caller draws the trails in whatever colour is already set.
    switch (who) {
        case 0:
            colour = 255;
            return true;
        case 2:
            colour = 4235519;
            return true;
        case 3:
            colour = 16711680;
            return true;
        default:
            return false;
    }
}

}  // namespace

void obj_player::end_step() {
    const Globals& g = global();
    // A press fires only while at most one fireball exists and powerup is exactly 1. With one
    // fireball out, a press makes a second. With two out, presses do nothing.
    if (is_true(key_pressed(g.runkey)) && engine::instance_number(ids::obj_fireball) <= 1 &&
        req(powerup, 1)) {
        // The cast gives null when the created instance is not a FireballAim or nothing was
        // created. The fireball is then not aimed, but `shot` and the kick timer are still set.
        if (auto* f = dynamic_cast<FireballAim*>(engine::create(x, y + 16, ids::obj_fireball)))
            f->face(direct);
        shot = 1;
        // `shot` holds the throwing pose in the sprite scripts (pose 18 standing, walrus frame 3)
        // until alarm4 clears it together with `kick`.
        alarm[kPlayerAlarmKick] = 8;
    }
    // Any other character index has no sprite script: the last pose stays.
    switch (static_cast<int>(std::trunc(g.player))) {
        case 0:
            scr_brolt_big(*this);
            break;
        case 2:
            scr_walrus(*this);
            break;
        case 3:
            scr_trilbo(*this);
            break;
        default:
            break;
    }

    // A footstep timer outside 0..16 is pulled back to 1. For example, alarm2 gives a walk at
    // speed 5 the value (4 - 5) * 4 = -4, and this resets it to 1.
    if (alarm[kPlayerAlarmFootsteps] > 16 || alarm[kPlayerAlarmFootsteps] < 0)
        alarm[kPlayerAlarmFootsteps] = 1;

    // k is 1 only while groundpound + isroll is exactly 0. In that case the point moves one pixel
    // along angle + 90.
    const double k = req(groundpound + isroll, 0) ? 1 : 0;
    const double a = engine::degtorad(angle), b = engine::degtorad(angle + 90);
    // With angle 0, the point is (x + xspeed, y + 21 - k + yspeed): k lifts it one pixel and the
    // speeds push it ahead.
    trailx.push_back(x + std::cos(b) * k + std::cos(a) * xspeed);
    traily.push_back((y + 21) - std::sin(b) * k + yspeed - std::sin(a) * xspeed);
    // trailal is kept parallel to trailx and traily, one entry per point.
    trailal.push_back(groundpound + isroll);
    // The three vectors grow together and drop their oldest entry together, so they stay the same
    // length. Only one point goes per step, so a shorter trail_length trims the trail gradually.
    if (static_cast<double>(trailx.size()) > trail_length) {
        trailx.erase(trailx.begin());
        traily.erase(traily.begin());
        trailal.erase(trailal.begin());
    }
}

void obj_player::draw() {
    const int who = static_cast<int>(std::trunc(global().player));
    int colour = 0;
    if (character_colour(who, colour)) engine::draw_set_colour(colour);
    // Both trail sprites share the colour: the first is added, the second is blended normally on
    // top.
    engine::draw_set_blend_mode(engine::bm_add);
    draw_trail(*this, spr_trail, 16, 1);
    engine::draw_set_blend_mode(engine::bm_normal);
    draw_trail(*this, spr_trail2, 16, 1);
    engine::draw_set_colour(-1);

    if (is_true(fervik)) {
        engine::draw_set_blend_mode(engine::bm_add);
        engine::draw_circle_colour(x - 1, y + 11, 32, engine::merge_colour(4210752, 0, 0.875), 0,
                                   false);
        engine::draw_set_blend_mode(engine::bm_normal);
    }
    // The thunder check is read once, so the shader is reset only when it was set.
    const bool thunder = engine::instance_exists(ids::obj_thunder_sheet);
    if (!thunder) {
        pal_swap_set(shd_pal_swapper, static_cast<int>(palettesprite), current_pal, false);
    }
    // The sprite is drawn unrotated, whatever `angle` the trail points use.
    engine::draw_sprite_ext(sprite_index, image_index, x, y, image_xscale, image_yscale, 0,
                            engine::c_white, image_alpha);
    // alarm9 toggles `flash` every firing, so above full charge this additive second copy blinks
    // on and off.
    if (is_true_logic(flash) && engine::rgt(charge, kChargeFull)) {
        engine::draw_set_blend_mode(engine::bm_add);
        engine::draw_sprite_ext(sprite_index, image_index, x, y, image_xscale, image_yscale, 0,
                                engine::c_white, image_alpha);
        engine::draw_set_blend_mode(engine::bm_normal);
    }
    if (!thunder) engine::shader_reset();
}

}  // namespace game
