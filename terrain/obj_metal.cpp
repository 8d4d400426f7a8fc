/*
 * Registers the metal marker with parent -1 and sprite spr_metal, hidden.
 */
#include "terrain/obj_metal.h"

#include "common/asset_ids.h"

namespace game {

void obj_metal::define(engine::ObjectTable& t) {
    auto& d = t.add<obj_metal>(index, "obj_metal", -1);
    d.sprite = spr_metal;
    d.visible = false;
}

}  // namespace game
