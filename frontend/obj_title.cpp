/*
 * Runs the title screen as a chain of alarms and per-step easing. Create arms alarm 0 (ready after
 * 16 steps), 1 (mny's rise, which fades in the prompt band), 2 (the logo's frame animation) and 6
 * (a tween of y) on every title instance, then starts the title music. Once ready is 1, step fades
 * the light overlay, eases xscale to 1 and, when a key is pressed with the band fully in, sets
 * ready to 2, pulses the prompt through alarms 4 and 3 and bursts rings and sparkles. With ready
 * 2, thex speeds the band off to the right until the menu is created. scale breathes through time
 * and oran, and draw composes everything from these values.
 */
#include "frontend/obj_title.h"

#include "common/asset_ids.h"
#include "common/sound.h"
#include "engine/api/draw.h"
#include "engine/api/input.h"
#include "engine/api/instances.h"
#include "engine/api/particles.h"
#include "engine/api/rooms.h"
#include "engine/api/system.h"
#include "engine/core/maths.h"
#include "engine/gfx/colour.h"
#include "engine/input/keys.h"
#include "frontend/obj_effectstar.h"
#include "scenery/background_strip.h"
#include "tween/ease.h"
#include "tween/tweenlib.h"

namespace game {

namespace {
// Used both as a drawing scale for the backdrop layers and as the per-tick step of clicked and
// bgr1.
constexpr double kThird = 0.333333333333333;
constexpr int kDark = 2039583, kGrey = 8421504;  // band colours: 1F1F1F and 808080
constexpr int kSparkles = 16;

// The curtains are hidden while an options instance exists.
bool options_open() { return engine::instance_exists(ids::obj_options); }
}  // namespace

engine::FieldList<obj_title> obj_title::fields() {
    static constexpr engine::Field<obj_title> list[] = {
        {"ready", &obj_title::ready, engine::reset},
        {"light", &obj_title::light, engine::reset},
        {"alpha", &obj_title::alpha, engine::reset},
        {"alpha2", &obj_title::alpha2, engine::reset},
        {"xscale", &obj_title::xscale, engine::reset},
        {"scale", &obj_title::scale, engine::reset},
        {"oran", &obj_title::oran, engine::reset},
        {"time", &obj_title::time, engine::reset},
        {"datphase", &obj_title::datphase, engine::reset},
        {"clicked", &obj_title::clicked, engine::reset},
        {"mny", &obj_title::mny, engine::reset},
        {"thex", &obj_title::thex, engine::reset},
        {"bgr1", &obj_title::bgr1, engine::reset},
        {"ps1", &obj_title::ps1},
        {"pt1", &obj_title::pt1},
    };
    return list;
}

void obj_title::create() {
    // Every title instance is reset and armed, not only the one being created.
    engine::with<obj_title>([](obj_title& t) {
        engine::reset_fields(t);
        t.alarm[0] = 16;
        t.alarm[1] = 400;
        t.alarm[2] = 465;
        t.alarm[6] = 385;
        t.image_speed = 0;
    });
    music_ps(snd_music_title, 0);
}

// ready 1 opens input in step; time 2 starts the shrinking half of the breathing.
void obj_title::alarm0() {
    ready = 1;
    time = 2;
}

// draw places the logo at y * 0.5 below the centre, so this tween moves the logo.
void obj_title::alarm6() { TweenFire(id, y__, 1, EaseInOutBack, 0, -56, 1.25); }

// Rises 0.75 per tick: 32 ticks reach 24, where it is held; input waits for mny to equal 24.
void obj_title::alarm1() {
    mny += 0.75;
    if (engine::rlt(mny, 24)) {
        alarm[1] = 1;
    } else {
        mny = 24;
    }
}

// The logo steps up one frame every 6 ticks to frame 8, pauses 12 ticks, then steps back down to 0
// and stops, with datphase left at 2.
void obj_title::alarm2() {
    if (engine::is_true(datphase)) {
        image_index -= 1;
        if (engine::rgt(image_index, 0)) {
            alarm[2] = 6;
        } else {
            datphase = 2;
        }
        return;
    }
    image_index += 1;
    if (engine::rlt(image_index, 8)) {
        alarm[2] = 6;
    } else {
        datphase = 1;
        alarm[2] = 12;
    }
}

// clicked reaches about 1 in three ticks of a third each; alarm 3 then starts 4 ticks later.
void obj_title::alarm4() {
    if (engine::rlt(clicked, 1)) {
        clicked += kThird;
        alarm[4] = 1;
    } else {
        alarm[3] = 4;
    }
}

// Steps down by thirds and snaps to exactly 0 to clear rounding.
void obj_title::alarm3() {
    if (engine::rgt(clicked, 0)) {
        clicked -= kThird;
        alarm[3] = 1;
    } else {
        clicked = 0;
    }
}

// The trailer plays in the browser, as the help page does; the title carries on meanwhile.
void obj_title::alarm5() { engine::url_open(std::string(kTrailerAddress)); }

// One still white ring at the prompt's centre. The system frees itself once the ring has
// died, so visits to the title leave no systems behind.
void obj_title::ring_burst(bool additive) {
    const int ps = engine::part_system_create();
    const int pt = engine::part_type_create();
    engine::part_type_shape(pt, engine::pt_shape_ring);
    // The ring starts at size 1.5 and shrinks 1/16 per step, ending at 0.5 after its 16-step life.
    engine::part_type_size(pt, 1.5, 1.5, -0.0625, 0);
    engine::part_type_color1(pt, 16777215);
    engine::part_type_alpha1(pt, 0.0625);
    engine::part_type_life(pt, 16, 16);
    engine::part_type_direction(pt, 0, 0, 0, 0);
    engine::part_type_orientation(pt, 0, 0, 0, 0, true);
    engine::part_type_gravity(pt, 0, 0);
    engine::part_type_scale(pt, 1, 1);
    // step calls this once additive and once normal, layering two rings.
    engine::part_type_blend(pt, additive);
    engine::part_system_depth(ps, 0);
    const int e = engine::part_emitter_create(ps);
    const double cx = engine::room_width() * 0.5, cy = engine::room_height() - 48;
    engine::part_emitter_region(ps, e, cx, cx, cy, cy, engine::ps_shape_rectangle,
                                engine::ps_distr_linear);
    engine::part_emitter_burst(ps, e, pt, 1);
    engine::part_system_auto_free(ps);
    // When a system was made before and pt0 is free, the earlier type moves to pt0 before pt1 is
    // replaced, so room_end can destroy both types of one key press.
    if (ps1 >= 0 && pt0 < 0) pt0 = pt1;
    ps1 = ps;
    pt1 = pt;
}

// Destroys the kept particle types and marks both slots free with -1; the systems free themselves.
void obj_title::room_end() {
    for (double pt : {pt0, pt1}) {
        if (pt >= 0) engine::part_type_destroy(static_cast<int>(pt));
    }
    pt0 = pt1 = -1;
}

void obj_title::step() {
    if (engine::req(ready, 1)) {
        if (engine::is_true(light)) {
            // The light overlay fades 0.02 per step; once it is gone alpha2 jumps to 1, so a white
            // flash covers the switch.
            if (alpha <= engine::kEpsilon) {
                alpha = 0;
                alpha2 = 1;
                light = 0;
            } else {
                alpha -= 0.02;
            }
        }
        if (alpha2 <= engine::kEpsilon) {
            alpha2 = 0;
        } else {
            // With light on alpha2 drops a whole 1 per step; otherwise by 1/16, so the flash fades
            // over 16 steps.
            alpha2 += (light * 15 + 1) * -0.0625;
        }
        // xscale closes about a twelfth of its distance to 1 each step.
        xscale += (xscale - 1) * -0.0833;
        if (engine::keyboard_check_pressed(engine::vk_anykey) && engine::req(mny, 24)) {
            ready = 2;
            clicked = 0;
            alarm[4] = 1;
            sound_ps(snd_coin, 0);
            ring_burst(true);
            ring_burst(false);
            for (int i = 0; i < kSparkles; ++i) {
                engine::instance_create(engine::room_width() * 0.5, engine::room_height() - 48,
                                        ids::obj_effectstar);
            }
        }
    }
    // While time is 1 scale grows by oran/1024 and while time is 2 it shrinks, as oran falls 1/128
    // per step. After 128 steps oran reaches 0, time flips and oran resets to 1, so each phase
    // moves scale by about 0.063.
    if (engine::req(time, 1) || engine::req(time, 2)) {
        scale += (engine::req(time, 1) ? 1 : -1) * oran / 1024;
        oran -= 0.0078125;
    }
    if (oran <= engine::kEpsilon) {
        time = engine::req(time, 2) ? 1 : 2;
        oran = 1;
    }
    if (engine::req(ready, 2)) {
        // Adds a sixteenth of |thex + 4|: from 0 the first step is 0.25, and the steps then grow
        // geometrically.
        thex += std::abs(thex + 4) * 0.0625;
        if (thex >= engine::room_width() - engine::kEpsilon) {
            // ready 3 ends this branch, so the menu is created once.
            engine::instance_create(0, 0, ids::obj_menu);
            ready = 3;
        }
    }
    // bgr1 scrolls the tiled layers and the curtains by a third of a pixel per step.
    bgr1 += kThird;
}

void obj_title::draw() {
    const double w = engine::room_width(), h = engine::room_height();
    engine::draw_set_colour(engine::c_white);
    engine::draw_background_stretched(bgr_menu1, 0, 0, engine::view_wview(0),
                                      engine::view_hview(0));
    engine::draw_set_blend_mode(engine::bm_add);
    // Two tiled layers scroll in opposite x directions at a third scale, added onto the base.
    engine::draw_background_tiled_ext(bgr_menu3, bgr1, bgr1, kThird, kThird, engine::c_white, 1);
    engine::draw_background_tiled_ext(bgr_menu2, -bgr1, bgr1, kThird, kThird, engine::c_white, 1);
    engine::draw_background_ext(bgr_menu4, 0, 0, kThird, kThird, 0, engine::c_white, 1);
    engine::draw_set_blend_mode(engine::bm_normal);
    if (!options_open()) {
        draw_background_tiled_horizontal_1x(bgr_curtainmenu1, bgr1, 0, 1);
        draw_background_tiled_horizontal_1x(bgr_curtainmenu2, bgr1, h - 23, 1);
    }
    engine::draw_set_halign(engine::fa_left);
    engine::draw_set_valign(engine::fa_top);
    engine::draw_set_font(engine::font_add_sprite(spr_font, 33, false, -2));
    engine::draw_text(2, 2, "By Quellin");
    engine::draw_set_halign(engine::fa_right);
    engine::draw_text(w - 4, 2, "Version 0.3");
    // The effect stars are drawn here by running their draw event, so they sit under the logo.
    engine::with(ids::obj_effectstar,
                 [](engine::Instance&) { engine::event_perform(engine::ev_draw, 0); });
    // zoom joins the easing xscale and the breathing scale, divided by 3.
    const double zoom = (xscale + scale) / 3;
    // With light on, the screen is filled and the dark logo drawn over it at alpha, fading as step
    // lowers alpha.
    if (engine::is_true(light)) {
        engine::draw_rectangle(0, 0, w, h, false);
        engine::texture_set_interpolation(true);
        engine::draw_sprite_ext(spr_title_dark, 0, w * 0.5, h * 0.5, zoom, zoom, 0, engine::c_white,
                                alpha);
        engine::texture_set_interpolation(false);
    } else {
        engine::texture_set_interpolation(true);
        engine::draw_sprite_ext(spr_title, image_index, w * 0.5, y * 0.5 + h * 0.5, zoom, zoom, 0,
                                engine::c_white, 1);
        engine::texture_set_interpolation(false);
        engine::draw_set_alpha(1);
        engine::draw_set_colour(engine::c_white);
        engine::draw_set_blend_mode(engine::bm_subtract);
        // k = mny / 24 takes the band's colours from black, which subtracts nothing, to full
        // strength as mny rises.
        const double k = mny / 24;
        const int dark = engine::merge_colour(engine::c_black, kDark, k);
        const int grey = engine::merge_colour(engine::c_black, kGrey, k);
        // The band is split at the centre into two mirrored gradients, both offset by thex, so it
        // slides right as thex grows.
        engine::draw_rectangle_colour(thex, h - 56, w * 0.5 + thex - 1, h - 40, dark, grey, grey,
                                      dark, false);
        engine::draw_rectangle_colour(w * 0.5 + thex, h - 56, w + thex, h - 40, grey, dark, dark,
                                      grey, false);
        engine::draw_set_blend_mode(engine::bm_normal);
        engine::texture_set_interpolation(true);
        // The prompt swells by up to 1/24 during the click pulse and moves against the breathing
        // scale.
        const double s = clicked / 24 + (1 - scale) / 3;
        engine::draw_sprite_ext(spr_anykey, 0, w * 0.5 + thex, h - 48, s, s, 0, engine::c_white,
                                mny / 24);
        engine::texture_set_interpolation(false);
    }
    // The white flash at alpha2 is drawn last, over everything; at 0 it changes nothing.
    engine::draw_set_alpha(alpha2);
    engine::draw_rectangle(0, 0, w, h, false);
    engine::draw_set_alpha(1);
}

void obj_title::define(engine::ObjectDef& d) {
    d.visible = true;
    d.max_placed = 32;
    d.max_placed_why = "draws the title scene over the whole screen";
    using E = engine::EventType;
    engine::Handlers<obj_title>(d)
        .on(E::Create, &obj_title::create)
        .on(E::Step, &obj_title::step)
        .on(E::RoomEnd, &obj_title::room_end)
        .on(E::Draw, &obj_title::draw)
        .alarm(0, &obj_title::alarm0)
        .alarm(1, &obj_title::alarm1)
        .alarm(2, &obj_title::alarm2)
        .alarm(3, &obj_title::alarm3)
        .alarm(4, &obj_title::alarm4)
        .alarm(5, &obj_title::alarm5)
        .alarm(6, &obj_title::alarm6);
}

}  // namespace game
