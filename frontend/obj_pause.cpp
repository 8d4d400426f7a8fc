/*
 * Pause life cycle: create snapshots the level into `surf`, puts it to sleep and arms alarm 1.
 * Each run of alarm 1 grows the panel until `ready` becomes 1, and after closing it shrinks the
 * panel until the instance destroys itself and wakes the level. Step dips the music by `alpha` and
 * leaves the keys to the options menu while that menu exists. Otherwise it moves the highlight
 * and, when no animation run is near, turns presses into menu actions or starts the shrink. Draw
 * shows the picture, blurred in step with `scale`, under the panel; alarm 11 repaints the picture
 * when the surface is lost.
 */
#include "frontend/obj_pause.h"

#include <cmath>
#include <string>

#include "common/asset_ids.h"
#include "common/globals.h"
#include "common/shader_ids.h"
#include "common/sound.h"
#include "core/obj_persistent.h"
#include "engine/api/audio.h"
#include "engine/api/builtins.h"
#include "engine/api/draw.h"
#include "engine/api/input.h"
#include "engine/api/instances.h"
#include "engine/api/rooms.h"
#include "engine/api/shader.h"
#include "engine/api/system.h"
#include "engine/core/maths.h"
#include "engine/gfx/colour.h"
#include "frontend/obj_curtain.h"
#include "frontend/pause_snapshot.h"
#include "player/player_scripts.h"
#include "scenery/background_strip.h"

namespace game {

// The order here is the order of confirm's cases, 0 through 5.
const std::string_view obj_pause::menu[obj_pause::kEntries] = {
    "Continue", "Restart Level", "Options", "Help / Credits", "Exit to the Lab", "Quit Game"};

namespace {

// Both the backdrop scroll added per step and the tile scale of the menu pattern.
constexpr double kThird = 0.333333333333333;
constexpr double kRowHeight = 16;
constexpr double kBlurSize = 0.001953125;  // 1/512: one texel of the blur's reach
// Sounds of the level that loop on their own and would go on under the pause.
constexpr int kLevelLoops[] = {snd_skid, snd_gnashelplant, snd_poleclimb, snd_wallslide};

int highlight() { return engine::make_colour_rgb(186, 194, 226); }

// One tick of the grow and shrink: a quarter of the way to just past full size, at most an
// eighth.
double size_step(double scale) { return engine::min(engine::abs(scale - 1.0625) * 0.25, 0.125); }

bool pressed(double key) { return engine::is_true(key_pressed(key)); }

// Input is cleared before the level wakes, so the press that closed the menu is not also read by
// the level.
void wake_the_level() {
    engine::io_clear();
    engine::instance_activate_all();
}

}  // namespace

// Muvolume 100 at alpha 1 gives 1 - 0.75 = 0.25; muvolume 50 gives -0.25, which clamps to 0.
double pause_music_gain(double muvolume, double alpha) {
    // Quiet music volumes would dip below silence at full alpha.
    return engine::clamp(muvolume / 100 - 0.75 * alpha, 0, 1);
}

// Names each member for the engine's variable listing; `level` is reported through list_level.
engine::FieldList<obj_pause> obj_pause::fields() {
    static constexpr engine::Field<obj_pause> list[] = {
        {"surf", &obj_pause::surf},
        {"move", &obj_pause::move},
        {"ready", &obj_pause::ready},
        {"ready2", &obj_pause::ready2},
        {"menu_choice", &obj_pause::menu_choice},
        {"change", &obj_pause::change},
        {"ygo", &obj_pause::ygo},
        {"yplus", &obj_pause::yplus},
        {"scale", &obj_pause::scale},
        {"alpha", &obj_pause::alpha},
        {"ID", &obj_pause::ID},
        {"i", &obj_pause::i},
        {"level", &obj_pause::list_level},
    };
    return list;
}

void obj_pause::create() {
    move = 0;
    sound_ps(snd_pause, 0);
    // The pause sound starts before the loops stop, so it alone plays as the level goes quiet.
    for (int s : kLevelLoops) engine::audio_stop_sound(s);
    surf = engine::surface_create(engine::view_wview(0), engine::view_hview(0));
    // Still invisible: the picture must not hold the menu itself.
    level = pause_level_instances(*this);
    pause_snapshot(static_cast<int>(surf), level, false);
    // Everything is put to sleep, and then only the parallax drawer and the global controller are
    // woken again.
    engine::instance_deactivate_all(true);
    engine::instance_activate_object(ids::obj_parallax);
    engine::instance_activate_object(ids::obj_persistent);
    engine::io_clear();
    visible = true;
    ready = 0;
    ready2 = 1;
    // The first grow run comes two steps later, and step's input check stays shut until then.
    alarm[1] = 2;
    menu_choice = change = ygo = yplus = scale = alpha = 0;
    engine::draw_set_colour(engine::c_white);
}

void obj_pause::step() {
    const Globals& g = global();
    // Set on every step, including while the options menu holds the keys, so the music follows
    // `alpha` down and back up.
    engine::audio_sound_gain(g.levelmusic, pause_music_gain(g.muvolume, alpha), 0);
    // The options menu has the keys while it is open.
    if (engine::instance_exists(ids::obj_options)) return;
    const bool down = pressed(g.downkey), up = pressed(g.upkey);
    change = static_cast<double>(down) - static_cast<double>(up);
    // The same wrap as the shared panels: from 5, down gives fmod(6, 6) = 0; from 0, up gives -1,
    // which becomes 5.
    menu_choice = std::fmod(menu_choice + change, kEntries);
    if (menu_choice < 0) menu_choice = kEntries - 1;
    ygo = menu_choice * kRowHeight;
    if (yplus < ygo) yplus += std::abs(yplus - ygo) * 0.25;
    if (yplus > ygo) yplus -= std::abs(yplus - ygo) * 0.25;
    if (down || up) sound_ps(snd_move, 0);
    // Presses count only when alarm 1 is not about to run. Closing with the pause or run key also
    // needs the fully grown panel, but Continue works while the panel is still growing.
    if (!engine::rgt(alarm[1], 0.5)) {
        if (pressed(g.jumpkey) || pressed(g.spinjumpkey)) confirm();
        if ((pressed(g.pausekey) || pressed(g.runkey)) && engine::req(ready, 1)) {
            sound_ps(snd_pause, 0);
            ready2 = 2;
            alarm[1] = 1;
        }
    }
    // Grows by one third per step while paused; Draw scales it for the pattern's offset.
    move += kThird;
}

void obj_pause::confirm() {
    // menu_choice is truncated toward zero before the switch.
    switch (static_cast<int>(std::trunc(menu_choice))) {
        case 0:
            sound_ps(snd_coin, 0);
            ready2 = 2;
            alarm[1] = 1;
            break;
        case 1:
            sound_ps(snd_coin, 0);
            // Created awake after the level went to sleep, so it runs under the pause.
            if (auto* curtain = engine::create<obj_curtain>(0, 0)) {
                // The curtain's id is kept in `ID`; type 2 is set on it straight after creation.
                ID = curtain->id;
                curtain->type = 2;
            }
            break;
        case 2:
            sound_ps(snd_coin, 0);
            // Creates the options menu only if that object is defined; step then yields the keys
            // to it.
            if (engine::object_exists(ids::obj_options)) {
                engine::instance_create(0, 0, ids::obj_options);
            }
            break;
        case 3:
            sound_ps(snd_coin, 0);
            engine::url_open(std::string(kMakerHelpAddress));
            break;
        case 4:
            // "Exit to the Lab" only plays a refusal sound.
            sound_ps(snd_wrong, 0);
            break;
        case 5:
            engine::game_end();
            break;
        default:
            break;
    }
}

// Growing while scale ≤ 1 lets the last step overshoot, for example 0.99 to about 1.008. The next
// run snaps scale to 1 and sets `ready`. Shrinking runs while scale ≥ 0: from 0.1 it goes to
// -0.025, and the following run destroys the menu.
void obj_pause::alarm1() {
    if (engine::req(ready2, 1)) {
        if (engine::rle(scale, 1)) {
            scale += size_step(scale);
            if (engine::rlt(alpha, 1)) alpha += 0.125;
            alarm[1] = 1;
        } else {
            scale = 1;
            ready = 1;
        }
    }
    if (engine::req(ready2, 2)) {
        if (engine::rge(scale, 0)) {
            ready = 0;
            scale -= size_step(scale);
            if (engine::rgt(alpha, 0)) alpha -= 0.125;
            alarm[1] = 1;
        } else {
            engine::instance_destroy();
            wake_the_level();
        }
    }
}

// Armed by nothing in the game: closes at once, music back to its volume. The level is woken
// as well, or it would stay asleep with no menu left to wake it.
void obj_pause::alarm0() {
    engine::audio_sound_gain(global().levelmusic, pause_music_gain(global().muvolume, 0), 0);
    engine::instance_destroy();
    wake_the_level();
}

// The picture was lost: drawn again from the sleeping level, which stays asleep.
void obj_pause::alarm11() {
    pause_snapshot(static_cast<int>(surf), level, true);
    engine::io_clear();
}

// Runs on both Destroy and RoomEnd. `surf` is reset to -1 so nothing later uses the freed handle.
void obj_pause::free_surface() {
    if (engine::surface_exists(static_cast<int>(surf)))
        engine::surface_free(static_cast<int>(surf));
    surf = -1;
}

void obj_pause::draw() {
    // A lightning flash may have left fog on, and the level that would turn it off sleeps.
    engine::d3d_set_fog(false, 0, 0, 0);
    draw_snapshot();
    draw_panel();
}

// While opening or open, the sharp picture is drawn first and the blurred one over it. A lost
// surface is remade, and alarm 11 repaints it on the next step. Sigma follows scale: 0.001 when
// closed, 4.001 at full size. Interpolation turns on above scale 0.125.
void obj_pause::draw_snapshot() {
    const double xv = engine::view_xview(0), yv = engine::view_yview(0);
    const double wv = engine::view_wview(0), hv = engine::view_hview(0);
    const auto s = [this] { return static_cast<int>(surf); };
    if (engine::rlt(ready2, 2)) {
        if (engine::surface_exists(s())) {
            engine::draw_surface(s(), xv, yv);
        } else {
            surf = engine::surface_create(wv, hv);
            alarm[11] = 1;
        }
    }
    if (engine::surface_exists(s())) {
        if (engine::rgt(scale, 0.125)) engine::texture_set_interpolation(true);
        engine::shader_set(shd_blur);
        engine::shader_set_uniform_f(engine::shader_get_uniform(shd_blur, "sigma"),
                                     scale * 4 + 0.001);
        engine::shader_set_uniform_f(engine::shader_get_uniform(shd_blur, "blurSize"), kBlurSize);
        engine::draw_surface(s(), xv, yv);
        engine::shader_reset();
        engine::texture_set_interpolation(false);
    } else {
        // Only while closing: the menu is on its way out, no picture is drawn again.
        surf = engine::surface_create(wv, hv);
    }
}

// The bar spans 89 + yplus to 105 + yplus, and row k's centre is 97 + 16 k, so the bar covers row
// k once yplus reaches 16 k. The pattern's alpha is scale / 3.
void obj_pause::draw_panel() {
    const double xv = engine::view_xview(0), yv = engine::view_yview(0);
    const double wv = engine::view_wview(0), hv = engine::view_hview(0);
    const double cx = xv + 213;
    engine::draw_set_colour(engine::c_white);
    engine::draw_background_tiled_ext(bgr_menu, move * 0.375, move * 0.375, kThird, kThird,
                                      engine::c_white, scale / 3);
    draw_background_tiled_horizontal_1x(bgr_curtainmenu1, move, yv, scale);
    draw_background_tiled_horizontal_1x(bgr_curtainmenu2, move, yv + hv - 23, scale);
    engine::draw_sprite_ext(spr_options, 3, cx, yv + 120, scale, scale, 0, engine::c_white, 1);
    engine::draw_sprite_ext(spr_options, 0, cx, yv + 120, scale, scale, 0, engine::c_white, 1);
    engine::draw_sprite_ext(spr_starget, 1, cx, yv + 68, 1, 1, 0, engine::c_white, alpha);
    engine::draw_set_alpha(alpha);
    engine::draw_set_colour(highlight());
    engine::draw_rectangle(xv + 135, yv + 89 + yplus, xv + 290, yv + 105 + yplus, false);
    engine::draw_set_halign(engine::fa_center);
    engine::draw_set_valign(engine::fa_middle);
    engine::draw_set_font(engine::font_add_sprite(spr_fontoptions, 33, true, 0));
    // The member `i` serves as the loop counter, running from 1 to 6 for rows 0 to 5.
    for (i = 1; engine::rle(i, kEntries); i += 1) {
        const int k = static_cast<int>(i) - 1;
        engine::draw_set_colour(engine::req(menu_choice, k) ? highlight() : engine::c_white);
        engine::draw_text(cx, yv + 97 + k * kRowHeight, menu[k]);
    }
    engine::draw_set_colour(engine::c_white);
    const int plain = engine::font_add_sprite(spr_font, 33, false, -2);
    engine::draw_set_font(plain);
    engine::draw_text(cx, yv + 32, "-Fungaria-");
    const Globals& g = global();
    const double mission = std::trunc(g.selection);
    // The mission name is shown only when the truncated selection indexes missionnames.
    if (mission >= 0 && mission < static_cast<double>(g.missionnames.size())) {
        engine::draw_text(cx, yv + hv - 32, g.missionnames[static_cast<std::size_t>(mission)]);
    }
    engine::draw_set_alpha(1);
    // Unlike the shared panel hints, both icons and both labels fade with `alpha`.
    if (engine::gamepad_is_connected(0) &&
        engine::is_true_logic(engine::get(ids::obj_persistent, &obj_persistent::gamepadon))) {
        const double right = xv + wv - 32, bottom = yv + hv;
        engine::draw_sprite_ext(spr_buttons, 0, right, bottom - 32, 1, 1, 0, engine::c_white,
                                alpha);
        engine::draw_sprite_ext(spr_buttons, 1, right, bottom - 16, 1, 1, 0, engine::c_white,
                                alpha);
        engine::draw_set_font(plain);
        engine::draw_set_halign(engine::fa_right);
        engine::draw_set_alpha(alpha);
        engine::draw_text(xv + wv - 40, bottom - 32, "Confirm");
        engine::draw_text(xv + wv - 40, bottom - 16, "Return");
        engine::draw_set_alpha(1);
    }
    engine::draw_set_halign(engine::fa_left);
    engine::draw_set_valign(engine::fa_top);
}

void obj_pause::define(engine::ObjectDef& d) {
    // The Create event makes the menu visible only after the snapshot has been taken.
    d.depth = -33;
    d.visible = false;
    d.max_placed = 16;
    d.max_placed_why = "takes a picture of the whole level as it opens";
    using E = engine::EventType;
    engine::Handlers<obj_pause>(d)
        .on(E::Create, &obj_pause::create)
        .on(E::Step, &obj_pause::step)
        .alarm(0, &obj_pause::alarm0)
        .alarm(1, &obj_pause::alarm1)
        .alarm(11, &obj_pause::alarm11)
        .on(E::Destroy, &obj_pause::free_surface)
        .on(E::RoomEnd, &obj_pause::free_surface)
        .on(E::Draw, &obj_pause::draw);
}

}  // namespace game
