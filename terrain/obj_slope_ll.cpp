/*
 * Registers obj_slope_ll as a child of par_slope with sprite spr_slope_ll, hidden.
 */
#include "terrain/obj_slope_ll.h"

#include "common/asset_ids.h"

namespace game {

void obj_slope_ll::define(engine::ObjectTable& t) {
    auto& d = t.add<obj_slope_ll>(index, "obj_slope_ll", ids::par_slope);
    d.sprite = spr_slope_ll;
    d.visible = false;
}

}  // namespace game
