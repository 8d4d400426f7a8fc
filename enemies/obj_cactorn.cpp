#include "enemies/obj_cactorn.h"

#include "common/asset_ids.h"
#include "enemies/enemy_rules.h"
#include "engine/api/collision.h"
#include "engine/api/instances.h"
#include "engine/api/random.h"
#include "engine/core/maths.h"

namespace game {

namespace {

constexpr double kMargin = 32;
constexpr double kSpacing = 16;
constexpr double kProbe = 24;  // the support probe reaches this far below the origin
constexpr double kHeadProbe = 8;

// The segment that `self`'s probe from (x, y1) to (x, y2) meets, or null.
obj_cactorn* segment_on(const obj_cactorn& self, double y1, double y2) {
    const int found = engine::collision_line(self.x, y1, self.x, y2, ids::obj_cactorn, true, true);
    return found == engine::noone ? nullptr : engine::first<obj_cactorn>(found);
}

}  // namespace

void obj_cactorn::create() {
    par_enemy::create();
    respawn = 0;
    givecoin = 1;
    image_index = engine::random(4);
}

void obj_cactorn::step() {
    move_and_detect(1);
    if (!spiny_contact(*this, brolt, kMargin)) return;
    if (first_player() != nullptr) view_step(*this, kMargin);
    // Ride on the segment below: its speed, exactly one spacing above it.
    if (const obj_cactorn* below = segment_on(*this, y + kSpacing, y + kProbe)) {
        xspeed = below->xspeed;
        y = below->y - kSpacing;
    }
    sprite_index =
        segment_on(*this, y, y - kHeadProbe) != nullptr ? spr_cactorn_body : spr_cactorn_head;
    water_check(*this, *this);
}

void obj_cactorn::define(engine::ObjectDef& d) {
    d.sprite = spr_cactorn_head;
    d.mask = spr_npcmask;
    d.depth = 0;
    // Each segment searches its own kind above and below it: thousands in one spot would each
    // look through all the others every step.
    d.max_placed = 1500;
    d.max_placed_why = "looks for its own kind above and below it";
    using E = engine::EventType;
    engine::Handlers<obj_cactorn>(d)
        .on(E::Create, &obj_cactorn::create)
        .on(E::Step, &obj_cactorn::step);
}

}  // namespace game
