/*
 * Each End Step moves the pipe with the shared motion code and lets the direction markers change
 * its speed. It then shifts the players on the rim by the same speeds and drags its metal floor
 * marker and its solid column after it. Create makes both companions, and Draw paints the rim
 * frame and a stretched body frame below it.
 */
#include "levelobj/obj_movingpipe.h"

#include "common/asset_ids.h"
#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/api/rooms.h"
#include "engine/gfx/colour.h"
#include "levelobj/platform_ride.h"
#include "physics/npcstep.h"
#include "player/obj_player.h"

namespace game {

namespace {
constexpr double kAccel = 0.0324;
}  // namespace

engine::FieldList<obj_movingpipe> obj_movingpipe::fields() {
    static constexpr engine::Field<obj_movingpipe> list[] = {
        {"xspeed", &obj_movingpipe::xspeed},
        {"yspeed", &obj_movingpipe::yspeed},
        {"mystone", &obj_movingpipe::mystone},
        {"mysolid", &obj_movingpipe::mysolid},
    };
    return list;
}

void obj_movingpipe::create() {
    xspeed = 0;
    yspeed = 0;
    mystone = make_floor_marker(*this, ids::obj_metal);
    mysolid = engine::noone;
    if (engine::Instance* column = engine::create(x, y + 16, ids::obj_solid)) {
        column->image_xscale = 2;
        // The scale is room_height × 0.0625, one unit for every 16 pixels of room height; a room
        // 480 high gives 30.
        column->image_yscale = engine::room_height() * 0.0625;
        mysolid = column->id;
    }
    image_speed = 0;
}

void obj_movingpipe::end_step() {
    update_vars(*this, 0);
    steer_by_markers(*this, *this, kAccel);
    // Riders get the full, unlimited speeds on both axes, as no clamp is applied here.
    for (obj_player* p : players_on_top(*this, yspeed, 2)) {
        p->x += xspeed;
        p->y += yspeed;
    }
    follow_floor_marker(*this, mystone);
    // When mysolid names no live instance (noone, or a column already gone), the lookup finds
    // nothing and the pipe goes on alone.
    if (engine::Instance* column = engine::instance_get(static_cast<int>(mysolid))) {
        column->x = x;
        column->y = y + 16;
    }
}

void obj_movingpipe::draw() {
    engine::draw_sprite(sprite_index, 0, x, y);
    engine::draw_sprite_ext(sprite_index, 1, x, y + 16, 1, y + engine::room_height() / 16.0, 0,
                            engine::c_white, 1);
}

void obj_movingpipe::define(engine::ObjectDef& d) {
    d.sprite = spr_movingpipe;
    d.depth = 10;
    d.visible = true;
    using E = engine::EventType;
    engine::Handlers<obj_movingpipe>(d)
        .on(E::Create, &obj_movingpipe::create)
        .on(E::EndStep, &obj_movingpipe::end_step)
        .on(E::Draw, &obj_movingpipe::draw);
}

}  // namespace game
