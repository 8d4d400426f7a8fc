// The terrain objects: floors, walls, slopes, zones, markers, the mission-styled wall and sign,
// and the physics family's root parent. Terrain without code of its own is a row of the table
// in terrain.cpp; the two floors below are types because objects with code extend them.
#pragma once
#include "common/object_ids.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"

namespace game {

// One-way floor, stood on from above only: its precise mask is the top 4 rows of the
// square. Parent of every floor (obj_solid, the one-way platforms), so a test against it finds
// them all. Stretched to size by its scale; no events.
struct obj_solidtop : engine::Instance {
    static constexpr int index = ids::obj_solidtop;
    static constexpr std::string_view name = "obj_solidtop";
    using parent = engine::no_parent;
    static void define(engine::ObjectDef& d);
};

// Terrain solid from every side (a full square widened by its scale). Walls, ceilings and
// push-out tests use this family only; blocks keep one at their rest position. No events.
struct obj_solid : obj_solidtop {
    static constexpr int index = ids::obj_solid;
    static constexpr std::string_view name = "obj_solid";
    using parent = obj_solidtop;
    static void define(engine::ObjectDef& d);
};

void register_terrain_objects(engine::ObjectTable& t);

}  // namespace game
