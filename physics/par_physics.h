// The movement variables of everything that walks, falls or is carried, and the root parent
// of the physics family (par_player, par_enemy, obj_holdable, obj_shard).
#pragma once
#include "common/object_ids.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"

namespace game {

// Speeds in pixels per step (y grows downwards). `grav` is added to `yspeed` by
// update_vars(1); `swim` is 1 while npcstep_main finds the box in water. Objects outside the
// physics family that move the same way (items, blocks, platforms) carry it as a second base.
struct Motion {
    double xspeed = 0;
    double yspeed = 0;
    double grav = 0;
    double swim = 0;
};

// No handlers of its own; members add theirs.
struct par_physics : engine::Instance, Motion {
    static constexpr int index = ids::par_physics;
    static constexpr std::string_view name = "par_physics";
    using parent = engine::no_parent;
    static engine::FieldList<par_physics> fields() {
        static constexpr engine::Field<par_physics> list[] = {
            {"xspeed", &par_physics::xspeed},
            {"yspeed", &par_physics::yspeed},
            {"grav", &par_physics::grav},
            {"swim", &par_physics::swim},
        };
        return list;
    }
};

}  // namespace game
