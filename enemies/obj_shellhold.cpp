/*
 * Defines the carried shell. Create runs the carried setup, and the end step hands control to
 * carry with a let-go callback. That callback destroys this instance, places an obj_shell one
 * pixel behind its facing and returns true. When carry itself returns true, the shell is set down
 * with set_down_on_player for obj_shell.
 */
#include "enemies/obj_shellhold.h"

#include "common/asset_ids.h"
#include "engine/api/instances.h"
#include "engine/core/maths.h"

namespace game {

void obj_shellhold::create() { create_carried(); }

void obj_shellhold::end_step() {
    // Let go without up: a resting shell one pixel toward the player, which kicks it.
    const bool went_on = carry([](obj_holdable& self, obj_player&) {
        engine::instance_destroy();
        // x - image_xscale: facing right (1) puts the resting shell at x - 1, facing left at x +
        // 1.
        engine::instance_create(self.x - self.image_xscale, self.y, ids::obj_shell);
        return true;
    });
    if (went_on) set_down_on_player(ids::obj_shell);
}

void obj_shellhold::die() { die_with_body(); }

void obj_shellhold::outside_room() {
    if (!engine::is_true(held)) engine::instance_destroy();
}

void obj_shellhold::define(engine::ObjectDef& d) {
    d.sprite = spr_shell_green;
    d.depth = 0;
    d.max_placed = kMostCarriedPlaced;
    d.max_placed_why = "turns into a shell, which has collision events with its own kind";
    using E = engine::EventType;
    engine::Handlers<obj_shellhold>(d)
        .on(E::Create, &obj_shellhold::create)
        .on(E::EndStep, &obj_shellhold::end_step)
        .user(0, &obj_shellhold::die)
        .on(E::OutsideRoom, &obj_shellhold::outside_room);
}

}  // namespace game
