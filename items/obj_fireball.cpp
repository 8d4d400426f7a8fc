/*
 * Moves the fireball with Motion's update_vars and resolves the results of that move each step.
 * Walls reverse it, the fall is capped, floors and slopes bounce it upward, and ceilings send it
 * down. Create opens a particle system with one emitter. Draw bursts sparks from that emitter and
 * lays an additive glow under the sprite. Alarm 0, after 196 steps or on leaving the room,
 * destroys the fireball. Its Destroy handler makes a puff and hands the particle system to
 * room_end, which is also called at room end.
 */
#include "items/obj_fireball.h"

#include <cmath>

#include "common/asset_ids.h"
#include "common/sound.h"
#include "effects/obj_smoke.h"
#include "engine/api/builtins.h"
#include "engine/api/collision.h"
#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/api/particles.h"
#include "engine/core/maths.h"
#include "engine/gfx/colour.h"
#include "items/item_effects.h"
#include "physics/npcstep.h"
#include "player/obj_player.h"

namespace game {

using engine::rge;
using engine::rgt;
using engine::rle;
using engine::rlt;

namespace {

// The most the fireball falls per step, in pixels.
constexpr double kFallLimit = 4;
// The upward speed it gets from each floor or slope bounce.
constexpr double kBounce = -3;

// A red blended 12.5% towards white, the same colour as flower_glow.
int fire_colour() {
    return engine::merge_colour(engine::make_colour_rgb(224, 26, 15), engine::c_white, 0.125);
}

}  // namespace

engine::FieldList<obj_fireball> obj_fireball::fields() {
    static constexpr engine::Field<obj_fireball> list[] = {
        {"xspeed", &obj_fireball::xspeed},
        {"yspeed", &obj_fireball::yspeed},
        {"grav", &obj_fireball::grav},
    };
    return list;
}

// A direct of -1 gives an xspeed of -2 and a mirrored sprite. A direct of 1 gives 2 and the normal
// sprite.
void obj_fireball::face(double direct) {
    xspeed = 2 * direct;
    image_xscale = direct;
}

void obj_fireball::create() {
    const obj_player* p = engine::first<obj_player>();
    // With no player present, the fireball faces right.
    face(p != nullptr ? p->direct : 1);
    yspeed = 0;
    grav = 0.25;
    image_speed = 0.125;
    // Alarm 0 ends its life after 196 steps. Alarm 1 drops the first cinder after 4 steps.
    alarm[0] = 196;
    alarm[1] = 4;
    // The handles are stored as doubles and are cast back to int at each use.
    ps = engine::part_system_create();
    engine::part_system_depth(static_cast<int>(ps), 1);
    em = engine::part_emitter_create(static_cast<int>(ps));
    sound_ps(snd_fireball, 0);
}

void obj_fireball::step() {
    update_vars(*this, 1);
    const double l = engine::bbox_left(*this), t = engine::bbox_top(*this);
    const double r = engine::bbox_right(*this), b = engine::bbox_bottom(*this);
    // Walls (the bottom 4 rows are left out, so a slope's foot does not count).
    bool wall = false;
    // The probe runs from the box edge to where that edge will be after this step's xspeed. With
    // an xspeed of 0, both sides are probed.
    if (rge(xspeed, 0)) {
        wall = engine::collision_rectangle(r, t, r + xspeed, b - 4, ids::obj_solid, true, true) !=
               engine::noone;
    }
    if (!wall && rle(xspeed, 0)) {
        wall = engine::collision_rectangle(l + xspeed, t, l, b - 4, ids::obj_solid, true, true) !=
               engine::noone;
    }
    if (wall) {
        // The image_xscale line at the end of step mirrors the sprite to match.
        xspeed = -xspeed;
        sound_ps(snd_bump, 0);
    }
    if (rge(yspeed, kFallLimit)) yspeed = kFallLimit;
    // The bounce applies only while falling, so a rising fireball passes up through a solid top.
    if (engine::collision_line(l, b, r, b, ids::obj_solidtop, false, true) != engine::noone &&
        rgt(yspeed, 0)) {
        yspeed = kBounce;
    }
    for (int lift = 0;
         lift < 64 &&
         engine::collision_line(l, engine::bbox_bottom(*this), r, engine::bbox_bottom(*this),
                                ids::par_slope, true, true) != engine::noone;
         ++lift) {
        // Each pixel lifted also resets the upward speed, so a fireball pushed into a slope leaves
        // it rising.
        y -= 1;
        yspeed = kBounce;
    }
    const double top = engine::bbox_top(*this);
    if (rlt(yspeed, 0) && engine::collision_line(l, top - 2, r, top - 2, ids::obj_solid, true,
                                                 true) != engine::noone) {
        // A positive speed sends it straight down on the next move.
        yspeed = 1;
        sound_ps(snd_bump, 0);
    }
    image_xscale = engine::sign(xspeed);
}

// Also bound to OutsideRoom. Destroying the instance runs the Destroy handler.
void obj_fireball::alarm0() { engine::instance_destroy(); }

void obj_fireball::alarm1() {
    if (auto* c = engine::create<obj_smoke>(x, y)) {
        c->sprite_index = spr_cinder;
        c->image_speed = 0.25;
        c->image_xscale = image_xscale;
    }
    // Re-arming the alarm gives a cinder every 4 steps for the whole life. Each cinder copies the
    // current facing.
    alarm[1] = 4;
}

void obj_fireball::destroy() {
    sound_ps(snd_fireballpoof, 0);
    // The offset of 8 centres the puff on the fireball.
    if (auto* puff = engine::create<obj_smoke>(x - 8, y - 8)) puff->image_speed = 0.25;
    // Destroy hands off the particle system in the same way as room end does. The exists check
    // skips a system that is already gone.
    room_end();
}

// The sparks already out live their time; then the system goes.
void obj_fireball::room_end() {
    if (engine::part_system_exists(static_cast<int>(ps))) {
        engine::part_system_auto_free(static_cast<int>(ps));
    }
}

void obj_fireball::light() { item_light(*this, 0, 120, engine::make_colour_rgb(248, 190, 58)); }

void obj_fireball::draw() {
    // A spark about every other frame: when the clock's whole millisecond is even.
    if (std::fmod(std::floor(engine::current_time()), 2) == 0 &&
        engine::part_system_exists(static_cast<int>(ps))) {
        const int sys = static_cast<int>(ps), emitter = static_cast<int>(em);
        // The region is reset before every burst to an 8 by 8 box around the current position, so
        // the sparks follow the fireball.
        engine::part_emitter_region(sys, emitter, x - 4, x + 4, y - 4, y + 4,
                                    engine::ps_shape_rectangle, engine::ps_distr_linear);
        engine::part_emitter_burst(sys, emitter, fireball_spark_type(), 1);
    }
    // Additive blend makes the glow brighten what lies beneath it. Its black rim adds nothing.
    // Normal blend is restored before draw_self so the sprite is not drawn additively.
    engine::draw_set_blend_mode(engine::bm_add);
    engine::draw_circle_colour(x - 1, y - 1, 12, fire_colour(), engine::c_black, false);
    engine::draw_set_blend_mode(engine::bm_normal);
    engine::draw_self();
}

void obj_fireball::define(engine::ObjectDef& d) {
    d.max_placed = 800;  // a room file holding thousands would not play
    d.max_placed_why = "makes a trail of sparks of its own";
    d.sprite = spr_fireball;
    d.depth = 0;
    using E = engine::EventType;
    engine::Handlers<obj_fireball>(d)
        .on(E::Create, &obj_fireball::create)
        .on(E::Destroy, &obj_fireball::destroy)
        .on(E::RoomEnd, &obj_fireball::room_end)
        .alarm(0, &obj_fireball::alarm0)
        .alarm(1, &obj_fireball::alarm1)
        .on(E::Step, &obj_fireball::step)
        .user(1, &obj_fireball::light)
        .on(E::OutsideRoom, &obj_fireball::alarm0)
        .on(E::Draw, &obj_fireball::draw);
}

}  // namespace game
