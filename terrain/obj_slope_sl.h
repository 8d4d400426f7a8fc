// Steep slope tile, 16 x 16, high at the left: its precise mask is a diagonal band
// falling 1 pixel per pixel toward increasing x. No events.
#pragma once
#include "common/object_ids.h"
#include "engine/core/object_table.h"
#include "terrain/par_slope.h"

namespace game {

struct obj_slope_sl : par_slope {
    static constexpr int index = ids::obj_slope_sl;
    static void define(engine::ObjectTable& t);
};

}  // namespace game
