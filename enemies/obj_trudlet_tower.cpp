#include "enemies/obj_trudlet_tower.h"

#include "common/asset_ids.h"
#include "enemies/enemy_rules.h"
#include "engine/api/collision.h"
#include "engine/api/instances.h"
#include "engine/core/maths.h"

namespace game {

namespace {

// The trudlet under (x, y), found as the support test finds it.
const engine::Instance* support(double x, double y) {
    return engine::instance_get(
        engine::collision_rectangle(x - 4, y + 16, x + 4, y + 24, ids::obj_trudlet, true, true));
}

}  // namespace

void obj_trudlet_tower::step() {
    move_and_detect(1);
    static constexpr Stompable kRules{
        .margin = 16, .own_yspeed = false, .squashed = spr_trudlet_stomped};
    if (!stomp_contact(*this, brolt, kRules)) return;
    view_step(*this, 16, 0, true);
    if (const engine::Instance* base = support(x, y)) {
        x = base->x;
        if ((base = support(x, y)) != nullptr) y = base->y - 16;
        if ((base = support(x, y)) != nullptr) image_index = base->image_index;
        sprite_index = spr_trudlet_tower;
        image_speed = 0;
    } else {
        sprite_index = spr_trudlet;
        image_speed = 0.125;
    }
    water_check(*this, *this);
}

void obj_trudlet_tower::define(engine::ObjectDef& d) {
    d.sprite = spr_trudlet_tower;
    d.mask = spr_npcmask;
    d.depth = 0;
    // Each one searches the trudlets under it: thousands in one spot would each look through
    // all the others every step.
    d.max_placed = 1500;
    d.max_placed_why = "looks for a trudlet to stand on";
    engine::Handlers<obj_trudlet_tower>(d).on(engine::EventType::Step, &obj_trudlet_tower::step);
}

}  // namespace game
