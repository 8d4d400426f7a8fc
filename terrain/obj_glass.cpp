/*
 * Registers the glass marker with parent -1 and sprite spr_slippery, hidden.
 */
#include "terrain/obj_glass.h"

#include "common/asset_ids.h"

namespace game {

void obj_glass::define(engine::ObjectTable& t) {
    auto& d = t.add<obj_glass>(index, "obj_glass", -1);
    d.sprite = spr_slippery;
    d.visible = false;
}

}  // namespace game
