/*
 * Runs a piece of the par_physics family. Create zeroes the speeds, sets gravity to 0.25, animates
 * at a quarter frame per step and picks the other brick sprite in rm_level1_c; the creator then
 * overwrites the speeds. Each step moves it through update_vars, caps the fall at 4, and removes
 * it once it is well below view 0.
 */
#include "effects/obj_shard.h"

#include "common/asset_ids.h"
#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/api/rooms.h"
#include "engine/core/maths.h"
#include "physics/npcstep.h"

namespace game {

constexpr double kShardFallLimit = 4;

void obj_shard::create() {
    xspeed = 0;
    yspeed = 0;
    grav = 0.25;
    image_speed = 0.25;
    // The dark cave level has its own brick colour.
    if (engine::room() == rm_level1_c) sprite_index = spr_shard_b;
}

void obj_shard::step() {
    update_vars(*this, 1);
    if (engine::rgt(yspeed, kShardFallLimit)) yspeed = kShardFallLimit;
    // For example, with a view top of 100 and a height of 240 the shard goes once y exceeds 356.
    if (engine::rgt(y, engine::view_yview(0) + engine::view_hview(0) + 16)) {
        engine::instance_destroy();
    }
}

void obj_shard::draw() { engine::draw_self(); }

void obj_shard::define(engine::ObjectDef& d) {
    d.sprite = spr_shard;
    d.depth = 0;
    engine::Handlers<obj_shard>(d)
        .on(engine::EventType::Create, &obj_shard::create)
        .on(engine::EventType::Step, &obj_shard::step)
        .on(engine::EventType::Draw, &obj_shard::draw);
}

}  // namespace game
