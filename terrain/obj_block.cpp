/*
 * Registers the block marker with parent -1 and sprite spr_bridge, hidden.
 */
#include "terrain/obj_block.h"

#include "common/asset_ids.h"

namespace game {

void obj_block::define(engine::ObjectTable& t) {
    auto& d = t.add<obj_block>(index, "obj_block", -1);
    d.sprite = spr_bridge;
    d.visible = false;
}

}  // namespace game
