// Ground and air movement: the fifteen stages of one ordinary movement step. The step has
// already moved the player by its speeds; this finds the floor, decides the speeds and
// flags for the next step and corrects the position where the terrain demands it.
#include <cmath>

#include "common/asset_ids.h"
#include "common/globals.h"
#include "common/sound.h"
#include "engine/api/collision.h"
#include "engine/api/instances.h"
#include "engine/api/random.h"
#include "engine/core/maths.h"
#include "physics/probe.h"
#include "player/player_scripts.h"

namespace game {

using engine::is_true;
using engine::is_true_logic;
using engine::req;
using engine::rgt;
using engine::rlt;

bool player_lands(obj_player& p) {
    const Probe probe(p);
    const engine::PixelBox box = probe.box();
    const bool on_ground =
        probe.meets(box.left + 1.25, box.bottom, box.right - 1.25, box.bottom + 1,
                    ids::obj_solidtop) ||
        probe.meets(box.left + 1, box.bottom - 1, box.right - 1, box.bottom, ids::par_slope);
    const Globals& g = global();
    const bool drop_through =
        on_ground && probe.meets(box.left, box.bottom, box.right, box.top, ids::obj_bridge) &&
        is_true(key_check(g.downkey)) && is_true(key_check(g.jumpkey));
    return on_ground && engine::rge(p.yspeed, 0) && !drop_through;
}

double floor_friction(obj_player& p, double plain) {
    const Probe probe(p);
    const engine::PixelBox b = probe.box();
    return probe.meets(b.left, b.bottom, b.right, b.bottom, ids::obj_slippery) ? kIceFriction
                                                                               : plain;
}

void player_snap_to_floor(obj_player& p) {
    const Probe probe(p);
    if (const engine::Instance* floor = probe.floor(ids::obj_solidtop)) p.y = floor->y - kFloorToY;
    probe.rise_out_of_slopes();
}

void player_touchdown(obj_player& p) {
    p.image_index = 0;
    const double bottom = engine::bbox_bottom(p);
    for (double dx : {-20.0, 4.0}) {
        if (engine::Instance* s =
                keep_id(p, engine::create(p.x + dx, bottom - 8, ids::obj_smoke))) {
            s->sprite_index = spr_landsmoke;
        }
    }
    sound_ps(p.stepland, 0);
}

void player_air(obj_player& p) {
    p.state = kPlayerInAir;
    p.ducktostand = 0;
    const bool held_rise = engine::rle(p.yspeed, kHeldRiseSpeed) && is_true_logic(p.isjump);
    p.grav = held_rise || is_true_logic(p.spinjump) ? kFloatGravity : kFallGravity;
    if (is_true_logic(p.backflip) && is_true_logic(p.yspeed)) p.backflip = 0;
}

void player_on_ground(obj_player& p) {
    p.state = req(p.xspeed, 0) ? kPlayerStanding : kPlayerMoving;
}

void player_ceiling(obj_player& p) {
    const Probe probe(p);
    if (rlt(p.yspeed, 0) && probe.ceiling(probe.box(), 1, ids::obj_solid) != nullptr) {
        p.yspeed = kCeilingBounce;
        sound_ps(snd_bump, 0);
    }
}

void player_wall_stop(obj_player& p) {
    const Probe probe(p);
    const engine::PixelBox box = probe.box();
    const double xs = p.xspeed;
    const bool hit = (rgt(xs, 0) && probe.meets(box.right + xs, box.top + 4, box.right + 1,
                                                box.bottom - 3, ids::obj_solid)) ||
                     (rlt(xs, 0) && probe.meets(box.left - 2, box.top + 4, box.left - 1 + xs,
                                                box.bottom - 3, ids::obj_solid));
    if (!hit) return;
    p.xspeed = 0;
    if (is_true(p.havetowalk)) {
        p.havetowalk = 0;
        p.havetorun = 0;
        speedpads_off();
    }
}

// Backs out of a solid pressed into the lower three quarters of the box. The bottom three
// rows are left out, as the wall probes leave them out: sticking to a slope that starts
// where a floor of the same height ends puts a fractional y there, and the rounded box then
// reaches a row or three into that floor; pushing back there would keep the player from
// ever walking down such a slope.
// The push goes away from the solid's middle, the side the player came from: ducking or
// turning with the back to a wall widens the box into it, and a push against the facing
// would then go through the wall. Only when the middles are level does the facing decide.
void player_push_out(obj_player& p) {
    const Probe probe(p);
    const engine::PixelBox box = probe.box();
    const engine::Instance* s = probe.rect(box.left, box.top + (box.bottom - box.top) / 4.0,
                                           box.right, box.bottom - 3, ids::obj_solid);
    if (s == nullptr) return;
    const double offset = (engine::bbox_left(*s) + engine::bbox_right(*s)) - (box.left + box.right);
    if (offset > 0) {
        p.x -= 2;
    } else if (offset < 0) {
        p.x += 2;
    } else {
        p.x += is_true(p.direct) ? -2 : 2;
    }
}

void player_box_walls(obj_player& p) {
    const Probe probe(p);
    const engine::PixelBox b = probe.box();
    if (rgt(p.xspeed, 0) &&
        probe.meets(b.right + 1, b.top + 1, b.right + 2 + p.xspeed, b.bottom - 1, ids::obj_solid)) {
        p.xspeed = 0;
    }
    if (rlt(p.xspeed, 0) &&
        probe.meets(b.left - 1 + p.xspeed, b.top + 1, b.left, b.bottom - 1, ids::obj_solid)) {
        p.xspeed = 0;
    }
}

void player_box_ceiling(obj_player& p) {
    const Probe probe(p);
    if (rlt(p.yspeed, 0) && probe.ceiling(probe.box(), 0, ids::obj_solid) != nullptr) {
        p.yspeed = kCeilingBounce;
        sound_ps(snd_bump, 0);
    }
}

void player_jump_voice(obj_player& p) {
    sound_ps(engine::choose(p.jump1, p.jump2, p.jump3, p.jump4, p.jump5, p.jump6, p.jump7, p.jump8,
                            p.jump9, p.jump10, p.jump11, p.jump12),
             0);
}

void damp(double& speed, double d) {
    if (rgt(speed, 0)) speed -= d;
    if (rlt(speed, 0)) speed += d;
    if (rgt(speed, -d) && rlt(speed, d)) speed = 0;
}

namespace {

void landing(obj_player& p) {
    p.isjump = 0, p.grav = 0, p.yspeed = 0, p.spinjump = 0;
    if (is_true(p.invincible)) {
        p.invincible = -1;
        p.alarm[kPlayerAlarmInvincible] = 64;
    }
    p.trilbojump = 0;
    if (!is_true(p.isroll)) p.havetorun = 0;
    if (is_true(p.groundpound)) playerstep_groundpound_land(p);
    player_snap_to_floor(p);
    if (req(p.state, kPlayerInAir)) player_touchdown(p);
    player_on_ground(p);
    playerstep_duck_roll(p);
}

void airborne(obj_player& p) {
    player_air(p);
    playerstep_groundpound_start(p);
}

void slopes(obj_player& p) {
    const Probe probe(p);
    const engine::PixelBox box = probe.box();
    if (!probe.meets(box.left + 1, box.bottom - 1, box.right - 1, box.bottom + 1, ids::par_slope)) {
        return;
    }
    player_on_ground(p);
    static constexpr Downhill kDownhill[] = {{ids::obj_slope_ll, ids::obj_slope_lr, 0.25},
                                             {ids::obj_slope_l, ids::obj_slope_r, 0.5},
                                             {ids::obj_slope_sl, ids::obj_slope_sr, 1.25}};
    probe.walk_downhill(p.xspeed, p.yspeed, kDownhill);
    auto on = [&probe, &p](int obj) { return probe.place(p.x, p.y + 4, obj); };
    if (!is_true(p.isrun)) {
        if (rlt(p.xspeed, -kSlopeTopSpeed) && on(ids::obj_slope_l)) p.xspeed = -kSlopeTopSpeed;
        if (rgt(p.xspeed, kSlopeTopSpeed) && on(ids::obj_slope_r)) p.xspeed = kSlopeTopSpeed;
        if (rlt(p.xspeed, -kSteepSlopeTopSpeed) && on(ids::obj_slope_sl)) {
            p.xspeed = -kSteepSlopeTopSpeed;
        }
        if (rgt(p.xspeed, kSteepSlopeTopSpeed) && on(ids::obj_slope_sr)) {
            p.xspeed = kSteepSlopeTopSpeed;
        }
    }
}

}  // namespace

void playerstep_main(obj_player& p) {
    p.yspeedmax = is_true(p.groundpound) ? kPoundFallLimit : kFallLimit;
    p.dspeed = floor_friction(p, kFriction);
    playerstep_turn(p);
    if (player_lands(p)) {
        landing(p);
    } else {
        airborne(p);
    }
    slopes(p);
    playerstep_run_meter(p);
    playerstep_keys(p);
    playerstep_friction(p);
    playerstep_jump_start(p);
    playerstep_jump_release(p);
    player_ceiling(p);
    playerstep_wall(p);
    player_wall_stop(p);
    if (!playerstep_groundpound_motion(p)) playerstep_roll_motion(p);
    player_push_out(p);
}

}  // namespace game
