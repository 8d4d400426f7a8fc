// The speed pads keep their drive flag in `pmeter`.
#include "engine/api/instances.h"
#include "player/player_scripts.h"

namespace game {

void speedpads_off() { engine::set(ids::obj_speedpad, &SpeedpadDrive::pmeter, 0); }

}  // namespace game
