#include "levelobj/obj_platform_fs.h"

#include "common/asset_ids.h"

namespace game {

// Its handlers are its parent's, which take the shorter delays by the object index.
void obj_platform_fs::define(engine::ObjectDef& d) {
    d.sprite = spr_platform_pelkor;
    d.depth = 1;
    d.visible = true;
}

}  // namespace game
