/*
 * Runs the options panel, a list of seven rows drawn over a blurred copy of the view. Alarm 1
 * drives the opening and closing animation through panel_animate. While that alarm is idle, step
 * reads keys through entry_keys, which hands off to confirm, held_volumes and side_pressed.
 * Changes to V-Sync, music, sound and the HQ pass take effect at once in the globals or the global
 * controller. Writing them to the settings file waits in the unsaved_ bit mask until a key comes
 * up, the panel closes or it is destroyed. The window size is changed here through simulated F11
 * presses.
 */
#include "frontend/obj_options.h"

#include <algorithm>
#include <cmath>

#include "common/asset_ids.h"
#include "common/globals.h"
#include "common/sound.h"
#include "core/obj_persistent.h"
#include "core/settings.h"
#include "engine/api/audio.h"
#include "engine/api/draw.h"
#include "engine/api/input.h"
#include "engine/api/instances.h"
#include "engine/api/rooms.h"
#include "engine/core/maths.h"
#include "engine/core/strings.h"
#include "engine/gfx/colour.h"
#include "engine/input/keys.h"
#include "frontend/obj_options_panel.h"
#include "frontend/obj_title.h"
#include "scenery/background_strip.h"

namespace game {

namespace {
// kRows is the row count, 7, and each row's number doubles as its bit in unsaved_.
enum Row { kRowResolution, kRowVsync, kRowMusic, kRowSound, kRowHq, kRowInput, kRowBack, kRows };

constexpr double kThird = 0.333333333333333;

// The setting each of the rows 1 to 4 writes; the window size is the controller's to write.
const SettingKey* row_setting(int row) {
    switch (row) {
        case kRowVsync:
            return &kVsync;
        case kRowMusic:
            return &kMuVolume;
        case kRowSound:
            return &kVolume;
        case kRowHq:
            return &kHqShader;
        default:
            return nullptr;
    }
}

// Returns the live value a row's setting would be written with; rows with no setting give 0.
double row_value(int row) {
    const Globals& g = global();
    switch (row) {
        case kRowVsync:
            return g.frameskip;
        case kRowMusic:
            return g.muvolume;
        case kRowSound:
            return g.volume;
        case kRowHq:
            return engine::get(ids::obj_persistent, &obj_persistent::hq_active);
        default:
            return 0;
    }
}

std::string volume_label(const char* what, double v) {
    // For example, 37 gives "Music: 37", while 0 or less gives "Music: Off" and 100 or more
    // "Music: On".
    if (engine::rle(v, 0)) return std::string(what) + "Off";
    if (engine::rge(v, 100)) return std::string(what) + "On";
    return what + engine::string(v);
}

void toggle_vsync() {
    Globals& g = global();
    // The V-Sync row is kept in frameskip, 1 for on and 0 for off, and the display is reset with
    // the new state.
    g.frameskip = engine::is_true(g.frameskip) ? 0 : 1;
    engine::display_reset(0, engine::is_true(g.frameskip));
}

// Switching the pass off drops its surface and re-applies the full-screen state, so the
// window shows the plain picture again.
void toggle_hq(bool centre) {
    engine::with<obj_persistent>([centre](obj_persistent& p) {
        // Turning the pass on only sets the flag.
        if (!engine::is_true(p.hq_active)) {
            p.hq_active = 1;
            return;
        }
        p.hq_active = 0;
        const int view_surface = engine::view_surface_id(0);
        // Only a view surface other than the application surface, and one that still exists, is
        // freed.
        if (view_surface != engine::application_surface && engine::surface_exists(view_surface)) {
            engine::surface_free(view_surface);
        }
        const bool fs = engine::window_get_fullscreen();
        // Leaving and re-entering the current full-screen state makes the window re-apply it.
        engine::window_set_fullscreen(!fs);
        engine::window_set_fullscreen(fs);
        if (centre) engine::window_center();
    });
}

// Rows are numbered by truncation, so a menu_choice of 2.0 or 2.9 both mean the Music row.
int row_of(double menu_choice) { return static_cast<int>(std::trunc(menu_choice)); }
}  // namespace

void press_window_key() {
    // A press and release of F11 in one call; the window size is written by whatever handles that
    // key.
    engine::keyboard_key_press(engine::vk_f11);
    engine::keyboard_key_release(engine::vk_f11);
}

engine::FieldList<obj_options> obj_options::fields() {
    static constexpr engine::Field<obj_options> list[] = {
        {"ready2", &obj_options::ready2, engine::reset},
        {"menu_choice", &obj_options::menu_choice, engine::reset},
        {"change", &obj_options::change, engine::reset},
        {"ygo", &obj_options::ygo, engine::reset},
        {"yplus", &obj_options::yplus, engine::reset},
        {"scale", &obj_options::scale, engine::reset},
        {"alpha", &obj_options::alpha, engine::reset},
        {"egg", &obj_options::egg, engine::reset},
        {"surf", &obj_options::surf},
        {"spin", &obj_options::spin, engine::reset},
        {"menu", &obj_options::list_menu},
    };
    return list;
}

void obj_options::create() {
    engine::reset_fields(*this);
    image_speed = 0.25;
    alarm[1] = 2;
    // Clearing input keeps the press that opened the panel from acting on it again.
    engine::io_clear();
    engine::draw_set_colour(engine::c_white);
    // These are placeholders until set_labels rewrites them from live values on the first step.
    menu = {"Screen Resolution: 2x", "V-Sync: On",     "Music: On", "Sound: On",
            "HQ Shader: Off",        "Input Settings", "Back"};
    // The surface is sized to the view and freed in destroy.
    surf = engine::surface_create(engine::view_wview(0), engine::view_hview(0));
}

// Nothing arms it: the menu goes at once, without its animation.
void obj_options::alarm0() { engine::instance_destroy(); }

void obj_options::alarm1() {
    // panel_animate is handed the panel's state and this alarm. Its result says whether the panel
    // has just opened, has just closed or is still moving.
    switch (panel_animate(ready2, scale, alpha, alarm[1])) {
        case PanelRun::Opened:
            if (opened_from_main_menu()) music_ps(snd_music_options, 1);
            break;
        case PanelRun::Closed:
            engine::instance_destroy();
            engine::io_clear();
            // The main menu deactivated itself when it opened this panel, so it is woken here.
            if (opened_from_main_menu()) engine::instance_activate_object(ids::obj_menu);
            break;
        case PanelRun::Running:
            break;
    }
}

// The left key steps the window size back: three more presses of the four-size cycle.
void obj_options::alarm2() {
    press_window_key();
    // With the press in side_pressed, a left press gives three presses: one at once, one a step
    // later and one two steps after that.
    alarm[3] = 2;
}

void obj_options::alarm3() { press_window_key(); }

void obj_options::step() {
    egg += 1.5;
    // The egg figure walks 1.5 pixels a step and wraps from 128 past the right edge to 128 before
    // the left.
    if (egg > engine::room_width() + 128) egg = -128;
    // While the controls menu exists, this panel updates no labels and reads no keys, though the
    // egg keeps walking.
    if (engine::instance_exists(ids::obj_controls)) return;
    set_labels();
    panel_navigate(menu_choice, change, ygo, yplus, kRows);
    // Keys are read only when alarm 1 is not counting down, outside the open and close animations.
    if (!engine::is_true(alarm[1])) entry_keys();
    const Globals& g = global();
    const double track = opened_from_main_menu() ? snd_music_options : g.levelmusic;
    // Music gain follows muvolume every step, so held-key changes are heard at once; for example,
    // 50 gives a gain of 0.5.
    engine::audio_sound_gain(track, g.muvolume / 100, 0);
    spin += 1;
}

void obj_options::set_labels() {
    const Globals& g = global();
    const double size = engine::get(ids::obj_persistent, &obj_persistent::windowsize);
    menu[kRowResolution] =
        engine::rle(size, 2) ? "Resolution: " + engine::string(size + 1) + "x" : "Resolution: Full";
    menu[kRowVsync] = engine::is_true(g.frameskip) ? "V-Sync: On" : "V-Sync: Off";
    menu[kRowMusic] = volume_label("Music: ", g.muvolume);
    menu[kRowSound] = volume_label("Sound: ", g.volume);
    menu[kRowHq] = engine::is_true(row_value(kRowHq)) ? "HQ Shader: On" : "HQ Shader: Off";
}

void obj_options::entry_keys() {
    const Globals& g = global();
    if (confirm_pressed()) confirm();
    held_volumes();
    if (pressed(g.leftkey)) side_pressed(-1);
    if (pressed(g.rightkey)) side_pressed(1);
    // A change made with left or right is written when the key comes up; every change still
    // unwritten goes with it, wherever the highlight has moved since.
    if (released(g.leftkey) || released(g.rightkey)) {
        mark(row_of(menu_choice));
        save_unsaved();
    }
    // The run key closes the panel like Back, with the coin sound.
    if (pressed(g.runkey)) {
        sound_ps(snd_coin, 0);
        close_request();
    }
}

void obj_options::confirm() {
    sound_ps(snd_coin, 0);
    Globals& g = global();
    const int row = row_of(menu_choice);
    switch (row) {
        // Confirming the size row steps forward with one press; only the left key steps back.
        case kRowResolution:
            press_window_key();
            break;
        case kRowVsync:
            toggle_vsync();
            // Toggles made with confirm are written at once rather than on a key release.
            save(row);
            break;
        case kRowMusic:
            // Confirming a volume jumps between the ends: any value above 0, say 37, goes to 0,
            // and 0 goes to 100.
            g.muvolume = engine::rle(g.muvolume, 0) ? 100 : 0;
            save(row);
            break;
        case kRowSound:
            g.volume = engine::rle(g.volume, 0) ? 100 : 0;
            save(row);
            break;
        case kRowHq:
            toggle_hq(true);
            save(row);
            break;
        case kRowInput:
            // The controls menu holds this one still; what is unwritten must not wait for it.
            save_unsaved();
            // Step returns early while obj_controls exists, so this panel stays still until that
            // menu is gone.
            engine::instance_create(0, 0, ids::obj_controls);
            break;
        case kRowBack:
            close_request();
            break;
        default:
            break;
    }
}

// A held key moves a volume by one per step, kept within 0 to 100, written on release.
void obj_options::held_volumes() {
    Globals& g = global();
    const int row = row_of(menu_choice);
    if (row != kRowMusic && row != kRowSound) return;
    double& v = row == kRowMusic ? g.muvolume : g.volume;
    for (const int dir : {-1, 1}) {
        if (!held(dir < 0 ? g.leftkey : g.rightkey)) continue;
        // At a bound the value is pinned there and no coin sounds. Otherwise it moves one toward
        // the key's side, so holding right from 98 gives 99, then 100, then stays.
        if (dir < 0 ? engine::rle(v, 0) : engine::rge(v, 100)) {
            v = dir < 0 ? 0 : 100;
            continue;
        }
        sound_ps(snd_coin, 0);
        v = std::clamp(v + dir, 0.0, 100.0);
        // The change is only marked here; the release handling in entry_keys writes it.
        mark(row);
    }
}

// A press of left (-1) or right (+1): one step of the window size either way (left goes
// round the cycle with two more presses), or a toggle. The coin rings for a volume only at
// the end the key pushes against.
void obj_options::side_pressed(int dir) {
    const Globals& g = global();
    const int row = row_of(menu_choice);
    auto at_end = [dir](double v) { return dir < 0 ? engine::rgt(v, 0) : engine::rge(v, 100); };
    const bool rings = row == kRowResolution || row == kRowVsync || row == kRowHq ||
                       (row == kRowMusic && at_end(g.muvolume)) ||
                       (row == kRowSound && at_end(g.volume));
    if (rings) sound_ps(snd_coin, 0);
    switch (row) {
        case kRowResolution:
            press_window_key();
            // Alarms 2 and 3 supply the two extra presses for left.
            if (dir < 0) alarm[2] = 1;
            break;
        case kRowVsync:
            toggle_vsync();
            mark(row);
            break;
        case kRowHq:
            toggle_hq(false);
            mark(row);
            break;
        default:
            break;
    }
}

void obj_options::close_request() {
    save_unsaved();
    if (opened_from_main_menu()) engine::audio_stop_sound(snd_music_options);
    ready2 = 2;
    // Alarm 1 is due next step, and its Closed result destroys the panel and wakes the main menu.
    alarm[1] = 1;
}

void obj_options::mark(int row) {
    // Rows with no setting are never marked. Marking row 3, Sound, sets bit 8.
    if (row_setting(row) != nullptr) unsaved_ |= static_cast<std::uint8_t>(1u << row);
}

void obj_options::save(int row) {
    if (const SettingKey* k = row_setting(row)) save_setting(*k, row_value(row));
    // The bit is cleared whether or not a setting was written.
    unsaved_ &= static_cast<std::uint8_t>(~(1u << row));
}

void obj_options::save_unsaved() {
    // Rows are written in order from 0 to 6, each with its current live value rather than the
    // value it had when marked.
    for (int row = 0; row < kRows; ++row) {
        if ((unsaved_ & (1u << row)) != 0) save(row);
    }
}

// Runs after the frame's step events and hands the backdrop surface to draw_opener.
void obj_options::end_step() { draw_opener(surf); }

void obj_options::draw() {
    // A lightning flash leaves fog on for whatever draws after the level controller.
    engine::d3d_set_fog(false, 0, 0, 0);
    // The blur follows scale: 0.01 when scale is 0, and 4.51 at scale 1.
    draw_blurred_backdrop(surf, scale * 4.5 + 0.01, true);
    const double vx = engine::view_xview(0), vy = engine::view_yview(0);
    const double vw = engine::view_wview(0), vh = engine::view_hview(0);
    if (opened_from_main_menu()) {
        const double w = engine::room_width(), h = engine::room_height();
        // The title's bgr1 scroll drives the tiled pattern and both curtains, so they keep moving
        // with the title behind the panel.
        const double b = engine::get(ids::obj_title, &obj_title::bgr1);
        draw_menu_band(w, h);
        engine::draw_background_tiled_ext(bgr_menu, b * 0.375, b * 0.375, kThird, kThird,
                                          engine::c_white, scale / 3);
        draw_background_tiled_horizontal_1x(bgr_curtainmenu1, b, 0, 1);
        draw_background_tiled_horizontal_1x(bgr_curtainmenu2, b, h - 23, 1);
        engine::draw_set_font(engine::font_add_sprite(spr_font, 33, false, -2));
        engine::draw_set_halign(engine::fa_left);
        engine::draw_set_valign(engine::fa_top);
        engine::draw_text(2, 2, "By Quellin");
        engine::draw_set_halign(engine::fa_right);
        engine::draw_text(w - 3, 2, "Version 0.2");
    } else {
        engine::draw_set_colour(engine::c_black);
        engine::draw_set_alpha(scale / 3);
        engine::draw_rectangle(vx, vy, vx + vw, vy + vh, false);
        engine::draw_set_alpha(1);
        engine::draw_set_colour(engine::c_white);
    }
    // The panel is centred 213 and 120 pixels from the view's top-left corner.
    const double cx = vx + 213, cy = vy + 120;
    auto sprite = [](int spr, double frame, double x, double y, double s, double angle, double a) {
        engine::draw_sprite_ext(spr, frame, x, y, s, s, angle, engine::c_white, a);
    };
    sprite(spr_options, 4, cx, cy, scale, 0, 1);
    // The gears slide in with scale. At 0 the top pair sits at vy - 32 and the bottom at vy + 272;
    // at 1 they sit at vy + 48 and vy + 192. Frame 2 of each gear is drawn first, one pixel right
    // and down, and the two pairs turn opposite ways.
    sprite(spr_gear, 2, vx + 142, vy - 32 + 80 * scale + 1, 1, spin, 1);
    sprite(spr_gear, 0, vx + 141, vy - 32 + 80 * scale, 1, spin, 1);
    sprite(spr_gear, 2, vx + 286, vy + 273 - 80 * scale, 1, -spin, 1);
    sprite(spr_gear, 1, vx + 285, vy + 272 - 80 * scale, 1, -spin, 1);
    sprite(spr_options, 5, cx, cy, scale, 0, 1);
    sprite(spr_options, 0, cx, cy, scale, 0, 1);
    // The egg figure fades with alpha, at the position egg reached in step.
    sprite(spr_brolt_easteregg, image_index, vx + egg, vy + 208, 1, 0, alpha);
    draw_panel_rows(menu, menu_choice, yplus, alpha, 65, 1);
    draw_gamepad_hints(opened_from_main_menu() ? alpha : 1);
    // Alignment is left at left and top for whatever draws next.
    engine::draw_set_halign(engine::fa_left);
    engine::draw_set_valign(engine::fa_top);
}

// The menu's backdrop surface goes with it, however it ends.
void obj_options::destroy() {
    // Pending changes are written before the surface is freed.
    save_unsaved();
    free_surface(surf);
}

// Leaving the room runs the same saving and freeing as destroy.
void obj_options::room_end() { destroy(); }

void obj_options::define(engine::ObjectDef& d) {
    d.depth = -34;
    d.visible = true;
    d.max_placed = 8;
    d.max_placed_why = "draws a menu over the whole screen";
    using E = engine::EventType;
    engine::Handlers<obj_options>(d)
        .on(E::Create, &obj_options::create)
        .on(E::Step, &obj_options::step)
        .on(E::EndStep, &obj_options::end_step)
        .on(E::Draw, &obj_options::draw)
        .on(E::Destroy, &obj_options::destroy)
        .on(E::RoomEnd, &obj_options::room_end)
        .alarm(0, &obj_options::alarm0)
        .alarm(1, &obj_options::alarm1)
        .alarm(2, &obj_options::alarm2)
        .alarm(3, &obj_options::alarm3);
}

}  // namespace game
