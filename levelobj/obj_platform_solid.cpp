/*
 * Each End Step moves the platform with the shared motion code and lets the direction markers
 * change its speed. It clamps only the sideways speed, moves the players on top by the platform's
 * speeds, then brings the stone floor marker along. Create makes that marker and Destroy removes
 * it.
 */
#include "levelobj/obj_platform_solid.h"

#include "common/asset_ids.h"
#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/core/maths.h"
#include "levelobj/platform_ride.h"
#include "physics/npcstep.h"
#include "player/obj_player.h"

namespace game {

namespace {
constexpr double kAccel = 0.0324;
constexpr double kSideSpeed = 1;
}  // namespace

engine::FieldList<obj_platform_solid> obj_platform_solid::fields() {
    static constexpr engine::Field<obj_platform_solid> list[] = {
        {"xspeed", &obj_platform_solid::xspeed},
        {"yspeed", &obj_platform_solid::yspeed},
        {"mystone", &obj_platform_solid::mystone},
    };
    return list;
}

void obj_platform_solid::create() {
    xspeed = 0;
    yspeed = 0;
    mystone = make_floor_marker(*this, ids::obj_stone);
}

void obj_platform_solid::end_step() {
    update_vars(*this, 0);
    steer_by_markers(*this, *this, kAccel);
    // The clamp comes after steering, so a marker push that takes xspeed to 1.0324 is cut back to
    // 1 in the same step; yspeed is never clamped.
    if (engine::rgt(xspeed, kSideSpeed)) xspeed = kSideSpeed;
    if (engine::rlt(xspeed, -kSideSpeed)) xspeed = -kSideSpeed;
    // Riders are carried by position on both axes with the clamped xspeed and the full yspeed,
    // whatever state they are in.
    for (obj_player* p : players_on_top(*this, yspeed, 2)) {
        p->x += xspeed;
        p->y += yspeed;
    }
    follow_floor_marker(*this, mystone);
}

void obj_platform_solid::destroy() { remove_floor_marker(mystone); }

void obj_platform_solid::draw() { engine::draw_self(); }

void obj_platform_solid::define(engine::ObjectDef& d) {
    d.sprite = spr_platform_solid;
    d.depth = 1;
    d.visible = true;
    using E = engine::EventType;
    engine::Handlers<obj_platform_solid>(d)
        .on(E::Create, &obj_platform_solid::create)
        .on(E::EndStep, &obj_platform_solid::end_step)
        .on(E::Destroy, &obj_platform_solid::destroy)
        .on(E::Draw, &obj_platform_solid::draw);
}

}  // namespace game
