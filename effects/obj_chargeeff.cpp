/*
 * Moves a sparkle toward the player. It needs both an obj_player and a par_player instance; if
 * either is missing it destroys itself, in create and in every end step. Each end step re-aims it
 * at the par_player instance, 24 pixels down and led by four times that instance's last movement,
 * at 0.75 pixels a step, and raises its alpha. Alarm 0 ends it after 32 steps if nothing else does
 * first. Draw paints a white circle at that alpha.
 */
#include "effects/obj_chargeeff.h"

#include "common/globals.h"
#include "engine/api/draw.h"
#include "engine/api/input.h"
#include "engine/api/instances.h"
#include "engine/api/random.h"
#include "engine/core/maths.h"

namespace game {

constexpr double kChargeSpeed = 0.75;
// The sparkles gather at the player's middle, this far below its origin.
constexpr double kTargetDrop = 24;

engine::FieldList<obj_chargeeff> obj_chargeeff::fields() {
    static constexpr engine::Field<obj_chargeeff> list[] = {
        {"alpha", &obj_chargeeff::alpha, engine::reset},
        {"radius", &obj_chargeeff::radius},
    };
    return list;
}

void obj_chargeeff::create() {
    // Both checks are made: an obj_player must exist and a par_player instance must be found.
    const engine::Instance* p = engine::instance_get(ids::par_player);
    if (!engine::instance_exists(ids::obj_player) || p == nullptr) {
        engine::instance_destroy();
        return;
    }
    engine::reset_fields(*this);
    // Each sparkle gets its own radius between 1 and 2.
    radius = engine::random_range(1, 2);
    // The first aim uses no lead. The lead is added from the first end step on.
    motion_set(engine::point_direction(x, y, p->x, p->y + kTargetDrop), kChargeSpeed);
    alarm[0] = 32;
}

void obj_chargeeff::alarm0() { engine::instance_destroy(); }

void obj_chargeeff::end_step() {
    const engine::Instance* p = engine::instance_get(ids::par_player);
    if (!engine::instance_exists(ids::obj_player) || p == nullptr) {
        engine::instance_destroy();
        return;
    }
    if (engine::rgt(alpha, 0.75)) {
        alpha = 0.75;
    } else {
        // Rises by 1/16 a step from its reset value.
        alpha += 0.0625;
    }
    const double px = p->x, py = p->y;
    // The lead is four steps of the player's last movement. For example, a player who moved 2
    // pixels right is aimed at 8 pixels to the right of itself.
    const double ax = px + (px - p->xprevious) * 4;
    const double ay = py + (py - p->yprevious) * 4 + kTargetDrop;
    motion_set(engine::point_direction(x, y, ax, ay), kChargeSpeed);

    // Each test is strict and allows under 1 pixel either way. Since either test alone is enough,
    // the sparkle also vanishes when it merely crosses the player's column or the target's row.
    const bool at_x = engine::rlt(px - 1, x) && engine::rlt(x, px + 1);
    const bool at_y = engine::rlt(py + 23, y) && engine::rlt(y, py + 25);
    if (at_x || at_y ||
        engine::is_true(engine::keyboard_check_pressed(static_cast<int>(global().runkey)))) {
        engine::instance_destroy();
    }
}

void obj_chargeeff::draw() {
    engine::draw_set_alpha(alpha);
    // Drawn 1 pixel up and left of the position, the same offset obj_smoke uses for its glow.
    engine::draw_circle_colour(x - 1, y - 1, radius, engine::c_white, engine::c_white, false);
    engine::draw_set_alpha(1);
}

void obj_chargeeff::define(engine::ObjectDef& d) {
    d.depth = 0;
    engine::Handlers<obj_chargeeff>(d)
        .on(engine::EventType::Create, &obj_chargeeff::create)
        .alarm(0, &obj_chargeeff::alarm0)
        .on(engine::EventType::EndStep, &obj_chargeeff::end_step)
        .on(engine::EventType::Draw, &obj_chargeeff::draw);
}

}  // namespace game
