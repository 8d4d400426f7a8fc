// Direction marker, 16 x 16: movers that use markers accelerate upwards while they overlap
// it. No events.
#pragma once
#include "common/object_ids.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_up : engine::Instance {
    static constexpr int index = ids::obj_up;
    static void define(engine::ObjectTable& t);
};

}  // namespace game
