// Slope tile, 32 x 16, high at the right (mirror of obj_slope_l). No events.
#pragma once
#include "common/object_ids.h"
#include "engine/core/object_table.h"
#include "terrain/par_slope.h"

namespace game {

struct obj_slope_r : par_slope {
    static constexpr int index = ids::obj_slope_r;
    static void define(engine::ObjectTable& t);
};

}  // namespace game
