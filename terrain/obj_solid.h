// Terrain solid from every side (a full square widened by its scale). Walls, ceilings and
// push-out tests use this family only; blocks keep one at their rest position. No events.
#pragma once
#include "common/object_ids.h"
#include "engine/core/object_table.h"
#include "terrain/obj_solidtop.h"

namespace game {

struct obj_solid : obj_solidtop {
    static constexpr int index = ids::obj_solid;
    static void define(engine::ObjectTable& t);
};

}  // namespace game
