/*
 * Sequences the logo intro with alarms set in create. The halves tween in over 45 steps, the
 * jingle plays at step 16, the halves tween out from step 180, and the white fade starts at step
 * 210. Step fades in from black and ramps gotonext, arming alarm 2 once the fade is full; alarm 2
 * reads the settings file to choose the next room. A single x drives both halves, the second drawn
 * at room width minus x.
 */
#include "frontend/obj_logo.h"

#include "common/asset_ids.h"
#include "common/sound.h"
#include "engine/api/draw.h"
#include "engine/api/fs.h"
#include "engine/api/instances.h"
#include "engine/api/rooms.h"
#include "engine/core/maths.h"
#include "tween/ease.h"
#include "tween/tweenlib.h"

namespace game {

namespace {
// With x at -404 the first half is off the left edge and its mirror at room width + 404 is off the
// right, so they meet at half the room width. The halves sit 97 pixels above and below the middle.
constexpr double kHalfWidth = 404, kHalfHeight = 97;
constexpr double kFadeIn = 0.0313, kFadeOut = 0.03125, kFadeStart = 0.3125;
}  // namespace

engine::FieldList<obj_logo> obj_logo::fields() {
    static constexpr engine::Field<obj_logo> list[] = {
        {"gotonext", &obj_logo::gotonext, engine::reset},
    };
    return list;
}

void obj_logo::create() {
    engine::reset_fields(*this);
    image_alpha = 0;
    alarm[0] = 16;
    alarm[1] = 210;
    alarm[3] = 180;
    x = -kHalfWidth;
    TweenFire(id, x__, 0, EaseOutBack, -kHalfWidth, engine::room_width() * 0.5, 45);
}

void obj_logo::alarm0() { sound_ps(snd_quellinlogo, 0); }

void obj_logo::alarm3() {
    const double w = engine::room_width();
    TweenFire(id, x__, 0, EaseInBack, w * 0.5, w + kHalfWidth, 45);
}

void obj_logo::alarm1() {
    if (engine::req(gotonext, 0)) gotonext = kFadeStart;
}

void obj_logo::step() {
    // 0.0313 is just over 1/32, so image_alpha reaches 1 after 32 steps; draw lays the black cover
    // at 1 - image_alpha.
    if (engine::rlt(image_alpha, 1)) image_alpha += kFadeIn;
    // From 0.3125, 21 steps of 1/32 land on 0.96875. Fixing gotonext at 1 also ends the ramp,
    // because the else branch needs it below 1.
    if (engine::req(gotonext, 0.96875)) {
        gotonext = 1;
        alarm[2] = 30;
    } else if (engine::rgt(gotonext, 0) && engine::rlt(gotonext, 1)) {
        gotonext += kFadeOut;
    }
}

void obj_logo::alarm2() {
    engine::FS_ini_open("qelt.ini");
    if (engine::is_true(engine::FS_ini_read_real("QELT", "intro", 0))) {
        // The settings file is closed on both paths before the room changes.
        engine::FS_ini_close();
        engine::room_goto(rm_menu);
        return;
    }
    engine::FS_ini_write_real("QELT", "intro", 1);
    engine::FS_ini_close();
    engine::room_goto_next();
}

void obj_logo::draw() {
    const double w = engine::room_width(), h = engine::room_height();
    engine::draw_set_colour(engine::c_white);
    engine::draw_sprite_ext(spr_logo, 0, x, h * 0.5 - kHalfHeight, 1, 1, 0, engine::c_white, 1);
    engine::draw_sprite_ext(spr_logo, 1, w - x, h * 0.5 + kHalfHeight, 1, 1, 0, engine::c_white, 1);
    engine::draw_set_alpha(gotonext);
    engine::draw_rectangle(0, 0, w, h, false);
    engine::draw_set_colour(engine::c_black);
    engine::draw_set_alpha(1 - image_alpha);
    const double vx = engine::view_xview(0), vy = engine::view_yview(0);
    engine::draw_rectangle(vx, vy, vx + engine::view_wview(0), vy + engine::view_hview(0), false);
    engine::draw_set_colour(engine::c_white);
    engine::draw_set_alpha(1);
}

void obj_logo::define(engine::ObjectDef& d) {
    d.max_placed = 64;  // a room file holding thousands would not play
    d.max_placed_why = "draws a logo over the whole screen";
    d.visible = true;
    using E = engine::EventType;
    engine::Handlers<obj_logo>(d)
        .on(E::Create, &obj_logo::create)
        .on(E::Step, &obj_logo::step)
        .on(E::Draw, &obj_logo::draw)
        .alarm(0, &obj_logo::alarm0)
        .alarm(1, &obj_logo::alarm1)
        .alarm(2, &obj_logo::alarm2)
        .alarm(3, &obj_logo::alarm3);
}

}  // namespace game
