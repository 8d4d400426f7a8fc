/*
 * Defines a shelled trudlet that keeps the trudlet's create and adds type, son and a particle
 * burst. Alarm 0, one step after create, picks the red sprite when type is 1, and a nonzero type
 * also makes each step check cliffs. A stomp replaces the squash with a new obj_trudlet that takes
 * its speeds, recorded in son. That stomp and a pound both fire user event 2, which bursts one
 * shell piece as a particle.
 */
#include "enemies/obj_trudlet_shell.h"

#include "common/asset_ids.h"
#include "enemies/enemy_rules.h"
#include "engine/api/instances.h"
#include "engine/api/particles.h"
#include "engine/api/state.h"
#include "engine/core/maths.h"
#include "physics/npcstep.h"

namespace game {

namespace {

// The shell piece's particle type, made once and kept with the runner: every burst shares
// it, and each burst's system frees itself once its piece has fallen away.
struct ShellPieceType : engine::ExtensionState {
    // -1 means the type has not been made yet.
    int pt = -1;
};

int shell_piece_type() {
    int& pt = engine::extension<ShellPieceType>().pt;
    // Rebuilt when never made or when the stored index no longer names a type, so a missing type
    // is not used.
    if (pt < 0 || !engine::part_type_exists(pt)) {
        pt = engine::part_type_create();
        engine::part_type_size(pt, 1, 1, 0, 0);
        engine::part_type_speed(pt, 1.5, 2.5, 0, 0);
        // Pieces leave between 45 and 67.5 degrees, up and to the right, spinning 4 degrees a step
        // and pulled down by gravity 0.09.
        engine::part_type_direction(pt, 45, 67.5, 0, 0);
        engine::part_type_orientation(pt, 0, 0, 4, 0, false);
        engine::part_type_gravity(pt, 0.09, 270);
        engine::part_type_life(pt, 1024, 1024);
        engine::part_type_sprite(pt, spr_shell_trudlet, false, false, false);
    }
    return pt;
}

}  // namespace

engine::FieldList<obj_trudlet_shell> obj_trudlet_shell::fields() {
    static constexpr engine::Field<obj_trudlet_shell> list[] = {
        {"type", &obj_trudlet_shell::type},
        {"son", &obj_trudlet_shell::son},
        {"ps1", &obj_trudlet_shell::ps1},
        {"pt1", &obj_trudlet_shell::pt1},
    };
    return list;
}

void obj_trudlet_shell::create() {
    obj_trudlet::create();
    respawn = 0;
    type = 0;
    givecoin = 1;
    son = 0;
    // One step later, so alarm0 reads type as it stands after create.
    alarm[0] = 1;
}

void obj_trudlet_shell::alarm0() {
    if (engine::req(type, 1)) sprite_index = spr_trudlet_shell_r;
}

void obj_trudlet_shell::shell_burst() {
    const int ps = engine::part_system_create();
    // ps1 and pt1 keep the last burst's system and type in the instance's fields.
    ps1 = ps;
    pt1 = shell_piece_type();
    engine::part_system_depth(ps, -1);
    const int em = engine::part_emitter_create(ps);
    // A region of zero size 5 pixels below the origin, so each piece starts from one point.
    engine::part_emitter_region(ps, em, x, x, y + 5, y + 5, engine::ps_shape_rectangle,
                                engine::ps_distr_linear);
    engine::part_emitter_burst(ps, em, static_cast<int>(pt1), 1);
    engine::part_system_auto_free(ps);
}

void obj_trudlet_shell::step() {
    move_and_detect(1);
    if (engine::is_true(type)) npcstep_cliff(*this);
    static constexpr Stompable kRules{
        .margin = 16,
        .squashed = spr_trudlet_stomped,
        .after_pound = [](par_enemy&) { engine::event_user(2); },
        .instead_of_squash =
            [](par_enemy& e) {
                auto& self = static_cast<obj_trudlet_shell&>(e);
                // If the trudlet is not created, son is unchanged but user event 2 still fires.
                if (auto* t = engine::create<obj_trudlet>(self.x, self.y)) {
                    self.son = t->id;
                    t->xspeed = self.xspeed;
                    t->yspeed = self.yspeed;
                }
                engine::event_user(2);
            },
        .son = [](const par_enemy& e) { return static_cast<const obj_trudlet_shell&>(e).son; },
    };
    // A false result ends the step before the view step and water check.
    if (!stomp_contact(*this, brolt, kRules)) return;
    view_step(*this, 16, son);
    water_check(*this, *this);
}

void obj_trudlet_shell::define(engine::ObjectDef& d) {
    d.sprite = spr_trudlet_shell_g;
    d.mask = spr_npcmask;
    d.depth = 0;
    d.solid = true;
    using E = engine::EventType;
    engine::Handlers<obj_trudlet_shell>(d)
        .on(E::Create, &obj_trudlet_shell::create)
        .alarm(0, &obj_trudlet_shell::alarm0)
        .on(E::Step, &obj_trudlet_shell::step)
        .user(2, &obj_trudlet_shell::shell_burst);
}

}  // namespace game
