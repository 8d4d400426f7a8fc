/*
 * Handles a placed green star. It removes itself when a selection is set. Otherwise it sparkles,
 * glows and casts a light. When a player, a shell or a held object touches it, it starts the
 * scoring jump animation, sets the grstar slot whose id matches, plays that slot's sound and
 * destroys itself.
 */
#include "items/obj_greenstar.h"

#include "common/asset_ids.h"
#include "common/globals.h"
#include "common/sound.h"
#include "engine/api/instances.h"
#include "engine/core/maths.h"
#include "engine/gfx/colour.h"
#include "items/item_effects.h"
#include "items/obj_jumpgreenstar.h"

namespace game {

int greenstar_glow() {
    // The glow is green blended 12.5% towards white.
    return engine::merge_colour(engine::make_colour_rgb(78, 209, 34), engine::c_white, 0.125);
}

int greenstar_light() {
    // The light is green darkened 25% towards black.
    return engine::merge_colour(engine::make_colour_rgb(76, 206, 37), engine::c_black, 0.25);
}

void obj_greenstar::create() {
    // Any non-zero selection removes the star as soon as it is created.
    if (engine::is_true(global().selection)) engine::instance_destroy();
    image_speed = 0.125;
}

void obj_greenstar::step() { idle_sparkle(*this, 6, spr_greenstarspark, -4, 20, 0.125); }

void obj_greenstar::collect() {
    // The points come from this jump animation, not from the star.
    engine::create<obj_jumpgreenstar>(x, y);
    Globals& g = global();
    // Each slot's stored id is compared with this star's id. A match sets that slot and plays its
    // sound. With no match, nothing is set, but the star still jumps and vanishes.
    const double slots[] = {g.star1, g.star2, g.star3};
    constexpr int sounds[] = {snd_greenstar1, snd_greenstar2, snd_greenstar3};
    for (int k = 0; k < 3; ++k) {
        if (engine::req(id, slots[k])) {
            g.grstar[k] = 1;
            sound_ps(sounds[k], 0);
        }
    }
    // The star is destroyed even when no slot matched.
    engine::instance_destroy();
}

void obj_greenstar::light() { item_light(*this, 24, 120, greenstar_light()); }

void obj_greenstar::draw() { draw_glow(10, greenstar_glow()); }

void obj_greenstar::define(engine::ObjectDef& d) {
    d.max_placed = 1500;  // a room file holding thousands would not play
    d.max_placed_why = "draws a glow and casts a light of its own";
    d.sprite = spr_greenstar;
    d.depth = 2;
    using E = engine::EventType;
    engine::Handlers<obj_greenstar>(d)
        .on(E::Create, &obj_greenstar::create)
        .on(E::Step, &obj_greenstar::step)
        .collision(ids::obj_shell, &obj_greenstar::collect)
        .collision(ids::obj_player, &obj_greenstar::collect)
        .collision(ids::obj_holdable, &obj_greenstar::collect)
        .user(1, &obj_greenstar::light)
        .on(E::Draw, &obj_greenstar::draw);
}

}  // namespace game
