// Inner slope tile under a steep left slope: a full solid square, like obj_solid. No
// events.
#pragma once
#include "common/object_ids.h"
#include "engine/core/object_table.h"
#include "terrain/obj_solid.h"

namespace game {

struct obj_islope_sl : obj_solid {
    static constexpr int index = ids::obj_islope_sl;
    static void define(engine::ObjectTable& t);
};

}  // namespace game
