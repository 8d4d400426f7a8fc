// Gentle slope tile, 64 x 16, high at the left: a diagonal band falling 1 pixel per 4
// toward increasing x. No events.
#pragma once
#include "common/object_ids.h"
#include "engine/core/object_table.h"
#include "terrain/par_slope.h"

namespace game {

struct obj_slope_ll : par_slope {
    static constexpr int index = ids::obj_slope_ll;
    static void define(engine::ObjectTable& t);
};

}  // namespace game
