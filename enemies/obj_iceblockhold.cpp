#include "enemies/obj_iceblockhold.h"

#include "common/asset_ids.h"
#include "common/sound.h"
#include "effects/obj_smoke.h"
#include "enemies/enemy_rules.h"
#include "enemies/obj_iceblock.h"
#include "engine/api/instances.h"
#include "engine/core/maths.h"

namespace game {

void obj_iceblockhold::create() { create_carried(); }

void obj_iceblockhold::end_step() {
    // Let go without up: thrown along the ground at 2.5 the way the player faces.
    const bool went_on = carry([](obj_holdable& self, obj_player& p) {
        engine::instance_destroy();
        if (auto* ice = engine::create<obj_iceblock>(self.x - self.image_xscale, self.y)) {
            ice->xspeed = p.direct * 2.5;
        }
        sound_ps(snd_kick, 0);
        hit_flash(self.x - 8, self.y);
        p.kick = 1;
        p.alarm[kPlayerAlarmKick] = 16;
        return true;
    });
    if (went_on) set_down_on_player(ids::obj_iceblock);
}

// A held one frees the player's hands through its Destroy; a free one thrown up must not,
// or the player could take a second object while still carrying the first.
void obj_iceblockhold::melt() {
    engine::instance_destroy();
    engine::create<obj_smoke>(x - 8, y);
}

void obj_iceblockhold::vanish() { engine::instance_destroy(); }

void obj_iceblockhold::outside_room() {
    if (!engine::is_true(held)) engine::instance_destroy();
}

void obj_iceblockhold::define(engine::ObjectDef& d) {
    d.sprite = spr_iceblock;
    d.depth = 0;
    d.max_placed = kMostCarriedPlaced;
    d.max_placed_why = "turns into a free ice block, which has collision events with its own kind";
    using E = engine::EventType;
    engine::Handlers<obj_iceblockhold>(d)
        .on(E::Create, &obj_iceblockhold::create)
        .on(E::EndStep, &obj_iceblockhold::end_step)
        .collision(ids::obj_swim, &obj_iceblockhold::melt)
        .user(0, &obj_iceblockhold::vanish)
        .on(E::OutsideRoom, &obj_iceblockhold::outside_room);
}

}  // namespace game
