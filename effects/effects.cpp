/*
 * Registers the six effect object types in the given table. obj_shard derives from par_physics,
 * which must already be in that table.
 */
#include "effects/effects.h"

#include "effects/obj_bubble.h"
#include "effects/obj_chargeeff.h"
#include "effects/obj_shard.h"
#include "effects/obj_shelltrail.h"
#include "effects/obj_smoke.h"
#include "effects/obj_spinsmoke.h"

namespace game {

void register_effect_objects(engine::ObjectTable& t) {
    t.define<obj_bubble>();
    t.define<obj_smoke>();
    t.define<obj_spinsmoke>();
    t.define<obj_shard>();
    t.define<obj_shelltrail>();
    t.define<obj_chargeeff>();
}

}  // namespace game
