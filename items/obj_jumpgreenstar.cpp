/*
 * Animates a collected green star with CollectJump. start_jump gives the launch shared by all the
 * star collect animations. This one goes up at 5 with gravity 0.25, steps with green sparks, glows
 * and casts the green light, and awards 1000 points.
 */
#include "items/obj_jumpgreenstar.h"

#include "common/asset_ids.h"
#include "engine/api/builtins.h"
#include "items/item_effects.h"
#include "items/obj_greenstar.h"

namespace game {

// Zeroing xspeed makes the jump straight up. The image speed is twice the placed star's 0.125.
void start_jump(CollectJump& self, double yspeed, double grav) {
    self.image_speed = 0.25;
    self.xspeed = 0;
    self.yspeed = yspeed;
    self.grav = grav;
}

engine::FieldList<obj_jumpgreenstar> obj_jumpgreenstar::fields() {
    static constexpr engine::Field<obj_jumpgreenstar> list[] = {
        {"xspeed", &obj_jumpgreenstar::xspeed},
        {"yspeed", &obj_jumpgreenstar::yspeed},
        {"grav", &obj_jumpgreenstar::grav},
    };
    return list;
}

void obj_jumpgreenstar::create() { start_jump(*this, -5, 0.25); }

// Only points are given here. The grstar slot was already set by obj_greenstar::collect.
void obj_jumpgreenstar::award() { engine::score() += 1000; }

void obj_jumpgreenstar::step() {
    // Unlike the coin's settings, the second and third values are 6 and 0.125, and the sparks are
    // green.
    CollectJump::step(*this, {16, 6, 0.125, spr_greenstarspark, -4, 20, 0});
}

void obj_jumpgreenstar::room_end() { CollectJump::room_end(*this); }

void obj_jumpgreenstar::light() { item_light(*this, 24, 120, greenstar_light()); }

// The same glow as the placed green star, so the look does not change when it turns into this.
void obj_jumpgreenstar::draw() { draw_glow(10, greenstar_glow()); }

void obj_jumpgreenstar::define(engine::ObjectDef& d) {
    d.max_placed = 1500;  // a room file holding thousands would not play
    d.max_placed_why = "draws a glow and casts a light of its own";
    d.sprite = spr_greenstar;
    d.depth = 2;
    using E = engine::EventType;
    engine::Handlers<obj_jumpgreenstar>(d)
        .on(E::Create, &obj_jumpgreenstar::create)
        .on(E::Step, &obj_jumpgreenstar::step)
        .on(E::RoomEnd, &obj_jumpgreenstar::room_end)
        .user(1, &obj_jumpgreenstar::light)
        .on(E::Draw, &obj_jumpgreenstar::draw);
}

}  // namespace game
