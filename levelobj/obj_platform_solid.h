// The moving platform that is solid from every side: steered by the direction markers
// (0.0324 pixels per step per step, sideways at most 1 pixel per step, up and down without a
// limit) and carrying a player who stands on it by the platform's whole move.
#pragma once
#include "common/object_ids.h"
#include "engine/core/object_table.h"
#include "physics/par_physics.h"
#include "terrain/terrain.h"

namespace game {

struct obj_platform_solid : obj_solid, Motion {
    static constexpr int index = ids::obj_platform_solid;
    static constexpr std::string_view name = "obj_platform_solid";
    using parent = obj_solid;
    double mystone = 0;  // the floor marker riding above it

    static engine::FieldList<obj_platform_solid> fields();
    void create();
    void end_step();
    void destroy();
    void draw();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
