/*
 * Defines the goal pole flag: three fields restored on create, a fixed sprite frame, a wave phase
 * that each end step moves on by the wave speed, and drawing through the shared waving-flag
 * routine.
 */
#include "levelobj/obj_poleflag.h"

#include "common/asset_ids.h"

namespace game {

engine::FieldList<obj_poleflag> obj_poleflag::fields() {
    static constexpr engine::Field<obj_poleflag> list[] = {
        {"angle", &obj_poleflag::angle, engine::reset},
        {"part", &obj_poleflag::part, engine::reset},
        {"wavespeed", &obj_poleflag::wavespeed, engine::reset},
    };
    return list;
}

void obj_poleflag::create() {
    image_speed = 0;
    image_index = 0;
    engine::reset_fields(*this);
}

// angle is never wrapped, so it keeps growing for as long as the flag exists.
void obj_poleflag::end_step() { angle += wavespeed; }

void obj_poleflag::draw() { draw_waving_flag(*this, *this, image_index, 0, 0); }

void obj_poleflag::define(engine::ObjectDef& d) {
    d.sprite = spr_poleflag;
    d.depth = 13;
    d.visible = true;
    using E = engine::EventType;
    engine::Handlers<obj_poleflag>(d)
        .on(E::Create, &obj_poleflag::create)
        .on(E::EndStep, &obj_poleflag::end_step)
        .on(E::Draw, &obj_poleflag::draw);
}

}  // namespace game
