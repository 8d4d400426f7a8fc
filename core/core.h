// The game core's objects and hooks.
#pragma once
#include "engine/core/object_table.h"

namespace engine {
struct Registry;
}

namespace game {

// Defines obj_persistent.
void register_core_objects(engine::ObjectTable& t);

// The extension start-up that sets the save area before the first room (and again at
// each restart).
void register_core_hooks(const engine::Registry& r);

}  // namespace game
