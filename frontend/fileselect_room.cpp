#include "frontend/fileselect_room.h"

#include <cmath>

#include "common/asset_ids.h"
#include "engine/core/maths.h"
#include "engine/gfx/colour.h"
#include "engine/gfx/draw.h"
#include "engine/runner/api.h"
#include "engine/runner/builtins.h"

namespace game {

namespace {
constexpr double kScroll[] = {0.0625, 0.125, 0.25, 0.5, 0.75};  // space slowest, front fastest
constexpr double kScreen = 426;
constexpr double kPipeX[] = {189, 269, 349};
}  // namespace

void obj_fileselect_blocks::create() {
    alarm[0] = 30;
    image_speed = 0;
    image_index = engine::round(engine::random(3));
}

void obj_fileselect_blocks::define(engine::ObjectDef& d) {
    d.sprite = spr_fileselect_blocks;
    d.depth = 9;
    d.visible = true;
    using E = engine::EventType;
    engine::Handlers<obj_fileselect_blocks>(d)
        .on(E::Create, &obj_fileselect_blocks::create)
        .alarm(0, &obj_fileselect_blocks::alarm0);
}

void obj_tdstatue::touch_player() { engine::game_end(); }

void obj_tdstatue::define(engine::ObjectDef& d) {
    d.sprite = spr_tdstatue;
    d.visible = true;
    engine::Handlers<obj_tdstatue>(d).collision(ids::obj_player, &obj_tdstatue::touch_player);
}

void fileselect_scroll() {
    auto& slots = engine::runner().room.backgrounds;
    for (int i = 0; i < 5; ++i) slots[i].y += kScroll[i];
    if (const engine::Instance* p = engine::first<engine::Instance>(ids::obj_player)) {
        engine::view_xview(0) = std::floor(p->x / kScreen) * kScreen;
    }
}

void fileselect_draw_texts() {
    engine::draw_set_colour(engine::c_white);
    engine::draw_set_font(engine::font_add_sprite(spr_font_fileselect, 33, false, -1));
    engine::draw_set_halign(engine::fa_center);
    // Saves are not kept, so the line tells how to go on rather than promising a delete.
    engine::draw_text(253, 64, "Please choose a save pipe.#Stand on it and hold down to go in.");
    for (double x : kPipeX) engine::draw_text(x, 144, "New!");
    engine::draw_set_halign(engine::fa_left);
}

}  // namespace game
