#include "levelobj/obj_portallight.h"

#include <cmath>

#include "common/asset_ids.h"
#include "common/globals.h"
#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/core/maths.h"
#include "engine/gfx/colour.h"
#include "player/obj_player.h"

namespace game {

using engine::is_true;
using engine::is_true_logic;

namespace {
constexpr double kFadeStep = 1.0 / 64;
constexpr double kTurn = 2.8125;
// The pop-out: a hop up and to the right with the held-jump rise.
constexpr double kHopXSpeed = 1.125;
constexpr double kHopYSpeed = -3.7;
}  // namespace

engine::FieldList<obj_portallight> obj_portallight::fields() {
    static constexpr engine::Field<obj_portallight> list[] = {
        {"blend", &obj_portallight::blend, engine::reset},
        {"rot", &obj_portallight::rot, engine::reset},
        {"ready", &obj_portallight::ready, engine::reset},
        {"ID", &obj_portallight::ID},
    };
    return list;
}

void obj_portallight::create() {
    Globals& g = global();
    engine::reset_fields(*this);
    alarm[0] = 16;
    auto* p = engine::create<obj_player>(x, y - 16);
    ID = p != nullptr ? p->id : engine::noone;
    if (p == nullptr) return;
    if (is_true(g.piped[0])) {
        // The arrival flag stays on: the player's Room Start, which runs next, sees the pipe
        // arrival, plays its sound, clears the flag and leaves the player at the exit.
        if (engine::rne(g.piped[1], 0)) p->x = g.piped[1];
        if (engine::rne(g.piped[2], 0)) p->y = g.piped[2];
        p->powerup = g.powerup;
    } else if (is_true_logic(g.checkpoint) && engine::instance_exists(ids::obj_checkpoint)) {
        if (engine::Instance* c = engine::instance_get(ids::obj_checkpoint)) {
            p->x = c->x - 16;
            p->y = c->y + 16;
        }
        g.grstar = g.gstar;
        alarm[1] = 1;
    } else {
        p->xspeed = kHopXSpeed;
        p->yspeed = kHopYSpeed;
        p->isjump = 1;
    }
}

void obj_portallight::alarm1() {
    engine::with(ids::obj_checkpoint, [](engine::Instance& c) { c.image_index = 1; });
    engine::instance_destroy();
}

void obj_portallight::alarm0() { ready = 1; }

void obj_portallight::step() {
    if (is_true(ready)) {
        if (engine::rle(blend, 0)) {
            engine::instance_destroy();
        } else {
            blend -= kFadeStep;
        }
    }
    rot += kTurn;
}

void obj_portallight::draw() {
    engine::draw_set_blend_mode(engine::bm_add);
    engine::draw_circle_colour(x - 1, y - 1, 64,
                               engine::merge_color(engine::c_black, engine::c_white, blend),
                               engine::c_black, false);
    engine::draw_set_blend_mode(engine::bm_normal);
    engine::draw_sprite_ext(spr_portal, 1, x, y, 1, 1, -rot, engine::c_white, blend);
    engine::draw_sprite_ext(spr_portal, 0, x, y, 1, 1, rot, engine::c_white, blend);
}

void obj_portallight::define(engine::ObjectDef& d) {
    d.depth = -6;
    d.visible = true;
    // Each one makes a player (with its camera and display) and draws a wide light and two
    // large turning portal layers.
    d.max_placed = 25;
    d.max_placed_why = "draws a large turning portal and makes a player of its own";
    using E = engine::EventType;
    engine::Handlers<obj_portallight>(d)
        .on(E::Create, &obj_portallight::create)
        .alarm(1, &obj_portallight::alarm1)
        .alarm(0, &obj_portallight::alarm0)
        .on(E::Step, &obj_portallight::step)
        .on(E::Draw, &obj_portallight::draw);
}

}  // namespace game
