/*
 * Registers obj_slope_lr as a hidden child of par_slope, so any slope test finds it.
 */
#include "terrain/obj_slope_lr.h"

#include "common/asset_ids.h"

namespace game {

void obj_slope_lr::define(engine::ObjectTable& t) {
    auto& d = t.add<obj_slope_lr>(index, "obj_slope_lr", ids::par_slope);
    d.sprite = spr_slope_lr;
    d.visible = false;
}

}  // namespace game
