/*
 * Registers the effect and scenery object types in the given ObjectTable by calling each type's
 * define in turn. The table passed in is the only state the calls share.
 */
#include "level/effects.h"

#include "level/obj_bubble.h"
#include "level/obj_camera.h"
#include "level/obj_chargeeff.h"
#include "level/obj_parallax.h"
#include "level/obj_shard.h"
#include "level/obj_smoke.h"
#include "level/obj_spinsmoke.h"
#include "level/obj_startrail.h"

namespace game {

void register_effect_objects(engine::ObjectTable& t) {
    obj_parallax::define(t);
    obj_camera::define(t);
    obj_bubble::define(t);
    obj_smoke::define(t);
    obj_spinsmoke::define(t);
    obj_shard::define(t);
    obj_startrail::define(t);
    obj_chargeeff::define(t);
}

}  // namespace game
