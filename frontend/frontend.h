// The front end: the screens from the disclaimer to the star select, and the pieces the
// levels use (the pause menu, the curtain, the message box, signs and the talking
// character).
#pragma once
#include "engine/core/object_table.h"

namespace game {

void register_frontend_objects(engine::ObjectTable& t);

}  // namespace game
