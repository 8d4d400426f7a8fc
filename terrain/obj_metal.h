// Floor-material marker: metal footsteps. Platforms make one 16 pixels above themselves.
// No events.
#pragma once
#include "common/object_ids.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_metal : engine::Instance {
    static constexpr int index = ids::obj_metal;
    static void define(engine::ObjectTable& t);
};

}  // namespace game
