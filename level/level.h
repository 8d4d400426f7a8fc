// The level controller (the camera) and the parallax drawer of the scenery behind each room.
#pragma once
#include "engine/core/object_table.h"

namespace game {

void register_level_objects(engine::ObjectTable& t);

}  // namespace game
