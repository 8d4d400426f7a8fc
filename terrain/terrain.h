// The terrain objects: floors, walls, slopes, zones, markers, the mission-styled wall and sign,
// and the physics family's root parent.
#pragma once
#include "engine/core/object_table.h"

namespace game {

void register_terrain_objects(engine::ObjectTable& t);

}  // namespace game
