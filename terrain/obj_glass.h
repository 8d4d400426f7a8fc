// Floor-material marker: glass footsteps. No events.
#pragma once
#include "common/object_ids.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_glass : engine::Instance {
    static constexpr int index = ids::obj_glass;
    static void define(engine::ObjectTable& t);
};

}  // namespace game
