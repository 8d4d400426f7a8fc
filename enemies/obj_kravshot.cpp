/*
 * Moves the bullet in each End Step. In its Step it bites any touching player and pulls it back to
 * its start column once neither it nor that start lies within kSeen of view 0. Its death, User
 * Event 0, goes through die_for_good with its coin and body id.
 */
#include "enemies/obj_kravshot.h"

#include "common/asset_ids.h"
#include "enemies/enemy_rules.h"
#include "enemies/foe_rules.h"
#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/api/rooms.h"
#include "engine/core/maths.h"
#include "physics/npcstep.h"

namespace game {

namespace {

constexpr double kSpeed = -2;
// How far beyond the view, on every side, it and its start point count as seen.
constexpr double kSeen = 48;

// Bounds are inclusive and use view 0: with the view at (0, 0) and 320 wide, x counts from -48
// through 368.
bool seen(double px, double py) {
    const double vx = engine::view_xview(0), vy = engine::view_yview(0);
    return engine::rge(px, vx - kSeen) && engine::rle(px, vx + engine::view_wview(0) + kSeen) &&
           engine::rge(py, vy - kSeen) && engine::rle(py, vy + engine::view_hview(0) + kSeen);
}

}  // namespace

engine::FieldList<obj_kravshot> obj_kravshot::fields() {
    static constexpr engine::Field<obj_kravshot> list[] = {
        {"xspeed", &obj_kravshot::xspeed},
        {"yspeed", &obj_kravshot::yspeed},
        {"givecoin", &obj_kravshot::givecoin},
        {"brolt", &obj_kravshot::brolt},
        {"ID", &obj_kravshot::ID},
        {"respawn", &obj_kravshot::respawn},
    };
    return list;
}

void obj_kravshot::create() {
    xspeed = kSpeed;
    yspeed = 0;
    givecoin = 1;
}

void obj_kravshot::step() {
    // With no player, it neither bites nor returns to its start.
    if (first_player() == nullptr) return;
    brolt = touching(*this, ids::obj_player);
    // bite gets the touching id (or noone) with givecoin, and that id stays in brolt.
    bite(brolt, givecoin);
    // Back to the start column once neither it nor its start can be seen.
    if (!seen(x, y) && !seen(xstart, ystart)) x = xstart;
}

void obj_kravshot::end_step() { update_vars(*this, 0); }

void obj_kravshot::die() { die_for_good(*this, givecoin, ID); }

void obj_kravshot::draw() { engine::draw_self(); }

void obj_kravshot::define(engine::ObjectDef& d) {
    d.sprite = spr_kravshot;
    d.mask = spr_npcmask;
    d.depth = -1;
    using E = engine::EventType;
    engine::Handlers<obj_kravshot>(d)
        .on(E::Create, &obj_kravshot::create)
        .on(E::Step, &obj_kravshot::step)
        .on(E::EndStep, &obj_kravshot::end_step)
        .user(0, &obj_kravshot::die)
        .on(E::Draw, &obj_kravshot::draw);
}

}  // namespace game
