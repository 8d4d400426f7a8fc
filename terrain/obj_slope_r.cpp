/*
 * Registers obj_slope_r, the 32 x 16 right-high slope, as a hidden par_slope child.
 */
#include "terrain/obj_slope_r.h"

#include "common/asset_ids.h"

namespace game {

void obj_slope_r::define(engine::ObjectTable& t) {
    auto& d = t.add<obj_slope_r>(index, "obj_slope_r", ids::par_slope);
    d.sprite = spr_slope_r;
    d.visible = false;
}

}  // namespace game
