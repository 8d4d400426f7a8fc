/*
 * Turns the lumenite object into behaviour. On Create it starts the animation and takes the
 * unfinished sprite if this mission's flag is already set. Each Step it sparkles, and a player's
 * touch replaces it with obj_jumplumenite at the same spot. Its light (user event 1) and its glow
 * are gold, darkened or lightened.
 */
#include "items/obj_lumenite.h"

#include <cmath>

#include "common/asset_ids.h"
#include "common/globals.h"
#include "engine/api/instances.h"
#include "engine/core/maths.h"
#include "engine/gfx/colour.h"
#include "items/item_effects.h"
#include "items/obj_jumplumenite.h"

namespace game {

double& mission_lumenite() {
    Globals& g = global();
    // The selection is truncated and used as an index only inside [0, last); anything else, last
    // included, takes the final slot. With four slots, 2.7 reads slot 2, while -1 or 7 read slot
    // 3.
    const double s = std::trunc(g.selection);
    const std::size_t last = g.lumenite.size() - 1;
    return g.lumenite[s >= 0 && s < static_cast<double>(last) ? static_cast<std::size_t>(s) : last];
}

void lumenite_look(engine::Instance& self) {
    if (engine::is_true(mission_lumenite())) self.sprite_index = spr_lumenite_unfinished;
}

void lumenite_light(const engine::Instance& self) {
    item_light(self, 24, 360,
               engine::merge_colour(engine::make_colour_rgb(251, 193, 60), engine::c_black, 0.5));
}

void lumenite_glow() {
    draw_glow(20,
              engine::merge_colour(engine::make_colour_rgb(251, 193, 60), engine::c_white, 0.125));
}

void obj_lumenite::create() {
    image_speed = 0.125;
    lumenite_look(*this);
}

void obj_lumenite::step() { idle_sparkle(*this, 6, spr_coinspark, -8, 24, 0.1875); }

void obj_lumenite::collect() {
    engine::create<obj_jumplumenite>(x, y);
    engine::instance_destroy();
}

void obj_lumenite::light() { lumenite_light(*this); }

void obj_lumenite::draw() { lumenite_glow(); }

void obj_lumenite::define(engine::ObjectDef& d) {
    d.max_placed = 1000;  // a room file holding thousands would not play
    d.max_placed_why = "draws a glow and casts a light of its own";
    d.sprite = spr_lumenite;
    d.depth = 2;
    using E = engine::EventType;
    engine::Handlers<obj_lumenite>(d)
        .on(E::Create, &obj_lumenite::create)
        .on(E::Step, &obj_lumenite::step)
        .collision(ids::obj_player, &obj_lumenite::collect)
        .user(1, &obj_lumenite::light)
        .on(E::Draw, &obj_lumenite::draw);
}

}  // namespace game
