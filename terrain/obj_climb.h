// Net zone the player climbs, stretched to size by its scale. No events.
#pragma once
#include "common/object_ids.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_climb : engine::Instance {
    static constexpr int index = ids::obj_climb;
    static void define(engine::ObjectTable& t);
};

}  // namespace game
