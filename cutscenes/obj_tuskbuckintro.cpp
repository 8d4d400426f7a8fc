/*
 * Runs the boss intro on timers. Each step eases the two title lines toward 48 pixels either side
 * of the room centre. Alarm 0 (step 90) starts the first pop and its sound. Alarm 1 (step 190)
 * bursts 24 particle copies from the centre and starts a second pop. Alarm 2, from step 205,
 * raises the white fade every step, and alarm 3, 60 steps after full white, goes to the next room.
 * obj_tuskbuckintro_bigbuck reads buckscale and alpha from the intro to draw the front picture and
 * the white cover at depth -2. That puts them above the particles at -1 and the backdrop at 0.
 * room_end frees the particle system and type.
 */
#include "cutscenes/obj_tuskbuckintro.h"

#include <algorithm>

#include "common/asset_ids.h"
#include "common/sound.h"
#include "engine/api/builtins.h"
#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/api/particles.h"
#include "engine/api/rooms.h"
#include "engine/core/maths.h"
#include "engine/gfx/colour.h"

namespace game {

namespace {
// Each title line moves a twelfth of its remaining distance per step, but never more than 6
// pixels.
constexpr double kLineSpeed = 6, kLineEase = 12, kLineOffset = 48;
// A pop grows toward 2.75 but stops at 2.5, so it ends without the slow crawl of an ease that
// never quite arrives. It then settles back toward 2.
constexpr double kPopTop = 2.5, kPopAim = 2.75, kPopStep = 0.25, kRest = 2;
constexpr double kFadeTick = 0.005556;
constexpr int kBurst = 24;

// Draws subimage `sub` of the boss sprite at the room centre, scaled equally in both directions.
void picture(double sub, double scale) {
    engine::draw_sprite_ext(spr_intro_buck, sub, engine::room_width() * 0.5,
                            engine::room_height() * 0.5, scale, scale, 0, engine::c_white, 1);
}
}  // namespace

engine::FieldList<obj_tuskbuckintro> obj_tuskbuckintro::fields() {
    static constexpr engine::Field<obj_tuskbuckintro> list[] = {
        {"texty", &obj_tuskbuckintro::texty, engine::reset},
        {"texty2", &obj_tuskbuckintro::texty2, engine::reset},
        {"buckappear", &obj_tuskbuckintro::buckappear, engine::reset},
        {"buckscale", &obj_tuskbuckintro::buckscale, engine::reset},
        {"alpha", &obj_tuskbuckintro::alpha, engine::reset},
        {"ps1", &obj_tuskbuckintro::ps1},
        {"pt1", &obj_tuskbuckintro::pt1},
    };
    return list;
}

void obj_tuskbuckintro::create() {
    // Only the fields flagged reset in fields() are restored. ps1 and pt1 keep their -1 until
    // alarm 1 sets them.
    engine::reset_fields(*this);
    alarm[0] = 90;
    alarm[1] = 190;
    alarm[2] = 205;
}

void obj_tuskbuckintro::step() {
    // The lower line is drawn at h - texty2, so both lines end 48 pixels from the centre, one
    // above and one below. For example, with a height of 480 the aim is 192. From texty2 = -64 the
    // first move is min(256/12, 6) = 6.
    const double aim = engine::room_height() * 0.5 - kLineOffset;
    texty += std::min((aim - texty) / kLineEase, kLineSpeed);
    texty2 += std::min((aim - texty2) / kLineEase, kLineSpeed);
    // The first pop divides the remaining distance by 8 and the second by 6. From a scale of 0 the
    // first move is min(2.75/8, 0.25) = 0.25.
    if (engine::req(buckappear, 1) || engine::req(buckappear, 3)) {
        if (engine::rge(buckscale, kPopTop)) {
            buckappear = 2;
        } else {
            buckscale += std::min((kPopAim - buckscale) / (9 - buckappear), kPopStep);
        }
    }
    // Settling starts in the same step that sets state 2. From 2.5, the first move down is 0.5/6 ≈
    // 0.083.
    if (engine::req(buckappear, 2)) buckscale -= std::min((buckscale - kRest) / 6, kPopStep);
}

void obj_tuskbuckintro::alarm0() {
    buckappear = 1;
    music_ps(snd_intro_buckappear, 0);
}

void obj_tuskbuckintro::alarm1() {
    const int ps = engine::part_system_create();
    const int pt = engine::part_type_create();
    // Keeping the ids lets room_end destroy them. The emitter's id is not kept.
    ps1 = ps;
    pt1 = pt;
    engine::part_type_size(pt, 0.75, 1, 0, 0);
    engine::part_type_speed(pt, 1.5, 4, 0, 0);
    engine::part_type_direction(pt, 0, 180, 0, 0);
    engine::part_type_orientation(pt, 0, 360, 0, 0, true);
    // Particles leave in the upper half-circle (0 to 180 degrees), fall under gravity pulling
    // toward 270, and live 480 steps.
    engine::part_type_gravity(pt, 0.046875, 270);
    engine::part_type_life(pt, 480, 480);
    engine::part_type_sprite(pt, spr_intro_buck, false, false, false);
    engine::part_system_depth(ps, -1);
    const int em = engine::part_emitter_create(ps);
    const double cx = engine::room_width() / 2.0, cy = engine::room_height() / 2.0;
    // The region is a single point, the room centre.
    engine::part_emitter_region(ps, em, cx, cx, cy, cy, engine::ps_shape_rectangle,
                                engine::ps_distr_linear);
    engine::part_emitter_burst(ps, em, pt, kBurst);
    // At this point buckscale is near 2, so the second pop grows from there back to 2.5.
    buckappear = 3;
}

void obj_tuskbuckintro::alarm2() {
    // Alarm 2 re-arms itself every step. At 0.005556 per step the fade takes about 180 steps to
    // reach 1.
    if (engine::rge(alpha, 1)) {
        alpha = 1;
        alarm[3] = 60;
    } else {
        alpha += kFadeTick;
        alarm[2] = 1;
    }
}

void obj_tuskbuckintro::alarm3() { engine::room_goto_next(); }

// The burst's copies belong to this screen: they would otherwise fly on over the next room.
void obj_tuskbuckintro::room_end() {
    // The guards matter if the room ends before step 190, when ps1 and pt1 are still -1.
    if (ps1 >= 0) engine::part_system_destroy(static_cast<int>(ps1));
    if (pt1 >= 0) engine::part_type_destroy(static_cast<int>(pt1));
    // Resetting to -1 makes a second room_end do nothing.
    ps1 = pt1 = -1;
}

void obj_tuskbuckintro::draw() {
    const double w = engine::room_width(), h = engine::room_height();
    const int rose = engine::make_colour_rgb(243, 235, 235);
    // A vertical gradient, white at the top and the light rose colour at the bottom.
    engine::draw_rectangle_color(0, 0, w, h, engine::c_white, engine::c_white, rose, rose, false);
    // The offset follows current_time rather than the step count, so the tiled backdrop drifts
    // diagonally at a rate set by the clock.
    const double drift = engine::current_time() * 0.0625;
    engine::draw_background_tiled(bgr_intro_bg2, drift, drift);
    picture(1, buckscale);
    engine::draw_sprite(spr_intro_text, 0, w * 0.5, texty);
    engine::draw_sprite(spr_intro_text, 1, w * 0.5, h - texty2);
}

void obj_tuskbuckintro::define(engine::ObjectDef& d) {
    d.max_placed = 64;  // a room file holding thousands would not play
    d.max_placed_why = "plays a cut scene over the whole screen";
    d.depth = 0;
    d.visible = true;
    using E = engine::EventType;
    engine::Handlers<obj_tuskbuckintro>(d)
        .on(E::Create, &obj_tuskbuckintro::create)
        .on(E::Step, &obj_tuskbuckintro::step)
        .alarm(0, &obj_tuskbuckintro::alarm0)
        .alarm(1, &obj_tuskbuckintro::alarm1)
        .alarm(2, &obj_tuskbuckintro::alarm2)
        .alarm(3, &obj_tuskbuckintro::alarm3)
        .on(E::RoomEnd, &obj_tuskbuckintro::room_end)
        .on(E::Draw, &obj_tuskbuckintro::draw);
}

// Draws the front frame 0 at the intro's current scale, then covers the room in white at the
// intro's fade alpha.
void obj_tuskbuckintro_bigbuck::draw() {
    engine::with<obj_tuskbuckintro>([](obj_tuskbuckintro& intro) {
        picture(0, intro.buckscale);
        engine::draw_set_alpha(intro.alpha);
        engine::draw_rectangle_color(0, 0, engine::room_width(), engine::room_height(),
                                     engine::c_white, engine::c_white, engine::c_white,
                                     engine::c_white, false);
        engine::draw_set_alpha(1);
    });
}

void obj_tuskbuckintro_bigbuck::define(engine::ObjectDef& d) {
    // Depth -2 puts this above the particle system at -1, so the white fade also covers the flying
    // copies.
    d.depth = -2;
    d.visible = true;
    engine::Handlers<obj_tuskbuckintro_bigbuck>(d).on(engine::EventType::Draw,
                                                      &obj_tuskbuckintro_bigbuck::draw);
}

}  // namespace game
