/*
 * Registers obj_islope_r as a child of obj_solid with sprite spr_square_b, hidden.
 */
#include "terrain/obj_islope_r.h"

#include "common/asset_ids.h"

namespace game {

void obj_islope_r::define(engine::ObjectTable& t) {
    auto& d = t.add<obj_islope_r>(index, "obj_islope_r", ids::obj_solid);
    d.sprite = spr_square_b;
    d.visible = false;
}

}  // namespace game
