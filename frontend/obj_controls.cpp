/*
 * Runs the controls panel over the options menu. Create arms alarm 1, whose handler keeps calling
 * panel_animate until it reports Closed, and then the instance destroys itself. Step moves the
 * cursor and, once alarm 1 is idle, acts on the chosen row. A close is requested by setting ready2
 * to 2 and re-arming alarm 1. Key configuration may shrink a full-screen window first, then alarm
 * 2 starts the tool a step later. The gamepad row flips the persistent instance's gamepadon and
 * saves it.
 */
#include "frontend/obj_controls.h"

#include "common/asset_ids.h"
#include "common/globals.h"
#include "common/sound.h"
#include "core/launch.h"
#include "core/obj_persistent.h"
#include "core/settings.h"
#include "engine/api/draw.h"
#include "engine/api/input.h"
#include "engine/api/instances.h"
#include "engine/api/rooms.h"
#include "engine/core/maths.h"
#include "engine/gfx/colour.h"
#include "frontend/obj_options.h"
#include "frontend/obj_options_panel.h"

namespace game {

namespace {
// Row indices match menu_choice and the menu array; kRows is the row count handed to
// panel_navigate.
enum Row { kRowKeys, kRowGamepad, kRowBack, kRows };
}  // namespace

// Fields marked reset go back to their start values in create; the menu texts are reported through
// list_menu.
engine::FieldList<obj_controls> obj_controls::fields() {
    static constexpr engine::Field<obj_controls> list[] = {
        {"ready2", &obj_controls::ready2, engine::reset},
        {"menu_choice", &obj_controls::menu_choice, engine::reset},
        {"change", &obj_controls::change, engine::reset},
        {"ygo", &obj_controls::ygo, engine::reset},
        {"yplus", &obj_controls::yplus, engine::reset},
        {"scale", &obj_controls::scale, engine::reset},
        {"alpha", &obj_controls::alpha, engine::reset},
        {"menu", &obj_controls::list_menu},
    };
    return list;
}

void obj_controls::create() {
    engine::reset_fields(*this);
    alarm[1] = 2;
    // Clearing input keeps a press that is still registered from being read again by this panel.
    engine::io_clear();
    engine::draw_set_colour(engine::c_white);
}

// Nothing arms it: the menu goes at once, without its animation.
void obj_controls::alarm0() { engine::instance_destroy(); }

void obj_controls::alarm1() {
    // panel_animate takes alarm[1] so it can keep the animation ticking. Clearing input after the
    // close stops the closing key from also reaching the options menu.
    if (panel_animate(ready2, scale, alpha, alarm[1]) == PanelRun::Closed) {
        engine::instance_destroy();
        engine::io_clear();
    }
}

// The tool starts a step after the window left full screen. The coin rings only once it
// has started; a start that fails is told like a missing tool.
void obj_controls::alarm2() {
    if (ExecuteShell(kOrvaneName, 1)) {
        sound_ps(snd_coin, 0);
        return;
    }
    sound_ps(snd_wrong, 0);
    engine::show_message(tool_missing_text());
}

void obj_controls::step() {
    const double pad = engine::get(ids::obj_persistent, &obj_persistent::gamepadon);
    // The label is rebuilt every step from the persistent instance, so it follows changes made
    // anywhere.
    menu[kRowGamepad] = engine::is_true(pad) ? "Gamepad: On" : "Gamepad: Off";
    panel_navigate(menu_choice, change, ygo, yplus, kRows);
    // While alarm 1 is running, opening or closing, the cursor still moves but no row acts.
    if (engine::is_true(alarm[1])) return;
    const Globals& g = global();
    const int row = static_cast<int>(menu_choice);
    if (confirm_pressed()) {
        switch (row) {
            case kRowKeys:
                key_configuration();
                break;
            case kRowGamepad:
                toggle_gamepad();
                break;
            case kRowBack:
                sound_ps(snd_coin, 0);
                close_request();
                break;
            default:
                break;
        }
    }
    // Left or right on the gamepad row also toggles it, so confirm and the sideways keys both flip
    // the setting.
    if (row == kRowGamepad && (pressed(g.leftkey) || pressed(g.rightkey))) toggle_gamepad();
    // The run key closes the panel from any row, just as Back does.
    if (pressed(g.runkey)) {
        sound_ps(snd_coin, 0);
        close_request();
    }
}

// The tool's window must be seen: full screen gives way to the smallest window first. The
// stored size stays, so the next start comes up in full screen again.
void obj_controls::key_configuration() {
    if (!engine::is_true(FS_file_exists(kOrvaneName))) {
        sound_ps(snd_wrong, 0);
        engine::show_message(tool_missing_text());
        return;
    }
    engine::with<obj_persistent>([](obj_persistent& p) {
        // The window is shrunk to 426 by 240 and full screen is left only when windowsize is 3;
        // any other size is left alone.
        if (!engine::req(p.windowsize, 3)) return;
        p.windowsize = 0;
        engine::window_set_size(426, 240);
        engine::window_set_fullscreen(false);
    });
    // Alarm 2 fires on the next step, so the window change has a step to happen before the tool
    // starts.
    alarm[2] = 1;
}

void obj_controls::toggle_gamepad() {
    sound_ps(snd_coin, 0);
    double on = 0;
    engine::with<obj_persistent>([&on](obj_persistent& p) {
        // Any nonzero value becomes 0 and zero becomes 1. The result is copied out so it can be
        // saved after the lambda returns.
        p.gamepadon = engine::is_true(p.gamepadon) ? 0 : 1;
        on = p.gamepadon;
    });
    save_setting(kGamepad, on);
}

void obj_controls::close_request() {
    // ready2 at 2 sets panel_animate to closing. Setting alarm 1 to 1 restarts the animation on
    // the next step even if it had already stopped.
    ready2 = 2;
    alarm[1] = 1;
}

void obj_controls::draw() {
    engine::d3d_set_fog(false, 0, 0, 0);
    const double vx = engine::view_xview(0), vy = engine::view_yview(0);
    const double vw = engine::view_wview(0), vh = engine::view_hview(0);
    engine::draw_set_colour(engine::c_black);
    // The backdrop darkens as the panel grows, up to a third opacity at scale 1.
    engine::draw_set_alpha(scale / 3);
    engine::draw_rectangle(vx, vy, vx + vw, vy + vh, false);
    engine::draw_set_alpha(1);
    engine::draw_set_colour(engine::c_white);
    if (const auto* o = engine::first<obj_options>()) {
        engine::draw_sprite_ext(spr_brolt_easteregg, o->image_index, vx + o->egg, vy + 208, 1, 1, 0,
                                engine::c_white, 1);
    }
    const double pad = engine::get(ids::obj_persistent, &obj_persistent::gamepadon);
    const double cx = vx + 213, cy = vy + 120;
    engine::draw_sprite_ext(spr_options, 3, cx, cy, scale, scale, 0, engine::c_white, 1);
    engine::draw_sprite_ext(spr_options, 0, cx, cy, scale, scale, 0, engine::c_white, 1);
    const double big = scale * 1.33333333333333;
    // Frame pad + 1 picks the gamepad indicator, frame 1 when pad is 0 and frame 2 when it is 1.
    // It is drawn a third larger than the panel.
    engine::draw_sprite_ext(spr_options, pad + 1, cx, cy, big, big, 0, engine::c_white, 1);
    draw_panel_rows(menu, menu_choice, yplus, alpha, 145, 0);
    draw_gamepad_hints(1);
    // Alignment goes back to left and top for whatever draws next.
    engine::draw_set_halign(engine::fa_left);
    engine::draw_set_valign(engine::fa_top);
}

void obj_controls::define(engine::ObjectDef& d) {
    d.max_placed = 32;  // a room file holding thousands would not play
    d.max_placed_why = "draws a page over the whole screen";
    d.depth = -35;
    d.visible = true;
    using E = engine::EventType;
    engine::Handlers<obj_controls>(d)
        .on(E::Create, &obj_controls::create)
        .on(E::Step, &obj_controls::step)
        .on(E::Draw, &obj_controls::draw)
        .alarm(0, &obj_controls::alarm0)
        .alarm(1, &obj_controls::alarm1)
        .alarm(2, &obj_controls::alarm2);
}

}  // namespace game
