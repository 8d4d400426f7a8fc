// Water zone, stretched to size: whatever overlaps it is in water. Its y is the water's top
// edge. No events.
#pragma once
#include "common/object_ids.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_swim : engine::Instance {
    static constexpr int index = ids::obj_swim;
    static void define(engine::ObjectTable& t);
};

}  // namespace game
