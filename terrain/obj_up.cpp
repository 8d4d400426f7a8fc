/*
 * Registers obj_up, the hidden upward-acceleration marker, with no parent and depth -2.
 */
#include "terrain/obj_up.h"

#include "common/asset_ids.h"

namespace game {

void obj_up::define(engine::ObjectTable& t) {
    auto& d = t.add<obj_up>(index, "obj_up", -1);
    d.sprite = spr_square_b;
    d.depth = -2;
    d.visible = false;
}

}  // namespace game
