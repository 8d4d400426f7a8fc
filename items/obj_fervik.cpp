/*
 * Builds the fervik on par_item's helpers: it emerges when created, bounces each step and draws a
 * grey glow. When a player touches it, it gives star power and 1000 points, sets done2 on
 * obj_persistent and destroys itself.
 */
#include "items/obj_fervik.h"

#include "common/asset_ids.h"
#include "common/sound.h"
#include "core/obj_persistent.h"
#include "engine/api/builtins.h"
#include "engine/api/instances.h"
#include "engine/gfx/colour.h"
#include "player/obj_player.h"

namespace game {

void obj_fervik::create() { emerge(); }

void obj_fervik::step() { bounce(); }

void obj_fervik::draw() { draw_with_glow(engine::make_colour_rgb(128, 128, 128)); }

// Taken during star power it starts the count again.
void obj_fervik::touch() {
    obj_player* p = toucher();
    // With no toucher, nothing happens and the fervik stays.
    if (p == nullptr) return;
    sound_ps(snd_brolt_powerup1, 0);
    // The bursts run from just below the item to 16 pixels below the player's origin.
    pickup_bursts(x, y + 4, p->x, p->y + 16, RingLook::WhiteSlow);
    engine::score() += 1000;
    p->alarm[kPlayerAlarmStarPower] = 640;
    p->fervik = 1;
    // The value is written before instance_destroy, so it is set even though the fervik is gone by
    // the end of the event.
    engine::set(ids::obj_persistent, &obj_persistent::done2, 0.75);
    engine::instance_destroy();
}

void obj_fervik::define(engine::ObjectDef& d) {
    d.sprite = spr_fervik;
    d.depth = 0;
    using E = engine::EventType;
    engine::Handlers<obj_fervik>(d)
        .on(E::Create, &obj_fervik::create)
        .on(E::Step, &obj_fervik::step)
        .on(E::Draw, &obj_fervik::draw)
        .collision(ids::obj_player, &obj_fervik::touch);
}

}  // namespace game
