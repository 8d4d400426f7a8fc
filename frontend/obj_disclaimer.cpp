/*
 * Shows the opening rights notice and hands over to the logo. Create checks the display's aspect
 * ratio and may show a resolution message, then alarms drive the sequence. Alarm 3, at 120 steps,
 * tweens the scale up with a sound; alarm 0, at 180, accepts the jump keys; alarm 2, at 720,
 * closes without a key. Closing tweens the scale to 0, after which step sets closing to 2 and arms
 * alarm 1. Sixty steps later, alarm 1 replaces this instance with obj_logo. Draw scales everything
 * about the view's centre.
 */
#include "frontend/obj_disclaimer.h"

#include <cmath>
#include <string>

#include "common/asset_ids.h"
#include "common/globals.h"
#include "common/sound.h"
#include "engine/api/audio.h"
#include "engine/api/draw.h"
#include "engine/api/input.h"
#include "engine/api/instances.h"
#include "engine/api/rooms.h"
#include "engine/core/maths.h"
#include "engine/core/strings.h"
#include "frontend/draw_text_outline.h"
#include "frontend/obj_logo.h"
#include "tween/ease.h"
#include "tween/tweenlib.h"

namespace game {

namespace {
constexpr const char* kNotice[] = {
    "The Tarnwick characters and material",
    "belong to their rights holder, used without permission.",
    "This game is a non-profit fan work",
    "and cannot be sold.",
};
}  // namespace

std::array<double, 2> suggested_resolution(double display_width) {
    // Rows run widest first, so the first that fits is the largest suggestion. A width of 1440
    // skips 1600 and returns 1366 by 768.
    constexpr std::array<double, 2> kRows[] = {{1600, 900}, {1366, 768}, {1280, 720}, {1152, 648}};
    for (const auto& row : kRows) {
        if (display_width >= row[0]) return row;
    }
    // A width under 1152 matches no row.
    return {0, 0};
}

std::string display_message(double width, double height) {
    // A zero or negative height gives no ratio to judge, so no message is shown.
    if (height <= 0) return "";
    const double r = width / height;
    // Two ratios pass: exact 16:9, and 1366 over 768, which is about 1.7786.
    if (engine::req(r, 1.77777777777778) || engine::req(r, 1.77864583333333)) return "";
    const std::string head =
        "Your screen resolution is not compatible with the game. To be able to play the game "
        "at full screen, change your screen resolution to ";
    const auto s = suggested_resolution(width);
    // A display narrower than any listed size still gets a message it can act on.
    if (s[0] <= 0) return head + "one with a 16:9 aspect ratio.";
    // A 1920 by 1200 display has a ratio of 1.6, so the message names 1600 by 900.
    return head + engine::string(s[0]) + " x " + engine::string(s[1]) + ".";
}

engine::FieldList<obj_disclaimer> obj_disclaimer::fields() {
    static constexpr engine::Field<obj_disclaimer> list[] = {
        {"ready", &obj_disclaimer::ready, engine::reset},
        {"scale", &obj_disclaimer::scale, engine::reset},
        {"closing", &obj_disclaimer::closing, engine::reset},
        {"suggest0", &obj_disclaimer::suggest0},
        {"suggest1", &obj_disclaimer::suggest1},
    };
    return list;
}

void obj_disclaimer::create() {
    engine::texture_set_interpolation(true);
    engine::reset_fields(*this);
    alarm[0] = 180;
    alarm[2] = 720;
    alarm[3] = 120;
    // Checked at every start, in a window too: full screen is only ever offered on a display
    // that passes, so this is where a player learns what to change.
    const double w = engine::display_get_width(), h = engine::display_get_height();
    const std::string message = display_message(w, h);
    // With a suitable display, suggest keeps its zero start, since reset_fields does not cover it.
    if (message.empty()) return;
    suggest = suggested_resolution(w);
    engine::show_message(message);
}

void obj_disclaimer::alarm3() {
    // Scale is tweened from 0 to 1 over 90 steps with an elastic ease, so the notice overshoots
    // before it settles.
    TweenFire(id, scale__, 0, EaseOutElastic, 0, 1, 90);
    // The notice's two sounds play at their own gain, not at the sound volume.
    engine::audio_play_sound(snd_disclaimer, 1, false);
}

void obj_disclaimer::close() {
    engine::audio_play_sound(snd_disclaimer2, 1, false);
    closing = 1;
    // The tween starts from the current scale, so a close during the opening tween shrinks from
    // wherever it had got to.
    TweenFire(id, scale__, 0, EaseInBack, scale, 0, 30);
}

void obj_disclaimer::step() {
    // The change from 1 to 2 happens once, so alarm 1 is armed a single time.
    if (engine::req(closing, 1) && scale <= engine::kEpsilon) {
        closing = 2;
        alarm[1] = 60;
    }
    const Globals& g = global();
    // A key is accepted only after alarm 0 has set ready and while closing is still at most 0.5,
    // so a second press cannot restart the close.
    if ((engine::keyboard_check_pressed(g.jumpkey) ||
         engine::keyboard_check_pressed(g.spinjumpkey)) &&
        engine::is_true_logic(ready) && !engine::rgt(closing, 0.5)) {
        close();
    }
}

void obj_disclaimer::alarm1() {
    engine::instance_destroy();
    engine::instance_create(0, 0, ids::obj_logo);
}

void obj_disclaimer::draw() {
    const double vx = engine::view_xview(0), vy = engine::view_yview(0);
    const double vw = engine::view_wview(0), vh = engine::view_hview(0);
    const double cx = vx + vw * 0.5, cy = vy + vh * 0.5;
    engine::draw_set_colour(engine::c_black);
    engine::draw_set_alpha(1);
    engine::draw_rectangle(vx, vy, vx + vw, vy + vh, false);
    engine::draw_set_alpha(scale);
    engine::draw_set_halign(engine::fa_center);
    engine::draw_set_valign(engine::fa_middle);
    engine::draw_set_font(fnt_disclaimer);
    engine::d3d_transform_set_scaling(scale, scale, 1);
    // Scaling works about the origin, so shifting by the centre times (1 - scale) keeps the centre
    // fixed. With cx 213 and scale 0.5, the shift is 106.5, which puts the scaled 106.5 back at
    // 213.
    engine::d3d_transform_add_translation(cx * (1 - scale), cy * (1 - scale), 0);
    // The title is drawn in colour 255, which draw_text_outline restores after its outline pass.
    engine::draw_set_colour(255);
    // At width 3, each outlined line stamps 49 copies before the text itself.
    draw_text_outline(cx, cy - 96, "-DISCLAIMER-", 3,
                      engine::merge_colour(engine::c_black, 255, 0.25));
    engine::draw_set_colour(engine::c_white);
    double dy = -48;
    for (const char* line : kNotice) {
        draw_text_outline(cx, cy + dy, line, 3,
                          engine::merge_colour(engine::c_black, 8421504, 0.25));
        dy += 48;
    }
    engine::draw_set_alpha(1);
    engine::draw_set_halign(engine::fa_left);
    engine::draw_set_valign(engine::fa_top);
    // The transform is reset so later drawing is not scaled; alpha and alignment were already put
    // back above.
    engine::d3d_transform_set_scaling(1, 1, 1);
}

void obj_disclaimer::define(engine::ObjectDef& d) {
    d.max_placed = 16;  // a room file holding thousands would not play
    d.max_placed_why = "draws a notice over the whole screen";
    d.depth = -1;
    d.visible = true;
    using E = engine::EventType;
    engine::Handlers<obj_disclaimer>(d)
        .on(E::Create, &obj_disclaimer::create)
        .on(E::Step, &obj_disclaimer::step)
        .on(E::Draw, &obj_disclaimer::draw)
        .alarm(0, &obj_disclaimer::alarm0)
        .alarm(1, &obj_disclaimer::alarm1)
        .alarm(2, &obj_disclaimer::alarm2)
        .alarm(3, &obj_disclaimer::alarm3);
}

}  // namespace game
