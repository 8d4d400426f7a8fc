// Direction marker, 16 x 16: walkers turn left at it; platforms and drifting hazards
// accelerate to the left. No events.
#pragma once
#include "common/object_ids.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_left : engine::Instance {
    static constexpr int index = ids::obj_left;
    static void define(engine::ObjectTable& t);
};

}  // namespace game
