#include "effects/effects.h"

#include "effects/obj_bubble.h"
#include "effects/obj_chargeeff.h"
#include "effects/obj_shard.h"
#include "effects/obj_smoke.h"
#include "effects/obj_spinsmoke.h"

namespace game {

void register_effect_objects(engine::ObjectTable& t) {
    obj_bubble::define(t);
    obj_smoke::define(t);
    obj_spinsmoke::define(t);
    obj_shard::define(t);
    obj_chargeeff::define(t);
}

}  // namespace game
