// The cut-scene rooms' objects: the boss introduction, the staff roll and the tribute room.
#pragma once
#include "engine/core/object_table.h"

namespace game {

void register_cutscene_objects(engine::ObjectTable& t);

}  // namespace game
