// Floor-material marker: stone footsteps. Platforms and blocks make one 16 pixels above
// themselves. No events.
#pragma once
#include "common/object_ids.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_stone : engine::Instance {
    static constexpr int index = ids::obj_stone;
    static void define(engine::ObjectTable& t);
};

}  // namespace game
