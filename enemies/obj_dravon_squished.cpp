/*
 * Runs the squished dravon through the same par_enemy step as a walker: move, stomp rules, then
 * view and water checks. Its rules keep its own vertical speed out of the stomp and use a 27 px
 * height. They share kSquishedSpeed with view_step, which gets 0 where a walker passes its `son`.
 */
#include "enemies/obj_dravon_squished.h"

#include "common/asset_ids.h"
#include "enemies/enemy_rules.h"

namespace game {

namespace {

constexpr double kSquishedSpeed = 1;

}  // namespace

void obj_dravon_squished::create() {
    par_enemy::create();
    respawn = 0;
    givecoin = 1;
}

void obj_dravon_squished::step() {
    move_and_detect(1);
    static constexpr Stompable kRules{
        .margin = 16,
        .own_yspeed = false,
        .squashed = spr_dravon_stomped,
        .height = 27,
        .speed = kSquishedSpeed,
    };
    if (!stomp_contact(*this, brolt, kRules)) return;
    view_step(*this, 16, 0, true, kSquishedSpeed);
    water_check(*this, *this);
}

void obj_dravon_squished::define(engine::ObjectDef& d) {
    d.sprite = spr_dravon_squished;
    d.mask = spr_npcmask;
    d.depth = 0;
    using E = engine::EventType;
    engine::Handlers<obj_dravon_squished>(d)
        .on(E::Create, &obj_dravon_squished::create)
        .on(E::Step, &obj_dravon_squished::step);
}

}  // namespace game
