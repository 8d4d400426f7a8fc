/*
 * Runs a sound test panel. Create makes a view-sized surface and starts alarm 1, whose handler
 * animates the panel through panel_animate until it reports Closed, then destroys the instance
 * and, when opened from the main menu, reactivates obj_menu. Each step moves the highlight and a
 * walking figure, lets row 0 cycle music_choice and row 1 play the chosen track. The run key sets
 * ready2 to 2 and rearms alarm 1 so the same animation closes the panel. End step hands surf to
 * draw_opener, draw blurs it behind the panel, and destroy or room end frees it.
 */
#include "frontend/obj_soundtest.h"

#include <cmath>
#include <span>

#include "common/asset_ids.h"
#include "common/globals.h"
#include "common/sound.h"
#include "engine/api/draw.h"
#include "engine/api/input.h"
#include "engine/api/instances.h"
#include "engine/api/rooms.h"
#include "engine/core/maths.h"
#include "engine/gfx/colour.h"
#include "frontend/obj_options_panel.h"

namespace game {

namespace {
// kRows bounds the highlight; kShownTitles is how many titles draw passes on.
constexpr int kRows = 3, kShownTitles = 5;
}  // namespace

// music_choice indexes this table; its size sets the wrap-around in step.
const std::array<int, 2>& soundtest_tracks() {
    static const std::array<int, 2> tracks{snd_music_title, snd_music_land};
    return tracks;
}

// Only the first kShownTitles entries are drawn as rows.
const std::array<std::string, 25>& soundtest_titles() {
    static const std::array<std::string, 25> titles{"Title Theme",
                                                    "Options",
                                                    "File Select",
                                                    "Hub World (Still not decided)",
                                                    "Fungaria",
                                                    "Fungaria Underground",
                                                    "Brassmoor Docks",
                                                    "Cinder Steppe",
                                                    "Glimmer Grotto",
                                                    "Hollowbark Wood",
                                                    "Saltglass Flats",
                                                    "Thornwick Keep",
                                                    "Vapour Vents",
                                                    "Wyrmrest Isle",
                                                    "Final Level",
                                                    "Final Boss",
                                                    "Staff Roll",
                                                    "Lanternlight Waltz",
                                                    "Moss Stomp",
                                                    "Select A Lumenite",
                                                    "Miss",
                                                    "Lumenite Appeared",
                                                    "Got A Lumenite",
                                                    "Minigame",
                                                    "Minigame Clear"};
    return titles;
}

engine::FieldList<obj_soundtest> obj_soundtest::fields() {
    static constexpr engine::Field<obj_soundtest> list[] = {
        {"ready2", &obj_soundtest::ready2, engine::reset},
        {"menu_choice", &obj_soundtest::menu_choice, engine::reset},
        {"change", &obj_soundtest::change, engine::reset},
        {"change2", &obj_soundtest::change2, engine::reset},
        {"music_choice", &obj_soundtest::music_choice, engine::reset},
        {"ygo", &obj_soundtest::ygo, engine::reset},
        {"yplus", &obj_soundtest::yplus, engine::reset},
        {"scale", &obj_soundtest::scale, engine::reset},
        {"alpha", &obj_soundtest::alpha, engine::reset},
        {"egg", &obj_soundtest::egg, engine::reset},
        {"surf", &obj_soundtest::surf},
    };
    return list;
}

// Clears input so keys held at opening do not act on the panel; alarm 1 at 2 starts the opening
// animation.
void obj_soundtest::create() {
    engine::reset_fields(*this);
    image_speed = 0.25;
    alarm[1] = 2;
    engine::io_clear();
    engine::draw_set_colour(engine::c_white);
    // surf is created at the view's size and freed by destroy and room end.
    surf = engine::surface_create(engine::view_wview(0), engine::view_hview(0));
}

// Nothing arms it: the panel goes at once, without its animation.
void obj_soundtest::alarm0() { engine::instance_destroy(); }

// Runs while panel_animate keeps rearming alarm 1; only when it reports Closed is the panel
// removed and input cleared so the closing key is not seen again.
void obj_soundtest::alarm1() {
    if (panel_animate(ready2, scale, alpha, alarm[1]) != PanelRun::Closed) return;
    engine::instance_destroy();
    engine::io_clear();
    if (opened_from_main_menu()) engine::instance_activate_object(ids::obj_menu);
}

void obj_soundtest::step() {
    // The figure walks 1.5 pixels per step and wraps from 128 past the room's right edge back to
    // -128.
    egg += 1.5;
    if (egg > engine::room_width() + 128) egg = -128;
    // Navigation runs even while alarm 1 is counting; the row actions below wait until the
    // animation has stopped.
    panel_navigate(menu_choice, change, ygo, yplus, kRows);
    if (engine::is_true(alarm[1])) return;
    const Globals& g = global();
    const int row = static_cast<int>(menu_choice);
    // Confirm on rows 1 and 2 plays the coin sound; only row 1 also starts the track.
    if (confirm_pressed() && row != 0) {
        sound_ps(snd_coin, 0);
        if (row == 1) music_ps(soundtest_tracks()[static_cast<std::size_t>(music_choice)], 1);
    }
    if (row == 0) {
        // The choice cycles over the tracks there are, so it always names one.
        const double n = static_cast<double>(soundtest_tracks().size());
        // change2 is +1, -1 or 0; with two tracks, stepping left from 0 gives fmod(-1, 2) = -1,
        // which the fix-up turns into 1.
        change2 =
            static_cast<double>(pressed(g.rightkey)) - static_cast<double>(pressed(g.leftkey));
        music_choice = std::fmod(music_choice + change2, n);
        if (music_choice < 0) music_choice += n;
    }
    // The run key closes the panel from any row; ready2 at 2 makes panel_animate shrink instead of
    // grow.
    if (pressed(g.runkey)) {
        sound_ps(snd_coin, 0);
        ready2 = 2;
        alarm[1] = 1;
    }
}

void obj_soundtest::end_step() { draw_opener(surf); }

void obj_soundtest::draw() {
    engine::d3d_set_fog(false, 0, 0, 0);
    // The blur follows the panel scale; the 0.001 keeps it above zero while scale is 0, and the
    // flag is set once scale exceeds 0.125.
    draw_blurred_backdrop(surf, scale * 4 + 0.001, engine::rgt(scale, 0.125));
    const double vx = engine::view_xview(0), vy = engine::view_yview(0);
    const double vw = engine::view_wview(0), vh = engine::view_hview(0);
    if (opened_from_main_menu()) draw_menu_band(engine::room_width(), engine::room_height());
    engine::draw_set_colour(engine::c_black);
    // Dims the view with black at a third of the panel scale, so the dimming grows as the panel
    // opens.
    engine::draw_set_alpha(scale / 3);
    engine::draw_rectangle(vx, vy, vx + vw, vy + vh, false);
    engine::draw_set_alpha(1);
    engine::draw_set_colour(engine::c_white);
    engine::draw_sprite_ext(spr_brolt_easteregg, image_index, egg, 208, 1, 1, 0, engine::c_white,
                            alpha);
    engine::draw_sprite_ext(spr_options, 0, vx + 213, vy + 120, scale, scale, 0, engine::c_white,
                            1);
    // Rows take their highlight from menu_choice and their offset from yplus, which panel_navigate
    // updates.
    draw_panel_rows(std::span(soundtest_titles()).first(kShownTitles), menu_choice, yplus, alpha,
                    65, 1);
    // Hints fade with the panel only when opened from the main menu; otherwise they stay opaque.
    draw_gamepad_hints(opened_from_main_menu() ? alpha : 1);
    engine::draw_set_halign(engine::fa_left);
    engine::draw_set_valign(engine::fa_top);
}

void obj_soundtest::destroy() { free_surface(surf); }

// Room end frees the surface through the same path as destroy.
void obj_soundtest::room_end() { destroy(); }

void obj_soundtest::define(engine::ObjectDef& d) {
    d.depth = -34;
    d.visible = true;
    d.max_placed = 12;
    d.max_placed_why = "draws a menu over the whole screen";
    using E = engine::EventType;
    engine::Handlers<obj_soundtest>(d)
        .on(E::Create, &obj_soundtest::create)
        .on(E::Step, &obj_soundtest::step)
        .on(E::EndStep, &obj_soundtest::end_step)
        .on(E::Draw, &obj_soundtest::draw)
        .on(E::Destroy, &obj_soundtest::destroy)
        .on(E::RoomEnd, &obj_soundtest::room_end)
        .alarm(0, &obj_soundtest::alarm0)
        .alarm(1, &obj_soundtest::alarm1);
}

}  // namespace game
