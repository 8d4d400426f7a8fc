/*
 * Runs the persistent controller's events. Game Start loads the settings file into globals and
 * fields. Step holds the window at its size and handles the window keys. End Step sets the blur
 * offset and turns gamepad buttons into injected key presses. Draw and Draw GUI fade rooms in, run
 * the blur and scaling passes and draw the F1 overlay. done and done2 carry state between events:
 * Room Start sets them to 1, Draw counts them down, and End Step and Draw GUI derive the blur from
 * done2.
 */
#include "core/obj_persistent.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "common/asset_ids.h"
#include "common/globals.h"
#include "common/neighbours.h"
#include "core/screen_pass.h"
#include "core/settings.h"
#include "engine/api/audio.h"
#include "engine/api/builtins.h"
#include "engine/api/draw.h"
#include "engine/api/fs.h"
#include "engine/api/input.h"
#include "engine/api/instances.h"
#include "engine/api/random.h"
#include "engine/api/rooms.h"
#include "engine/api/system.h"
#include "engine/core/errors.h"
#include "engine/core/maths.h"
#include "engine/core/strings.h"
#include "engine/input/keys.h"

namespace game {

using engine::is_true;
using engine::is_true_logic;
using engine::keyboard_check;
using engine::keyboard_check_pressed;
using engine::req;

namespace {

constexpr int kKeyR = 82;
constexpr long long c_red = 255, c_yellow = 65535, c_green = 32768;
constexpr long long c_white = 16777215, c_black = 0;

bool title_light_on() { return is_true_logic(engine::get(ids::obj_title, &TitleLight::light)); }

// The first player's star power (none without a player).
bool player_star_power() {
    return is_true_logic(engine::get(ids::obj_player, &PlayerVitals::fervik));
}

// Folder text with the user's home folder shown as "~".
std::string without_home(const std::string& folder) {
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') return folder;
    std::string_view h(home);
    while (h.size() > 1 && h.back() == '/') h.remove_suffix(1);
    // Trailing slashes are trimmed first, keeping one for a HOME of "/". The prefix counts only at
    // a folder boundary: with HOME /u/ab, /u/ab/x becomes ~/x and /u/ab becomes ~, while /u/abc/x
    // stays as it is.
    if (folder.size() >= h.size() && folder.compare(0, h.size(), h) == 0 &&
        (folder.size() == h.size() || folder[h.size()] == '/')) {
        return "~" + folder.substr(h.size());
    }
    return folder;
}

// Draw GUI draws in the picture's own pixels: the application surface's size.
double gui_width() { return engine::surface_get_width(engine::application_surface); }
double gui_height() { return engine::surface_get_height(engine::application_surface); }

}  // namespace

bool display_aspect_accepted(double width, double height) {
    // A height that is not positive, NaN included, skips the check.
    if (!(height > 0)) return true;
    double ratio = width / height;
    // 1920 x 1080 (1.7777...) passes; 1920 x 1200 (1.6) does not.
    return req(ratio, 1.77777777777778) || req(ratio, 1.77864583333333);
}

std::string window_caption_text() {
    return "Tarnwick (" + engine::string(engine::fps()) + " / " +
           engine::string(engine::room_speed()) + ")";
}

std::string info_overlay_text() {
    return "Tarnwick#This game is a work-in-progress | Version 0.3# " +
           without_home(engine::program_directory()) + " # " +
           without_home(engine::working_directory()) + " # " +
           without_home(engine::temp_directory()) + "# FPS: (" + engine::string(engine::fps()) +
           "/60)";
}

// The two pad arrays are listed through list_pad_codes and list_pad_held, which hand them to
// describe_numbers, since they are arrays rather than single double fields.
engine::FieldList<obj_persistent> obj_persistent::fields() {
    static constexpr engine::Field<obj_persistent> list[] = {
        {"windowsize", &obj_persistent::windowsize},
        {"hq_active", &obj_persistent::hq_active},
        {"gamepadon", &obj_persistent::gamepadon},
        {"vibration", &obj_persistent::vibration},
        {"done", &obj_persistent::done, engine::reset},
        {"done2", &obj_persistent::done2, engine::reset},
        {"blr", &obj_persistent::blr, engine::reset},
        {"info", &obj_persistent::info, engine::reset},
        {"uni_radial_blur_offset", &obj_persistent::uni_radial_blur_offset},
        {"uni_resolution", &obj_persistent::uni_resolution},
        {"uni_mouse_pos", &obj_persistent::uni_mouse_pos},
        {"uni_radial_brightness", &obj_persistent::uni_radial_brightness},
        {"view_width", &obj_persistent::view_width},
        {"view_height", &obj_persistent::view_height},
        {"hq_surface", &obj_persistent::hq_surface},
        {"pad_codes", &obj_persistent::list_pad_codes},
        {"pad_held", &obj_persistent::list_pad_held},
    };
    return list;
}

// ---- Create and Game Start ------------------------------------------------------------------

void obj_persistent::create() {
    engine::reset_fields(*this);
    // gamepadon is 1 until Game Start reads the stored setting.
    gamepadon = 1;
    // The uniform handles are looked up once here and handed to every radial blur pass in Draw
    // GUI.
    uni_radial_blur_offset = radial_blur_uniform("radial_blur_offset");
    uni_resolution = radial_blur_uniform("resolution");
    uni_mouse_pos = radial_blur_uniform("mouse_pos");
    uni_radial_brightness = radial_blur_uniform("radial_brightness");
}

void obj_persistent::game_start() {
    engine::draw_enable_drawevent(true);
    Globals& g = global();
    g.reset_game_state();

    // The file is opened once for all fifteen reads and the default write, since read_setting
    // needs it open. Each key that is absent or not allowed yields its default.
    engine::FS_ini_open(kSettingsFile);
    g.leftkey = read_setting(kLeft);
    g.rightkey = read_setting(kRight);
    g.upkey = read_setting(kUp);
    g.downkey = read_setting(kDown);
    g.jumpkey = read_setting(kJump);
    g.spinjumpkey = read_setting(kSJump);
    g.runkey = read_setting(kRun);
    g.pausekey = read_setting(kPause);
    windowsize = read_setting(kResolution);
    g.frameskip = read_setting(kVsync);
    // frameskip holds the vsync setting and is applied to the display as soon as it is read.
    engine::display_reset(0, is_true(g.frameskip));
    g.muvolume = read_setting(kMuVolume);
    g.volume = read_setting(kVolume);
    hq_active = read_setting(kHqShader);
    gamepadon = read_setting(kGamepad);
    vibration = read_setting(kVibration);
    // When the file has no CONTROLS section, all eight default bindings are written so the file
    // lists them. A section holding only some of the keys is left as it is.
    if (!is_true(engine::FS_ini_section_exists("CONTROLS"))) {
        for (const SettingKey* k :
             {&kLeft, &kRight, &kUp, &kDown, &kJump, &kSJump, &kRun, &kPause}) {
            engine::FS_ini_write_real(k->section, k->key, k->fallback);
        }
    }
    engine::FS_ini_close();

    // The window is centred one step later, through alarm0.
    alarm[0] = 1;
    // Seeds the random generator anew on each run.
    engine::randomize();
}

// ---- window ---------------------------------------------------------------------------------

void obj_persistent::alarm0() { engine::window_center(); }

void obj_persistent::save_window_size() const { save_setting(kResolution, windowsize); }

void obj_persistent::apply_window_size() const {
    // The whole part decides: 3.5 acts as 3 and 1.9 as 1. Any other whole part changes nothing.
    switch (static_cast<int>(std::trunc(windowsize))) {
        case 0:
            engine::window_set_size(426, 240);
            engine::window_set_fullscreen(false);
            break;
        case 1:
            engine::window_set_size(854, 480);
            break;
        case 2:
            engine::window_set_size(1280, 720);
            break;
        case 3:
            engine::window_set_fullscreen(true);
            break;
        default:
            break;
    }
}

void obj_persistent::step() {
    const double dw = engine::display_get_width();
    const double dh = engine::display_get_height();
    // On a display of another ratio, full screen falls back to size 0 on each step. This is not
    // saved, so the stored setting keeps 3.
    if (!display_aspect_accepted(dw, dh) && req(windowsize, 3)) windowsize = 0;

    const bool f11 = is_true(keyboard_check_pressed(engine::vk_f11));
    // F11 steps through the four sizes and wraps with fmod: 3 becomes 4 and then 0, and 2.5
    // becomes 3.5.
    windowsize = std::fmod(windowsize + (f11 ? 1 : 0), 4);

    if (is_true(keyboard_check(engine::vk_alt))) {
        if (is_true(keyboard_check_pressed(engine::vk_enter))) {
            // Alt+Enter toggles between full screen and size 0, after any F11 step in the same
            // frame, and saves the result.
            windowsize = req(windowsize, 3) ? 0 : 3;
            save_window_size();
        }
        if (is_true(keyboard_check_pressed(engine::vk_f4))) engine::game_end();
        if (is_true(keyboard_check_pressed(kKeyR))) {
            // All sound is stopped before the restart.
            engine::audio_stop_all();
            engine::game_restart();
        }
    }

    // The size is applied on every step, not only when it changes.
    apply_window_size();

    if (f11) {
        // After F11 the window is placed at the display's centre from its new size, centred again
        // by the engine, and the new size is saved.
        engine::window_set_position(static_cast<int>((dw - engine::window_get_width()) / 2),
                                    static_cast<int>((dh - engine::window_get_height()) / 2));
        engine::window_center();
        save_window_size();
    }

    // Escape acts only in full screen; in a windowed size it changes nothing here.
    if (is_true(keyboard_check_pressed(engine::vk_escape)) && req(windowsize, 3)) {
        windowsize = 0;
        save_window_size();
    }

    // The caption is rebuilt on each step, so its frame rate stays current.
    engine::window_set_caption(window_caption_text());
}

void obj_persistent::room_start() {
    view_width = engine::view_wview(0);
    view_height = engine::view_hview(0);
    // The port is four times the view; for example, a 426x240 view draws into a 1704x960 port.
    engine::view_wport(0) = view_width * 4;
    engine::view_hport(0) = view_height * 4;
    const int room = engine::room();
    // Every room except the logo and the menu starts with the white fade at full alpha.
    if (room != rm_logo && room != rm_menu) done = 1;
    // Setting done2 to 1 starts the radial blur when entering a room with a portal light, or the
    // file select.
    if (engine::instance_exists(ids::obj_portallight) || room == rm_fileselect) done2 = 1;
}

// ---- gamepad --------------------------------------------------------------------------------

void obj_persistent::end_step() {
    // The title's light wins with an offset of 0.025. Otherwise the offset follows done2 as
    // done2/20: 1 gives 0.05, and star power's 0.5 gives 0.025. Failing both, the offset is 0.
    if (title_light_on()) {
        blr = 0.025;
    } else if (engine::rgt(done2, 0)) {
        blr = done2 / 20;
    } else {
        blr = 0;
    }
    // With the gamepad setting off, no colour is set and no button is mapped.
    if (!is_true(gamepadon)) return;

    if (const auto* player = engine::first<PlayerVitals>(ids::obj_player)) {
        const double healt = player->healt;
        // The light follows health: at most 1 is red, exactly 2 is yellow, and 3 or more is green.
        // A value in between, such as 1.5, leaves the last colour.
        if (engine::rle(healt, 1)) engine::gamepad_set_color(0, c_red);
        if (req(healt, 2)) engine::gamepad_set_color(0, c_yellow);
        if (engine::rge(healt, 3)) engine::gamepad_set_color(0, c_green);
    } else {
        // With no player instance, the light shows red.
        engine::gamepad_set_color(0, c_red);
    }
    map_gamepad();
}

void obj_persistent::map_gamepad() {
    const Globals& g = global();
    auto map = [this](int button, double key) {
        // Slots count from the first gamepad button, so each button has its own entry in
        // pad_codes_ and pad_held_.
        const auto slot = static_cast<std::size_t>(button - engine::kGamepadFirstButton);
        int code = static_cast<int>(key);
        // A press injects the bound key and records which key it was.
        if (is_true(engine::gamepad_button_check_pressed(0, button))) {
            engine::keyboard_key_press(code);
            pad_codes_[slot] = code;
            pad_held_[slot] = true;
        }
        if (is_true(engine::gamepad_button_check_released(0, button))) {
            // Releasing a button whose press was seen releases the recorded key; otherwise the
            // current binding is released.
            if (pad_held_[slot]) code = pad_codes_[slot];
            pad_held_[slot] = false;
            engine::keyboard_key_release(code);
        }
    };
    map(engine::gp_start, g.pausekey);
    map(engine::gp_padu, g.upkey);
    map(engine::gp_padl, g.leftkey);
    map(engine::gp_padr, g.rightkey);
    // Face button 2 runs in the menus (it confirms there); in play it ducks and button 3
    // runs.
    const bool menu = engine::room() == rm_menu || engine::instance_exists(ids::obj_pause);
    // Face button 2 gets only one mapping per step, so it never presses both run and down.
    if (menu) {
        map(engine::gp_face2, g.runkey);
    } else {
        map(engine::gp_face3, g.runkey);
        map(engine::gp_face2, g.downkey);
    }
    // In play, the d-pad down and face button 2 both press the down key.
    map(engine::gp_padd, g.downkey);
    map(engine::gp_face4, g.jumpkey);
    map(engine::gp_face1, g.spinjumpkey);
}

// ---- drawing --------------------------------------------------------------------------------

void obj_persistent::draw() {
    // The fade loses 1/32 of alpha per Draw, so from 1 it lasts 32 frames. Below zero it is held
    // at 0.
    if (engine::rgt(done, 0)) {
        engine::draw_set_alpha(done);
        engine::draw_set_colour(c_white);
        engine::draw_rectangle(0, 0, engine::room_width(), engine::room_height(), false);
        done -= 0.03125;
        engine::draw_set_alpha(1);
    } else {
        done = 0;
    }

    const bool star = player_star_power();
    // With star power, done2 falls by 0.0175 per Draw and restarts at 0.5 when it runs out, about
    // every 29 frames. Without star power, it falls from 1 to 0 in 100 frames and stays at 0.
    if (engine::rgt(done2, 0)) {
        done2 -= star ? 0.0175 : 0.01;
    } else {
        done2 = star ? 0.5 : 0;
    }
}

void obj_persistent::draw_gui() {
    const double w = gui_width();
    const double h = gui_height();

    const bool fileselect = engine::room() == rm_fileselect;
    // The blur runs while the title light is on, while done2 is above 0, and always in the file
    // select.
    if (title_light_on() || engine::rgt(done2, 0) || fileselect) {
        RadialBlur blur;
        // Brightness follows done2: 1 gives 1.48, and 0 gives 0.98.
        blur.brightness = done2 * 0.5 + 0.98;
        // In the file select the offset is at least 0.0078125, even when blr is 0.
        blur.offset = fileselect ? blr + 0.0078125 : blr;
        blur.uni_offset = uni_radial_blur_offset;
        blur.uni_resolution = uni_resolution;
        blur.uni_mouse_pos = uni_mouse_pos;
        blur.uni_brightness = uni_radial_brightness;
        radial_blur_pass(blur, w, h);
    }

    if (is_true_logic(hq_active) && engine::room() != rm_logo) {
        int& view_surface = engine::view_surface_id(0);
        // When the room has no view surface yet, one is made at the view's size, and the pass
        // starts on the next Draw GUI.
        if (engine::surface_exists(view_surface)) {
            hq_scaling_pass(view_surface, w, h);
        } else {
            const int old = static_cast<int>(hq_surface);
            // The previous surface is freed first, unless it is the application surface or already
            // gone.
            if (old != engine::application_surface && engine::surface_exists(old)) {
                engine::surface_free(old);
            }
            // view_surface is a reference, so this also sets view 0's surface.
            view_surface = engine::surface_create(engine::view_wview(0), engine::view_hview(0));
            hq_surface = view_surface;
        }
    }

    // info is 1 only while F1 is held.
    if (engine::rgt(info, 0.5)) {
        engine::draw_set_valign(engine::fa_bottom);
        engine::draw_set_halign(engine::fa_right);
        engine::draw_set_font(fnt_debug);
        // The black copy, one pixel down and right, is a shadow under the white text.
        engine::draw_set_colour(c_black);
        engine::draw_text(w - 2, h - 2, info_overlay_text());
        engine::draw_set_colour(c_white);
        engine::draw_text(w - 3, h - 3, info_overlay_text());
        // Alignment goes back to top left for any text drawn after this.
        engine::draw_set_valign(engine::fa_top);
        engine::draw_set_halign(engine::fa_left);
    }
}

// ---- keys -----------------------------------------------------------------------------------

void obj_persistent::key_f9() {
    // The screenshot goes to the save area, like every file the game names by itself.
    const std::string file = engine::working_file("screenie.png", "screen_save");
    // An empty path means no screenshot is saved.
    if (file.empty()) return;
    engine::screen_save(file);  // a failure is reported by screen_save itself
}

void obj_persistent::key_f1_press() { info = 1; }

void obj_persistent::key_f1_release() { info = 0; }

void obj_persistent::define(engine::ObjectDef& d) {
    using engine::EventId;
    using engine::EventType;
    // Because the object is persistent, the controller and its fields live on through room
    // changes.
    d.visible = true;
    d.solid = false;
    d.depth = -99;
    d.persistent = true;
    engine::Handlers<obj_persistent>(d)
        .on(EventType::Create, &obj_persistent::create)
        .alarm(0, &obj_persistent::alarm0)
        .on(EventType::EndStep, &obj_persistent::end_step)
        .on(EventType::Step, &obj_persistent::step)
        .on(EventType::RoomStart, &obj_persistent::room_start)
        .on(EventType::GameStart, &obj_persistent::game_start)
        .on(EventType::DrawGUI, &obj_persistent::draw_gui)
        .on(EventType::Draw, &obj_persistent::draw)
        .on(EventId{EventType::KeyPress, engine::vk_f9}, &obj_persistent::key_f9)
        .on(EventId{EventType::KeyPress, engine::vk_f1}, &obj_persistent::key_f1_press)
        .on(EventId{EventType::KeyRelease, engine::vk_f1}, &obj_persistent::key_f1_release);
}

}  // namespace game
