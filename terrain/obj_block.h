// Floor-material marker: stone footsteps (the block floors). No events.
#pragma once
#include "common/object_ids.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_block : engine::Instance {
    static constexpr int index = ids::obj_block;
    static void define(engine::ObjectTable& t);
};

}  // namespace game
