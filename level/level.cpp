/*
 * Registers the parallax drawer and camera object types in the given table.
 */
#include "level/level.h"

#include "level/obj_camera.h"
#include "level/obj_parallax.h"

namespace game {

void register_level_objects(engine::ObjectTable& t) {
    t.define<obj_parallax>();
    t.define<obj_camera>();
}

}  // namespace game
