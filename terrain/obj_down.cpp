/*
 * Registers obj_down at depth -2 with parent -1 and sprite spr_square_b, hidden.
 */
#include "terrain/obj_down.h"

#include "common/asset_ids.h"

namespace game {

void obj_down::define(engine::ObjectTable& t) {
    auto& d = t.add<obj_down>(index, "obj_down", -1);
    d.sprite = spr_square_b;
    d.depth = -2;
    d.visible = false;
}

}  // namespace game
