/*
 * Pays out a stack of coins when a player touches it. The stack's frame gives its layer count:
 * that many times 500 points go to the score at once, and that many times 5 coins go to the
 * camera's count. Sparks are scattered over the stack and the stack is then destroyed.
 */
#include "items/obj_coin_stack.h"

#include "common/asset_ids.h"
#include "effects/obj_smoke.h"
#include "engine/api/builtins.h"
#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/api/random.h"
#include "engine/core/maths.h"
#include "level/obj_camera.h"

namespace game {

// The frame is kept still because payout reads it as the layer count.
void obj_coin_stack::create() { image_speed = 0; }

void obj_coin_stack::payout() {
    // image_index is zero-based, so frame 0 is one layer. Frame 2 gives 3 layers, which pays 1500
    // points and hands over 15 coins.
    const double layers = image_index + 1;
    engine::score() += layers * 500;
    // Added to what is still being counted in: a second stack touched before the first has
    // finished must not cut the first one's coins short.
    engine::with<obj_camera>([layers](obj_camera& c) {
        c.ccount += layers * 5;
        // The count is started only when alarm 6 is idle, so a count already under way keeps its
        // own timing.
        if (c.alarm[6] <= 0) c.alarm[6] = 1;
    });
    // Frame 0 keeps the sparks low. Any other frame lets them rise from 24 pixels above the
    // origin.
    const double top = engine::is_true(image_index) ? -24 : -8;
    // The stack throws 4, 5 or 6 sparks, each at a random point from -8 to 24 pixels across.
    const int n = static_cast<int>(engine::choose(4, 5, 6));
    for (int k = 0; k < n; ++k) {
        const double dx = engine::random_range(-8, 24);
        const double dy = engine::random_range(top, 24);
        if (auto* s = engine::create<obj_smoke>(x + dx, y + dy)) {
            s->sprite_index = spr_coinspark;
            s->image_speed = 0.25;
        }
    }
    engine::instance_destroy();
}

void obj_coin_stack::draw() { engine::draw_self(); }

void obj_coin_stack::define(engine::ObjectDef& d) {
    d.sprite = spr_coin_stack;
    d.depth = 2;
    using E = engine::EventType;
    engine::Handlers<obj_coin_stack>(d)
        .on(E::Create, &obj_coin_stack::create)
        .collision(ids::obj_player, &obj_coin_stack::payout)
        .on(E::Draw, &obj_coin_stack::draw);
}

}  // namespace game
