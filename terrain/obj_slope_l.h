// Slope tile, 32 x 16, high at the left: a diagonal band falling 1 pixel per 2 toward
// increasing x. No events.
#pragma once
#include "common/object_ids.h"
#include "engine/core/object_table.h"
#include "terrain/par_slope.h"

namespace game {

struct obj_slope_l : par_slope {
    static constexpr int index = ids::obj_slope_l;
    static void define(engine::ObjectTable& t);
};

}  // namespace game
