// Bridge marker: wooden footsteps; a player on it can drop through. No events.
#pragma once
#include "common/object_ids.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_bridge : engine::Instance {
    static constexpr int index = ids::obj_bridge;
    static void define(engine::ObjectTable& t);
};

}  // namespace game
