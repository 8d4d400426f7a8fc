// The level controller, and the parallax drawer (a stand-in until its layers are written).
#pragma once
#include "engine/core/object_table.h"

namespace game {

void register_level_objects(engine::ObjectTable& t);

}  // namespace game
