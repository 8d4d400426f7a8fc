// Instance creation code of rm_level1: the first level in its three missions.
#include "engine/runner/runner.h"
#include "terrain/rooms/level_rooms.h"

namespace game {

void register_level1_code(engine::Runner& r) { (void)r; }

}  // namespace game
