/*
 * Makes the hanging plant: its first three alarms pass kDown into the shared phases, and Create
 * flips the sprite vertically after the parent's, so the plant comes down out of the pipe.
 */
#include "enemies/obj_gnashelplant_reversed.h"

#include "common/asset_ids.h"

namespace game {

void obj_gnashelplant_reversed::create() {
    obj_gnashelplant::create();
    image_yscale = -1;  // the box turns over too, reaching up from y
}

void obj_gnashelplant_reversed::define(engine::ObjectDef& d) {
    d.sprite = spr_gnashelplant;
    d.mask = spr_npcmask;
    d.depth = 0;
    using E = engine::EventType;
    engine::Handlers<obj_gnashelplant_reversed>(d)
        .on(E::Create, &obj_gnashelplant_reversed::create)
        .alarm(0, &obj_gnashelplant_reversed::alarm0)
        .alarm(1, &obj_gnashelplant_reversed::alarm1)
        .alarm(2, &obj_gnashelplant_reversed::alarm2);
}

}  // namespace game
