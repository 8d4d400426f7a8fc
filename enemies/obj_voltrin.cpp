/*
 * Gives the voltrin a double step: the wispen's whole step (including its gentle steer), then a
 * second update_vars, a harder steer at kSteer, and the facing and the clamp of horizontal speed
 * to ±kLimit. Create sets the animation speed to a random value between 0.125 and 0.25.
 */
#include "enemies/obj_voltrin.h"

#include "common/asset_ids.h"
#include "engine/api/instances.h"
#include "engine/api/random.h"
#include "engine/core/maths.h"
#include "physics/npcstep.h"

namespace game {

namespace {

constexpr double kLimit = 1.5;

}  // namespace

void obj_voltrin::create() {
    xspeed = 0;
    yspeed = 0;
    brolt = 0;
    image_speed = engine::random_range(0.125, 0.25);
}

void obj_voltrin::face_and_limit(bool need_player) {
    if (engine::req(xspeed, 0)) {
        const engine::Instance* p = engine::instance_get(ids::par_player);
        const bool alive = engine::instance_exists(ids::obj_player);
        // With no horizontal speed it faces the first player: -1 when that player's x is less than
        // its own, otherwise 1; with no player, or with need_player and no living one, it faces 1.
        image_xscale = p != nullptr && (alive || !need_player) && engine::rlt(p->x, x) ? -1 : 1;
    } else {
        image_xscale = engine::sign(xspeed);
    }
    // The clamp comes after both steers of the step, so together they can still exceed it only
    // until here: 1.7 becomes 1.5 and -2 becomes -1.5.
    if (engine::rge(xspeed, kLimit)) xspeed = kLimit;
    if (engine::rle(xspeed, -kLimit)) xspeed = -kLimit;
}

void obj_voltrin::step() {
    obj_wispen::step();
    update_vars(*this, 0);
    steer(kSteer);
    face_and_limit(false);
}

void obj_voltrin::define(engine::ObjectDef& d) {
    d.sprite = spr_voltrin;
    d.depth = -8;
    using E = engine::EventType;
    engine::Handlers<obj_voltrin>(d)
        .on(E::Create, &obj_voltrin::create)
        .on(E::Step, &obj_voltrin::step);
}

}  // namespace game
