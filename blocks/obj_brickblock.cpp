/*
 * Runs the brick's per-step checks and the break test it shares with the flip block. Each Step
 * refreshes motion, then tries break_by_player. Next comes a head hit from below: it lifts the
 * brick 4 pixels and arms alarm 0, which lowers the brick and shatters it with a slow puff. A
 * shell beside the brick shatters it at once. A change to break_by_player reaches both block
 * types.
 */
#include "blocks/obj_brickblock.h"

#include <cmath>

#include "blocks/block_break.h"
#include "common/asset_ids.h"
#include "engine/api/collision.h"
#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/api/rooms.h"
#include "engine/core/maths.h"
#include "physics/npcstep.h"
#include "player/obj_player.h"

namespace game {

// With no player near, brolt becomes noone and the test fails. Otherwise brolt holds a player in
// the strip 4 pixels wider than the block on each side and 6 pixels tall above its top, or noone.
bool break_by_player(par_block& block, double& brolt, int shard_sprite) {
    const engine::PixelBox box = engine::instance_box(block);
    if (!player_near(box)) {
        brolt = engine::noone;
        return false;
    }
    const int l = box.left, t = box.top, r = box.right, b = box.bottom;
    brolt = engine::collision_rectangle(l - 4, t - 6, r + 4, t, ids::obj_player, false, false);
    const obj_player* above = engine::first<obj_player>(static_cast<int>(brolt));
    const obj_player* first = engine::first<obj_player>();
    // A landing needs that player in the air, not rising (yspeed >= 0), and spin-jumping or
    // pounding.
    const bool landing = above != nullptr && engine::req(above->state, kPlayerInAir) &&
                         engine::rge(above->yspeed, 0) &&
                         (engine::is_true(above->spinjump) || engine::is_true(above->groundpound));
    // This strip sits 1 pixel in from each side, narrower than the strip used to find brolt.
    const bool from_above = player_in(l + 1, t - 6, r - 1, t) && landing;
    // A side hit spans the block's full height plus 4 pixels either side. It tests the room's
    // first player for a roll, not brolt.
    const bool from_side = !from_above && player_in(l - 4, t, r + 4, b) && first != nullptr &&
                           engine::is_true_logic(first->isroll);
    if (!from_above && !from_side) return false;
    // On a side hit brolt may be noone, and then no player is bounced.
    break_under_player(block, static_cast<int>(brolt), shard_sprite);
    return true;
}

engine::FieldList<obj_brickblock> obj_brickblock::fields() {
    static constexpr engine::Field<obj_brickblock> list[] = {{"brolt", &obj_brickblock::brolt}};
    return list;
}

void obj_brickblock::create() {
    image_speed = 0;
    // The cave rooms have their own brick colour.
    const int room = engine::room();
    if (room == rm_level1_c || room == rm_level_pudding) image_index = 1;
    make_body();
    xspeed = 0, yspeed = 0;
}

// Every break ends the Step: a brick breaks once.
void obj_brickblock::step() {
    update_vars(*this, 0);
    // A broken brick has destroyed itself, so the rest of the step must not run.
    if (break_by_player(*this, brolt)) return;
    const engine::PixelBox box = engine::instance_box(*this);
    // The test strip is the one-pixel row just under the bottom edge, where a head strikes from
    // below.
    if (player_near(box) && player_in(box.left, box.bottom, box.right, box.bottom + 1)) {
        // Shown 4 pixels up for one step; it breaks in the next step's alarms.
        yspeed = -2;
        // Only y moves here. alarm 0 adds the 4 back before shattering, so the puff and shards
        // start at the resting spot.
        y -= 4;
        alarm[0] = 1;
    }
    // A shell beside the brick breaks it in this same step, even one in which a head hit has just
    // lifted it.
    if (shell_beside(2.5, ids::obj_shell)) shatter(*this);
}

void obj_brickblock::alarm0() {
    // The puff runs at 0.25 here, unlike the immediate breaks, which keep its own speed.
    y += 4;
    shatter(*this, -1, 0.25);
}

void obj_brickblock::draw() { engine::draw_self(); }

// The brick has no bump handler. Alarm 0 is its only timed event.
void obj_brickblock::define(engine::ObjectDef& d) {
    d.sprite = spr_brickblock;
    d.depth = -1;
    using E = engine::EventType;
    engine::Handlers<obj_brickblock>(d)
        .on(E::Create, &obj_brickblock::create)
        .alarm(0, &obj_brickblock::alarm0)
        .on(E::Step, &obj_brickblock::step)
        .on(E::Draw, &obj_brickblock::draw);
}

}  // namespace game
