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
#include "player/player_scripts.h"

namespace game {

using engine::is_true;
using engine::noone;
using engine::req;
using engine::rgt;
using engine::rlt;

namespace {

int find(double x1, double y1, double x2, double y2, int obj) {
    return engine::collision_rectangle(x1, y1, x2, y2, obj, true, true);
}
bool meets(double x1, double y1, double x2, double y2, int obj) {
    return find(x1, y1, x2, y2, obj) != noone;
}

struct Box {
    double l, t, r, b;
    explicit Box(const engine::Instance& i)
        : l(engine::bbox_left(i)),
          t(engine::bbox_top(i)),
          r(engine::bbox_right(i)),
          b(engine::bbox_bottom(i)) {}
};

engine::Instance* land_puff(obj_player& p, double x, double y) {
    p.ID = engine::instance_create(x, y, ids::obj_smoke);
    engine::Instance* s = engine::instance_get(static_cast<int>(p.ID));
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

    Box box(p);
    const int floor = find(box.l + 1, box.b, box.r - 1, box.b + 1, ids::obj_solidtop);
    if (floor != noone) p.y = engine::instance_get(floor)->y - 32;
    for (;;) {
        box = Box(p);
        if (!meets(box.l + 1, box.b - 12, box.r - 1, box.b - 1, ids::par_slope)) break;
        p.y -= 1;
    }
    if (req(p.state, 2)) {
        p.image_index = 0;
        box = Box(p);
        land_puff(p, p.x - 20, box.b - 8);
        land_puff(p, p.x + 4, box.b - 8);
        sound_ps(p.stepland, 0);
    }
    p.state = req(p.xspeed, 0) ? 0 : 1;
    playerstep_duck_roll(p);
}

void airborne(obj_player& p) {
    p.state = 2;
    p.ducktostand = 0;
    const bool held_rise = engine::rle(p.yspeed, -2) && std::trunc(p.isjump) > 0;
    p.grav = held_rise || std::trunc(p.spinjump) > 0 ? 0.078125 : 0.25;
    if (std::trunc(p.backflip) > 0 && std::trunc(p.yspeed) > 0) p.backflip = 0;
    playerstep_groundpound_start(p);
}

void ground(obj_player& p) {
    const Box box(p);
    const bool on_ground = meets(box.l + 1.25, box.b, box.r - 1.25, box.b + 1, ids::obj_solidtop) ||
                           meets(box.l + 1, box.b - 1, box.r - 1, box.b, ids::par_slope);
    const Globals& g = global();
    const bool drop_through = on_ground && meets(box.l, box.b, box.r, box.t, ids::obj_bridge) &&
                              is_true(key_check(g.downkey)) && is_true(key_check(g.jumpkey));
    if (on_ground && engine::rge(p.yspeed, 0) && !drop_through) {
        landing(p);
    } else {
        airborne(p);
    }
}

void slopes(obj_player& p) {
    Box box(p);
    if (!meets(box.l + 1, box.b - 1, box.r - 1, box.b + 1, ids::par_slope)) return;
    p.state = req(p.xspeed, 0) ? 0 : 1;
    const double xs = p.xspeed;
    const bool right = rgt(xs, 0), left = rlt(xs, 0);
    auto on = [&p](int obj) { return engine::place_meeting(p.x, p.y + 4, obj); };
    if (!meets(box.l + 2 * xs, box.t - 1, box.r + 2 * xs, box.t, ids::obj_solidtop) &&
        engine::rge(p.yspeed, 0)) {
        if ((right && on(ids::obj_slope_ll)) || (left && on(ids::obj_slope_lr))) {
            p.y += engine::abs(xs) * 0.25;
        }
        if ((right && on(ids::obj_slope_l)) || (left && on(ids::obj_slope_r))) {
            p.y += engine::abs(xs) * 0.5;
        }
        if ((right && on(ids::obj_slope_sl)) || (left && on(ids::obj_slope_sr))) {
            p.y += engine::abs(xs) * 1.25;
        }
    }
    if (!is_true(p.isrun)) {
        if (rlt(p.xspeed, -1.625) && on(ids::obj_slope_l)) p.xspeed = -1.625;
        if (rgt(p.xspeed, 1.625) && on(ids::obj_slope_r)) p.xspeed = 1.625;
        if (rlt(p.xspeed, -1.25) && on(ids::obj_slope_sl)) p.xspeed = -1.25;
        if (rgt(p.xspeed, 1.25) && on(ids::obj_slope_sr)) p.xspeed = 1.25;
    }
}

void ceiling(obj_player& p) {
    const Box box(p);
    if (rlt(p.yspeed, 0) && meets(box.l + 1, box.t - 1, box.r - 1, box.t - 1, ids::obj_solid)) {
        p.yspeed = 0.5;
        sound_ps(snd_bump, 0);
    }
}

void wall_stop(obj_player& p) {
    const Box box(p);
    const double xs = p.xspeed;
    const bool hit =
        (rgt(xs, 0) && meets(box.r + xs, box.t + 4, box.r + 1, box.b - 3, ids::obj_solid)) ||
        (rlt(xs, 0) && meets(box.l - 2, box.t + 4, box.l - 1 + xs, box.b - 3, ids::obj_solid));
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
    const Box box(p);
    const int solid = find(box.l, box.t + (box.b - box.t) / 4, box.r, box.b - 3, ids::obj_solid);
    if (solid == noone) return;
    const engine::Instance& s = *engine::instance_get(solid);
    const double offset = (engine::bbox_left(s) + engine::bbox_right(s)) - (box.l + box.r);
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
    p.yspeedmax = is_true(p.groundpound) ? 5 : 4;
    {
        const Box box(p);
        p.dspeed = meets(box.l, box.b, box.r, box.b, ids::obj_slippery) ? 0.0156 : 0.125;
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
