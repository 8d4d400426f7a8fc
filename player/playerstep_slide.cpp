// The belly slide: down slopes gathering speed, out along flat ground under friction, up
// again when it stops or meets a solid. The Step starts it and runs this while it lasts.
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
using engine::rlt;

namespace {

constexpr double kSlideFriction = 0.0625;
constexpr double kSlideGravity = 0.3125;
constexpr double kSlideFallLimit = 2;

// What each slope piece does to a slide over it: the push along it, and whether the slide
// then lifts a row (moving against the piece's fall, or slowly along it).
struct SlopePush {
    int piece;
    double push;
    bool lift_when_fast;  // lift when xspeed is above 0.5, else when it is not
};
constexpr SlopePush kSlopePush[] = {
    {ids::obj_slope_ll, 0.25, false},  {ids::obj_slope_lr, -0.25, true},
    {ids::obj_slope_l, 0.375, false},  {ids::obj_slope_r, -0.375, true},
    {ids::obj_slope_sl, 0.875, false}, {ids::obj_slope_sr, -0.875, true},
};

// A jump key pressed: jumps out of the slide.
bool jump_out(obj_player& p) {
    const Globals& g = global();
    if (!is_true(key_pressed(g.jumpkey)) && !is_true(key_pressed(g.spinjumpkey))) return false;
    player_jump(p, 0);
    sound_ps(snd_jump, 0);
    player_jump_voice(p);
    p.isslide = 0;
    return true;
}

}  // namespace

void playerstep_slide(obj_player& p) {
    p.isduck = 0, p.isrun = 0, p.isjump = 1, p.state = kPlayerStanding,
    p.yspeedmax = kSlideFallLimit;
    p.isswim = 0, p.isclimb = 0, p.spinjump = 0;
    p.dspeed = floor_friction(p, kSlideFriction);
    const Probe probe(p);
    for (const SlopePush& s : kSlopePush) {
        const engine::PixelBox b = probe.box();
        if (!probe.meets(b.left, b.top, b.right, b.bottom, s.piece)) continue;
        p.xspeed += s.push;
        if ((p.xspeed > 0.5) == s.lift_when_fast) p.y -= 1;
    }

    // The floor strip and the bottom row both count the player itself: it is never a floor
    // or a slope, so the tests mean the same as without it.
    engine::PixelBox b = probe.box();
    const engine::Instance* floor =
        probe.rect(b.left, b.bottom, b.right, b.bottom + 1, ids::obj_solidtop, true, false);
    const bool on_slope_row =
        probe.rect(b.left, b.bottom, b.right, b.bottom, ids::par_slope, true, false) != nullptr;
    if ((on_slope_row || floor != nullptr) && rge(p.yspeed, 0)) p.yspeed = 0;

    // A jump is taken once: a slide on flat ground beside a slope would otherwise jump a
    // second time from the slope test, and the slope's surface rule would cancel the
    // impulse just given.
    bool jumped = false;
    if (floor != nullptr) {
        p.y = floor->y - kFloorToY;
        if (rgt(p.yspeed, 0)) p.yspeed = 0;
        damp(p.xspeed, p.dspeed);
        p.grav = 0;
        jumped = jump_out(p);
    } else {
        p.grav = kSlideGravity;
    }

    b = probe.box();
    if (probe.meets(b.left - 2, b.bottom - 1, b.right + 2, b.bottom + 2, ids::par_slope)) {
        const Globals& g = global();
        const bool left = is_true(key_check(g.leftkey));
        const bool right = is_true(key_check(g.rightkey));
        const bool facing_right = is_true(p.direct);
        // The key of the facing side speeds the slide up, the other one holds it back.
        if (left) {
            p.xspeedmax = facing_right ? 1 : 3;
        } else if (right) {
            p.xspeedmax = facing_right ? 3 : 1;
        } else {
            p.xspeedmax = 2;
        }
        if (!jumped) jumped = jump_out(p);
        if (!jumped) {
            b = probe.box();
            if (probe.meets(b.left - 2, b.bottom - 1, b.right + 2, b.bottom - 1, ids::par_slope)) {
                p.yspeed = 0;
            } else {
                p.yspeed += 1;
            }
        }
    }

    player_box_walls(p);
    player_box_ceiling(p);
    if (rgt(p.xspeed, 0)) p.direct = 1;
    if (rlt(p.xspeed, 0)) p.direct = -1;

    b = probe.box();
    if (req(p.xspeed, 0) ||
        probe.meets(b.left, b.top + (b.bottom - b.top) / 4.0, b.right, b.bottom, ids::obj_solid)) {
        p.isslide = 0;
    }
}

}  // namespace game
