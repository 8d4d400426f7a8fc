// The body a defeated enemy leaves: a still picture of the enemy that pops up, spins, falls
// through the floor out of the room and grows toward the viewer. The step after it is made
// it releases the enemy's coin; a burnt body drops a loose coin instead, greys and smokes.
#pragma once
#include "common/object_ids.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"
#include "physics/par_physics.h"

namespace game {

struct obj_enemydead : engine::Instance, Motion {
    static constexpr int index = ids::obj_enemydead;
    static constexpr std::string_view name = "obj_enemydead";
    using parent = engine::no_parent;
    double burnt = 0;     // 0 normal, 1 burnt, 2 smoking
    double givecoin = 1;  // release a coin
    double z = 0;         // pseudo-3D depth, toward the viewer
    double ID = 0;        // the last smoke puff

    static engine::FieldList<obj_enemydead> fields();
    void create();
    void alarm0();
    void step();
    void outside_room();
    void draw();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
