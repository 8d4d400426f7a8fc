// The scenery: weather, lightning, water, animals and decoration.
#pragma once
#include "engine/core/object_table.h"

namespace engine {
class Runner;
}

namespace game {

void register_scenery_objects(engine::ObjectTable& t);
// The placed light rays' instance creation code.
void register_scenery_code(engine::Runner& r);

}  // namespace game
