/*
 * Registers the right marker at depth -2 with parent -1 and sprite spr_square_b, hidden.
 */
#include "terrain/obj_right.h"

#include "common/asset_ids.h"

namespace game {

void obj_right::define(engine::ObjectTable& t) {
    auto& d = t.add<obj_right>(index, "obj_right", -1);
    d.sprite = spr_square_b;
    d.depth = -2;
    d.visible = false;
}

}  // namespace game
