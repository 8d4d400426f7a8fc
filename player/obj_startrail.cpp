#include "player/obj_startrail.h"

#include <cmath>

#include "common/shader_ids.h"
#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/api/shader.h"
#include "engine/core/maths.h"
#include "player/obj_player.h"
#include "player/player_scripts.h"

namespace game {

namespace {

// Sets the palette shader from the player's own palette for the draws that follow.
void palette_on(const obj_player& player) {
    pal_swap_set(shd_pal_swapper, static_cast<int>(player.palettesprite), player.current_pal,
                 false);
}

}  // namespace

engine::FieldList<obj_startrail> obj_startrail::fields() {
    static constexpr engine::Field<obj_startrail> list[] = {
        {"notsmooth", &obj_startrail::notsmooth, engine::reset},
        {"fakealpha", &obj_startrail::fakealpha},
    };
    return list;
}

void obj_startrail::create() {
    image_speed = 0;
    engine::reset_fields(*this);
    fakealpha = 12;
}

void obj_startrail::step() {
    if (engine::is_true(notsmooth)) {
        if (engine::rle(fakealpha, 0)) {
            engine::instance_destroy();
        } else {
            fakealpha -= 1;
        }
        image_alpha -= 0.0078125;
        return;
    }
    if (engine::rle(image_alpha, 0)) {
        engine::instance_destroy();
        return;
    }
    image_alpha -= 0.03125;
}

void obj_startrail::draw() {
    const obj_player* player = engine::first<obj_player>();
    if (player == nullptr) return;
    // The lightning flash draws everything in plain colours.
    const bool swap = !engine::instance_exists(ids::obj_thunder_sheet);
    if (swap) engine::with<obj_player>([](obj_player& p) { palette_on(p); });
    engine::draw_self();
    // A second, additive pass makes the image glow while the player flashes at full charge,
    // and always for the running images.
    const bool charged =
        engine::is_true_logic(player->flash) && engine::rgt(player->charge, kChargeFull);
    if (charged || engine::is_true_logic(notsmooth)) {
        engine::draw_set_blend_mode(engine::bm_add);
        engine::draw_self();
        engine::draw_set_blend_mode(engine::bm_normal);
    }
    if (swap) engine::with<obj_player>([](obj_player&) { engine::shader_reset(); });
}

void obj_startrail::define(engine::ObjectDef& d) {
    d.depth = 11;
    engine::Handlers<obj_startrail>(d)
        .on(engine::EventType::Create, &obj_startrail::create)
        .on(engine::EventType::Step, &obj_startrail::step)
        .on(engine::EventType::Draw, &obj_startrail::draw);
}

}  // namespace game
