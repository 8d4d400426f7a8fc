/*
 * Plays the credits roll. obj_credits fills its text and colour arrays one step after creation,
 * then every 96 steps creates an obj_text line below the room; the line rises and destroys itself
 * once well above the top. After the last line, it checks each step for remaining lines and
 * restarts the game when none is left. Two background layers scroll sideways the whole time.
 */
#include "cutscenes/obj_credits.h"

#include <iterator>

#include "common/asset_ids.h"
#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/api/rooms.h"
#include "engine/core/maths.h"
#include "engine/gfx/colour.h"

namespace game {

namespace {

constexpr double kLineGap = 96;
// At 0.125 pixels per step and 96 steps apart, lines are 12 pixels apart on screen.
constexpr double kRise = -0.125;
constexpr double kGone = -32;  // a line leaves only this far above the top

struct Line {
    const char* text;
    int colour;  // 0: white
};
constexpr Line kLines[kCreditLines] = {
    {"TARNWICK - A PLATFORM ADVENTURE", 65280},
    {"a game by the Tarnwick Team", 0},
    {" ", 0},
    {" ", 0},
    {"CREDITS:", 255},
    {"Tarnwick Team: Coding, Level Design and more", 0},
    {"Mira Holt: Some Code and Graphics", 0},
    {"Jonas Fell: Tileset", 0},
    {"Ada Rinn: Background", 0},
    {"Teo Marsh: Music", 0},
    {"The Loopwell Community: Music", 0},
    {" ", 0},
    {" ", 0},
    {"Thanks for playing!", 65535},
};

void scroll_layer(int slot, double by) { engine::background_x(slot) += by; }

}  // namespace

engine::FieldList<obj_credits> obj_credits::fields() {
    static constexpr engine::Field<obj_credits> list[] = {
        {"numb", &obj_credits::numb},
        {"limit", &obj_credits::limit},
        {"text", &obj_credits::list_text},
        {"tcol", &obj_credits::list_tcol},
    };
    return list;
}

void obj_credits::create() {
    alarm[0] = kLineGap;
    // The arrays are filled at step 1, long before the first line at step 96.
    alarm[1] = 1;
    numb = -1;
    limit = kCreditLines - 1;
}

void obj_credits::alarm1() {
    for (std::size_t k = 0; k < std::size(kLines); ++k) {
        text[k] = kLines[k].text;
        tcol[k] = kLines[k].colour;
    }
}

void obj_credits::alarm0() {
    // Once the last line is shown, alarm2 starts polling for the lines to leave.
    if (engine::req(numb, limit)) {
        alarm[2] = 1;
        return;
    }
    numb += 1;
    const auto k = static_cast<std::size_t>(numb);
    // Each line starts 8 pixels below the room's bottom edge, centred horizontally.
    auto* line = engine::create<obj_text>(engine::room_width() * 0.5, engine::room_height() + 8);
    line->text = text[k];
    line->color = engine::req(tcol[k], 0) ? engine::c_white : tcol[k];
    tcol[k] = engine::c_white;
    alarm[0] = kLineGap;
}

void obj_credits::alarm2() {
    // This is checked on each step, so the restart comes on the step after the last line is
    // destroyed.
    if (engine::instance_exists(obj_text::index)) {
        alarm[2] = 1;
    } else {
        engine::game_restart();
    }
}

void obj_credits::step() {
    // Layers 0 and 2 drift at different speeds: 1/16 and about 1/12 pixel per step.
    scroll_layer(0, 0.0625);
    scroll_layer(2, 0.0833);
}

void obj_credits::game_end_event() { engine::game_end(); }

void obj_credits::define(engine::ObjectDef& d) {
    d.depth = 0;
    d.visible = true;
    using E = engine::EventType;
    engine::Handlers<obj_credits>(d)
        .on(E::Create, &obj_credits::create)
        .alarm(0, &obj_credits::alarm0)
        .alarm(1, &obj_credits::alarm1)
        .alarm(2, &obj_credits::alarm2)
        .on(E::Step, &obj_credits::step)
        .on(E::GameEnd, &obj_credits::game_end_event);
}

engine::FieldList<obj_text> obj_text::fields() {
    static constexpr engine::Field<obj_text> list[] = {
        {"color", &obj_text::color},
        {"text", &obj_text::text},
    };
    return list;
}

void obj_text::create() { vspeed = kRise; }

// Tested every step after motion, not on leaving the room once: a line that crosses the top
// edge before it is far enough up must still go later.
void obj_text::end_step() {
    const bool outside = x < 0 || x > engine::room_width() || y < 0 || y > engine::room_height();
    // With a room height of 240, a line starting at 248 and rising 0.125 per step goes after 2240
    // steps.
    if (outside && engine::rle(y, kGone)) engine::instance_destroy();
}

void obj_text::draw() {
    engine::draw_set_font(engine::font_add_sprite(spr_font, 33, true, 0));
    engine::draw_set_colour(engine::c_white);
    engine::draw_set_alpha(1);
    engine::draw_set_halign(engine::fa_center);
    engine::draw_set_valign(engine::fa_middle);
    const long long c = static_cast<long long>(color);
    // Positions are rounded so the text lands on whole pixels, and all four corners share one
    // colour.
    engine::draw_text_colour(engine::round(x), engine::round(y), text, c, c, c, c, 1);
}

void obj_text::define(engine::ObjectDef& d) {
    d.depth = 0;
    d.visible = true;
    using E = engine::EventType;
    engine::Handlers<obj_text>(d)
        .on(E::Create, &obj_text::create)
        .on(E::EndStep, &obj_text::end_step)
        .on(E::Draw, &obj_text::draw);
}

}  // namespace game
