/*
 * Registers the climbing net zone with parent -1 and sprite spr_square_d, hidden.
 */
#include "terrain/obj_climb.h"

#include "common/asset_ids.h"

namespace game {

void obj_climb::define(engine::ObjectTable& t) {
    auto& d = t.add<obj_climb>(index, "obj_climb", -1);
    d.sprite = spr_square_d;
    d.visible = false;
}

}  // namespace game
