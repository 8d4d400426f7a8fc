// Direction marker, 16 x 16: walkers turn right at it; platforms and drifting hazards
// accelerate to the right. No events.
#pragma once
#include "common/object_ids.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_right : engine::Instance {
    static constexpr int index = ids::obj_right;
    static void define(engine::ObjectTable& t);
};

}  // namespace game
