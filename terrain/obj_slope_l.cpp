/*
 * Registers obj_slope_l as a child of par_slope with sprite spr_slope_l, hidden.
 */
#include "terrain/obj_slope_l.h"

#include "common/asset_ids.h"

namespace game {

void obj_slope_l::define(engine::ObjectTable& t) {
    auto& d = t.add<obj_slope_l>(index, "obj_slope_l", ids::par_slope);
    d.sprite = spr_slope_l;
    d.visible = false;
}

}  // namespace game
