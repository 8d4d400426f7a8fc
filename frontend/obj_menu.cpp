/*
 * Runs the title menu from four horizontal offsets, a selection and a band offset. Step first
 * slides the entries, in through arrive or out once choose has set go. It then eases the band
 * toward the selection, reads up and down, and calls choose on a jump press once ready is set.
 * Choosing Options deactivates this instance, and the options panel wakes it again when it closes.
 * Draw uses the offsets to place the band, the text, the gamepad hint and a white cover whose
 * alpha follows the last entry out.
 */
#include "frontend/obj_menu.h"

#include <array>
#include <cmath>
#include <string>

#include "common/asset_ids.h"
#include "common/globals.h"
#include "common/sound.h"
#include "core/obj_persistent.h"
#include "engine/api/builtins.h"
#include "engine/api/draw.h"
#include "engine/api/input.h"
#include "engine/api/instances.h"
#include "engine/api/rooms.h"
#include "engine/api/system.h"
#include "engine/core/maths.h"
#include "engine/gfx/colour.h"

namespace game {

namespace {
constexpr int kDark = 2039583, kGrey = 8421504;

struct Entry {
    const char* text;
    double from_bottom;
    int r, g, b;
};
// Each entry is drawn from_bottom pixels above the room's bottom, 16 apart, and is tinted with its
// r, g, b colour while selected.
constexpr Entry kEntries[] = {
    {"Start Game", 72, 40, 248, 32},
    {"Options", 56, 32, 40, 248},
    {"Help / Credits", 40, 248, 216, 0},
    {"Quit Game", 24, 248, 40, 32},
};

// Arriving: an entry closes an eighth of its distance per step, once the one above is more
// than halfway in; within an eighth of a pixel it is put in place. True when in place.
bool arrive(double& off, bool may_start) {
    // Each call keeps seven eighths of the gap, so an entry at -426 moves to -372.75. An entry not
    // yet allowed to start keeps its offset and still returns false.
    if (off < -0.125) {
        if (may_start) off += std::abs(off) * 0.125;
        return false;
    }
    off = 0;
    return true;
}
}  // namespace

engine::FieldList<obj_menu> obj_menu::fields() {
    static constexpr engine::Field<obj_menu> list[] = {
        {"thex", &obj_menu::thex},
        {"thex2", &obj_menu::thex2},
        {"thex3", &obj_menu::thex3},
        {"thex4", &obj_menu::thex4},
        {"selection", &obj_menu::selection, engine::reset},
        {"change", &obj_menu::change, engine::reset},
        {"ygo", &obj_menu::ygo, engine::reset},
        {"yplus", &obj_menu::yplus, engine::reset},
        {"ready", &obj_menu::ready, engine::reset},
        {"go", &obj_menu::go, engine::reset},
    };
    return list;
}

void obj_menu::create() {
    engine::reset_fields(*this);
    // A whole room width to the left puts every entry off screen. The first may start at once, and
    // each later one once its predecessor is more than half the width in.
    thex = thex2 = thex3 = thex4 = -engine::room_width();
}

void obj_menu::slide() {
    const double w = engine::room_width();
    if (engine::is_true(go)) {
        // The move grows with a sixteenth of off + 4, so an entry at 0 first moves 0.25 and then
        // speeds up; the + 4 is what gets an entry at rest moving.
        auto leave = [](double& off) { off += std::abs(off + 4) * 0.0625; };
        if (thex >= 0) leave(thex);
        // An entry leaves only once the one above it is more than 2 pixels out, so they go in a
        // cascade from the top.
        if (thex2 >= 0 && thex > 2) leave(thex2);
        if (thex3 >= 0 && thex2 > 2) leave(thex3);
        if (thex4 >= 0 && thex3 > 2) leave(thex4);
        // The room changes only when the last entry is within an eighth of a pixel of the room
        // width, which is also when the white cover in draw turns opaque.
        if (thex4 > w - 0.125) {
            if (engine::req(go, 2)) {
                engine::game_end();
            } else {
                engine::room_goto_next();
            }
        }
        return;
    }
    arrive(thex, true);
    arrive(thex2, w * 0.5 + thex > 0);
    arrive(thex3, w * 0.5 + thex2 > 0);
    // Ready only with the last entry in place: leaving moves only entries at 0 or beyond, so
    // one a fraction short of 0 would never leave and the menu would slide for ever.
    if (arrive(thex4, w * 0.5 + thex3 > 0)) ready = 1;
}

void obj_menu::choose() {
    sound_ps(snd_coin, 0);
    switch (static_cast<int>(std::trunc(selection))) {
        case 0:
            sound_ps(snd_enter, 0);
            sound_ps(snd_brolt_letsgo, 0);
            // Clearing ready stops further choices while the entries leave.
            go = 1;
            ready = 0;
            break;
        case 1:
            // Suspended until the options menu wakes it; without one it would never wake.
            if (!engine::object_exists(ids::obj_options)) break;
            engine::instance_create(0, 0, ids::obj_options);
            engine::instance_deactivate_object(id);
            break;
        case 2:
            engine::url_open(std::string(kHelpAddress));
            break;
        case 3:
            sound_ps(snd_enter, 0);
            sound_ps(snd_brolt_goodbye, 0);
            go = 2;
            ready = 0;
            break;
        default:
            break;
    }
}

void obj_menu::step() {
    slide();
    // The band rests 16 pixels per entry below Start Game. yplus closes a quarter of the gap each
    // step, so going from 0 to 16 gives 4, then 7, then 9.25.
    ygo = selection * 16;
    if (yplus < ygo) yplus += std::abs(yplus - ygo) * 0.25;
    if (yplus > ygo) yplus -= std::abs(yplus - ygo) * 0.25;
    const Globals& g = global();
    const bool down = engine::keyboard_check_pressed(g.downkey) > 0;
    const bool up = engine::keyboard_check_pressed(g.upkey) > 0;
    change = static_cast<double>(down) - static_cast<double>(up);
    // fmod keeps the sign of its argument, so up from 0 gives -1, which is set to 3, and down from
    // 3 gives fmod(4, 4) = 0. Pressing both keys leaves selection unchanged but still plays the
    // move sound.
    selection = std::fmod(selection + change, 4);
    if (selection < 0) selection = 3;
    if (down || up) sound_ps(snd_move, 0);
    if (engine::is_true_logic(ready) && (engine::keyboard_check_pressed(g.jumpkey) ||
                                         engine::keyboard_check_pressed(g.spinjumpkey))) {
        choose();
    }
}

void obj_menu::draw() {
    const double w = engine::room_width(), h = engine::room_height();
    engine::draw_set_colour(engine::c_white);
    // Subtractive blending darkens what lies under the band. Its two halves carry mirrored
    // gradients and slide with thex.
    engine::draw_set_blend_mode(engine::bm_subtract);
    // The band is 16 pixels tall from h - 80, centred on h - 72 where Start Game is drawn. With
    // selection 2, yplus settles at 32 and the band centres on h - 40, the Help / Credits line.
    const double y1 = h - 80 + yplus, y2 = h - 64 + yplus;
    engine::draw_rectangle_colour(thex, y1, w * 0.5 + thex - 1, y2, kDark, kGrey, kGrey, kDark,
                                  false);
    engine::draw_rectangle_colour(w * 0.5 + thex, y1, w + thex, y2, kGrey, kDark, kDark, kGrey,
                                  false);
    engine::draw_set_blend_mode(engine::bm_normal);
    engine::draw_set_halign(engine::fa_center);
    engine::draw_set_valign(engine::fa_middle);
    engine::draw_set_font(engine::font_add_sprite(spr_font, 33, false, -2));
    const std::array<double, 4> offsets{thex, thex2, thex3, thex4};
    for (int k = 0; k < 4; ++k) {
        const Entry& e = kEntries[k];
        engine::draw_set_colour(engine::req(selection, k) ? engine::make_colour_rgb(e.r, e.g, e.b)
                                                          : engine::c_white);
        // Each label is centred 213 pixels right of its own offset, so the entries slide
        // independently.
        engine::draw_text(offsets[k] + 213, h - e.from_bottom, e.text);
    }
    engine::draw_set_colour(engine::c_white);
    if (engine::gamepad_is_connected(0) &&
        engine::is_true_logic(engine::get(ids::obj_persistent, &obj_persistent::gamepadon))) {
        // The hint sits at the right edge of the band's area and moves with the first entry's
        // offset.
        engine::draw_sprite(spr_buttons, 0, w + thex - 32, h - 32);
        engine::draw_set_halign(engine::fa_right);
        engine::draw_text(w + thex - 40, h - 32, "Confirm");
        engine::draw_set_halign(engine::fa_center);
    }
    // The cover's alpha is thex4 as a fraction of the room width, so the screen whitens as the
    // last entry leaves and is opaque when that entry reaches the far edge.
    engine::draw_set_alpha(thex4 / w);
    engine::draw_rectangle(0, 0, w, h, false);
    engine::draw_set_alpha(1);
}

void obj_menu::define(engine::ObjectDef& d) {
    d.max_placed = 128;  // a room file holding thousands would not play
    d.max_placed_why = "draws a menu over the whole screen";
    d.depth = -1;
    d.visible = true;
    using E = engine::EventType;
    engine::Handlers<obj_menu>(d)
        .on(E::Create, &obj_menu::create)
        .on(E::Step, &obj_menu::step)
        .on(E::Draw, &obj_menu::draw);
}

}  // namespace game
