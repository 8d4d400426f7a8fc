/*
 * Defines the shell. Each step moves it, makes smoke (and, in view, a bump) when a wall stops its
 * slide, and settles one player contact by a fixed priority. The end step sets facing and leaves a
 * trail while it moves. A kick clears readyh and alarm 4 sets it again eight steps later, so the
 * side hurt waits after each kick. Touching a solid at rest fires user event 0, and leaving the
 * room destroys it.
 */
#include "enemies/obj_shell.h"

#include "common/asset_ids.h"
#include "common/globals.h"
#include "common/sound.h"
#include "effects/obj_shelltrail.h"
#include "effects/obj_spinsmoke.h"
#include "enemies/enemy_rules.h"
#include "engine/api/collision.h"
#include "engine/api/draw.h"
#include "engine/api/input.h"
#include "engine/api/instances.h"
#include "engine/core/maths.h"
#include "physics/npcstep.h"

namespace game {

using engine::is_true;

namespace {

// Slide speed after a kick, in pixels a step, signed away from the player.
constexpr double kKickSpeed = 2.5;
// The same height is used for the from-above test and for the pick-up test.
constexpr double kStompHeight = 27;

}  // namespace

engine::FieldList<obj_shell> obj_shell::fields() {
    static constexpr engine::Field<obj_shell> list[] = {{"readyh", &obj_shell::readyh}};
    return list;
}

void obj_shell::create() {
    par_enemy::create();
    respawn = 0;
    givecoin = 1;
    readyh = 0;
}

void obj_shell::alarm4() { readyh = 1; }

bool obj_shell::can_pick_up(const obj_player& p) const {
    // The player's y must be greater than y - 27: with the shell at y 100, a player needs y above
    // 73.
    return !is_true(p.holding) && engine::rgt(p.y, y - kStompHeight) && !is_true(p.isclimb) &&
           !is_true(p.spinjump) && !is_true(p.isroll) &&
           is_true(engine::keyboard_check(static_cast<int>(global().runkey)));
}

void obj_shell::hand_over(obj_player& p, int carried) {
    // Made before this shell is destroyed so the carried form takes its position and frame; ID
    // records it.
    if (engine::Instance* c = engine::create(x, y, carried)) {
        ID = c->id;
        c->image_index = image_index;
    }
    engine::instance_destroy();
    p.holding = 1;
}

void obj_shell::leave_trail() {
    // Copies sprite, frame and facing so the after-image matches the shell as drawn.
    if (auto* t = engine::create<obj_shelltrail>(x, y)) {
        ID = t->id;
        t->sprite_index = sprite_index;
        t->image_index = image_index;
        t->image_xscale = image_xscale;
    }
}

void obj_shell::step() {
    // The way it slid into this step: a wall it meets that way is a hit, once per hit. (A
    // resting shell against a wall makes no effect.)
    const double heading = xspeed;
    update_vars(*this, 1);
    npcstep_main(*this, 0);
    brolt = touching(*this, ids::obj_player);
    if (engine::rne(heading, 0) && wall_beside(*this, heading)) {
        // The smoke's x is x when facing right (scale 1) and x - 16 when facing left (scale -1).
        engine::create<obj_spinsmoke>(x + (image_xscale - 1) * 8, y);
        // The band height is the sprite's height times image_yscale.
        if (in_view_band(x, y, 8, engine::sprite_get_height(sprite_index) * image_yscale)) {
            sound_ps(snd_bump, 0);
        }
    }
    if (obj_player* p = player_by_id(brolt)) {
        const bool above = from_above(*p, y, kStompHeight, yspeed);
        const bool sliding = engine::rne(xspeed, 0);
        // The order decides the outcome. fervik comes first, then sliding, then spin stomp, then
        // pound, then a stomp on a sliding shell, then a touch at rest. Last comes a side touch
        // while sliding, which hurts only once readyh is set.
        if (is_true(p->fervik)) {
            // Cleared before user event 0 runs, so that event sees givecoin as 0.
            givecoin = 0;
            engine::event_user(0);
        } else if (is_true(p->isslide)) {
            bounce(brolt);
            sound_ps(snd_stomp, 0);
            engine::instance_destroy();
            // Returns right after destroying, skipping the water check.
            return;
        } else if (above && is_true(p->spinjump)) {
            spin_stomp(*this, brolt);
            engine::instance_destroy();
        } else if (above && is_true(p->groundpound)) {
            sound_ps(snd_spinstomp, 0);
            // A red shell flattens with the red sprite; any other sprite uses spr_shell_stomped.
            squash(*this, sprite_index == spr_shell_red ? spr_shell_red_stomped : spr_shell_stomped,
                   2);
            engine::instance_destroy();
        } else if (above && sliding) {
            bounce(brolt);
            sound_ps(snd_stomp, 0);
            hit_flash(x - 8, y - 8);
            // A plain stomp stops a sliding shell rather than breaking it.
            xspeed = 0;
        } else if (!sliding) {
            if (can_pick_up(*p)) {
                hand_over(*p, ids::obj_shellhold);
                // Returns because hand_over has destroyed this instance.
                return;
            }
            // Sent away from the player: a player left of the shell (p.x < x) sends it right at
            // 2.5.
            xspeed = engine::rlt(p->x, x) ? kKickSpeed : -kKickSpeed;
            sound_ps(snd_kick, 0);
            hit_flash(x - 8, y);
            p->kick = 1;
            p->alarm[kPlayerAlarmKick] = 16;
            // With readyh at 0 and alarm 4 at 8, the side hurt stays off for eight steps after the
            // kick.
            readyh = 0;
            alarm[4] = 8;
        } else if (is_true(readyh)) {
            hurt(brolt);
        }
    }
    water_check(*this, *this);
}

void obj_shell::end_step() {
    if (engine::req(xspeed, 0)) {
        // At rest it faces right on frame 0; moving, it faces its slide direction and leaves a
        // trail.
        image_xscale = 1;
        image_index = 0;
    } else {
        image_xscale = engine::sign(xspeed);
        leave_trail();
    }
}

void obj_shell::solid_touch() {
    // Only a resting shell reacts to a solid, through user event 0.
    if (engine::req(xspeed, 0)) engine::event_user(0);
}

void obj_shell::outside_room() { engine::instance_destroy(); }

void obj_shell::define(engine::ObjectDef& d) {
    d.sprite = spr_shell_green;
    d.mask = spr_npcmask;
    d.depth = 0;
    using E = engine::EventType;
    engine::Handlers<obj_shell>(d)
        .on(E::Create, &obj_shell::create)
        .alarm(4, &obj_shell::alarm4)
        .on(E::Step, &obj_shell::step)
        .on(E::EndStep, &obj_shell::end_step)
        .collision(ids::obj_solid, &obj_shell::solid_touch)
        // A placed shell rests until it is touched.
        .on(E::RoomStart, &obj_shell::nothing)
        .on(E::OutsideRoom, &obj_shell::outside_room);
}

}  // namespace game
