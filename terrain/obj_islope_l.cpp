/*
 * Registers obj_islope_l as a child of obj_solid with sprite spr_square_b, hidden.
 */
#include "terrain/obj_islope_l.h"

#include "common/asset_ids.h"

namespace game {

void obj_islope_l::define(engine::ObjectTable& t) {
    auto& d = t.add<obj_islope_l>(index, "obj_islope_l", ids::obj_solid);
    d.sprite = spr_square_b;
    d.visible = false;
}

}  // namespace game
