/*
 * Builds the flower on par_item's helpers: it emerges, walks, slides with dspeed as friction and
 * draws a reddish glow. When a player picks it up, that player gets powerup 1 and a new flash.
 */
#include "items/obj_flower.h"

#include "common/asset_ids.h"
#include "engine/gfx/colour.h"
#include "player/obj_player.h"

namespace game {

int flower_glow() {
    // A red blended 12.5% towards white.
    return engine::merge_colour(engine::make_colour_rgb(224, 26, 15), engine::c_white, 0.125);
}

engine::FieldList<obj_flower> obj_flower::fields() {
    static constexpr engine::Field<obj_flower> list[] = {{"dspeed", &obj_flower::dspeed}};
    return list;
}

void obj_flower::create() {
    emerge();
    // Friction starts at 0, and slide applies it only on steps where walk returns true.
    dspeed = 0;
}

void obj_flower::step() {
    if (walk()) slide(dspeed);
}

void obj_flower::draw() { draw_with_glow(flower_glow()); }

// A player already in the fire form keeps it and flashes again.
void obj_flower::touch() {
    pickup(RingLook::RedFast, [](obj_player& p) {
        p.powerup = 1;
        // A 4-step alarm starts the flash.
        p.alarm[kPlayerAlarmPowerupFlash] = 4;
    });
}

void obj_flower::define(engine::ObjectDef& d) {
    d.sprite = spr_flower;
    d.depth = -2;
    using E = engine::EventType;
    engine::Handlers<obj_flower>(d)
        .on(E::Create, &obj_flower::create)
        .on(E::Step, &obj_flower::step)
        .on(E::Draw, &obj_flower::draw)
        .collision(ids::obj_player, &obj_flower::touch);
}

}  // namespace game
