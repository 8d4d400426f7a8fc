/*
 * Registers the slippery marker with parent -1 and sprite spr_slippery, hidden.
 */
#include "terrain/obj_slippery.h"

#include "common/asset_ids.h"

namespace game {

void obj_slippery::define(engine::ObjectTable& t) {
    auto& d = t.add<obj_slippery>(index, "obj_slippery", -1);
    d.sprite = spr_slippery;
    d.visible = false;
}

}  // namespace game
