// The one-way moving platform: still until a direction marker under it accelerates it (1/32
// pixel per step per step, at most 0.875 pixels per step on each axis), so a platform placed
// between opposite markers swings between them for ever. A player standing on it rides along;
// one jumping off or falling into the strip above it takes the platform's speed. It leaves
// with its floor marker once it sinks out through the bottom of the room.
#pragma once
#include "common/object_ids.h"
#include "engine/core/object_table.h"
#include "physics/par_physics.h"
#include "terrain/terrain.h"

namespace game {

struct obj_platform_solidtop : obj_solidtop, Motion {
    static constexpr int index = ids::obj_platform_solidtop;
    static constexpr std::string_view name = "obj_platform_solidtop";
    using parent = obj_solidtop;
    double mystone = 0;  // the floor marker riding above it

    static engine::FieldList<obj_platform_solidtop> fields();
    void create();
    void end_step();
    void outside_room();
    void destroy();
    void draw();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
