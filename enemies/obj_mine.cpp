/*
 * Defines a spike ball with no death event. Each step it records the player whose box overlaps it
 * and passes that id to hurt.
 */
#include "enemies/obj_mine.h"

#include "common/asset_ids.h"
#include "enemies/enemy_rules.h"

namespace game {

engine::FieldList<obj_mine> obj_mine::fields() {
    static constexpr engine::Field<obj_mine> list[] = {
        {"brolt", &obj_mine::brolt},
    };
    return list;
}

void obj_mine::create() { brolt = 0; }

void obj_mine::step() {
    // Recomputed every step before hurt reads it, so brolt reflects only this step's overlap.
    brolt = touching(*this, ids::obj_player);
    hurt(brolt);
}

void obj_mine::define(engine::ObjectDef& d) {
    d.sprite = spr_spike3;
    d.depth = -8;
    using E = engine::EventType;
    engine::Handlers<obj_mine>(d).on(E::Create, &obj_mine::create).on(E::Step, &obj_mine::step);
}

}  // namespace game
