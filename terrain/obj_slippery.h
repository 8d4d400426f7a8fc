// Slippery-floor marker: a mover whose bottom row overlaps it uses the icy friction. No
// events.
#pragma once
#include "common/object_ids.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_slippery : engine::Instance {
    static constexpr int index = ids::obj_slippery;
    static void define(engine::ObjectTable& t);
};

}  // namespace game
