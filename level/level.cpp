#include "level/level.h"

#include "level/obj_camera.h"
#include "level/obj_parallax.h"

namespace game {

void register_level_objects(engine::ObjectTable& t) {
    obj_parallax::define(t);
    obj_camera::define(t);
}

}  // namespace game
