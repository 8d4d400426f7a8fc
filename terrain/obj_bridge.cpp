/*
 * Registers the bridge marker with parent -1 and sprite spr_bridge, hidden.
 */
#include "terrain/obj_bridge.h"

#include "common/asset_ids.h"

namespace game {

void obj_bridge::define(engine::ObjectTable& t) {
    auto& d = t.add<obj_bridge>(index, "obj_bridge", -1);
    d.sprite = spr_bridge;
    d.visible = false;
}

}  // namespace game
