// Walking, running, skidding, turning, ducking, rolling and the jump start and release:
// stages of playerstep_main.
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
using engine::rge;
using engine::rgt;
using engine::rle;
using engine::rlt;

// Turning applies to g.player 2, or when not forced to walk and either below the air state or
// holding something.
void playerstep_turn(obj_player& p) {
    const Globals& g = global();
    if (!(req(g.player, 2) ||
          (!is_true(p.havetowalk) && (rlt(p.state, kPlayerInAir) || is_true_logic(p.holding))))) {
        return;
    }
    const bool against = (req(p.direct, 1) && is_true(key_pressed(g.leftkey))) ||
                         (req(p.direct, -1) && is_true(key_pressed(g.rightkey)));
    if (against && req(p.isturn, 0)) {
        p.isturn = 1;
        // The turn alarm lasts 4 steps, or 6 when ducking, since isduck 1 gives (0.5 + 1) * 4.
        p.alarm[kPlayerAlarmTurn] = (p.isduck * 0.5 + 1) * 4;
    }
}

// The duck sound plays on both changes. Ducking rewinds the animation, and standing up sets
// ducktostand.
void playerstep_duck(obj_player& p, bool down) {
    if (down && !is_true(p.isduck)) {
        p.isduck = 1;
        sound_ps(snd_duck, 0);
        p.image_index = 0;
    }
    if (!down && is_true_logic(p.isduck)) {
        p.isduck = 0;
        sound_ps(snd_duck, 0);
        p.ducktostand = 1;
    }
}

void playerstep_duck_roll(obj_player& p) {
    if (is_true(p.havetowalk)) return;
    const Globals& g = global();
    // A roll needs isduck of at least 1, no roll already, empty hands and a run-key press on this
    // step. Anything else falls through to plain ducking from the down key.
    if (std::trunc(p.isduck) < 1 || is_true(p.isroll) || is_true(p.holding) ||
        !is_true(key_pressed(g.runkey))) {
        playerstep_duck(p, is_true(key_check(g.downkey)));
        return;
    }
    p.isroll = 1;
    p.charge = 0;
    sound_ps(snd_groundpound1, 0);
    p.alarm[kPlayerAlarmRoll] = 32;
    // tdirect fixes the roll's direction for playerstep_roll_motion. havetorun gives run top
    // speed, and landing keeps it while rolling.
    p.tdirect = p.direct;
    p.havetorun = 1;
    p.image_index = 0;
}

void playerstep_run_meter(obj_player& p) {
    if (rge(engine::abs(p.xspeed), kRunMeterSpeed)) {
        // In the air without running, a meter at or above the air cap is pulled back to the cap
        // before the gain is added. Full, and so isrun, cannot be reached there.
        if (!is_true(p.isrun) && req(p.state, kPlayerInAir) && rge(p.pmeter, kRunMeterAirCap)) {
            p.pmeter = kRunMeterAirCap;
        }
        if (rge(p.pmeter, kRunMeterFull)) {
            p.pmeter = kRunMeterFull;
            if (!is_true(p.isrun) && rlt(p.state, kPlayerInAir)) {
                p.isrun = 1;
                if (engine::Instance* s =
                        keep_id(p, engine::create(p.x - 8 - 8 * p.direct,
                                                  engine::bbox_bottom(p) - 8, ids::obj_smoke))) {
                    s->sprite_index = spr_bigsmoke;
                    s->image_speed = 0.25;
                    s->depth = -6;
                }
                sound_ps(snd_run, 0);
            }
        } else {
            p.pmeter += kRunMeterGain;
        }
    } else {
        p.isrun = 0;
        if (rgt(p.pmeter, 0.5)) {
            p.pmeter -= kRunMeterLoss;
        } else {
            p.pmeter = 0;
        }
    }
}

void playerstep_keys(obj_player& p) {
    if (is_true(p.invincible)) return;  // knocked back: no steering until landing
    const Globals& g = global();
    if (is_true(key_check(g.runkey)) || is_true_logic(p.havetorun) || is_true_logic(p.fervik) ||
        req(g.player, 3)) {
        // Top speed is chosen before the roll check, so rolling still updates xspeedmax.
        p.xspeedmax = is_true(p.isrun) ? kRunTopSpeed : kRunKeyTopSpeed;
    } else {
        p.xspeedmax = kWalkTopSpeed;
    }
    if (is_true(p.isroll)) return;

    const bool left = is_true(key_check(g.leftkey)), right = is_true(key_check(g.rightkey));
    // A truthy havetowalk blocks key steering. A forced walk then pushes in the facing direction
    // without any keys.
    const bool walk = is_true(p.havetowalk), forced = is_true_logic(p.havetowalk);
    const bool air = req(p.state, kPlayerInAir);
    // dir -1 for the left key, 1 for the right key: the two blocks mirror each other.
    auto press = [&p, air](double dir) {
        // Ducking in the air changes no speed, but the facing still follows the key. On the
        // ground, a duck crawls up to kCrawlSpeed, or brakes when the speed is already past
        // kCrawlStartLimit.
        if (is_true(p.isduck)) {
            if (rlt(p.state, kPlayerInAir)) {
                if (rlt(engine::abs(p.xspeed), kCrawlStartLimit)) {
                    if (rge(p.xspeed * dir, kCrawlSpeed)) {
                        p.xspeed = kCrawlSpeed * dir;
                    } else {
                        p.xspeed += kCrawlAccel * dir;
                    }
                } else {
                    p.xspeed -= kDuckBrake * dir;
                }
            }
        } else if (rlt(p.xspeed * dir, 0)) {
            p.xspeed += (air ? kAirTurnAccel : kTurnAccel) * dir;
        } else {
            p.xspeed += kWalkAccel * dir;
        }
        p.direct = dir;
    };
    if ((left && !right && !walk) || (forced && req(p.direct, -1))) {
        press(-1);
    } else if ((right && !left && !walk) || (forced && req(p.direct, 1))) {
        press(1);
    }
}

void playerstep_friction(obj_player& p) {
    const Globals& g = global();
    if (!rlt(p.state, kPlayerInAir) || is_true(p.isroll)) return;
    // Friction applies only when left and right agree, that is, both held or neither.
    if (is_true(key_check(g.leftkey)) != is_true(key_check(g.rightkey))) return;
    ground_friction(p);
}

void ground_friction(obj_player& p) {
    const double d = is_true(p.skidnow) ? kSkidFriction * p.dspeed : p.dspeed;
    if (rgt(p.xspeed, 0)) p.xspeed -= d;
    if (rlt(p.xspeed, 0)) p.xspeed += d;
    // Speeds within ±kFrictionStop·dspeed snap to 0, unless ground-pounding.
    if (rgt(p.xspeed, -kFrictionStop * p.dspeed) && rlt(p.xspeed, kFrictionStop * p.dspeed) &&
        !is_true(p.groundpound)) {
        p.xspeed = 0;
    }
}

void playerstep_jump_start(obj_player& p) {
    const Globals& g = global();
    // isjump is cleared by landing and by releasing the key, so holding jump cannot repeat a jump.
    if (!rlt(p.state, kPlayerInAir) || !req(p.isjump, 0)) return;
    if (!is_true(key_pressed(g.jumpkey)) && !is_true(key_pressed(g.spinjumpkey))) return;
    player_jump(p, 0);
    if (is_true(p.isroll)) {
        p.isroll = 0;
        p.isduck = 0;
    }
    sound_ps(rgt(p.charge, kChargeFull) ? snd_jumpsuper : snd_jump, 0);
    // A running jump skips the startedtojump window. Otherwise the window lasts 6 steps and blocks
    // the pole grab in zones.
    if (is_true(p.isrun)) {
        sound_ps(engine::choose(p.runjump1, p.runjump2), 0);
    } else {
        player_jump_voice(p);
        p.startedtojump = 1;
        p.alarm[kPlayerAlarmJumpStart] = 6;
    }
}

void playerstep_jump_release(obj_player& p) {
    const Globals& g = global();
    if (is_true(key_released(g.jumpkey)) || is_true(key_released(g.spinjumpkey))) p.isjump = 0;
}

void playerstep_roll_motion(obj_player& p) {
    if (!is_true(p.isroll)) return;
    const Probe probe(p);
    const engine::PixelBox box = probe.box();
    // A solid near either side ends the roll's motion for this step. Otherwise the speed is fixed
    // at tdirect * kRollSpeed.
    if (probe.wall_right(box, p.xspeed, 1, 1, ids::obj_solid) != nullptr ||
        probe.wall_left(box, p.xspeed, 1, 1, ids::obj_solid) != nullptr) {
        p.xspeed = 0;
    } else {
        p.xspeed = p.tdirect * kRollSpeed;
    }
}

}  // namespace game
