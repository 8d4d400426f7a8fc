/*
 * Drives the loading screen with two alarms and the step event. Alarm 0 re-arms itself to puff
 * smoke every 4 steps. Alarm 1 is armed for 64 steps at creation and again at each wrap of the
 * text; it turns braking into speeding up and counts a pass in load. After the second pass, step
 * raises alpha until the room changes. Draw stacks the shader backdrop, the puffs, the text, the
 * sprite and the white cover.
 */
#include "frontend/obj_loading.h"

#include <algorithm>

#include "common/asset_ids.h"
#include "common/shader_ids.h"
#include "effects/obj_smoke.h"
#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/api/rooms.h"
#include "engine/api/shader.h"
#include "engine/core/maths.h"
#include "engine/gfx/colour.h"
#include "frontend/run_shader.h"

namespace game {

engine::FieldList<obj_loading> obj_loading::fields() {
    static constexpr engine::Field<obj_loading> list[] = {
        {"datx", &obj_loading::datx, engine::reset},   {"sped", &obj_loading::sped, engine::reset},
        {"act", &obj_loading::act, engine::reset},     {"load", &obj_loading::load, engine::reset},
        {"alpha", &obj_loading::alpha, engine::reset}, {"move", &obj_loading::move, engine::reset},
    };
    return list;
}

void obj_loading::create() {
    engine::reset_fields(*this);
    image_speed = 0.25;
    alarm[0] = 4;
    alarm[1] = 64;
}

void obj_loading::alarm0() {
    if (auto* puff = engine::create<obj_smoke>(x + 12, y + 30)) {
        puff->sprite_index = spr_blacksmoke;
        puff->image_speed = 0.25;
        puff->hspeed = -2.8175;
    }
    alarm[0] = 4;
}

void obj_loading::alarm1() {
    act = 1;
    load += 1;
}

void obj_loading::step() {
    datx += sped;
    if (engine::is_true(act)) {
        // While slowing, speed falls 0.25 a step to a floor of 2, which takes 24 steps from the
        // starting 8, long before alarm 1's 64. While speeding up it climbs by 0.25 to at most 6.
        sped = engine::rlt(sped, 6) ? sped + 0.25 : 6;
    } else {
        sped = sped > 2 ? sped - 0.25 : 2;
    }
    if (datx > engine::room_width() + 96) {
        datx = 0;
        // Each wrap restarts a pass: fast entry at 8, braking, and a fresh 64-step wait for alarm
        // 1.
        sped = 8;
        act = 0;
        alarm[1] = 64;
    }
    // alpha grows by 1/32 a step. The cover is fully white after 32 steps because draw caps it at
    // 1, and alpha first exceeds 2 on step 65, which resets the shader and changes the room.
    if (load >= 2 - engine::kEpsilon) {
        if (alpha > 2) {
            engine::shader_reset();
            engine::room_goto_next();
        } else {
            alpha += 0.03125;
        }
    }
}

void obj_loading::draw() {
    move += 0.01;
    Run_Shader(shd_tunnel, bgr_tunnel_texture, move, 1);
    // Each smoke instance's draw event runs here, after the backdrop, so the puffs appear over it.
    engine::with(ids::obj_smoke,
                 [](engine::Instance&) { engine::event_perform(engine::ev_draw, 0); });
    engine::draw_set_colour(engine::c_white);
    engine::draw_set_font(engine::font_add_sprite(spr_fontblack, 33, true, 1));
    engine::draw_text(datx, y + 20, "Now Loading...");
    engine::draw_self();
    engine::draw_set_alpha(std::min(alpha, 1.0));
    engine::draw_set_colour(engine::c_white);
    engine::draw_rectangle(0, 0, engine::room_width(), engine::room_height(), false);
    engine::draw_set_alpha(1);
}

void obj_loading::define(engine::ObjectDef& d) {
    d.sprite = spr_loading;
    d.depth = -3;
    d.visible = true;
    // Each one redraws every puff, and each puffs every few steps: the cost grows as the square.
    d.max_placed = 24;
    d.max_placed_why = "draws a backdrop over the whole room and redraws every smoke puff";
    using E = engine::EventType;
    engine::Handlers<obj_loading>(d)
        .on(E::Create, &obj_loading::create)
        .on(E::Step, &obj_loading::step)
        .on(E::Draw, &obj_loading::draw)
        .alarm(0, &obj_loading::alarm0)
        .alarm(1, &obj_loading::alarm1);
}

}  // namespace game
