/*
 * Types out a fixed quotation centred at (640, 360), then fades it out and changes room. The draw
 * event adds a quarter character each frame, and the any-key keyboard event adds another quarter,
 * so holding a key doubles the typing speed. Once more than 182 characters' worth has been
 * counted, draw lowers `fade` by 1/64 each frame. Because the alpha is clamped at zero, the text
 * vanishes when `fade` reaches 0 but the room waits until it passes -1, about 64 more blank
 * frames. Draw resets alpha, alignment and colour at the end so that later drawing starts from the
 * defaults.
 */
#include "cutscenes/obj_ostrel.h"

#include <algorithm>

#include "common/asset_ids.h"
#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/api/rooms.h"
#include "engine/core/maths.h"
#include "engine/core/strings.h"
#include "engine/gfx/colour.h"
#include "engine/input/keys.h"

namespace game {

namespace {
constexpr const char* kQuotation =
    "\u201cI drew the green hills that you ran across.##I wrote the little tunes you hummed "
    "along.##I never stopped being one of you.\u201d##- Edwin Larkspur Hallet (3 May 1948 - "
    "2021)";
constexpr double kTyping = 0.25;
constexpr double kHold = 182;  // characters' worth of typing before the fade
constexpr double kFade = 0.015625;
}  // namespace

engine::FieldList<obj_ostrel> obj_ostrel::fields() {
    static constexpr engine::Field<obj_ostrel> list[] = {
        {"copy", &obj_ostrel::copy},
        {"fade", &obj_ostrel::fade},
        {"text", &obj_ostrel::text},
    };
    return list;
}

void obj_ostrel::create() {
    copy = 0;
    text = kQuotation;
    fade = 1;
}

// Adds to the quarter character that draw adds each frame, so while a key is held the text types
// at half a character per frame.
void obj_ostrel::keyboard_any() { copy += kTyping; }

void obj_ostrel::draw() {
    engine::draw_set_font(fnt_ostrel);
    engine::draw_set_colour(engine::c_black);
    engine::draw_set_halign(engine::fa_center);
    engine::draw_set_valign(engine::fa_middle);
    engine::draw_set_alpha(std::max(0.0, fade));
    // Typing advances only inside draw. With no key held, 40 frames give copy = 10, and
    // string_copy starts at character 1.
    copy += kTyping;
    engine::draw_text(640, 360, engine::string_copy(text, 1, copy));
    // At 0.25 a frame with no key held, the 182 threshold is passed after 729 frames. From there,
    // fade falls from 1 to 0 in 64 frames.
    if (copy > kHold) fade -= kFade;
    // Values below zero keep counting, so the blank screen lasts until fade reaches -1.015625, 129
    // decrements after the fade began.
    if (fade < -1) {
        // The last room has no next one: the game starts over instead.
        if (engine::room_next(engine::room()) < 0) {
            engine::game_restart();
        } else {
            engine::room_goto_next();
        }
    }
    // Puts back the defaults, because alpha, alignment and colour persist across draws.
    engine::draw_set_alpha(1);
    engine::draw_set_halign(engine::fa_left);
    engine::draw_set_valign(engine::fa_top);
    engine::draw_set_colour(engine::c_white);
}

void obj_ostrel::define(engine::ObjectDef& d) {
    d.depth = 0;
    d.visible = true;
    using E = engine::EventType;
    engine::Handlers<obj_ostrel>(d)
        .on(E::Create, &obj_ostrel::create)
        .on(engine::EventId{E::Keyboard, engine::vk_anykey}, &obj_ostrel::keyboard_any)
        .on(E::Draw, &obj_ostrel::draw);
}

}  // namespace game
