/*
 * Registers the hidden stone footstep marker with no parent, shaped by spr_stone.
 */
#include "terrain/obj_stone.h"

#include "common/asset_ids.h"

namespace game {

void obj_stone::define(engine::ObjectTable& t) {
    auto& d = t.add<obj_stone>(index, "obj_stone", -1);
    d.sprite = spr_stone;
    d.visible = false;
}

}  // namespace game
