// Instance creation code of rm_level2, rm_level2_c, rm_level2_e: the second level.
#include "engine/runner/runner.h"
#include "terrain/rooms/level_rooms.h"

namespace game {

void register_level2_code(engine::Runner& r) { (void)r; }

}  // namespace game
