// The level controller's Draw: the whole order, the heads-up display, the result screen, the
// death banner and the side bars. Everything is placed relative to view 0, so it stays fixed
// on the screen.
#include <cmath>
#include <string>

#include "common/asset_ids.h"
#include "common/globals.h"
#include "common/utility.h"
#include "engine/api/builtins.h"
#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/api/rooms.h"
#include "engine/core/maths.h"
#include "engine/core/strings.h"
#include "level/obj_camera.h"
#include "player/obj_player.h"
#include "player/obj_playerdead.h"

namespace game {

namespace {

using engine::is_true;
using engine::rgt;
using engine::rlt;

// The fonts, by the arguments the runner's cache knows them by: the same arguments give the
// same font every frame.
int digit_font() { return engine::font_add_sprite(spr_numbers, '0', false, -2); }
int outline_font() { return engine::font_add_sprite(spr_font_outline, 33, false, -4); }
int plain_font() { return engine::font_add_sprite(spr_font, 33, false, -2); }

// View 0's position and size in room pixels, read once per draw helper.
struct View {
    double x, y, w, h;
};
View view0() {
    return {engine::view_xview(0), engine::view_yview(0), engine::view_wview(0),
            engine::view_hview(0)};
}

// Each frame at health 1 moves hgrow by kPulse, so one grow-and-shrink cycle takes a little over
// 64 frames.
constexpr double kPulse = 0.03125;
constexpr double kSwingLimit = 1.1875, kSwingBrake = 0.0078125, kSwingMax = 0.25;
constexpr double kBarWidth = 48;

// A text in the outline font with the plain font one pixel above it.
void outlined(double x, double y, const std::string& text) {
    // This leaves the plain font set when it returns.
    engine::draw_set_font(outline_font());
    engine::draw_text(x, y, text);
    engine::draw_set_font(plain_font());
    engine::draw_text(x, y - 1, text);
}

}  // namespace

std::string result_time_text(double seconds) {
    // For 3725.4 seconds, minutes is 62, m is 2 and s is 5, with hours 1 in front; under an hour
    // only the m and s parts follow "Time: ".
    const double whole = std::trunc(seconds);
    const double minutes = std::floor(whole / 60);
    const double m = engine::fmod(minutes, 60);
    const double s = std::floor(engine::fmod(seconds, 60));
    std::string text = "Time: ";
    // An hour or more keeps its hours in front instead of starting the minutes over.
    if (minutes >= 60) text += engine::string(std::floor(minutes / 60)) + ":";
    return text + string_zeroes(m, 2) + ":" + string_zeroes(s, 2);
}

void obj_camera::draw() {
    // Fog goes off first because a lightning frame left black fog on at the end of the previous
    // Draw.
    engine::d3d_set_fog(false, 0, 0, 0);
    engine::draw_set_colour(engine::c_white);
    engine::draw_set_alpha(1);
    draw_clouds();
    draw_sun();
    // The score and coin texts in draw_display use this digit font and top-left alignment.
    engine::draw_set_font(digit_font());
    engine::draw_set_valign(engine::fa_top);
    engine::draw_set_halign(engine::fa_left);
    // The darkness is subtracted before the display, so the display stays unlit. The result,
    // banner and bars come after and cover it.
    draw_darkness();
    draw_display();
    if (is_true(starhud)) draw_result();
    draw_death_banner();
    draw_side_bars();
    // The lightning turns everything drawn after this into black shapes until the next Draw.
    if (engine::instance_exists(ids::obj_thunder_sheet)) engine::d3d_set_fog(true, 0, 0, 0);
}

void obj_camera::draw_display() {
    const View v = view0();
    // Each hudsize step moves the left column right by 8 and the health sprite left by 8.
    const double left = v.x + 8 * hudsize + 4, right = v.x + v.w - 8 * hudsize - 23, top = v.y;
    const Globals& g = global();
    if (obj_player* p = engine::first<obj_player>()) {
        // Only at health 1 does the icon pulse: hgrow climbs past 1, then falls below 0, scaling
        // the sprite between 1 and about 1.125. Any other health resets the pulse.
        if (engine::req(p->healt, 1)) {
            if (!is_true(hstate)) {
                hgrow += kPulse;
                if (rgt(hgrow, 1)) hstate = 1;
            } else {
                hgrow -= kPulse;
                if (rlt(hgrow, 0)) hstate = 0;
            }
        } else {
            hgrow = 0;
            hstate = 0;
        }
        const double s = 1 + hgrow * 0.125;
        // The truncated health picks the sprite frame.
        engine::draw_sprite_ext(spr_healthhud, std::trunc(p->healt), right, top + 41, s, s, 0,
                                engine::c_white, 1);
    } else {
        engine::draw_sprite(spr_healthhud, 0, right, top + 41);
    }
    engine::draw_text(left, top + 12, string_zeroes(engine::score(), 6));
    engine::draw_sprite_ext(spr_coinhud, weird, left, top + 24, 1, 1, 0, engine::c_white, 1);
    engine::draw_text(left, top + 32, engine::string_format(g.coins, 2, 0));
    // The x offsets of the three green star slots from the left column.
    constexpr double kSlotX[] = {0, 18, 34};
    for (double dx : kSlotX) engine::draw_sprite(spr_greenstarhud, weird, left + dx, top + 43);
    // Collected green stars are filled in only while selection is zero.
    if (!is_true(g.selection)) {
        for (int k = 0; k < 3; ++k) {
            if (is_true(g.grstar[k]))
                engine::draw_sprite(spr_greenstar, weird, left + kSlotX[k], top + 43);
        }
    }
}

void obj_camera::draw_result() {
    const View v = view0();
    // texty eases toward a third of the view height by a twelfth of the gap, at most 8 per frame.
    // From 0 in a 240-high view, the first step is 80/12, about 6.7.
    texty += engine::min((v.h / 3 - texty) / 12, 8);
    rotat += datas;
    // rota picks the swing side, and datas is added to rotat every frame. datas is pushed by
    // kSwingBrake toward -kSwingMax until rotat passes -kSwingLimit, then toward +kSwingMax until
    // it passes +kSwingLimit.
    if (!is_true(rota)) {
        if (engine::rge(rotat, -kSwingLimit)) {
            if (rgt(datas, -kSwingMax)) datas -= kSwingBrake;
        } else {
            rota = 1;
        }
    } else {
        if (engine::rle(rotat, kSwingLimit)) {
            if (rlt(datas, kSwingMax)) datas += kSwingBrake;
        } else {
            rota = 0;
        }
    }
    engine::draw_sprite_ext(spr_starget, 0, v.x + v.w * 0.5, v.y + texty, 1, 1, rotat,
                            engine::c_white, 1);
    // Each starhud level shows one more part: above 1 the score, above 2 the time, above 3 the
    // rank.
    if (rgt(starhud, 1)) {
        engine::draw_set_valign(engine::fa_middle);
        engine::draw_set_halign(engine::fa_center);
        outlined(v.x + textx1, v.y + v.h * 0.5 - 11, "Score: " + engine::string(engine::score()));
    }
    if (rgt(starhud, 2)) {
        outlined(v.x + v.w - textx2, v.y + v.h * 0.5 + 5, result_time_text(global().seconds));
    }
    if (rgt(starhud, 3)) {
        // As rankscale grows by 1/16 toward 1, the rank sprite shrinks toward scale 1, turns up to
        // a full turn and fades in, and the added circle widens toward radius 20.
        if (rlt(rankscale, 1)) rankscale += 0.0625;
        const double cx = v.x + v.w * 0.5, cy = v.y + 2 * (v.h / 3);
        engine::draw_set_blend_mode(engine::bm_add);
        engine::draw_circle_colour(cx, cy, rankscale * 20, 0x808080, 0, false);
        engine::draw_set_blend_mode(engine::bm_normal);
        const double size = 2 - rankscale;
        engine::draw_sprite_ext(spr_rank, result_rank(engine::score(), arank, brank), cx, cy, size,
                                size, rankscale * 360, engine::c_white, rankscale);
    }
}

void obj_camera::draw_death_banner() {
    if (engine::instance_exists(ids::obj_player)) return;
    auto* dead = engine::first<obj_playerdead>();
    // Nothing is drawn while the dead player's gravity is still 0.
    if (dead == nullptr || engine::req(dead->gravity, 0)) return;
    const View v = view0();
    // fall2 is the banner's drop speed; it gains fallo each frame, up to 4.
    fall2 = engine::min(fall2 + fallo, 4);
    fall += fall2;
    const double rest = 2 * (v.h / 3);
    if (engine::rge(fall, rest)) {
        // At the rest line the speed reverses at half its size until it is below 1. Then both
        // speeds are cleared, and one pixel above the line the landing check no longer fires.
        fall = rest - 1;
        if (engine::rge(engine::abs(fall2), 1)) {
            fall2 *= -0.5;
        } else {
            fall2 = 0;
            fallo = 0;
        }
    }
    engine::draw_set_colour(engine::c_black);
    engine::draw_set_alpha(fall / v.h / 3);
    engine::draw_rectangle(v.x, v.y, v.x + v.w, v.y + v.h, false);
    engine::draw_set_colour(engine::c_white);
    engine::draw_set_alpha(1);
    engine::draw_sprite(spr_starget, 2, v.x + v.w * 0.5, v.y + fall);
}

void obj_camera::draw_side_bars() {
    // The D key in the End Step cycles oldalpha through 0 to 4, so 0 hides the bars and 1 to 4
    // give alpha 0.25 to 1.
    if (!is_true(oldalpha)) return;
    const View v = view0();
    engine::draw_set_colour(engine::c_black);
    engine::draw_set_alpha(oldalpha * 0.25);
    engine::draw_rectangle(v.x, v.y, v.x + kBarWidth, v.y + v.h, false);
    engine::draw_rectangle(v.x + v.w - kBarWidth, v.y, v.x + v.w, v.y + v.h, false);
    engine::draw_set_colour(engine::c_white);
    engine::draw_set_alpha(1);
}

}  // namespace game
