// The player's Step: pipe freezes, movement, footstep surface, zones, one state script,
// the general limits, the duck charge and the palette choice.
#include <cmath>

#include "common/asset_ids.h"
#include "common/globals.h"
#include "common/neighbours.h"
#include "common/sound.h"
#include "engine/api/collision.h"
#include "engine/api/input.h"
#include "engine/api/instances.h"
#include "engine/api/rooms.h"
#include "engine/core/maths.h"
#include "physics/npcstep.h"
#include "physics/probe.h"
#include "player/player_scripts.h"

namespace game {

using engine::is_true;
using engine::is_true_logic;
using engine::req;

namespace {

// Accepts only finite key codes from 0 to 255, so NaN, infinities, negatives and larger values
// make the key helpers below return 0 without calling the engine or casting the double to int.
bool in_range(double code) { return std::isfinite(code) && code >= 0 && code <= 255; }

// Sets the three footstep sounds again on every step. Powerup 3 always gives metal. Otherwise the
// surfaces are tried in a fixed order and the first match wins: water, glass, block, bridge,
// metal, stone. When nothing matches, the plain set stays.
void choose_footsteps(obj_player& p) {
    struct Set {
        int s1, s2, land;
    };
    static constexpr Set kWater{snd_step1_water, snd_step2_water, snd_stepland_water};
    static constexpr Set kGlass{snd_step1_glass, snd_step2_glass, snd_stepland_glass};
    static constexpr Set kStone{snd_step1_stone, snd_step2_stone, snd_stepland_stone};
    static constexpr Set kWood{snd_step1_wood, snd_step2_wood, snd_stepland_wood};
    static constexpr Set kMetal{snd_step1_metal, snd_step2_metal, snd_stepland_metal};
    static constexpr Set kPlain{snd_step1, snd_step2, snd_stepland};
    Set s = kPlain;
    if (req(p.powerup, 3)) {
        s = kMetal;
    } else {
        const Probe probe(p);
        const engine::PixelBox box = probe.box();
        const int l = box.left, t = box.top, r = box.right, b = box.bottom;
        // The water probe reaches 12 rows below the feet, so standing just above water already
        // gives water steps. It applies only while not swimming.
        if (probe.meets(l, t, r, b + 12, ids::obj_swim) && !is_true(p.isswim)) {
            s = kWater;
        } else if (probe.meets(l, t, r, b, ids::obj_glass)) {
            s = kGlass;
        } else if (probe.meets(l, t, r, b, ids::obj_block)) {
            s = kStone;
        } else if (probe.meets(l, t, r, b, ids::obj_bridge)) {
            s = kWood;
        } else if (probe.meets(l, t, r, b, ids::obj_metal)) {
            s = kMetal;
        } else if (probe.meets(l, t, r, b, ids::obj_stone)) {
            s = kStone;
        }
    }
    p.step1 = s.s1, p.step2 = s.s2, p.stepland = s.land;
}

// A splash drop at the water's top edge.
void splash(obj_player& p, double x, double y, double hspeed) {
    // The drop is set up only if a non-null instance comes back. With vspeed -2 and gravity 0.125,
    // it rises for 16 steps before falling.
    if (engine::Instance* s = keep_id(p, engine::create(x, y, ids::obj_smoke))) {
        s->image_speed = 0.25;
        s->hspeed = hspeed;
        s->vspeed = -2;
        s->gravity = 0.125;
    }
}

// Sets isswim, isslide, isclimb and isclimb2 from what the player overlaps. step_event reads these
// flags right afterwards to choose the one state script, so this must run first.
void zones(obj_player& p) {
    const Globals& g = global();
    const Probe probe(p);
    const engine::PixelBox box = probe.box();
    const int l = box.left, t = box.top, r = box.right, b = box.bottom;

    // Water.
    if (const engine::Instance* water = probe.zone(ids::obj_swim)) {
        // isswim still holds last step's value here, so the splash and the sound happen only on
        // the step the player enters the water. The two drops start at x-16 and x on the water's y
        // and drift apart.
        if (!is_true(p.isswim)) {
            const double top = water->y;
            splash(p, p.x - 16, top, -0.25);
            splash(p, p.x, top, 0.25);
            sound_ps(snd_water, 0);
        }
        p.isswim = 1;
    } else {
        p.isswim = 0;
    }

    // Slope slide.
    if (probe.meets(l, (t + b) / 2.0, r, b + 2, ids::par_slope) &&
        engine::rlt(p.state, kPlayerInAir) && !is_true(p.isslide)) {
        // A slide starts only off the air state and when not already sliding. It starts on a down
        // press or on touching obj_slider. Nothing here clears isslide.
        if (is_true(key_pressed(g.downkey)) || probe.meets(l, t, r, b, ids::obj_slider)) {
            p.isslide = 1;
            sound_ps(snd_slide, 0);
        }
    }

    // Net.
    if (probe.zone(ids::obj_climb) != nullptr && !is_true(p.holding)) {
        // Climbing starts only while up is held. If up is released inside the zone, isclimb keeps
        // its value. Leaving the zone or holding something clears it.
        if (is_true(key_check(g.upkey))) p.isclimb = 1;
    } else {
        p.isclimb = 0;
    }

    // Pole.
    if (probe.rect(l, b - 2, r, b, ids::obj_climb2, false, false) != nullptr &&
        !is_true(p.holding) && !is_true(p.startedtojump)) {
        if (!is_true(p.isclimb2)) {
            // On the first step of the grab, the six control keys are released through the engine.
            // Codes outside 0–255 are skipped.
            for (double k : {g.jumpkey, g.spinjumpkey, g.leftkey, g.rightkey, g.upkey, g.downkey}) {
                if (in_range(k)) engine::keyboard_key_release(static_cast<int>(k));
            }
            p.xanim = 0;
        }
        p.isclimb2 = 1;
    } else {
        p.isclimb2 = 0;
    }
}

}  // namespace

// Each key helper gives 0 for a code that fails in_range.
double key_check(double code) {
    return in_range(code) ? engine::keyboard_check(static_cast<int>(code)) : 0;
}
double key_pressed(double code) {
    return in_range(code) ? engine::keyboard_check_pressed(static_cast<int>(code)) : 0;
}
double key_released(double code) {
    return in_range(code) ? engine::keyboard_check_released(static_cast<int>(code)) : 0;
}

void obj_player::step_event() {
    // While a pipe carries the player, or an exit pipe under the box (extended 24 rows up) has
    // broltcome set, the player is held in the moving state. The rest of the step does not run.
    if (pipe_carries_players()) {
        state = kPlayerMoving;
        isduck = 0;
        if (is_true(engine::get(ids::obj_pipe, &PipeEntry::top))) isturn = 1;
        return;
    }
    if (engine::instance_exists(ids::obj_savepipe)) {
        ID = engine::collision_rectangle(engine::bbox_left(*this), engine::bbox_top(*this) - 24,
                                         engine::bbox_right(*this), engine::bbox_bottom(*this),
                                         ids::obj_savepipe, false, false);
        if (is_true_logic(ID)) {
            if (is_true(engine::get(static_cast<int>(ID), &SavePipeEntry::broltcome))) {
                state = kPlayerMoving;
                isduck = 0;
                isturn = 1;
                return;
            }
        }
    }

    update_vars(*this, 1);
    choose_footsteps(*this);
    zones(*this);

    bool pole = false, ordinary = false;
    if (is_true(starget)) {
        playerstep_starget(*this);
    } else if (is_true(isclimb2)) {
        playerstep_climb2(*this);
        // Read after the script runs, because playerstep_climb2 clears isclimb2 when the pole is
        // lost or the player jumps off.
        pole = is_true(isclimb2);
    } else if (is_true(isclimb)) {
        playerstep_climb(*this);
    } else if (is_true(isswim)) {
        playerstep_swim(*this);
    } else if (is_true(isslide)) {
        playerstep_slide(*this);
    } else {
        playerstep_main(*this);
        ordinary = true;
    }
    // The wall-slide loop may keep playing only on the pole or during a wall slide in the main
    // script.
    stop_state_loops(pole, ordinary && is_true(iswalljumpslide));
    playerstep_general(*this);

    // charge counts still steps spent ducking below the air state and not rolling.
    // playerstep_jump_start compares it with kChargeFull.
    if (is_true_logic(isduck) && engine::rlt(state, kPlayerMoving) && !is_true(isroll) &&
        req(xspeed, 0)) {
        charge += 1;
    } else {
        charge = 0;
    }

    if (is_true(fervik)) {
        // Starting from 1, fervik reaches 8.125 on the 38th step and wraps to 1. This gives
        // current_pal values from just above 2 up to 9.
        fervik += 0.1875;
        if (engine::rge(fervik, 8)) fervik = 1;
        current_pal = fervik + 1;
        make_afterimage(image_alpha);
    } else if (engine::room() == rm_fileselect) {
        current_pal = 1;
    } else if (is_true(puflash)) {
        current_pal = puflash + 9;
    } else {
        current_pal = powerup + 10;
    }
}

}  // namespace game
