/*
 * Registers a visible depth-12 sign that draws its own sprite. At creation it destroys itself when
 * engine::rne(global().selection, 1) holds, so it is gone before its first draw.
 */
#include "terrain/obj_signkeshl1.h"

#include "common/asset_ids.h"
#include "common/globals.h"
#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/core/maths.h"

namespace game {

void obj_signkeshl1::create() {
    if (engine::rne(global().selection, 1)) engine::instance_destroy();
}

void obj_signkeshl1::draw() { engine::draw_self(); }

void obj_signkeshl1::define(engine::ObjectDef& d) {
    d.sprite = spr_signkeshl1;
    d.depth = 12;
    d.visible = true;
    engine::Handlers<obj_signkeshl1>(d)
        .on(engine::EventType::Create, &obj_signkeshl1::create)
        .on(engine::EventType::Draw, &obj_signkeshl1::draw);
}

}  // namespace game
