// The star-collected run: the ordinary ground movement without its controls. The player
// falls, lands, coasts to a stop and follows slopes; every landing plays the stage-clear
// fanfare. The down key still ducks; the roll and the ground pound only begin (sound and
// first pose) and are cleared again at the next step.
#include <cmath>

#include "common/asset_ids.h"
#include "common/globals.h"
#include "common/sound.h"
#include "engine/api/collision.h"
#include "engine/api/instances.h"
#include "engine/core/maths.h"
#include "physics/probe.h"
#include "player/player_scripts.h"

namespace game {

using engine::is_true;
using engine::req;
using engine::rge;
using engine::rgt;
using engine::rle;
using engine::rlt;

namespace {

constexpr double kStargetTopSpeed = 1.75;
constexpr double kSlopeLimit = 1.5, kSteepSlopeLimit = 1, kSteepSlopePush = 0.25;

void down_key(obj_player& p) {
    if (is_true(p.havetowalk)) return;
    const Globals& g = global();
    const bool down = is_true(key_check(g.downkey));
    if (down && !is_true(p.holding) && is_true(key_pressed(g.runkey))) {
        p.isroll = 1;
        p.charge = 0;
        sound_ps(snd_groundpound1, 0);
        p.alarm[kPlayerAlarmRoll] = 32;
        p.tdirect = p.direct;
        p.havetorun = 1;
        p.image_index = 0;
        return;
    }
    playerstep_duck(p, down);
}

void standing(obj_player& p) {
    p.isjump = 0, p.grav = 0, p.yspeed = 0, p.spinjump = 0;
    if (is_true(p.invincible)) {
        p.invincible = -1;
        p.alarm[kPlayerAlarmInvincible] = 64;
    }
    p.trilbojump = 0, p.havetorun = 0;
    player_snap_to_floor(p);
    if (req(p.state, kPlayerInAir)) {
        music_ps(snd_music_clear, 0);
        player_touchdown(p);
    }
    player_on_ground(p);
    down_key(p);
}

void airborne(obj_player& p) {
    player_air(p);
    const Globals& g = global();
    if (!is_true(key_pressed(g.downkey))) return;
    for (double blocks : {p.holding, p.isduck, p.spinjump, p.invincible}) {
        if (is_true(blocks)) return;
    }
    const Probe probe(p);
    const engine::PixelBox b = probe.box();
    if (probe.meets(b.left, b.bottom, b.right, b.top, ids::obj_bridge)) return;
    p.poundspin = 1;
    sound_ps(snd_groundpound1, 0);
    p.tdirect = p.direct;
    p.image_index = 1;
}

// Follows slopes down (the steeper pieces only, with or without a slope at the feet) and
// holds the speed on them, pushing down the steep ones.
void slopes(obj_player& p) {
    const Probe probe(p);
    const engine::PixelBox b = probe.box();
    if (probe.meets(b.left + 1, b.bottom - 1, b.right - 1, b.bottom + 1, ids::par_slope)) {
        player_on_ground(p);
    }
    static constexpr Downhill kDownhill[] = {{ids::obj_slope_l, ids::obj_slope_r, 0.5},
                                             {ids::obj_slope_sl, ids::obj_slope_sr, 1.25}};
    probe.walk_downhill(p.xspeed, p.yspeed, kDownhill);
    auto on = [&probe, &p](int obj) { return probe.place(p.x, p.y + 4, obj); };
    if (on(ids::obj_slope_l) && rlt(p.xspeed, -kSlopeLimit)) p.xspeed = -kSlopeLimit;
    if (on(ids::obj_slope_r) && rgt(p.xspeed, kSlopeLimit)) p.xspeed = kSlopeLimit;
    if (on(ids::obj_slope_sl)) {
        if (rlt(p.xspeed, -kSteepSlopeLimit)) p.xspeed = -kSteepSlopeLimit;
        if (rge(p.xspeed, -kSteepSlopePush)) p.xspeed += kSteepSlopePush;
    }
    if (on(ids::obj_slope_sr)) {
        if (rgt(p.xspeed, kSteepSlopeLimit)) p.xspeed = kSteepSlopeLimit;
        if (rle(p.xspeed, kSteepSlopePush)) p.xspeed -= kSteepSlopePush;
    }
}

}  // namespace

void playerstep_starget(obj_player& p) {
    // The run may begin on the ground, where no landing would play the fanfare while the
    // level music stays paused: the first step on the ground plays it.
    if (!p.starget_begun) {
        p.starget_begun = true;
        if (rlt(p.state, kPlayerInAir)) music_ps(snd_music_clear, 0);
    }
    p.yspeedmax = kFallLimit, p.isrun = 0, p.xspeedmax = kStargetTopSpeed;
    p.isroll = 0, p.groundpound = 0, p.poundspin = 0;
    p.dspeed = floor_friction(p, kFriction);
    if (player_lands(p)) {
        standing(p);
    } else {
        airborne(p);
    }
    slopes(p);
    if (rlt(p.state, kPlayerInAir)) ground_friction(p);  // whatever keys are held
    player_ceiling(p);
    player_wall_stop(p);
    player_push_out(p);
}

}  // namespace game
