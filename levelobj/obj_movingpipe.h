// A pipe that rises out of the ground and moves like a solid platform: its 32 x 16 rim is
// terrain, a solid column follows it underneath down past the room's floor, and its drawn
// body always reaches below the room. Steered by the direction markers without a speed limit;
// carries a player standing on the rim. It cannot be entered.
#pragma once
#include "common/object_ids.h"
#include "engine/core/object_table.h"
#include "physics/par_physics.h"
#include "terrain/terrain.h"

namespace game {

struct obj_movingpipe : obj_solid, Motion {
    static constexpr int index = ids::obj_movingpipe;
    static constexpr std::string_view name = "obj_movingpipe";
    using parent = obj_solid;
    double mystone = 0;  // metal floor marker above the rim
    double mysolid = 0;  // the solid column under the rim

    static engine::FieldList<obj_movingpipe> fields();
    void create();
    void end_step();
    void draw();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
