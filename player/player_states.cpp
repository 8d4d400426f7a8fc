// The speed pads keep their on flag in `pmeter`; they are not written yet, so a forced walk
// that meets a wall has no pad to switch off.
#include "player/player_scripts.h"

namespace game {

void speedpads_off() {}

}  // namespace game
