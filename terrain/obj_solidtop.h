// One-way floor, stood on from above only: its precise mask is the top 4 rows of the
// square. Parent of every floor (obj_solid, the one-way platforms), so a test against it finds
// them all. Stretched to size by its scale; no events.
#pragma once
#include "common/object_ids.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_solidtop : engine::Instance {
    static constexpr int index = ids::obj_solidtop;
    static void define(engine::ObjectTable& t);
};

}  // namespace game
