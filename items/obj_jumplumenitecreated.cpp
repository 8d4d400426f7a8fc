/*
 * Animates a lumenite that rises and falls back, then replaces itself with a standing obj_lumenite
 * where it lands. It uses the same launch and look as the collected lumenite. It plays no sound,
 * leaves the music, players and camera alone, has no award and registers no room end handler.
 */
#include "items/obj_jumplumenitecreated.h"

#include "common/asset_ids.h"
#include "engine/api/instances.h"
#include "items/obj_jumpgreenstar.h"
#include "items/obj_lumenite.h"

namespace game {

engine::FieldList<obj_jumplumenitecreated> obj_jumplumenitecreated::fields() {
    static constexpr engine::Field<obj_jumplumenitecreated> list[] = {
        {"xspeed", &obj_jumplumenitecreated::xspeed},
        {"yspeed", &obj_jumplumenitecreated::yspeed},
        {"grav", &obj_jumplumenitecreated::grav},
    };
    return list;
}

void obj_jumplumenitecreated::create() {
    // The same launch as the collected lumenite: up at 4 with gravity 0.1875.
    start_jump(*this, -4, 0.1875);
    lumenite_look(*this);
}

void obj_jumplumenitecreated::step() {
    // Until finished reports true, the step only moves it. The settings match obj_jumplumenite's
    // except for a final 0.
    if (!finished({16, 6, 0.125, spr_coinspark, -8, 24, 0})) return;
    // The standing lumenite is created before the destroy, at the current x and y.
    engine::create<obj_lumenite>(x, y);
    engine::instance_destroy();
}

void obj_jumplumenitecreated::light() { lumenite_light(*this); }

void obj_jumplumenitecreated::draw() { lumenite_glow(); }

void obj_jumplumenitecreated::define(engine::ObjectDef& d) {
    d.max_placed = 1500;  // a room file holding thousands would not play
    d.max_placed_why = "draws a glow and casts a light of its own";
    d.sprite = spr_lumenite;
    d.depth = 2;
    using E = engine::EventType;
    engine::Handlers<obj_jumplumenitecreated>(d)
        .on(E::Create, &obj_jumplumenitecreated::create)
        .on(E::Step, &obj_jumplumenitecreated::step)
        .user(1, &obj_jumplumenitecreated::light)
        .on(E::Draw, &obj_jumplumenitecreated::draw);
}

}  // namespace game
