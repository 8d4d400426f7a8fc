// Parent of the six walkable slope tiles; a test against it finds any slope. No events.
#pragma once
#include "common/object_ids.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"

namespace game {

struct par_slope : engine::Instance {
    static constexpr int index = ids::par_slope;
    static void define(engine::ObjectTable& t);
};

}  // namespace game
