// Ground and air movement: the fifteen stages of one ordinary movement step. The step has
// already moved the player by its speeds; this finds the floor, decides the speeds and
// flags for the next step and corrects the position where the terrain demands it.
#include <cmath>

#include "common/asset_ids.h"
#include "common/globals.h"
#include "common/sound.h"
#include "engine/collision/collision.h"
#include "engine/core/maths.h"
#include "engine/runner/api.h"
#include "physics/probe.h"
#include "player/player_scripts.h"

namespace game {

using engine::is_true;
using engine::req;
using engine::rgt;
using engine::rlt;

namespace {

engine::Instance* land_puff(obj_player& p, double x, double y) {
    engine::Instance* s = keep_id(p, engine::create(x, y, ids::obj_smoke));
    if (s != nullptr) s->sprite_index = spr_landsmoke;
    return s;
}

void landing(obj_player& p) {
    p.isjump = 0, p.grav = 0, p.yspeed = 0, p.spinjump = 0;
    if (is_true(p.invincible)) {
        p.invincible = -1;
        p.alarm[0] = 64;
    }
    p.trilbojump = 0;
    if (!is_true(p.isroll)) p.havetorun = 0;
    if (is_true(p.groundpound)) playerstep_groundpound_land(p);

    const Probe probe(p);
    if (const engine::Instance* floor = probe.floor(ids::obj_solidtop)) p.y = floor->y - kFloorToY;
    probe.rise_out_of_slopes();
    if (req(p.state, 2)) {
        p.image_index = 0;
        const double bottom = probe.box().bottom;
        land_puff(p, p.x - 20, bottom - 8);
        land_puff(p, p.x + 4, bottom - 8);
        sound_ps(p.stepland, 0);
    }
    p.state = req(p.xspeed, 0) ? 0 : 1;
    playerstep_duck_roll(p);
}

void airborne(obj_player& p) {
    p.state = 2;
    p.ducktostand = 0;
    const bool held_rise = engine::rle(p.yspeed, kHeldRiseSpeed) && std::trunc(p.isjump) > 0;
    p.grav = held_rise || std::trunc(p.spinjump) > 0 ? kFloatGravity : kFallGravity;
    if (std::trunc(p.backflip) > 0 && std::trunc(p.yspeed) > 0) p.backflip = 0;
    playerstep_groundpound_start(p);
}

void ground(obj_player& p) {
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
    if (on_ground && engine::rge(p.yspeed, 0) && !drop_through) {
        landing(p);
    } else {
        airborne(p);
    }
}

void slopes(obj_player& p) {
    const Probe probe(p);
    const engine::PixelBox box = probe.box();
    if (!probe.meets(box.left + 1, box.bottom - 1, box.right - 1, box.bottom + 1, ids::par_slope)) {
        return;
    }
    p.state = req(p.xspeed, 0) ? 0 : 1;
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

void ceiling(obj_player& p) {
    const Probe probe(p);
    if (rlt(p.yspeed, 0) && probe.ceiling(probe.box(), 1, ids::obj_solid) != nullptr) {
        p.yspeed = kCeilingBounce;
        sound_ps(snd_bump, 0);
    }
}

void wall_stop(obj_player& p) {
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
void push_out(obj_player& p) {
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

}  // namespace

void playerstep_main(obj_player& p) {
    p.yspeedmax = is_true(p.groundpound) ? kPoundFallLimit : kFallLimit;
    {
        const Probe probe(p);
        const engine::PixelBox box = probe.box();
        p.dspeed = probe.meets(box.left, box.bottom, box.right, box.bottom, ids::obj_slippery)
                       ? kIceFriction
                       : kFriction;
    }
    playerstep_turn(p);
    ground(p);
    slopes(p);
    playerstep_run_meter(p);
    playerstep_keys(p);
    playerstep_friction(p);
    playerstep_jump_start(p);
    playerstep_jump_release(p);
    ceiling(p);
    playerstep_wall(p);
    wall_stop(p);
    if (!playerstep_groundpound_motion(p)) playerstep_roll_motion(p);
    push_out(p);
}

}  // namespace game
