// Swimming: slow walking on the bottom, a stroke upward on each jump press, a light sinking
// gravity, gentle swimming with the arrows, held under the surface unless the player
// strokes there with up held, which jumps out. Lasts while the Step finds the box in water.
#include <cmath>

#include "common/asset_ids.h"
#include "common/globals.h"
#include "common/sound.h"
#include "engine/api/collision.h"
#include "engine/api/instances.h"
#include "engine/core/maths.h"
#include "physics/par_physics.h"
#include "physics/probe.h"
#include "player/player_scripts.h"

namespace game {

using engine::is_true;
using engine::is_true_logic;
using engine::rge;
using engine::rgt;
using engine::rlt;

namespace {

constexpr double kSwimFallLimit = 2;
constexpr double kSwimGravity = 0.0625;
// A plain stroke gives yspeed -2, which is not below -2, so it gets this heavier gravity at once;
// an up stroke of -3 gets kSwimGravity until it slows past -2.
constexpr double kSwimSlopeGravity = 0.325;  // floating over a slope: down onto it
constexpr double kBottomTopSpeed = 0.5;
constexpr double kSwimTopSpeed = 1;
constexpr double kSwimRunTopSpeed = 1.5;
constexpr double kSwimAccel = 0.0625;
constexpr double kSwimBrake = 0.125;
// Negative speeds rise: the up stroke is the strongest, the down stroke the weakest.
constexpr double kStroke = -2, kStrokeUp = -3, kStrokeDown = -1;

void bottom_or_open_water(obj_player& p) {
    const Probe probe(p);
    const engine::PixelBox b = probe.box();
    // The floor strip is 1 px below the feet and inset 1 px on each side, so a wall beside the box
    // does not count as ground.
    const engine::Instance* floor =
        probe.rect(b.left + 1, b.bottom, b.right - 1, b.bottom + 1, ids::obj_solidtop);
    const bool bottom = floor != nullptr || probe.meets(b.left + 1, b.bottom - 1, b.right - 1,
                                                        b.bottom, ids::par_slope);
    // On the bottom only while not rising; a stroke's negative yspeed leaves the ground branch and
    // puts the player in the air.
    if (bottom && rge(p.yspeed, 0)) {
        p.isjump = 0, p.grav = 0, p.yspeed = 0;
        player_snap_to_floor(p);
        player_on_ground(p);
    } else {
        p.state = kPlayerInAir;
        if (is_true_logic(p.backflip) && is_true_logic(p.yspeed)) p.backflip = 0;
        p.grav = rlt(p.yspeed, -2) ? kSwimGravity : kSwimSlopeGravity;
    }
}

void slopes_and_platforms(obj_player& p) {
    const Probe probe(p);
    engine::PixelBox b = probe.box();
    // The slope band reaches 4 px below the feet, so slopes hold a swimmer down a little sooner
    // than the floor test does.
    if (probe.meets(b.left + 1, b.bottom - 1, b.right - 1, b.bottom + 4, ids::par_slope)) {
        player_on_ground(p);
    }
    static constexpr Downhill kDownhill[] = {{ids::obj_slope_l, ids::obj_slope_r, 0.5},
                                             {ids::obj_slope_sl, ids::obj_slope_sr, 1.25}};
    probe.walk_downhill(p.xspeed, p.yspeed, kDownhill);

    b = probe.box();
    const engine::Instance* platform =
        probe.rect(b.left + 1, b.bottom - 2, b.right - 1, b.bottom + 2, ids::obj_platform_solidtop);
    // While in the air and not rising over a solid-top platform, the player moves down by the
    // platform's vertical speed, whatever its sign.
    if (platform != nullptr && engine::req(p.state, kPlayerInAir) && rge(p.yspeed, 0)) {
        p.y += engine::abs(platform->vspeed);
    }
    // Overrides the gravity chosen in bottom_or_open_water whenever state is above kPlayerMoving.
    if (rgt(p.state, kPlayerMoving)) p.grav = kSwimGravity;
}

void strokes(obj_player& p) {
    const Globals& g = global();
    if (rlt(p.state, kPlayerInAir)) {
        p.xspeedmax = kBottomTopSpeed;
    } else {
        p.xspeedmax = is_true(key_check(g.runkey)) ? kSwimRunTopSpeed : kSwimTopSpeed;
    }
    const bool left = is_true(key_check(g.leftkey)), right = is_true(key_check(g.rightkey));
    bool friction = true;
    if (left && !right) {
        // Turning costs the brake (0.125), keeping on costs the acceleration (0.0625); at speed 0
        // the brake is used.
        p.xspeed -= rge(p.xspeed, 0) ? kSwimBrake : kSwimAccel;
        p.direct = -1;
    } else if (right && !left) {
        p.xspeed += engine::rle(p.xspeed, 0) ? kSwimBrake : kSwimAccel;
        p.direct = 1;
        friction = false;
    }
    if (friction && rlt(p.state, kPlayerInAir)) damp(p.xspeed, p.dspeed);

    if (is_true(key_pressed(g.jumpkey)) || is_true(key_pressed(g.spinjumpkey))) {
        // Down is tested first, so holding down and up together gives the weak stroke of -1.
        p.yspeed = is_true(key_check(g.downkey)) ? kStrokeDown
                   : is_true(key_check(g.upkey)) ? kStrokeUp
                                                 : kStroke;
        sound_ps(snd_swim, 0);
    }
}

// Two drops flung up from the water's top edge.
void jump_splash(obj_player& p) {
    for (double side : {-1.0, 1.0}) {
        // The box is probed again for each drop; both drops share the same water top, the left one
        // placed 16 px left of x.
        const Probe probe(p);
        const engine::PixelBox b = probe.box();
        const engine::Instance* water =
            probe.rect(b.left, b.top, b.right, b.bottom + 2, ids::obj_swim, false, false);
        // Should the lift have taken the box out of the water, the drops rise at its feet.
        const double top = water != nullptr ? water->y : b.bottom;
        engine::Instance* s =
            keep_id(p, engine::create(side < 0 ? p.x - 16 : p.x, top - 16, ids::obj_smoke));
        if (s == nullptr) continue;
        s->image_speed = 0.25;
        s->hspeed = 0.25 * side;
        s->vspeed = -2;
        s->gravity = 0.125;
    }
}

void surface(obj_player& p) {
    const Probe probe(p);
    const engine::PixelBox b = probe.box();
    const double h = b.bottom - b.top;
    // The band is one box height, ending 4 px below the box top: no water or solid there while
    // rising means the head is at the surface.
    const double x1 = b.left, y1 = b.top - h + 4, x2 = b.right, y2 = b.top + 4;
    if (probe.rect(x1, y1, x2, y2, ids::obj_swim, false, false) != nullptr ||
        probe.rect(x1, y1, x2, y2, ids::obj_solid, false, false) != nullptr || !rlt(p.yspeed, 0)) {
        return;
    }
    const Globals& g = global();
    const bool jump = is_true(key_check(g.jumpkey)) || is_true(key_check(g.spinjumpkey));
    // Keys are tested held, not pressed, so keeping jump and up down while reaching the surface
    // leaves the water.
    if (jump && is_true(key_check(g.upkey))) {
        player_jump(p, 0);
        jump_splash(p);
        sound_ps(snd_jumpwater, 0);
    } else {
        p.y += 1;
        // Otherwise the swimmer is held under: down 1 px and the rise cut, e.g. -3 becomes -2.
        p.yspeed /= 1.5;
    }
}

}  // namespace

void playerstep_swim(obj_player& p) {
    // Ice friction keeps bottom walking slippery; a non-negative pmeter is emptied each step.
    p.isrun = 0, p.yspeedmax = kSwimFallLimit, p.isjump = 1, p.dspeed = kIceFriction;
    p.isclimb = 0, p.isclimb2 = 0, p.spinjump = 0, p.groundpound = 0;
    if (rge(p.pmeter, 0)) p.pmeter = 0;
    bottom_or_open_water(p);
    slopes_and_platforms(p);
    strokes(p);
    surface(p);
    // Walls, ceiling and push-out run after every speed of this step is set, so they see the final
    // motion.
    player_box_walls(p);
    player_box_ceiling(p);
    player_push_out(p);
}

}  // namespace game
