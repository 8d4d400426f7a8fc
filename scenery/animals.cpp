/*
 * Three kinds of scenery animal, each picking a random colour or drift when created and drawn at a
 * pseudo-3D depth. The ground bird runs on three alarms: alarm 0 stops a walk and arms alarm 1,
 * alarm 1 picks a new heading and arms alarm 0 again, and alarm 2 changes its frame every 6 steps.
 * Once the player is spotted, fly stays set, so the walk cycle stops and the step climbs up and to
 * the right. The butterfly swaps between alarms 0 and 1 every 64 steps. The distant bird drifts in
 * End Step and is drawn only through User Event 0.
 */
#include "scenery/animals.h"

#include "common/asset_ids.h"
#include "effects/pliv.h"
#include "engine/api/collision.h"
#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/api/random.h"
#include "engine/api/rooms.h"
#include "engine/core/maths.h"
#include "engine/gfx/colour.h"

namespace game {

namespace {

// Walking speed, used at creation and when the bird heads back toward its placed x; inside its
// range it wanders at 0.5 instead.
constexpr double kWalk = 0.75;
// How far from xstart, either way, the bird may walk before alarm 1 turns it back.
constexpr double kStray = 64;
constexpr double kAnimSteps = 6;
// After take-off hspeed starts from 0 and gains 0.09375 per step up to 1.5, which takes 16 steps.
constexpr double kClimbX = 1.5, kClimbXGain = 0.09375;
// vspeed falls by 0.125 per step down to -2, also 16 steps, so the climb and the sideways speed
// level off together.
constexpr double kClimbY = -2, kClimbYGain = 0.125;
// Half the width of the column above the bird that the player must enter to make it fly.
constexpr double kSpotBand = 48;
constexpr double kNearDepth = -29;  // in front of the player, behind the display
// Length in steps of each butterfly leg.
constexpr double kLeg = 64;

// The engine's choose returns a double, so the chosen sprite index is cast back to int.
int pick_colour_sprite(int r, int y, int g, int b, int p) {
    return static_cast<int>(engine::choose(r, y, g, b, p));
}

// The vertical speed of a butterfly's new leg: 0.5 to 0.75.
double flutter() { return engine::random(0.25) + 0.5; }
// Upward (negative, since y grows downward) or downward at even odds.
double up_or_down() { return engine::req(engine::choose(0, 1), 1) ? -flutter() : flutter(); }
// Only the size of the sideways speed, 0.25 to 0.75; each caller gives it its sign.
double sideways() { return engine::random(0.5) + 0.25; }

}  // namespace

engine::FieldList<obj_bird> obj_bird::fields() {
    static constexpr engine::Field<obj_bird> list[] = {
        {"fly", &obj_bird::fly, engine::reset},
        {"dir", &obj_bird::dir},
        {"z", &obj_bird::z, engine::reset},
    };
    return list;
}

// Birds leave through the top of the room.
void obj_bird::outside() { engine::instance_destroy(); }

void obj_bird::create() {
    hspeed = engine::choose(-kWalk, kWalk);
    sprite_index = pick_colour_sprite(spr_bird_r, spr_bird_y, spr_bird_g, spr_bird_b, spr_bird_p);
    image_speed = 0;
    // Chosen now but used only in flight; 2 also moves the bird in front of the player when it
    // takes off.
    dir = engine::choose(2, -0.5);
    // The first walk lasts 16 to 32 steps before alarm 0 stops it.
    alarm[0] = engine::random_range(16, 32);
    alarm[2] = kAnimSteps;
    fly = 0;
    z = 0;
}

void obj_bird::alarm0() {
    // A flying bird returns without arming alarm 1, which ends the walk and rest cycle for good.
    if (engine::is_true(fly)) return;
    hspeed = 0;
    // Rests 32 to 64 steps before alarm 1 sets off again.
    alarm[1] = engine::random_range(32, 64);
}

void obj_bird::alarm1() {
    if (engine::is_true(fly)) return;
    // For xstart 200: at x 130 it walks right at 0.75, at x 270 left at 0.75, and anywhere in
    // between at 0.5 either way.
    if (engine::rlt(x, xstart - kStray)) {
        hspeed = kWalk;
    } else if (engine::rgt(x, xstart + kStray)) {
        hspeed = -kWalk;
    } else {
        hspeed = engine::choose(-0.5, 0.5);
    }
    image_index = 0;
    alarm[0] = engine::random_range(16, 32);
}

void obj_bird::alarm2() {
    // In flight frames 2 and 3 alternate; standing still, frames 0 and 1 alternate (a frame above
    // 0.5 goes back to 0); walking holds frame 0.
    if (engine::is_true(fly)) {
        image_index = engine::req(image_index, 3) ? 2 : 3;
    } else if (engine::req(hspeed, 0)) {
        image_index = engine::rgt(image_index, 0.5) ? 0 : 1;
    } else {
        image_index = 0;
    }
    // Re-armed in every branch, so the wings keep flapping after take-off.
    alarm[2] = kAnimSteps;
}

void obj_bird::step() {
    // At hspeed 0 neither test holds, so the bird keeps facing the way it last moved.
    if (hspeed > 0) image_xscale = 1;
    if (hspeed < 0) image_xscale = -1;
    if (engine::is_true(fly)) {
        if (engine::rlt(hspeed, kClimbX)) hspeed += kClimbXGain;
        if (engine::rgt(vspeed, kClimbY)) vspeed -= kClimbYGain;
        z += dir;
        return;
    }
    if (!engine::instance_exists(ids::obj_player)) return;
    // The rectangle runs from the top of the room down to the bird's y, 48 pixels to each side: a
    // bird at (300, 400) is startled by a player anywhere in x 252 to 348, y 0 to 400.
    if (engine::collision_rectangle(x - kSpotBand, 0, x + kSpotBand, y, ids::obj_player, false,
                                    true) != engine::noone) {
        fly = 1;
        if (engine::req(dir, 2)) depth = kNearDepth;
        // Starting the climb from 0 means every bird flies off to the right, whichever way it
        // walked.
        hspeed = 0;
    }
}

void obj_bird::hit_solid() {
    if (engine::is_true(fly)) return;
    // Steps back twice its last move and turns round, bouncing off the solid; in flight the
    // collision is ignored.
    x -= 2 * (x - xprevious);
    hspeed = -hspeed;
}

void obj_bird::draw() { pliv_draw_sprite(sprite_index, image_index, x, y, z); }

void obj_bird::define(engine::ObjectDef& d) {
    d.sprite = spr_bird_b;
    d.depth = 8;
    d.visible = true;
    using E = engine::EventType;
    engine::Handlers<obj_bird>(d)
        .on(E::Create, &obj_bird::create)
        .alarm(0, &obj_bird::alarm0)
        .alarm(1, &obj_bird::alarm1)
        .alarm(2, &obj_bird::alarm2)
        .on(E::Step, &obj_bird::step)
        .collision(ids::obj_solid, &obj_bird::hit_solid)
        .on(E::OutsideRoom, &obj_bird::outside)
        .on(E::Draw, &obj_bird::draw);
}

engine::FieldList<obj_butterfly> obj_butterfly::fields() {
    static constexpr engine::Field<obj_butterfly> list[] = {{"z", &obj_butterfly::z}};
    return list;
}

void obj_butterfly::create() {
    // Every butterfly starts on a rightward leg that drifts upward.
    vspeed = -flutter();
    hspeed = sideways();
    sprite_index = pick_colour_sprite(spr_butterfly_r, spr_butterfly_y, spr_butterfly_g,
                                      spr_butterfly_b, spr_butterfly_p);
    image_speed = 0.125;
    alarm[0] = kLeg;
    z = engine::random_range(16, 96);
    // Depth falls as z grows, so a nearer butterfly draws over a farther one: z 50 gives depth
    // -80.
    depth = -30 - z;
}

void obj_butterfly::alarm0() {
    vspeed = up_or_down();
    // Alarm 0 always starts a leftward leg and alarm 1 a rightward one, 64 steps each.
    hspeed = -sideways();
    alarm[1] = kLeg;
}

void obj_butterfly::alarm1() {
    // With room height 480, a butterfly below y 432 is sent up and one above the top is sent down;
    // elsewhere the drift is random.
    if (engine::rgt(y, engine::room_height() - 48)) {
        vspeed = -flutter();
    } else if (engine::rlt(y, 0)) {
        vspeed = flutter();
    } else {
        vspeed = up_or_down();
    }
    hspeed = sideways();
    alarm[0] = kLeg;
}

void obj_butterfly::draw() { pliv_draw_sprite(sprite_index, image_index, x, y, z); }

void obj_butterfly::define(engine::ObjectDef& d) {
    d.depth = -30;
    d.visible = true;
    using E = engine::EventType;
    engine::Handlers<obj_butterfly>(d)
        .on(E::Create, &obj_butterfly::create)
        .alarm(0, &obj_butterfly::alarm0)
        .alarm(1, &obj_butterfly::alarm1)
        .on(E::Step, &obj_butterfly::step)
        .on(E::IntersectBoundary, &obj_butterfly::boundary)
        .on(E::Draw, &obj_butterfly::draw);
}

engine::FieldList<obj_marti> obj_marti::fields() {
    static constexpr engine::Field<obj_marti> list[] = {
        {"value", &obj_marti::value},
        {"scale", &obj_marti::scale},
        {"mx", &obj_marti::mx},
        {"my", &obj_marti::my},
    };
    return list;
}

void obj_marti::create() {
    const double right = engine::random_range(0.0416, 0.0625);
    // Reversed bounds give -0.0625 to -0.0416, the mirror of the rightward range.
    const double left = engine::random_range(-0.0416, -0.0625);
    value = engine::choose(right, left);
    scale = engine::random_range(1.125, 1.5);
    mx = xstart;
    my = ystart;
    image_speed = engine::random_range(0.25, 0.5);
    image_index = engine::choose(0, 1, 2, 3, 4, 5, 6, 7, 8, 9);
}

// Seen through a far parallax layer: the larger a bird, the faster it crosses the screen.
void obj_marti::draw_far() {
    // On screen the bird moves by view x times (1 / scale - 1): when the view moves 300 pixels, a
    // bird of scale 1.5 slides 100 pixels across the screen and one of 1.125 about 33. Its y
    // follows the view exactly, so it keeps its height on screen.
    engine::draw_sprite_ext(spr_marti, image_index, engine::view_xview(0) / scale + mx,
                            engine::view_yview(0) + my, scale, scale, 0, engine::c_white, 1);
}

void obj_marti::define(engine::ObjectDef& d) {
    d.sprite = spr_marti;
    d.depth = 99;
    // Invisible, so the runner never draws it; only the parallax drawer's User Event 0 does.
    d.visible = false;
    using E = engine::EventType;
    engine::Handlers<obj_marti>(d)
        .on(E::Create, &obj_marti::create)
        .on(E::EndStep, &obj_marti::end_step)
        .user(0, &obj_marti::draw_far);
}

}  // namespace game
