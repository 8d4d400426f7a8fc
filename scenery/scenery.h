// The scenery: weather, lightning, water, animals and decoration.
#pragma once
#include "engine/core/object_table.h"

namespace engine {
struct Registry;
}

namespace game {

void register_scenery_objects(engine::ObjectTable& t);
// The placed light rays' instance creation code.
void register_scenery_code(const engine::Registry& r);

}  // namespace game
