/*
 * The silver star animates at an eighth of a frame per step, sparkles with spr_silverspark while
 * idle, and draws a grey glow. A player's touch creates obj_jumpsilverstar at its position and
 * destroys the star. It registers no user event 1, so the dark rooms' light map gets nothing from
 * it.
 */
#include "items/obj_silverstar.h"

#include "common/asset_ids.h"
#include "engine/api/instances.h"
#include "engine/gfx/colour.h"
#include "items/item_effects.h"
#include "items/obj_jumpsilverstar.h"

namespace game {

void silverstar_glow() { draw_glow(10, engine::make_colour_rgb(128, 128, 128)); }

void obj_silverstar::create() { image_speed = 0.125; }

void obj_silverstar::step() { idle_sparkle(*this, 12, spr_silverspark, -4, 20, 0.125); }

void obj_silverstar::collect() {
    engine::create<obj_jumpsilverstar>(x, y);
    engine::instance_destroy();
}

void obj_silverstar::draw() { silverstar_glow(); }

void obj_silverstar::define(engine::ObjectDef& d) {
    d.sprite = spr_silverstar;
    d.depth = 2;
    using E = engine::EventType;
    engine::Handlers<obj_silverstar>(d)
        .on(E::Create, &obj_silverstar::create)
        .on(E::Step, &obj_silverstar::step)
        .collision(ids::obj_player, &obj_silverstar::collect)
        .on(E::Draw, &obj_silverstar::draw);
}

}  // namespace game
