/*
 * Animates a collected silver star with CollectJump. It launches like the green star, plays the
 * star sound, steps with silver sparks, draws the silver glow and awards 1000 points. No light
 * event is registered.
 */
#include "items/obj_jumpsilverstar.h"

#include "common/asset_ids.h"
#include "common/sound.h"
#include "engine/api/builtins.h"
#include "items/obj_jumpgreenstar.h"
#include "items/obj_silverstar.h"

namespace game {

engine::FieldList<obj_jumpsilverstar> obj_jumpsilverstar::fields() {
    static constexpr engine::Field<obj_jumpsilverstar> list[] = {
        {"xspeed", &obj_jumpsilverstar::xspeed},
        {"yspeed", &obj_jumpsilverstar::yspeed},
        {"grav", &obj_jumpsilverstar::grav},
    };
    return list;
}

void obj_jumpsilverstar::create() {
    // The same launch as the green star: up at 5 with gravity 0.25.
    start_jump(*this, -5, 0.25);
    sound_ps(snd_starget, 0);
}

void obj_jumpsilverstar::award() { engine::score() += 1000; }

void obj_jumpsilverstar::step() {
    // The same settings as the green star's jump, with silver sparks instead.
    CollectJump::step(*this, {16, 6, 0.125, spr_silverspark, -4, 20, 0});
}

void obj_jumpsilverstar::room_end() { CollectJump::room_end(*this); }

// Uses the silver star's glow helper, so the collected star keeps the look of the placed one.
void obj_jumpsilverstar::draw() { silverstar_glow(); }

void obj_jumpsilverstar::define(engine::ObjectDef& d) {
    d.sprite = spr_silverstar;
    d.depth = 2;
    using E = engine::EventType;
    engine::Handlers<obj_jumpsilverstar>(d)
        .on(E::Create, &obj_jumpsilverstar::create)
        .on(E::Step, &obj_jumpsilverstar::step)
        .on(E::RoomEnd, &obj_jumpsilverstar::room_end)
        .on(E::Draw, &obj_jumpsilverstar::draw);
}

}  // namespace game
