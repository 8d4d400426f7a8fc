/*
 * Registers obj_solid under obj_solidtop, so floor tests against obj_solidtop also find walls.
 */
#include "terrain/obj_solid.h"

#include "common/asset_ids.h"

namespace game {

void obj_solid::define(engine::ObjectTable& t) {
    auto& d = t.add<obj_solid>(index, "obj_solid", ids::obj_solidtop);
    d.sprite = spr_square_b;
    d.visible = false;
}

}  // namespace game
