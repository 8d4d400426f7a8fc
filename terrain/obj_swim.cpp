/*
 * Registers the hidden water zone; spr_square_c is the square its scale stretches.
 */
#include "terrain/obj_swim.h"

#include "common/asset_ids.h"

namespace game {

void obj_swim::define(engine::ObjectTable& t) {
    auto& d = t.add<obj_swim>(index, "obj_swim", -1);
    d.sprite = spr_square_c;
    d.visible = false;
}

}  // namespace game
