// The ground pound (started in the air, a spin for the main character, a straight fall,
// a heavy landing) and the wall slide with its wall jump: stages of playerstep_main.
#include <cmath>

#include "common/asset_ids.h"
#include "common/globals.h"
#include "common/sound.h"
#include "engine/api/audio.h"
#include "engine/api/collision.h"
#include "engine/api/input.h"
#include "engine/api/instances.h"
#include "engine/core/maths.h"
#include "physics/probe.h"
#include "player/player_scripts.h"

namespace game {

using engine::is_true;
using engine::req;
using engine::rge;
using engine::rgt;
using engine::rlt;

void playerstep_groundpound_start(obj_player& p) {
    const Globals& g = global();
    // Starts the pound only on a fresh press of down, and only when no spin, pound, carry, duck,
    // spin jump or invincibility flag is set and no bridge is met by the box.
    if (!is_true(key_pressed(g.downkey))) return;
    for (double blocks :
         {p.poundspin, p.groundpound, p.holding, p.isduck, p.spinjump, p.invincible}) {
        if (is_true(blocks)) return;
    }
    const Probe probe(p);
    const engine::PixelBox b = probe.box();
    if (probe.meets(b.left, b.bottom, b.right, b.top, ids::obj_bridge)) return;
    // Characters 2 and 3 skip the hanging spin, so their pound begins at kPoundDropStart; the rest
    // hang in poundspin until playerstep_groundpound_motion sees the spin frame.
    if (req(g.player, 2) || req(g.player, 3)) {
        // These characters have no spin: the fall starts at once.
        p.groundpound = 1;
        p.yspeed = kPoundDropStart;
    } else {
        p.poundspin = 1;
        sound_ps(snd_groundpound1, 0);
    }
    // tdirect keeps the facing the pound began with; playerstep_groundpound_motion copies it back
    // into direct each step, so turning is ignored until the pound ends.
    p.tdirect = p.direct;
    p.image_index = 1;
}

// Ends the fall: clears groundpound, marks newlygp and opens the roll alarm for kPoundJumpWindow
// steps, then puts smoke 8 px left of x and 8 px above the box bottom.
void playerstep_groundpound_land(obj_player& p) {
    sound_ps(snd_groundpound2, 0);
    p.groundpound = 0;
    p.newlygp = 1;
    p.alarm[kPlayerAlarmRoll] = kPoundJumpWindow;
    engine::instance_create(p.x - 8, engine::bbox_bottom(p) - 8, ids::obj_spinsmoke);
    if (vibration_allowed()) {
        engine::gamepad_set_vibration(0, 0.5, 0.5);
        // The key-restore alarm is only set here when vibration is allowed.
        p.alarm[kPlayerAlarmKeyRestore] = 16;
    }
}

// Returns true while the spin or the fall holds the player, after setting this step's speeds;
// returns false, touching nothing, when neither flag is set.
bool playerstep_groundpound_motion(obj_player& p) {
    if (is_true(p.poundspin)) {
        // Hangs in the air; the gravity the next move adds is cleared here again.
        p.xspeed = 0;
        p.yspeed = 0;
        p.direct = p.tdirect;
        // The spin ends when the rounded animation frame reaches kPoundSpinFrame, and the fall
        // then starts at kPoundFallStart.
        if (req(engine::round(p.image_index), kPoundSpinFrame)) {
            p.poundspin = 0;
            p.groundpound = 1;
            p.yspeed = kPoundFallStart;
        }
        return true;
    }
    if (is_true(p.groundpound)) {
        p.xspeed = 0;
        // With gravity off, the fall grows by a whole kPoundFallGain per step while below
        // yspeedmax, so the last step can pass yspeedmax by up to one gain.
        p.grav = 0;
        if (rlt(p.yspeed, p.yspeedmax)) p.yspeed += kPoundFallGain;
        p.direct = p.tdirect;
        return true;
    }
    return false;
}

namespace {

// A wall beside the body on the facing side that goes on above the head or below the
// feet, with the key toward it held.
bool wall_to_cling(obj_player& p) {
    const Globals& g = global();
    const Probe probe(p);
    const engine::PixelBox b = probe.box();
    // xspeed is added to every probe so that the wall is looked for where the box will be after
    // this step's horizontal move.
    const double xs = p.xspeed, y = p.y;
    auto solid = [&](double x1, double y1, double x2, double y2) {
        return probe.meets(x1, y1, x2, y2, ids::obj_solid);
    };
    if (rgt(p.direct, 0)) {
        return solid(b.right + xs, b.top + 4, b.right + 3 + xs, b.bottom - 12) &&
               (solid(b.right + 1 + xs, y - 20, b.right + 3 + xs, y - 16) ||
                solid(b.right + 1 + xs, y + 36, b.right + 3 + xs, y + 36)) &&
               is_true(key_check(g.rightkey));
    }
    if (rlt(p.direct, 0)) {
        return solid(b.left - 4 + xs, b.top + 4, b.left - 1 + xs, b.bottom - 12) &&
               (solid(b.left - 4 + xs, y - 20, b.left - 2 + xs, y - 16) ||
                solid(b.left - 4 + xs, y + 36, b.left - 2 + xs, y + 36)) &&
               is_true(key_check(g.leftkey));
    }
    return false;
}

// wjstep alternates the voice, jump10 then jump6, on successive wall jumps; the keys are locked
// for kKeyLockSteps.
void wall_jump(obj_player& p) {
    sound_ps(snd_walljump, 0);
    if (is_true(p.wjstep)) {
        sound_ps(p.jump6, 0);
        p.wjstep = 0;
    } else {
        sound_ps(p.jump10, 0);
        p.wjstep = 1;
    }
    p.startedtojump = 1;
    p.lock_keys();
    p.alarm[kPlayerAlarmJumpStart] = 6;
    p.alarm[kPlayerAlarmKeyRestore] = kKeyLockSteps;
    p.havetorun = 1;
    p.xspeedmax = kWallJumpSpeed;
    p.yspeed = kWallJumpRise;
    // The push is away from the wall: facing right (direct 1) gives xspeed -kWallJumpSpeed, then
    // direct turns to -1.
    p.xspeed = p.direct * -kWallJumpSpeed;
    p.direct = -p.direct;
}

}  // namespace

void playerstep_wall(obj_player& p) {
    // A slide needs the cling, the air state, no other move flag, and a speed that is not rising
    // (yspeed at or above 0).
    const bool slide = wall_to_cling(p) && req(p.spinjump, 0) && req(p.holding, 0) &&
                       req(p.isduck, 0) && req(p.poundspin, 0) && req(p.groundpound, 0) &&
                       req(p.state, kPlayerInAir) && rge(p.yspeed, 0);
    if (!slide) {
        p.iswalljumpslide = 0;
        if (engine::audio_is_playing(snd_wallslide)) engine::audio_stop_sound(snd_wallslide);
        return;
    }
    if (is_true(p.invincible)) {
        p.invincible = -1;
        p.alarm[kPlayerAlarmInvincible] = 64;
    }
    // Only the first step of a slide stops the fall dead; later steps keep their speed, capped at
    // kWallSlideLimit below.
    if (!is_true(p.iswalljumpslide)) p.yspeed = 0;
    {
        const Probe probe(p);
        const engine::PixelBox b = probe.box();
        const double xs = p.xspeed;
        // When the thin strip at the body's edge has no solid, the box is 1 px off the wall and is
        // moved 1 px toward it, keeping contact for the next step's test.
        if (rgt(p.direct, 0) && !probe.meets(b.right + xs, b.top + 4, b.right + 1 + xs,
                                             b.bottom - 12, ids::obj_solid)) {
            p.x += 1;
        } else if (rlt(p.direct, 0) && !probe.meets(b.left - 2 + xs, b.top + 4, b.left - 1 + xs,
                                                    b.bottom - 12, ids::obj_solid)) {
            p.x -= 1;
        }
    }
    p.grav = kWallSlideGravity;
    if (rgt(p.yspeed, kWallSlideLimit)) p.yspeed = kWallSlideLimit;
    const Globals& g = global();
    if (is_true(key_pressed(g.jumpkey)) || is_true(key_pressed(g.spinjumpkey))) wall_jump(p);
    // The slide sound is started only when not already playing, so it is not restarted each step.
    if (!engine::audio_is_playing(snd_wallslide)) sound_ps(snd_wallslide, 1);
    p.iswalljumpslide = 1;
}

}  // namespace game
