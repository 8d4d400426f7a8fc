/*
 * Registers the slide zone with parent -1 and sprite spr_slippery, hidden.
 */
#include "terrain/obj_slider.h"

#include "common/asset_ids.h"

namespace game {

void obj_slider::define(engine::ObjectTable& t) {
    auto& d = t.add<obj_slider>(index, "obj_slider", -1);
    d.sprite = spr_slippery;
    d.visible = false;
}

}  // namespace game
