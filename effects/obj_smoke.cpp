/*
 * Runs puffs and enemy bodies. With enemymode zero the object is removed when its animation ends.
 * Otherwise it freezes on frame 3 and its mode picks the alarms: 32 and 28 for mode 1, 16 and 12
 * for mode 2. Alarm 1 adds a puff, and possibly a coin, 4 steps before alarm 0 removes the body.
 * Draw puts an additive glow under three spark sprites before the sprite itself.
 */
#include "effects/obj_smoke.h"

#include "common/asset_ids.h"
#include "engine/api/builtins.h"
#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/core/maths.h"

namespace game {

engine::FieldList<obj_smoke> obj_smoke::fields() {
    static constexpr engine::Field<obj_smoke> list[] = {
        {"enemymode", &obj_smoke::enemymode, engine::reset},
        {"givecoin", &obj_smoke::givecoin, engine::reset},
    };
    return list;
}

// Restores enemymode and givecoin. Creators set their own values after this returns.
void obj_smoke::create() { engine::reset_fields(*this); }

void obj_smoke::animation_end() {
    if (!engine::is_true(enemymode)) {
        engine::instance_destroy();
        return;
    }
    // A body rests on its flattened frame until its alarms puff and remove it.
    image_index = 3;
    image_speed = 0;
    if (engine::req(enemymode, 1)) {
        alarm[0] = 32;
        alarm[1] = 28;
    }
    if (engine::req(enemymode, 2)) {
        alarm[0] = 16;
        alarm[1] = 12;
    }
}

void obj_smoke::alarm0() { engine::instance_destroy(); }

void obj_smoke::alarm1() {
    // The puff is another obj_smoke, placed 8 pixels left and 4 down, that plays at a quarter
    // frame per step.
    if (obj_smoke* puff = engine::create<obj_smoke>(x - 8, y + 4)) puff->image_speed = 0.25;
    // The coin object belongs to the items; without it a body simply gives nothing.
    if (engine::is_true(givecoin) && engine::object_exists(ids::obj_jumpcoin)) {
        // The coin appears 8 pixels left of the body, level with it.
        engine::instance_create(x - 8, y, ids::obj_jumpcoin);
    }
}

void obj_smoke::draw() {
    // Sparkles and cinders glow: an additive disc under the sprite that shrinks as the
    // animation plays.
    double r = 0;
    int inner = engine::c_black;
    if (sprite_index == spr_cinder) {
        r = 5;
        // For the cinder, the red is moved an eighth of the way toward white. For the sparks, the
        // colour is moved halfway toward black.
        inner = engine::merge_colour(engine::make_colour_rgb(224, 26, 15), engine::c_white, 0.125);
    } else if (sprite_index == spr_coinspark) {
        r = 6;
        inner = engine::merge_colour(engine::make_colour_rgb(251, 193, 60), engine::c_black, 0.5);
    } else if (sprite_index == spr_greenstarspark) {
        r = 6;
        inner = engine::merge_colour(engine::make_colour_rgb(78, 209, 34), engine::c_black, 0.5);
    }
    if (r > 0) {
        engine::draw_set_blend_mode(engine::bm_add);
        // The radius shrinks by one per frame. For example, a cinder at frame 2 glows with radius
        // 3. With additive blending the black rim adds nothing, so the disc fades out toward its
        // edge.
        engine::draw_circle_colour(x - 1, y - 1, r - image_index, inner, engine::c_black, false);
        engine::draw_set_blend_mode(engine::bm_normal);
    }
    engine::draw_self();
}

void obj_smoke::define(engine::ObjectDef& d) {
    d.sprite = spr_smoke;
    d.depth = -2;
    engine::Handlers<obj_smoke>(d)
        .on(engine::EventType::Create, &obj_smoke::create)
        .alarm(0, &obj_smoke::alarm0)
        .alarm(1, &obj_smoke::alarm1)
        .on(engine::EventType::AnimationEnd, &obj_smoke::animation_end)
        .on(engine::EventType::Draw, &obj_smoke::draw);
}

}  // namespace game
