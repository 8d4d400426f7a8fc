// The main character's sprite selection: sprite, animation speed, frame and collision mask
// from the movement state. Later stages overwrite what earlier ones set.
#include <cmath>

#include "common/asset_ids.h"
#include "common/globals.h"
#include "common/sound.h"
#include "engine/api/audio.h"
#include "engine/api/collision.h"
#include "engine/api/input.h"
#include "engine/api/instances.h"
#include "engine/core/maths.h"
#include "player/player_scripts.h"

namespace game {

using engine::is_true;
using engine::is_true_logic;
using engine::req;
using engine::rge;
using engine::rgt;
using engine::rle;
using engine::rlt;

namespace {

constexpr int kUpArrow = 38;  // the look-up pose reads the arrow itself, not the binding
// At a third of a frame per step, frames 0 to 2 take six steps, forward when ducking and backward
// when standing up.
constexpr double kDuckSpeed = 0.333333;

// A single frame of a pose sheet.
void sheet_pose(obj_player& p, int sheet, double frame) {
    p.sprite_index = sheet;
    // The speed is zeroed so the chosen frame stays put.
    p.image_speed = 0;
    p.image_index = frame;
}

void pose(obj_player& p, double frame) { sheet_pose(p, spr_player_misc, frame); }

// Only these two slope kinds, 4 pixels below the feet, count as steep. Skid pose, skid test and
// skid sound are all skipped on them.
bool on_steep_slope(obj_player& p) {
    return engine::place_meeting(p.x, p.y + 4, ids::obj_slope_sl) ||
           engine::place_meeting(p.x, p.y + 4, ids::obj_slope_sr);
}

void skid_sound(obj_player& p) {
    // Only on floors whose dspeed is exactly 0.125. skidnow follows frame 8 (the skid pose): it
    // turns on and starts the looped sound when that frame is shown, and it stops the sound once
    // the frame leaves 8. alarm2 reads skidnow for its extra puffs.
    if (!req(p.dspeed, 0.125) || on_steep_slope(p)) return;
    if (req(p.image_index, 8) && !is_true(p.skidnow)) {
        p.skidnow = 1;
        sound_ps(snd_skid, 1);
    }
    if (!req(p.image_index, 8) && is_true_logic(p.skidnow)) {
        p.skidnow = 0;
        engine::audio_stop_sound(snd_skid);
    }
}

// The duck animation: plays forward to its last frame (at once in the air).
void duck_frames(obj_player& p, int sprite) {
    p.sprite_index = sprite;
    // In the air the duck jumps straight to frame 2.
    if (rge(p.image_index, 2) || req(p.state, kPlayerInAir)) {
        p.image_speed = 0;
        p.image_index = 2;
    } else {
        p.image_speed = kDuckSpeed;
    }
}

// Standing up: the duck animation backwards until its first frame (`done` or below).
void stand_up(obj_player& p, int sprite, double done = 0.0001) {
    if (!is_true(p.ducktostand)) return;
    p.sprite_index = sprite;
    // With the default 0.0001, six steps of -0.333333 from 2 leave 0.000002 and end the stand-up.
    // A limit of 0 needs one more step.
    if (rle(p.image_index, done)) {
        p.ducktostand = 0;
    } else {
        p.image_speed = -kDuckSpeed;
    }
}

// The slide pose: lying flat, or on a slope leaning to the held key.
double slide_frame(obj_player& p) {
    const double l = engine::bbox_left(p), r = engine::bbox_right(p);
    const double b = engine::bbox_bottom(p);
    // The test strip reaches 2 pixels past each side and from 1 row above the bottom edge to 2
    // rows below it. Any slope there counts, and the left key wins over the right.
    if (engine::collision_rectangle(l - 2, b - 1, r + 2, b + 2, ids::par_slope, true, true) ==
        engine::noone) {
        return 7;
    }
    const Globals& g = global();
    if (is_true(key_check(g.leftkey))) return 19;
    if (is_true(key_check(g.rightkey))) return 20;
    return 7;
}

bool skidding(obj_player& p) {
    // For example, with dspeed 0.125 and direct 1, an xspeed of -0.2 skids but -0.1 does not.
    return req(p.dspeed, 0.125) && !on_steep_slope(p) &&
           ((req(p.direct, 1) && rlt(p.xspeed, -p.dspeed)) ||
            (req(p.direct, -1) && rgt(p.xspeed, p.dspeed)));
}

double walk_rate(const obj_player& p) {
    // For example, xspeed 2 on an ordinary floor gives 2 * 0.0625 + 0.25 = 0.375.
    return engine::abs(p.xspeed) * 0.0625 + (req(p.dspeed, 0.125) ? 0.125 : 0.25);
}

// The spinning mask while rolled up or flipping in the air (not on a wall).
void body_mask(obj_player& p) {
    const bool spinning = (is_true_logic(p.trilbojump) || is_true_logic(p.backflip)) &&
                          rge(p.state, kPlayerInAir) && !is_true(p.iswalljumpslide);
    p.mask_index = spinning ? spr_playermask_starspin : spr_playermask_big;
}

// The stages after the pose by state, shared by the main character and character 3 (whose
// sheet has no kick pose and whose stand-up ends at frame 0): roll, kick and climbing
// poses, the skid sound, and the mask with the duck animation.
void specials_and_mask(obj_player& p, int sheet, bool kick, double stand_done) {
    // These poses override the one chosen by state. Climb2 frames run from 23 upward by xanim.
    if (is_true(p.isroll)) {
        p.sprite_index = spr_player_roll;
        p.image_speed = 0.5;
    } else if (kick && is_true(p.kick)) {
        sheet_pose(p, sheet, 9);
    } else if (is_true(p.isclimb2)) {
        sheet_pose(p, sheet, 23 + p.xanim);
    } else if (req(p.isclimb, 1)) {
        sheet_pose(p, sheet, 10);
    }

    skid_sound(p);

    // The duck and stand-up animations run last, so they can still replace the sprite chosen above
    // with the duck sheet.
    if (is_true(p.isroll)) {
        p.mask_index = spr_playermask_small;
    } else if (is_true(p.isduck)) {
        p.mask_index = spr_playermask_small;
        duck_frames(p, spr_player_duck);
    } else {
        body_mask(p);
        stand_up(p, spr_player_duck, stand_done);
    }
}

// Carrying never calls specials_and_mask. No roll, kick or climb pose applies, and the mask is the
// big one unless ducking.
void carrying(obj_player& p, double rate) {
    if (req(p.state, kPlayerStanding)) {
        p.image_speed = 0;
        if (is_true(engine::keyboard_check(kUpArrow))) {
            pose(p, 4);
        } else {
            p.sprite_index = spr_player_standhold;
            p.image_speed = 0.125;
        }
    } else if (req(p.state, kPlayerMoving)) {
        p.sprite_index = spr_player_hold;
        p.image_speed = rate;
    } else if (req(p.state, kPlayerInAir) && is_true(p.isswim)) {
        p.sprite_index = spr_player_swimhold;
        if (rlt(p.yspeed, 0)) {
            p.image_speed = 0.125;
        } else {
            p.image_speed = 0;
            p.image_index = 0;
        }
    } else if (req(p.state, kPlayerInAir)) {
        // Frame 6 marks the jump start, but any yspeed other than exactly ±0.5 overwrites it. At
        // yspeed -2, frame 12 wins.
        p.sprite_index = spr_player_misc;
        p.image_speed = 0;
        if (is_true(p.startedtojump)) p.image_index = 6;
        if (rgt(p.yspeed, 0.5)) p.image_index = 11;
        if (rgt(p.yspeed, -0.5) && rlt(p.yspeed, 0.5)) p.image_index = 13;
        if (rlt(p.yspeed, -0.5)) p.image_index = 12;
    }
    skid_sound(p);
    if (is_true(p.isduck)) {
        p.mask_index = spr_playermask_small;
        duck_frames(p, spr_player_duckhold);
    } else {
        p.mask_index = spr_playermask_big;
        stand_up(p, spr_player_duckhold);
    }
    // The turn pose overrides everything else, including the duck frames.
    if (is_true(p.isturn)) pose(p, is_true(p.isduck) ? 21 : 14);
}

void standing(obj_player& p) {
    if (is_true(p.starget)) {
        p.sprite_index = spr_player_starget;
        // The star-get animation plays once and then holds from frame 16 on.
        p.image_speed = rge(p.image_index, 16) ? 0 : 0.1875;
        return;
    }
    p.image_speed = 0;
    if (is_true(p.isslide)) {
        pose(p, slide_frame(p));
    } else if (is_true(p.shot)) {
        pose(p, 18);
    } else if (!is_true(engine::keyboard_check(kUpArrow)) || is_true(p.ducktostand) ||
               is_true(p.isduck)) {
        p.sprite_index = spr_player_stand;
        p.image_speed = 0.125;
    } else {
        pose(p, 3);
    }
}

void moving(obj_player& p, double rate) {
    if (skidding(p)) {
        pose(p, 8);
    } else {
        p.sprite_index = is_true(p.isrun) ? spr_player_run : spr_player_walk;
        p.image_speed = rate;
    }
}

// Pound spin comes first, then ground pound on frame 0, then swimming. The jump poses come only
// after these, and a slide overrides them all at the end.
void in_air(obj_player& p) {
    if (is_true(p.poundspin)) {
        p.sprite_index = spr_player_poundspin;
        p.image_speed = 0.875;
        return;
    }
    if (is_true(p.groundpound)) {
        p.sprite_index = spr_player_poundspin;
        p.image_speed = 0;
        p.image_index = 0;
        return;
    }
    if (is_true(p.isswim)) {
        p.sprite_index = spr_player_swim;
        if (rlt(p.yspeed, 0)) {
            p.image_speed = 0.125;
        } else {
            p.image_speed = 0;
            p.image_index = 0;
        }
        return;
    }
    if (is_true(p.spinjump)) {
        p.sprite_index = spr_player_spinjump;
        p.image_speed = 0.5;
    } else if (is_true(p.trilbojump)) {
        if (is_true(p.iswalljumpslide)) {
            pose(p, 16);
        } else {
            p.sprite_index = spr_player_starspin;
            p.image_speed = 0.5;
        }
    } else if (!is_true(p.backflip)) {
        p.sprite_index = spr_player_misc;
        p.image_speed = 0;
        if (is_true(p.startedtojump)) {
            p.image_index = 5;
        } else if (is_true(p.iswalljumpslide)) {
            p.image_index = 16;
        } else if (is_true(p.isrun)) {
            p.image_index = 2;
        } else {
            // At exactly +-0.5 the frame stays as it was.
            if (rgt(p.yspeed, 0.5)) p.image_index = 1;
            if (rgt(p.yspeed, -0.5) && rlt(p.yspeed, 0.5)) p.image_index = 15;
            if (rlt(p.yspeed, -0.5)) p.image_index = 0;
        }
    } else if (is_true(p.iswalljumpslide)) {
        pose(p, 16);
    } else {
        p.sprite_index = spr_player_starspin;
        p.image_speed = -0.5;
    }
    if (is_true(p.isslide)) pose(p, 7);
}

}  // namespace

void scr_brolt_big(obj_player& p) {
    const double rate = walk_rate(p);
    // Carrying skips every other pose, including the turn and hurt overrides below.
    if (is_true(p.holding)) {
        carrying(p, rate);
        return;
    }
    if (req(p.state, kPlayerStanding)) {
        standing(p);
    } else if (req(p.state, kPlayerMoving)) {
        moving(p, rate);
    } else if (req(p.state, kPlayerInAir)) {
        in_air(p);
    }

    specials_and_mask(p, spr_player_misc, true, 0.0001);

    // The turn pose and then the hurt pose are applied last, so each overrides everything before
    // it.
    if (is_true(p.isturn)) {
        pose(p, is_true(p.isclimb2) ? 22 : is_true(p.isduck) ? 21 : 14);
    }
    // The hurt pose is frame 26 while falling and 25 otherwise.
    if (is_true(p.invincible)) pose(p, rgt(p.yspeed, 0) ? 26 : 25);
}

namespace {

void trilbo_pose(obj_player& p, double frame) { sheet_pose(p, spr_trilbo_misc, frame); }

void trilbo_standing(obj_player& p) {
    if (is_true(p.starget)) {
        p.sprite_index = spr_player_starget;
        // Character 3 has no shooting pose, and its star-get animation holds from frame 12.
        p.image_speed = rge(p.image_index, 12) ? 0 : 0.1875;
        return;
    }
    p.image_speed = 0;
    if (is_true(p.isslide)) {
        trilbo_pose(p, slide_frame(p));
    } else if (!is_true(engine::keyboard_check(kUpArrow)) || is_true(p.ducktostand) ||
               is_true(p.isduck)) {
        p.sprite_index = spr_trilbo_stand;
        p.image_speed = 0.5;
    } else {
        trilbo_pose(p, 2);
    }
}

void trilbo_in_air(obj_player& p) {
    auto spin = [&p](int sprite, double speed) {
        p.sprite_index = sprite;
        p.image_speed = speed;
    };
    // No pound-spin or swim case exists here. A ground pound spins the character's own star sheet.
    if (is_true(p.groundpound)) {
        spin(spr_trilbo_starspin, 0.25);
        return;
    }
    const bool wall = is_true(p.iswalljumpslide);
    if (is_true(p.spinjump)) {
        spin(spr_player_spinjump, 0.5);
    } else if (is_true(p.trilbojump)) {
        wall ? trilbo_pose(p, 16) : spin(spr_trilbo_starspin, 0.25);
    } else if (is_true(p.backflip)) {
        wall ? trilbo_pose(p, 16) : spin(spr_player_starspin, -0.5);
    } else {
        // Frame 16 on a wall, 2 while running, 1 when falling or level, 0 when rising.
        trilbo_pose(p, wall ? 16 : is_true(p.isrun) ? 2 : rge(p.yspeed, 0) ? 1 : 0);
    }
    if (is_true(p.isslide)) trilbo_pose(p, 7);
}

}  // namespace

void scr_trilbo(obj_player& p) {
    if (req(p.state, kPlayerStanding)) {
        trilbo_standing(p);
    } else if (req(p.state, kPlayerMoving)) {
        if (skidding(p)) {
            trilbo_pose(p, 4);
        } else {
            // The run sprite is shared with the main character.
            p.sprite_index = is_true(p.isrun) ? spr_player_run : spr_trilbo_walk;
            p.image_speed = walk_rate(p);
        }
    } else if (req(p.state, kPlayerInAir)) {
        trilbo_in_air(p);
    }

    specials_and_mask(p, spr_trilbo_misc, false, 0);

    // Its turn pose is frame 8, which the skid sound answers to: while that sound plays the
    // turn pose waits.
    if (is_true_logic(p.isturn) && !is_true(p.skidnow)) {
        trilbo_pose(p, is_true(p.isclimb2) ? 22 : is_true(p.isduck) ? 21 : 8);
    }
    // A hurt character 3 always shows frame 10, whatever its vertical speed.
    if (is_true(p.invincible)) trilbo_pose(p, 10);
}

void scr_walrus(obj_player& p) {
    // The walrus has fixed frames chosen by priority, and the mask and skid sound are never
    // touched.
    p.sprite_index = spr_walrus;
    p.image_speed = 0;
    if (is_true(p.invincible)) {
        p.image_index = 4;
    } else if (is_true(p.isturn)) {
        p.image_index = 2;
    } else if (is_true(p.shot)) {
        p.image_index = 3;
    } else if (req(p.state, kPlayerStanding)) {
        p.image_index = 0;
    } else if (req(p.state, kPlayerMoving)) {
        // The walk runs through the first two frames only.
        p.image_speed = engine::abs(p.xspeed) * 0.0625 + 0.125;
        // The fmod keeps the animating frame within [0, 2): 2.3 becomes 0.3.
        p.image_index = std::fmod(p.image_index, 2);
    } else {
        // Any other state, in the air or not, shows frame 1.
        p.image_index = 1;
    }
}

}  // namespace game
