/*
 * Registers obj_solidtop, the floor family's root, with no parent given (-1).
 */
#include "terrain/obj_solidtop.h"

#include "common/asset_ids.h"

namespace game {

void obj_solidtop::define(engine::ObjectTable& t) {
    auto& d = t.add<obj_solidtop>(index, "obj_solidtop", -1);
    d.sprite = spr_square_a;
    d.visible = false;
}

}  // namespace game
