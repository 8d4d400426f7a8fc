/*
 * Registers the pole zone with parent -1 and sprite spr_pole, hidden.
 */
#include "terrain/obj_climb2.h"

#include "common/asset_ids.h"

namespace game {

void obj_climb2::define(engine::ObjectTable& t) {
    auto& d = t.add<obj_climb2>(index, "obj_climb2", -1);
    d.sprite = spr_pole;
    d.visible = false;
}

}  // namespace game
