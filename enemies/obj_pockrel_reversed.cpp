/*
 * Defines the flipped pockrel as a holdable. Create sets its animation speed and its duck_step and
 * side_step values. The end step runs carry first and then checks for a kick by the touching
 * player. Its death leaves a body, and leaving the room destroys it unless held.
 */
#include "enemies/obj_pockrel_reversed.h"

#include "common/asset_ids.h"
#include "common/globals.h"
#include "common/sound.h"
#include "enemies/enemy_rules.h"
#include "engine/api/input.h"
#include "engine/api/instances.h"
#include "engine/core/maths.h"

namespace game {

using engine::is_true;

void obj_pockrel_reversed::create() {
    obj_holdable::create();
    image_speed = 0.125;
    duck_step = 1;
    side_step = 3.33333333333333;
}

void obj_pockrel_reversed::end_step() {
    // A false result from carry ends the step, so a kick is only checked when carry lets it go on.
    if (!carry(nullptr)) return;
    // The kick reads the player that touches it, so a second player never kicks it from
    // afar.
    obj_player* p = player_by_id(touching(*this, ids::obj_player));
    // No kick without a touching player, while the run key is down, while yspeed is below 0, or
    // while that player's kick flag is already on.
    if (p == nullptr || is_true(engine::keyboard_check(static_cast<int>(global().runkey))) ||
        !engine::rge(yspeed, 0) || is_true(p->kick))
        return;
    sound_ps(snd_kick, 0);
    hit_flash(x - 8, y);
    p->kick = 1;
    // The player's kick flag is set and its kick alarm is given 16 steps, which blocks another
    // kick by this player until then.
    p->alarm[kPlayerAlarmKick] = 16;
    xspeed = p->direct + p->xspeed;
    yspeed = -0.5;
}

void obj_pockrel_reversed::die() { die_with_body(); }

void obj_pockrel_reversed::outside_room() {
    if (!is_true(held)) engine::instance_destroy();
}

void obj_pockrel_reversed::define(engine::ObjectDef& d) {
    d.sprite = spr_pockrel_reversed;
    d.depth = 0;
    using E = engine::EventType;
    engine::Handlers<obj_pockrel_reversed>(d)
        .on(E::Create, &obj_pockrel_reversed::create)
        .on(E::EndStep, &obj_pockrel_reversed::end_step)
        .user(0, &obj_pockrel_reversed::die)
        .on(E::OutsideRoom, &obj_pockrel_reversed::outside_room);
}

}  // namespace game
