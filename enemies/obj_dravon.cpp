/*
 * Gives the dravon its Create and Step handlers on top of par_enemy. Each step moves it, applies
 * the shared stomp rules and, unless those rules end the step, runs the view and water checks. Its
 * stomp rule replaces the squash with a squished dravon and records that instance's id in `son`,
 * which the rules and view_step both read back.
 */
#include "enemies/obj_dravon.h"

#include "common/asset_ids.h"
#include "enemies/enemy_rules.h"
#include "enemies/obj_dravon_squished.h"
#include "engine/api/instances.h"

namespace game {

engine::FieldList<obj_dravon> obj_dravon::fields() {
    static constexpr engine::Field<obj_dravon> list[] = {
        {"son", &obj_dravon::son},
    };
    return list;
}

void obj_dravon::create() {
    par_enemy::create();
    respawn = 0;
    givecoin = 1;
    son = 0;
}

void obj_dravon::step() {
    move_and_detect(1);
    static constexpr Stompable kRules{
        .margin = 16,
        .squashed = spr_dravon_stomped,
        .instead_of_squash =
            [](par_enemy& e) {
                auto& self = static_cast<obj_dravon&>(e);
                // If creation gives no instance, `son` keeps its old value.
                if (auto* s = engine::create<obj_dravon_squished>(self.x, self.y)) {
                    self.son = s->id;
                    s->xspeed = 2 * self.xspeed;
                    s->yspeed = self.yspeed;
                }
            },
        .son = [](const par_enemy& e) { return static_cast<const obj_dravon&>(e).son; },
    };
    if (!stomp_contact(*this, brolt, kRules)) return;
    view_step(*this, 16, son);
    water_check(*this, *this);
}

void obj_dravon::define(engine::ObjectDef& d) {
    d.sprite = spr_dravon;
    d.mask = spr_npcmask;
    d.depth = 0;
    d.solid = true;
    using E = engine::EventType;
    engine::Handlers<obj_dravon>(d)
        .on(E::Create, &obj_dravon::create)
        .on(E::Step, &obj_dravon::step);
}

}  // namespace game
