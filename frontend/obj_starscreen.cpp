/*
 * Drives the star select screen. Create seeds scales, spins and the music and writes the mission
 * names into the globals. Step handles the highlight, the confirm and the fade. Once fade is set,
 * step raises alpha by 1/32 each step and, past 1, resets the shader and leaves for the next room
 * with the chosen selection, or for rm_level2 after the Y choice. Each step the highlighted star
 * grows to kBig and spins while the others shrink to 1 and stop when their spin reaches a multiple
 * of 8. selection is shared by step, sparkles and draw.
 */
#include "frontend/obj_starscreen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/asset_ids.h"
#include "common/globals.h"
#include "common/shader_ids.h"
#include "common/sound.h"
#include "effects/obj_smoke.h"
#include "engine/api/draw.h"
#include "engine/api/input.h"
#include "engine/api/instances.h"
#include "engine/api/random.h"
#include "engine/api/rooms.h"
#include "engine/api/shader.h"
#include "engine/core/maths.h"
#include "engine/gfx/colour.h"
#include "frontend/draw_text_outline.h"
#include "frontend/run_shader.h"

namespace game {

namespace {
// kBig is the highlighted star's scale and kStarY the row all stars and sparkles sit on.
constexpr double kBig = 1.6666, kStarY = 131;
constexpr int kKeyY = 89;
constexpr const char* kMissionNames[] = {"Dad Aroved Urude raz Evazezur",
                                         "The Secret Underground Cave", "Return of the Nimbrel"};

// Turns selection into an array index 0 to 2; 1.7 becomes 1 and anything negative becomes 0.
int slot(double selection) { return std::clamp(static_cast<int>(selection), 0, 2); }

// Spawns one smoke instance showing the given spark sprite; when create returns null nothing
// happens.
void sparkle(double x, double y, int sprite) {
    if (auto* s = engine::create<obj_smoke>(x, y)) {
        s->sprite_index = sprite;
        s->image_speed = 0.125;
        s->depth = -4;
    }
}
}  // namespace

// Returns 1.0 or 0.0, so sparkles can use it in arithmetic.
double starselect(const obj_starscreen& self, double k) { return engine::req(self.selection, k); }

engine::FieldList<obj_starscreen> obj_starscreen::fields() {
    static constexpr engine::Field<obj_starscreen> list[] = {
        {"selection", &obj_starscreen::selection, engine::reset},
        {"change", &obj_starscreen::change, engine::reset},
        {"fade", &obj_starscreen::fade, engine::reset},
        {"alpha", &obj_starscreen::alpha, engine::reset},
        {"alternate", &obj_starscreen::alternate, engine::reset},
        {"move", &obj_starscreen::move, engine::reset},
        {"scale0", &obj_starscreen::scale0},
        {"scale1", &obj_starscreen::scale1},
        {"scale2", &obj_starscreen::scale2},
        {"spin", &obj_starscreen::list_spin},
        {"spinspeed", &obj_starscreen::list_spinspeed},
    };
    return list;
}

void obj_starscreen::create() {
    engine::reset_fields(*this);
    scale = {kBig, 1, 1};
    spin = {0, 0, 0};
    // The screen's music follows the music volume, as the title's does.
    music_ps(snd_music_starselect, 0);
    spinspeed = {0.125, 0, 0};
    Globals& g = global();
    // The names are written each time the screen is created, replacing those in the globals.
    for (int k = 0; k < 3; ++k) g.missionnames[k] = kMissionNames[k];
}

void obj_starscreen::step() {
    Globals& g = global();
    if (engine::is_true(fade)) {
        // alpha must pass 1, so the room changes on the step after the 33rd rise.
        if (engine::rgt(alpha, 1)) {
            engine::shader_reset();
            // The timer restarts at 0 for the level being entered.
            g.seconds = 0;
            if (engine::is_true(alternate)) {
                // The Y choice starts rm_level2 with selection 0, whatever star is highlighted.
                g.selection = 0;
                engine::room_goto(rm_level2);
            } else {
                g.selection = selection;
                engine::room_goto_next();
            }
        } else {
            alpha += 0.03125;
        }
        // While fading, the chosen star gains three times its speed here on top of the normal add
        // below, so it spins four times as fast.
        spin[slot(selection)] += spinspeed[slot(selection)] * 3;
    } else {
        // Moving needs the first lumenite; without it selection stays 0.
        if (engine::is_true(g.lumenite[0])) {
            const bool right = engine::keyboard_check_pressed(g.rightkey) > 0;
            const bool left = engine::keyboard_check_pressed(g.leftkey) > 0;
            change = static_cast<double>(right) - static_cast<double>(left);
            // Wraps over 0 to 2: right from 2 gives fmod(3, 3) = 0, and left from 0 gives -1,
            // which is set to 2.
            selection = std::fmod(selection + change, 3);
            if (selection < 0) selection = 2;
            if (left || right) sound_ps(snd_move, 0);
        }
        // Confirm is read even without the first lumenite, so the first mission can always be
        // started.
        if (engine::keyboard_check_pressed(g.jumpkey) ||
            engine::keyboard_check_pressed(g.spinjumpkey)) {
            fade = 1;
            sound_ps(snd_enter, 0);
        }
    }
    const int sel = slot(selection);
    // The highlighted star grows 1/16 per step and snaps to kBig; its spin speed is held at 1/8.
    scale[sel] = engine::rlt(scale[sel], kBig) ? scale[sel] + 0.0625 : kBig;
    if (spinspeed[sel] != 0.125) spinspeed[sel] = 0.125;
    for (int k = 0; k < 3; ++k) spin[k] += spinspeed[k];
    for (int k = 0; k < 3; ++k) {
        if (k == sel) continue;
        scale[k] = engine::rgt(scale[k], 1) ? scale[k] - 0.0625 : 1;
        // Other stars shrink back to 1 and keep spinning until spin / 8 is whole; at 0.125 per
        // step that takes at most 64 steps.
        if (engine::req(engine::round(spin[k] / 8), spin[k] / 8)) spinspeed[k] = 0;
    }
    sparkles();
}

void obj_starscreen::sparkles() {
    const Globals& g = global();
    const double mid = engine::room_width() / 2.0;
    // With the first lumenite each star gets sparkles. A try spawns only when choose yields 0: 2
    // of its 12 values for the highlighted star (s = 1), 1 of 12 for the others. The highlighted
    // star gets a second try while fading and a spread of 21 instead of 16.
    if (engine::is_true(g.lumenite[0])) {
        for (int k = 0; k < 3; ++k) {
            const double s = starselect(*this, k);
            const int tries = static_cast<int>(fade * s + 1);
            for (int t = 0; t < tries; ++t) {
                if (engine::is_true(engine::choose(0.0, 1 - s, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1)))
                    continue;
                const double spread = 16 + 5 * s;
                const double y = kStarY + engine::random_range(-spread, spread);
                // k - 1 places sparks at mid - 64, mid and mid + 64, matching where draw puts the
                // stars.
                const double x = mid + 64 * (k - 1) + engine::random_range(-spread, spread);
                sparkle(x, y, engine::is_true(g.lumenite[k]) ? spr_coinspark : spr_silverspark);
            }
        }
        return;
    }
    // Without the first lumenite one star sits at the centre, and each try spawns a silver spark
    // with a 1 in 6 chance.
    const int tries = static_cast<int>(fade + 1);
    for (int t = 0; t < tries; ++t) {
        if (engine::is_true(engine::choose(0, 1, 1, 1, 1, 1))) continue;
        const double y = kStarY + engine::random_range(-21, 21);
        sparkle(mid + engine::random_range(-21, 21), y, spr_silverspark);
    }
}

void obj_starscreen::key_y() {
    const Globals& g = global();
    // Y also sets fade while a fade is already running, switching it to the Y route.
    if (engine::is_true(g.lumenite[1]) && engine::is_true(g.lumenite[2])) {
        fade = 1;
        alternate = 1;
        sound_ps(snd_enter, 0);
    } else {
        sound_ps(snd_wrong, 0);
    }
}

void obj_starscreen::draw() {
    const Globals& g = global();
    const double w = engine::room_width(), h = engine::room_height(), mid = w / 2;
    // move advances in draw, so the backdrop's time follows drawn frames.
    move += 0.01;
    engine::draw_set_alpha(1);
    Run_Shader(shd_radialblur, bgr_radialblur_texture, move, 1);
    auto star = [&](int k, double x, int sprite) {
        engine::draw_sprite_ext(sprite, spin[k], x, kStarY, scale[k], scale[k], 0, 0xFFFFFF, 1);
    };
    // The first star is always finished once its lumenite is held; the other two show their own
    // lumenites.
    if (engine::is_true(g.lumenite[0])) {
        star(0, mid - 64, spr_lumenitehud);
        for (int k = 1; k < 3; ++k) {
            star(k, mid + 64 * (k - 1),
                 engine::is_true(g.lumenite[k]) ? spr_lumenitehud : spr_lumenitehud_unfinished);
        }
    } else {
        star(0, mid, spr_lumenitehud_unfinished);
    }
    // Subtract blending darkens the top 70 pixels and everything below y 192 with graded grey.
    engine::draw_set_blend_mode(engine::bm_subtract);
    engine::draw_rectangle_colour(0, 0, w, 70, 0x404040, 0x404040, 0x5F5F5F, 0x5F5F5F, false);
    engine::draw_rectangle_colour(0, 192, w, h, 0x5F5F5F, 0x5F5F5F, 0x404040, 0x404040, false);
    engine::draw_set_blend_mode(engine::bm_normal);
    engine::draw_set_halign(engine::fa_center);
    engine::draw_set_valign(engine::fa_middle);
    engine::draw_set_font(engine::font_add_sprite(spr_fontbig, 45, true, -1));
    draw_text_outline(mid, 32, "-FUNGARIA-", 1, 0xFFFFFF);
    draw_text_outline(mid - 16, 216, "world", 1, 0xFFFFFF);
    // The name is drawn in the outline font one pixel lower, then in the main font over it.
    const std::string& mission = g.missionnames[slot(selection)];
    engine::draw_set_font(engine::font_add_sprite(spr_font_outline, 33, false, -4));
    engine::draw_text(mid, 49, mission);
    engine::draw_set_font(engine::font_add_sprite(spr_font, 33, false, -2));
    engine::draw_text(mid, 48, mission);
    engine::draw_sprite(spr_worldnumber, 0, mid + 29, 216);
    engine::draw_set_colour(0xFFFFFF);
    // Until a choice is made the fade is clear: a rectangle at alpha 0 changes no pixel.
    if (alpha > 0) {
        engine::draw_set_alpha(alpha);
        engine::draw_rectangle(0, 0, w, h, false);
    }
    engine::draw_set_alpha(1);
}

void obj_starscreen::define(engine::ObjectDef& d) {
    d.max_placed = 8;  // a room file holding thousands would not play
    d.max_placed_why = "draws the star select screen over the whole screen";
    d.sprite = spr_lumenitehud;
    d.depth = -3;
    d.visible = true;
    using E = engine::EventType;
    engine::Handlers<obj_starscreen>(d)
        .on(E::Create, &obj_starscreen::create)
        .on(E::Step, &obj_starscreen::step)
        .on(engine::EventId{E::KeyPress, kKeyY}, &obj_starscreen::key_y)
        .on(E::Draw, &obj_starscreen::draw);
}

}  // namespace game
