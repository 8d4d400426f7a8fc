// An air bubble from a swimming player's head: it rises ever faster, up to half a pixel a
// step, and bursts under a ceiling or at the water's surface.
#pragma once
#include "common/object_ids.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"
#include "physics/par_physics.h"

namespace game {

// Moves like the physics family (update_vars) without belonging to it; only xspeed and
// yspeed are used.
struct obj_bubble : engine::Instance, Motion {
    static constexpr int index = ids::obj_bubble;
    static constexpr std::string_view name = "obj_bubble";
    using parent = engine::no_parent;

    static engine::FieldList<obj_bubble> fields();
    void create();
    void step();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
