// The hurt event and the player's twelve timers.
#include <cmath>

#include "common/asset_ids.h"
#include "common/globals.h"
#include "common/neighbours.h"
#include "common/sound.h"
#include "core/obj_persistent.h"
#include "engine/api/collision.h"
#include "engine/api/input.h"
#include "engine/api/instances.h"
#include "engine/api/random.h"
#include "engine/core/maths.h"
#include "engine/gfx/colour.h"
#include "player/obj_startrail.h"
#include "player/player_scripts.h"

namespace game {

using engine::is_true;
using engine::is_true_logic;
using engine::req;

// With no pipe there is no carrying. Otherwise the pipe's broltcome flag decides.
bool pipe_carries_players() {
    if (!engine::instance_exists(ids::obj_pipe)) return false;
    return is_true_logic(engine::get(ids::obj_pipe, &PipeEntry::broltcome));
}

bool vibration_allowed() {
    const auto* ctl = engine::first<obj_persistent>();
    // A missing controller means no vibration, as does either flag being off.
    return ctl != nullptr && is_true_logic(ctl->gamepadon) && is_true_logic(ctl->vibration);
}

void obj_player::hurt() {
    // trunc(invincible) < 1 lets 0.9 through, but -1 also truncates below 1, so the explicit -1
    // test is needed to block hits while it holds. A ground pound (exactly 1) or a pipe carrying
    // the players also blocks the hit.
    if (!(std::trunc(invincible) < 1 && !req(invincible, -1) && !req(groundpound, 1) &&
          !pipe_carries_players())) {
        return;
    }
    // Powerup 3 loses nothing. The hit becomes user event 0 on the other instance, or nothing when
    // there is none.
    if (req(powerup, 3)) {
        // The metal form turns the hit back on the attacker.
        if (engine::Instance* attacker = engine::other_instance()) {
            engine::with_instance(*attacker, [](engine::Instance&) { engine::event_user(0); });
        }
        return;
    }
    if (vibration_allowed()) {
        engine::gamepad_set_vibration(0, 0.5, 0.5);
        // The key-restore timer runs alarm7, which stops the vibration 12 steps later.
        alarm[kPlayerAlarmKeyRestore] = 12;
    }
    // A held power-up is lost with the power-down sound. Without one, the ouch sound plays. Health
    // drops in both cases.
    if (is_true(powerup)) {
        powerup = 0;
        sound_ps(snd_powerdown, 0);
    } else {
        sound_ps(snd_ouch, 0);
    }
    // healt can reach 0 here. playerstep_general kills the player once healt is 0 or less.
    healt -= 1;
    yspeed = kHurtLift;
    xspeed = direct * kHurtKnockback;
    // invincible = 1 blocks further hurts until alarm0 clears it when the invincibility timer runs
    // out after 96 steps. It also halves the sprite's alpha.
    invincible = 1;
    poundspin = 0;
    groundpound = 0;
    alarm[kPlayerAlarmInvincible] = 96;
    // A random voice plays on top of the power-down or ouch sound.
    sound_ps(engine::choose(ouch1, ouch2), 0);
}

// Zero lets hurt() act again.
void obj_player::alarm0() { invincible = 0; }

// The afterimage copies the current frame and scale with the given alpha. Its id goes to ID. The
// result is null when nothing was created.
obj_startrail* obj_player::make_afterimage(double alpha) {
    obj_startrail* t = keep_id(*this, engine::create<obj_startrail>(x, y));
    if (t == nullptr) return nullptr;
    t->sprite_index = sprite_index;
    t->image_index = image_index;
    t->image_xscale = image_xscale;
    t->image_yscale = image_yscale;
    t->image_alpha = alpha;
    return t;
}

// An afterimage at a quarter of the current alpha is made every 6 steps, but only while running,
// rolling or pounding.
void obj_player::alarm1() {
    if (is_true_logic(isrun) || is_true_logic(isroll) || is_true_logic(groundpound)) {
        if (obj_startrail* t = make_afterimage(image_alpha * 0.25)) {
            const int who = static_cast<int>(std::trunc(global().player));
            // Characters 2 and 0 tint the afterimage one eighth toward their trail colour.
            // Character 3 stays untinted, although draw() gives it a trail colour.
            if (who == 2) t->image_blend = engine::merge_colour(t->image_blend, 4235519, 0.125);
            if (who == 0) t->image_blend = engine::merge_colour(t->image_blend, 255, 0.125);
            t->notsmooth = 1;
        }
    }
    // The timer is re-armed whether or not an afterimage was made, so it keeps cycling.
    alarm[kPlayerAlarmAfterimage] = 6;
}

void obj_player::alarm2() {
    // In a pipe, swimming or on ice, the footstep timer just polls every step, with no puff or
    // sound.
    if (pipe_carries_players() || is_true_logic(isswim) || req(dspeed, kIceFriction)) {
        alarm[kPlayerAlarmFootsteps] = 1;
        return;
    }
    // Each puff's id also lands in ID through keep_id.
    auto skid_puff = [this](double px, double py) {
        engine::Instance* s = keep_id(*this, engine::create(px, py, ids::obj_smoke));
        if (s != nullptr) {
            s->sprite_index = spr_skidsmoke;
            s->image_speed = 0.25;
        }
        return s;
    };
    if (is_true(iswalljumpslide)) {
        alarm[kPlayerAlarmFootsteps] = 4;
        // Wall slide: a puff at the top of the box, 6 pixels ahead, every 4 steps.
        skid_puff(x + direct * 6, engine::bbox_top(*this));
        return;
    }
    if (is_true(isclimb2)) {
        // While turning, the puff sits 2 pixels ahead instead of 4.
        const double o = is_true(isturn) ? direct * 2 : direct * 4;
        if (engine::rgt(yspeed, 0)) {
            alarm[kPlayerAlarmFootsteps] = 4;
            skid_puff(x + o, engine::bbox_top(*this));
        } else if (engine::rlt(yspeed, 0)) {
            alarm[kPlayerAlarmFootsteps] = 8;
            skid_puff(x + o, engine::bbox_bottom(*this));
        }
        return;
    }
    if (req(state, kPlayerMoving)) {
        const double speed = engine::abs(xspeed);
        if (is_true(isduck)) {
            alarm[kPlayerAlarmFootsteps] = 16;
        } else if (is_true(isslide)) {
            alarm[kPlayerAlarmFootsteps] = 8;
        } else if (is_true(isrun)) {
            // The interval shrinks with speed. A walk at speed 1 gives (4 - 1) * 4 = 12 steps, and
            // a run at speed 4 gives (4.75 - 4) * 4 = 3. Above those speeds the value goes
            // negative, and end_step resets it to 1.
            alarm[kPlayerAlarmFootsteps] = (4.75 - speed) * 4;
        } else {
            alarm[kPlayerAlarmFootsteps] = (4 - speed) * 4;
        }
        // Steps sound only when moving the way the player faces in a plain walk or run. The `step`
        // flag alternates the two sounds.
        if (req(engine::sign(xspeed), direct) && !is_true(isswim) && !is_true(isclimb) &&
            !is_true(isslide) && !is_true(isduck) && !is_true(isroll)) {
            if (is_true(step)) {
                sound_ps(step2, 0);
                step = 0;
            } else {
                sound_ps(step1, 0);
                step = 1;
            }
        }
        // One puff normally. With skidnow 1, trunc(1 * 3 + 1) = 4 puffs, each rising faster and
        // drifting forward at random.
        const int puffs = static_cast<int>(std::trunc(skidnow * 3 + 1));
        for (int i = 0; i < puffs; ++i) {
            engine::Instance* s = skid_puff(x - 4 * direct, engine::bbox_bottom(*this));
            if (s != nullptr) {
                // Rise without skid: -0.125 walking, -0.1875 running (isrun * 0.5 + 1 = 1.5).
                s->vspeed = (isrun * 0.5 + 1) * -0.125 - engine::random(skidnow * 0.75);
                s->hspeed = engine::random(skidnow * direct);
            }
        }
        return;
    }
    // In any other state the timer polls again next step.
    alarm[kPlayerAlarmFootsteps] = 1;
}

void obj_player::alarm3() { startedtojump = 0; }

void obj_player::alarm4() {
    kick = 0;
    shot = 0;
}

void obj_player::alarm5() {
    isturn = 0;
    // A player still ducking returns to the duck's last frame, 2, after the turn pose.
    if (is_true(isduck)) image_index = 2;
}

void obj_player::alarm6() {
    // When the glow ends, invincible becomes -1: half alpha and no hurts until alarm0 sets it to 0
    // after 120 steps.
    fervik = 0;
    invincible = -1;
    alarm[kPlayerAlarmInvincible] = 120;
}

void obj_player::alarm7() {
    const auto* ctl = engine::first<obj_persistent>();
    // The vibration stops whenever the gamepad is on, whatever the vibration setting. Keys are
    // restored only while jumpkey holds the lock value 1000.
    if (ctl != nullptr && is_true(ctl->gamepadon)) engine::gamepad_set_vibration(0, 0, 0);
    if (req(global().jumpkey, 1000)) restore_keys();
}

void obj_player::alarm8() {
    // The timer re-arms itself at 64 to 96 steps each time. A bubble appears only while swimming.
    alarm[kPlayerAlarmBubbles] = 64 + engine::random(32);
    if (is_true(isswim)) engine::instance_create(x, engine::bbox_top(*this) + 2, ids::obj_bubble);
}

void obj_player::alarm9() {
    alarm[kPlayerAlarmSparkles] = 4;
    // Every 4 steps above full charge, two charge effects appear in a box 32 wide from 8 to 40
    // below y.
    if (engine::rgt(charge, kChargeFull)) {
        for (int i = 0; i < 2; ++i) {
            const double dy = engine::random_range(8, 40);
            const double dx = engine::random_range(-16, 16);
            engine::instance_create(x + dx, y + dy, ids::obj_chargeeff);
        }
    }
    // The toggle runs on every firing, charged or not.
    flash = is_true(flash) ? 0 : 1;
}

void obj_player::alarm10() {
    // Starting from fmeter 0 and puflash 0, eight firings count fmeter to 8 while puflash goes 2,
    // 1, 2, … 1. The ninth firing clears both and does not re-arm, ending the flashing.
    if (req(fmeter, 8)) {
        puflash = 0;
        fmeter = 0;
        return;
    }
    fmeter += 1;
    alarm[kPlayerAlarmPowerupFlash] = 4;
    puflash = req(puflash, 2) ? 1 : 2;
}

void obj_player::alarm11() {
    // The end of a roll also clears havetorun and newlygp.
    isroll = 0;
    havetorun = 0;
    newlygp = 0;
}

}  // namespace game
