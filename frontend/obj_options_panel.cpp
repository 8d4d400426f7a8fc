/*
 * Shared machinery for the small menu panels. An owner calls panel_animate from its animation
 * alarm with its own `ready2`, `scale` and `alpha`, and panel_navigate once per step for the
 * highlight. In Draw, draw_opener first paints what the panel opened over into `surf`, then
 * draw_blurred_backdrop shows that surface blurred, and draw_panel_rows and draw_gamepad_hints go
 * on top. free_surface releases `surf` when the panel goes.
 */
#include "frontend/obj_options_panel.h"

#include <cmath>

#include "common/asset_ids.h"
#include "common/globals.h"
#include "common/shader_ids.h"
#include "common/sound.h"
#include "core/obj_persistent.h"
#include "engine/api/draw.h"
#include "engine/api/input.h"
#include "engine/api/instances.h"
#include "engine/api/rooms.h"
#include "engine/api/shader.h"
#include "engine/core/event.h"
#include "engine/core/maths.h"
#include "engine/gfx/colour.h"

namespace game {

namespace {
constexpr double kBlurSize = 0.001953125;        // one texel of a 512-wide texture
constexpr int kOptionsEntry = 16263200;          // make_colour_rgb(32, 40, 248)
constexpr int kDark = 2039583, kGrey = 8421504;  // band colours: 1F1F1F and 808080

// One main-menu label: its text, how far above the room's bottom edge its centre sits, and whether
// it is drawn in the picked colour.
struct MenuEntry {
    const char* text;
    double from_bottom;
    bool chosen;
};
// The main menu as it stands with "Options" picked, repainted behind the panel.
constexpr MenuEntry kMenuEntries[] = {
    {"Start Game", 72, false},
    {"Options", 56, true},
    {"Help / Credits", 40, false},
    {"Quit Game", 24, false},
};

int small_font() { return engine::font_add_sprite(spr_font, 33, false, -2); }

// The top-left corner of view 0 in room coordinates; panels draw relative to it.
double view_x() { return engine::view_xview(0); }
double view_y() { return engine::view_yview(0); }
}  // namespace

// The step is a quarter of the distance to 1.0625, capped at an eighth: from scale 0 it is 0.125,
// from 0.75 it is 0.078125. Growing, the run that finds scale above 1 snaps it to 1 and returns
// Opened without re-arming. Shrinking, the run that finds scale below 0 returns Closed and leaves
// scale negative. Alpha moves an eighth per run, so it needs eight runs to go from 0 to 1.
PanelRun panel_animate(double ready2, double& scale, double& alpha, engine::Alarm& alarm) {
    const double step = std::min(std::abs(scale - 1.0625) * 0.25, 0.125);
    if (engine::req(ready2, 1)) {
        if (!engine::rle(scale, 1)) {
            scale = 1;
            return PanelRun::Opened;
        }
        scale += step;
        if (engine::rlt(alpha, 1)) alpha += 0.125;
        alarm = 1;
    }
    if (engine::req(ready2, 2)) {
        if (!engine::rge(scale, 0)) return PanelRun::Closed;
        scale -= step;
        if (engine::rgt(alpha, 0)) alpha -= 0.125;
        alarm = 1;
    }
    return PanelRun::Running;
}

// Key bindings are held as doubles and converted to an int key code before the engine query.
bool pressed(double key) {
    return engine::is_true(engine::keyboard_check_pressed(static_cast<int>(key)));
}
bool released(double key) {
    return engine::is_true(engine::keyboard_check_released(static_cast<int>(key)));
}
bool held(double key) { return engine::is_true(engine::keyboard_check(static_cast<int>(key))); }
bool confirm_pressed() {
    const Globals& g = global();
    return pressed(g.jumpkey) || pressed(g.spinjumpkey);
}

// fmod keeps the sign of its first operand, so wrapping upward needs the extra check. With 7 rows:
// from 6, down gives fmod(7, 7) = 0; from 0, up gives -1, which becomes 6. Pressing both keys at
// once leaves the choice unchanged, yet still plays the sound and returns true.
bool panel_navigate(double& menu_choice, double& change, double& ygo, double& yplus, int rows) {
    const Globals& g = global();
    const bool down = pressed(g.downkey), up = pressed(g.upkey);
    change = static_cast<double>(down) - static_cast<double>(up);
    menu_choice = std::fmod(menu_choice + change, rows);
    if (menu_choice < 0) menu_choice = rows - 1;
    ygo = menu_choice * 16;
    // The bar chases its target: with yplus 0 and ygo 16 it moves to 4, then 7, then 9.25.
    if (engine::rlt(yplus, ygo)) yplus += std::abs(yplus - ygo) * 0.25;
    if (engine::rgt(yplus, ygo)) yplus -= std::abs(yplus - ygo) * 0.25;
    if (down || up) sound_ps(snd_move, 0);
    return down || up;
}

// The bar spans bar_top + yplus to 16 below it, so once yplus reaches 16 k it sits behind row k,
// whose centre is bar_top + 8 + 16 k. Colour and alpha are restored on return; font and alignment
// stay set.
void draw_panel_rows(std::span<const std::string> rows, double menu_choice, double yplus,
                     double alpha, double bar_top, int separation) {
    const double vx = view_x(), vy = view_y();
    engine::draw_set_alpha(alpha);
    engine::draw_set_colour(kPanelHighlight);
    engine::draw_rectangle(vx + 135, vy + bar_top + yplus, vx + 290, vy + bar_top + 16 + yplus,
                           false);
    engine::draw_set_halign(engine::fa_center);
    engine::draw_set_valign(engine::fa_middle);
    engine::draw_set_font(engine::font_add_sprite(spr_fontoptions, 33, true, separation));
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const double row = static_cast<double>(k);
        engine::draw_set_colour(engine::req(menu_choice, row) ? kPanelHighlight : engine::c_white);
        engine::draw_text(vx + 213, vy + bar_top + 8 + row * 16, rows[k]);
    }
    engine::draw_set_colour(engine::c_white);
    engine::draw_set_alpha(1);
}

// The first icon and "Confirm" are always drawn opaque; only the second icon and "Return" take
// `fade`. Horizontal alignment is left set to right.
void draw_gamepad_hints(double fade) {
    if (!engine::is_true(engine::gamepad_is_connected(0)) ||
        std::trunc(engine::get(ids::obj_persistent, &obj_persistent::gamepadon)) <= 0) {
        return;
    }
    const double right = view_x() + engine::view_wview(0);
    const double bottom = view_y() + engine::view_hview(0);
    engine::draw_sprite(spr_buttons, 0, right - 32, bottom - 32);
    engine::draw_sprite_ext(spr_buttons, 1, right - 32, bottom - 16, 1, 1, 0, engine::c_white,
                            fade);
    engine::draw_set_font(small_font());
    engine::draw_set_halign(engine::fa_right);
    engine::draw_text(right - 40, bottom - 32, "Confirm");
    engine::draw_set_alpha(fade);
    engine::draw_text(right - 40, bottom - 16, "Return");
    engine::draw_set_alpha(1);
}

bool opened_from_main_menu() { return engine::room() == rm_menu; }

// Outside the main menu `surf` is left untouched. The text is drawn in room coordinates with no
// view offset because it goes into the surface: "Options" lands at h - 56. If the target cannot be
// set, nothing is drawn.
void draw_opener(double& surf) {
    if (!opened_from_main_menu()) {
        engine::with(ids::obj_pause,
                     [](engine::Instance&) { engine::event_perform(engine::ev_draw, 0); });
        return;
    }
    if (!engine::surface_exists(static_cast<int>(surf))) {
        surf = engine::surface_create(engine::view_wview(0), engine::view_hview(0));
    }
    if (!engine::surface_set_target(static_cast<int>(surf))) return;
    engine::with(ids::obj_title,
                 [](engine::Instance&) { engine::event_perform(engine::ev_draw, 0); });
    engine::draw_set_font(small_font());
    engine::draw_set_halign(engine::fa_center);
    engine::draw_set_valign(engine::fa_middle);
    const double h = engine::room_height();
    for (const MenuEntry& e : kMenuEntries) {
        engine::draw_set_colour(e.chosen ? kOptionsEntry : engine::c_white);
        engine::draw_text(213, h - e.from_bottom, e.text);
    }
    engine::draw_set_colour(engine::c_white);
    engine::draw_set_halign(engine::fa_left);
    engine::draw_set_valign(engine::fa_top);
    engine::surface_reset_target();
}

// Interpolation is switched off at the end, even when `smooth` did not turn it on. The uniform
// handles are looked up on every call.
void draw_blurred_backdrop(double& surf, double sigma, bool smooth) {
    const int s = static_cast<int>(surf);
    if (!engine::surface_exists(s)) {
        surf = engine::surface_create(engine::view_wview(0), engine::view_hview(0));
        return;
    }
    if (smooth) engine::texture_set_interpolation(true);
    const int u_sigma = engine::shader_get_uniform(shd_blur, "sigma");
    const int u_size = engine::shader_get_uniform(shd_blur, "blurSize");
    engine::shader_set(shd_blur);
    engine::shader_set_uniform_f(u_sigma, sigma);
    engine::shader_set_uniform_f(u_size, kBlurSize);
    engine::draw_surface(s, view_x(), view_y());
    engine::shader_reset();
    engine::texture_set_interpolation(false);
}

// Drawn with subtractive blending as two mirrored gradients meeting at the middle of the room. The
// band runs from h - 65 to h - 47, so its centre, h - 56, is the row of "Options".
void draw_menu_band(double w, double h) {
    engine::draw_set_colour(engine::c_white);
    engine::draw_set_blend_mode(engine::bm_subtract);
    engine::draw_rectangle_colour(0, h - 47, w * 0.5 - 1, h - 65, kDark, kGrey, kGrey, kDark,
                                  false);
    engine::draw_rectangle_colour(w * 0.5, h - 47, w, h - 65, kGrey, kDark, kDark, kGrey, false);
    engine::draw_set_blend_mode(engine::bm_normal);
}

// Never frees the application surface. `surf` becomes -1 in every case, so a later draw makes a
// new surface.
void free_surface(double& surf) {
    const int s = static_cast<int>(surf);
    if (s != engine::application_surface && engine::surface_exists(s)) engine::surface_free(s);
    surf = -1;
}

}  // namespace game
