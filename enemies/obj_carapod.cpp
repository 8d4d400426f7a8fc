/*
 * A shelled walker whose Step runs the shared NPC movement, then the stomp rules, then the view
 * step. A stomp replaces the flat body with a new obj_shell whose id is kept in son. With respawn
 * set, the carapod stays parked while that shell lives.
 */
#include "enemies/obj_carapod.h"

#include "common/asset_ids.h"
#include "enemies/enemy_rules.h"
#include "engine/api/collision.h"
#include "engine/api/instances.h"
#include "engine/core/maths.h"
#include "physics/npcstep.h"

namespace game {

engine::FieldList<obj_carapod> obj_carapod::fields() {
    static constexpr engine::Field<obj_carapod> list[] = {
        {"type", &obj_carapod::type},
        {"son", &obj_carapod::son},
    };
    return list;
}

void obj_carapod::create() {
    par_enemy::create();
    respawn = 0;
    type = 0;
    givecoin = 1;
    son = 0;
    // create resets type to 0, so the red sprite is chosen one step later, once instance creation
    // code such as enemy_red may have set type.
    alarm[0] = 1;
}

void obj_carapod::alarm0() {
    if (engine::req(type, 1)) sprite_index = spr_carapod_r;
}

void obj_carapod::step() {
    update_vars(*this, 1);
    npcstep_main(*this, 1);
    if (engine::is_true(type)) npcstep_cliff(*this);
    // The touch is tested but not kept: the rules read the first player.
    const double toucher = touching(*this, ids::obj_player);
    // The squashed sprite is used only by a ground pound, because a plain stomp runs
    // instead_of_squash.
    const Stompable rules{
        .margin = 16,
        .read_first = true,
        .bounce_all = true,
        .every_player = true,
        .squashed = engine::is_true(type) ? spr_carapod_r_stomped : spr_carapod_stomped,
        .instead_of_squash =
            [](par_enemy& e) {
                auto& self = static_cast<obj_carapod&>(e);
                self.son = engine::instance_create(self.x, self.y, ids::obj_shell);
            },
        .son = [](const par_enemy& e) { return static_cast<const obj_carapod&>(e).son; },
    };
    // A slide returns false here, so the view step and water check are skipped for that Step.
    if (!stomp_contact(*this, toucher, rules)) return;
    view_step(*this, 16, son);
    water_check(*this, *this);
}

void obj_carapod::define(engine::ObjectDef& d) {
    d.sprite = spr_carapod_g;
    d.mask = spr_npcmask;
    d.depth = 0;
    d.solid = true;
    using E = engine::EventType;
    engine::Handlers<obj_carapod>(d)
        .on(E::Create, &obj_carapod::create)
        .alarm(0, &obj_carapod::alarm0)
        .on(E::Step, &obj_carapod::step);
}

}  // namespace game
