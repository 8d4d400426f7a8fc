/*
 * Defines a walker whose stomp rules replace the squash with an obj_pockrel_reversed made at its
 * spot. The new instance takes over the walker's speeds, and its id is kept in son. Each step
 * moves and runs the stomp contact with margin 16. The view step, given son, and the water check
 * follow only when that contact returns true.
 */
#include "enemies/obj_pockrel.h"

#include "common/asset_ids.h"
#include "enemies/enemy_rules.h"
#include "enemies/obj_pockrel_reversed.h"
#include "engine/api/instances.h"

namespace game {

engine::FieldList<obj_pockrel> obj_pockrel::fields() {
    static constexpr engine::Field<obj_pockrel> list[] = {
        {"son", &obj_pockrel::son},
    };
    return list;
}

void obj_pockrel::create() {
    par_enemy::create();
    respawn = 0;
    givecoin = 1;
}

void obj_pockrel::step() {
    move_and_detect(1);
    // Static constexpr, so the rules are built once; the lambdas reach the instance only through
    // the reference passed in.
    static constexpr Stompable kRules{
        .margin = 16,
        .squashed = spr_pockrel_stomped,
        .instead_of_squash =
            [](par_enemy& e) {
                auto& self = static_cast<obj_pockrel&>(e);
                // If creation yields null, son keeps its earlier value.
                if (auto* r = engine::create<obj_pockrel_reversed>(self.x, self.y)) {
                    self.son = r->id;
                    r->xspeed = self.xspeed;
                    r->yspeed = self.yspeed;
                }
            },
        .son = [](const par_enemy& e) { return static_cast<const obj_pockrel&>(e).son; },
    };
    if (!stomp_contact(*this, brolt, kRules)) return;
    view_step(*this, 16, son);
    water_check(*this, *this);
}

void obj_pockrel::define(engine::ObjectDef& d) {
    d.sprite = spr_pockrel;
    d.mask = spr_npcmask;
    d.depth = 0;
    d.solid = true;
    using E = engine::EventType;
    engine::Handlers<obj_pockrel>(d)
        .on(E::Create, &obj_pockrel::create)
        .on(E::Step, &obj_pockrel::step);
}

}  // namespace game
