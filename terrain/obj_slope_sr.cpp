/*
 * Registers obj_slope_sr as a hidden par_slope child, found by any test against par_slope.
 */
#include "terrain/obj_slope_sr.h"

#include "common/asset_ids.h"

namespace game {

void obj_slope_sr::define(engine::ObjectTable& t) {
    auto& d = t.add<obj_slope_sr>(index, "obj_slope_sr", ids::par_slope);
    d.sprite = spr_slope_sr;
    d.visible = false;
}

}  // namespace game
