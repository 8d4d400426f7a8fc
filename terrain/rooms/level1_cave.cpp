// Instance creation code of rm_level1_c: the first level's cave.
#include "engine/runner/runner.h"
#include "terrain/rooms/level_rooms.h"

namespace game {

void register_level1_cave_code(engine::Runner& r) { (void)r; }

}  // namespace game
