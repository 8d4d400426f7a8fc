/*
 * Runs the spiked trudlet: create makes it a trudlet that does not respawn and gives a coin, and
 * sets alarm 0 for the next step, where a red one (`type` 1) takes the red sprite. Each step moves
 * it, lets a red one turn at ledges, then settles contact with the player through the spiny rules
 * before the view and water checks.
 */
#include "enemies/obj_trudlet_spike.h"

#include "common/asset_ids.h"
#include "common/sound.h"
#include "enemies/enemy_rules.h"
#include "engine/api/instances.h"
#include "engine/core/maths.h"
#include "physics/npcstep.h"

namespace game {

engine::FieldList<obj_trudlet_spike> obj_trudlet_spike::fields() {
    static constexpr engine::Field<obj_trudlet_spike> list[] = {{"type", &obj_trudlet_spike::type}};
    return list;
}

void obj_trudlet_spike::create() {
    obj_trudlet::create();
    respawn = 0;
    type = 0;
    givecoin = 1;
    // The sprite waits for alarm 0 instead of being chosen here, where `type` has just been set to
    // 0.
    alarm[0] = 1;
}

void obj_trudlet_spike::alarm0() {
    if (engine::req(type, 1)) sprite_index = spr_trudlet_spike_r;
}

void obj_trudlet_spike::step() {
    move_and_detect(1);
    if (engine::is_true(type)) npcstep_cliff(*this);
    // When spiny_contact gives false, the view and water checks are skipped for this step.
    if (!spiny_contact(*this, brolt, 16)) return;
    view_step(*this, 16);
    water_check(*this, *this);
}

void obj_trudlet_spike::define(engine::ObjectDef& d) {
    d.sprite = spr_trudlet_spike_g;
    d.mask = spr_npcmask;
    d.depth = 0;
    d.solid = true;
    using E = engine::EventType;
    engine::Handlers<obj_trudlet_spike>(d)
        .on(E::Create, &obj_trudlet_spike::create)
        .alarm(0, &obj_trudlet_spike::alarm0)
        .on(E::Step, &obj_trudlet_spike::step);
}

}  // namespace game
