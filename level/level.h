// The level controller and the parallax drawer (stand-ins until their own code lands).
#pragma once
#include "engine/core/object_table.h"

namespace game {

void register_level_objects(engine::ObjectTable& t);

}  // namespace game
