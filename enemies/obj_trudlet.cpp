/*
 * Defines the plain walker. Create runs par_enemy's setup with givecoin 1 and respawn 0. Each step
 * moves and settles contact with margin 8, read_first and bounce_all set. The view step and water
 * check run only when that contact returns true.
 */
#include "enemies/obj_trudlet.h"

#include "common/asset_ids.h"
#include "enemies/enemy_rules.h"

namespace game {

void obj_trudlet::create() {
    par_enemy::create();
    respawn = 0;
    givecoin = 1;
}

void obj_trudlet::step() {
    move_and_detect(1);
    static constexpr Stompable kRules{
        .margin = 8, .read_first = true, .bounce_all = true, .squashed = spr_trudlet_stomped};
    if (!stomp_contact(*this, brolt, kRules)) return;
    view_step(*this, 8);
    water_check(*this, *this);
}

void obj_trudlet::define(engine::ObjectDef& d) {
    d.sprite = spr_trudlet;
    d.mask = spr_npcmask;
    d.depth = 0;
    using E = engine::EventType;
    engine::Handlers<obj_trudlet>(d)
        .on(E::Create, &obj_trudlet::create)
        .on(E::Step, &obj_trudlet::step);
}

}  // namespace game
