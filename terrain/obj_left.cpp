/*
 * Registers the left marker at depth -2 with parent -1 and sprite spr_square_b, hidden.
 */
#include "terrain/obj_left.h"

#include "common/asset_ids.h"

namespace game {

void obj_left::define(engine::ObjectTable& t) {
    auto& d = t.add<obj_left>(index, "obj_left", -1);
    d.sprite = spr_square_b;
    d.depth = -2;
    d.visible = false;
}

}  // namespace game
