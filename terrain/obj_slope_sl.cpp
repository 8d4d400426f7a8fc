/*
 * Registers the steep left-high slope under par_slope; its sprite gives the diagonal band.
 */
#include "terrain/obj_slope_sl.h"

#include "common/asset_ids.h"

namespace game {

void obj_slope_sl::define(engine::ObjectTable& t) {
    auto& d = t.add<obj_slope_sl>(index, "obj_slope_sl", ids::par_slope);
    d.sprite = spr_slope_sl;
    d.visible = false;
}

}  // namespace game
