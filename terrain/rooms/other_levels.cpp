// Instance creation code of the level rooms no room change reaches.
#include "engine/runner/runner.h"
#include "terrain/rooms/level_rooms.h"

namespace game {

void register_other_level_code(engine::Runner& r) { (void)r; }

}  // namespace game
