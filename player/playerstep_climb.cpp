// Climbing: on a net the player moves four ways at a slow, damped speed inside the net;
// on a pole it clings to one side, climbs and slides, swings round and leaps off.
#include "common/asset_ids.h"
#include "common/globals.h"
#include "common/sound.h"
#include "engine/api/audio.h"
#include "engine/api/collision.h"
#include "engine/api/instances.h"
#include "engine/core/maths.h"
#include "physics/probe.h"
#include "player/player_scripts.h"

namespace game {

using engine::is_true;
using engine::req;
using engine::rgt;

namespace {

constexpr double kClimbAccel = 0.75;
constexpr double kClimbDamping = 0.375;
constexpr double kClimbTopSpeed = 1;
constexpr double kClimbJumpLimit = 1.65;  // a jump off rises at no more than twice this
constexpr double kPoleLeapSpeed = 3.75;
constexpr double kOffJumpSteps = 8;  // no grabbing again for this long
constexpr double kNetFlip = 0.15;
constexpr double kPoleStride = 0.125;
constexpr double kPoleStrideEnd = 1.5;
constexpr double kPoleOffset = 6;  // from the pole's middle to the player's

// What both climbing states clear every step.
void hold_still(obj_player& p) {
    p.isduck = 0, p.isrun = 0, p.isjump = 0, p.state = kPlayerStanding, p.dspeed = kClimbDamping;
    p.yspeedmax = kClimbTopSpeed, p.grav = 0, p.islide = 0, p.isswim = 0, p.spinjump = 0;
}

bool jump_pressed() {
    const Globals& g = global();
    return is_true(key_pressed(g.jumpkey)) || is_true(key_pressed(g.spinjumpkey));
}

// The common part of leaving a net or a pole by a jump.
void jump_off(obj_player& p) {
    p.yspeedmax = kClimbJumpLimit;
    p.startedtojump = 1;
    p.alarm[kPlayerAlarmJumpStart] = kOffJumpSteps;
    player_jump(p, 0);
}

// A floor under a climber (or inside its next move) stops it and lifts it a row.
void climb_floor(obj_player& p) {
    const Probe probe(p);
    const engine::PixelBox b = probe.box();
    if (probe.meets(b.left + 1, b.bottom + p.yspeed, b.right - 1, b.bottom, ids::obj_solidtop)) {
        p.yspeed = 0;
        p.y -= 1;
    }
}

// The climber's top row stays inside its zone and below any solid; `inset` columns are
// left out at each side.
void climb_top(obj_player& p, int inset, int zone) {
    const Probe probe(p);
    const engine::PixelBox b = probe.box();
    const double x1 = b.left + inset, y1 = b.top + p.yspeed, x2 = b.right - inset;
    if (probe.meets(x1, y1, x2, b.top, ids::obj_solid) || !probe.meets(x1, y1, x2, b.top, zone)) {
        p.yspeed = 0;
        p.y += 1;
    }
}

void stop_pole_sounds() {
    for (int s : {snd_wallslide, snd_poleclimb}) {
        if (engine::audio_is_playing(s)) engine::audio_stop_sound(s);
    }
}

}  // namespace

void playerstep_climb(obj_player& p) {
    hold_still(p);
    p.xspeedmax = kClimbTopSpeed;
    p.isclimb2 = 0;
    const Globals& g = global();
    const bool left = is_true(key_check(g.leftkey)), right = is_true(key_check(g.rightkey));
    const bool up = is_true(key_check(g.upkey)), down = is_true(key_check(g.downkey));
    if (left && !right) p.xspeed -= kClimbAccel;
    if (right && !left) p.xspeed += kClimbAccel;
    if (up && !down) p.yspeed -= kClimbAccel;
    if (down && !up) p.yspeed += kClimbAccel;
    damp(p.xspeed, p.dspeed);
    damp(p.yspeed, p.dspeed);

    // Moving on the net flips the facing back and forth.
    if (left || right || up || down) {
        p.xanim += kNetFlip;
        if (rgt(p.xanim, 1)) p.xanim = -1;
    }
    p.direct = rgt(p.xanim, 0) ? 1 : -1;

    const Probe probe(p);
    engine::PixelBox b = probe.box();
    auto off_net = [&](double x1, double x2) {
        return probe.meets(x1, b.top + 1, x2, b.bottom - 1, ids::obj_solid) ||
               !probe.meets(x1, b.top + 1, x2, b.bottom - 1, ids::obj_climb);
    };
    if (off_net(b.right + 1, b.right + 2 + p.xspeed)) {
        p.xspeed = 0;
        p.x -= 1;
    }
    b = probe.box();
    if (off_net(b.left - 1 + p.xspeed, b.left)) {
        p.xspeed = 0;
        p.x += 1;
    }
    climb_floor(p);
    climb_top(p, 1, ids::obj_climb);

    if (jump_pressed()) {
        p.isclimb = 0;
        jump_off(p);
        sound_ps(snd_jumpfence, 0);
        player_jump_voice(p);
    }

    if (rgt(engine::abs(p.xspeed), 0.5) || rgt(engine::abs(p.yspeed), 0.5)) {
        p.climb += 1;
        if (rgt(p.climb, 7)) {
            p.climb = 0;
            sound_ps(snd_climb, 0);
        }
    } else {
        p.climb = 0;
    }
}

void playerstep_climb2(obj_player& p) {
    hold_still(p);
    p.xspeedmax = 0, p.xspeed = 0, p.isclimb = 0;
    const Globals& g = global();

    // The left key puts the player on the pole's left side facing right, the right key on
    // its right side facing left; changing sides swings round the pole.
    const bool left_pressed = is_true(key_pressed(g.leftkey));
    const bool right_pressed = is_true(key_pressed(g.rightkey));
    if (left_pressed && !right_pressed) {
        if (req(p.direct, -1)) p.isturn = 1;
        p.alarm[kPlayerAlarmTurn] = 4;
        p.direct = 1;
    } else if (right_pressed && !left_pressed) {
        if (req(p.direct, 1)) p.isturn = 1;
        p.alarm[kPlayerAlarmTurn] = 4;
        p.direct = -1;
    }

    const bool up = is_true(key_check(g.upkey)), down = is_true(key_check(g.downkey));
    if (up && !down) {
        p.yspeed -= kClimbAccel;
        p.xanim += kPoleStride;
        if (rgt(p.xanim, kPoleStrideEnd)) p.xanim = 0;
    } else if (down && !up) {
        p.yspeed += kClimbAccel;
        p.xanim = 0;
    }
    damp(p.yspeed, p.dspeed);

    if (is_true(key_pressed(g.upkey))) sound_ps(snd_poleclimb, 1);
    if (is_true(key_released(g.upkey))) engine::audio_stop_sound(snd_poleclimb);
    if (is_true(key_pressed(g.downkey))) sound_ps(snd_wallslide, 1);
    if (is_true(key_released(g.downkey))) engine::audio_stop_sound(snd_wallslide);

    {
        const Probe probe(p);
        const engine::PixelBox b = probe.box();
        if (const engine::Instance* pole =
                probe.rect(b.left, (b.top + b.bottom) / 2.0, b.right, b.bottom, ids::obj_climb2)) {
            p.x = pole->x + 8 - (is_true(p.isturn) ? 0 : kPoleOffset * p.direct);
        } else {
            stop_pole_sounds();
            p.isclimb2 = 0;
        }
    }
    climb_floor(p);
    climb_top(p, 0, ids::obj_climb2);

    if (jump_pressed()) {
        p.isclimb2 = 0;
        p.xspeedmax = kPoleLeapSpeed;
        p.xspeed = -p.direct * p.xspeedmax;
        p.direct = -p.direct;
        jump_off(p);
        sound_ps(snd_walljump, 0);
        stop_pole_sounds();
        player_jump_voice(p);
    }
}

void stop_state_loops(bool on_pole, bool wall_sliding) {
    if (!on_pole && !wall_sliding && engine::audio_is_playing(snd_wallslide)) {
        engine::audio_stop_sound(snd_wallslide);
    }
    if (!on_pole && engine::audio_is_playing(snd_poleclimb))
        engine::audio_stop_sound(snd_poleclimb);
}

}  // namespace game
