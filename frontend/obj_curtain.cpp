#include "frontend/obj_curtain.h"

#include "common/asset_ids.h"
#include "common/globals.h"
#include "engine/api/audio.h"
#include "engine/api/builtins.h"
#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/api/rooms.h"
#include "engine/core/maths.h"

namespace game {

namespace {
constexpr double kBeyond = 64;  // the edge's distance past the view when the room changes
constexpr double kSpeedUp = 0.03125;
constexpr double kPieces = 16, kPieceHeight = 16, kPieceScale = 1.0 / 3;

// A room global as the runner's room index (a value outside int range names no room).
int room_of(double value) { return value >= 0 && value < 1e9 ? static_cast<int>(value) : -1; }
}  // namespace

engine::FieldList<obj_curtain> obj_curtain::fields() {
    static constexpr engine::Field<obj_curtain> list[] = {
        {"dx", &obj_curtain::dx, engine::reset},
        {"spd", &obj_curtain::spd, engine::reset},
        {"type", &obj_curtain::type, engine::reset},
        {"i", &obj_curtain::i},
    };
    return list;
}

void obj_curtain::step() {
    if (!engine::rgt(dx, engine::view_wview(0) + kBeyond)) {
        dx += spd;
        spd += kSpeedUp;
        return;
    }
    Globals& g = global();
    engine::score() = 0;
    g.grstar = {0, 0, 0};
    const bool leaves_level = engine::req(type, 1) || engine::req(type, 2);
    if (leaves_level) {
        g.checkpoint = 0;
        g.gstar = {0, 0, 0};
    }
    int to = engine::noone;
    if (engine::req(type, 1)) {
        engine::audio_stop_all();
        to = rm_starscreen;
    } else if (engine::req(type, 2)) {
        to = room_of(g.levelroom);
    } else if (!engine::is_true(type)) {
        to = room_of(engine::is_true(g.checkpoint) ? g.checkroom : g.levelroom);
    }
    if (to != engine::noone) engine::room_goto(to);
}

void obj_curtain::draw() {
    // A lightning flash leaves fog on for what draws after the level controller.
    engine::d3d_set_fog(false, 0, 0, 0);
    const double vx = engine::view_xview(0), vy = engine::view_yview(0);
    for (i = 0; engine::rlt(i, kPieces); i += 1) {
        engine::draw_sprite_ext(spr_curtain, 0, vx + dx, vy + kPieceHeight * i, kPieceScale,
                                kPieceScale, 0, engine::c_white, 1);
    }
    engine::draw_set_colour(engine::c_white);
    engine::draw_rectangle(vx - 1, vy, vx + dx, vy + engine::view_hview(0), false);
}

void obj_curtain::define(engine::ObjectDef& d) {
    d.max_placed = 1500;  // a room file holding thousands would not play
    d.max_placed_why = "draws a curtain down the whole view";
    d.depth = -110;
    d.visible = true;
    using E = engine::EventType;
    engine::Handlers<obj_curtain>(d)
        .on(E::Create, &obj_curtain::create)
        .on(E::Step, &obj_curtain::step)
        .on(E::Draw, &obj_curtain::draw);
}

}  // namespace game
