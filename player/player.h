// The player subsystem's objects: par_player, obj_player, the dead figure and the star-power trail.
#pragma once
#include "engine/core/object_table.h"

namespace game {

void register_player_objects(engine::ObjectTable& t);

}  // namespace game
