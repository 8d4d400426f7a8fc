/*
 * Defines the mission-bound wall: Create resets fields and arms alarm 0, whose handler removes the
 * wall on a mismatched mission; Draw shows its sprite.
 */
#include "terrain/obj_wallkeshl1.h"

#include "common/asset_ids.h"
#include "common/globals.h"
#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/core/maths.h"

namespace game {

void obj_wallkeshl1::create() {
    engine::reset_fields(*this);
    alarm[0] = 1;
}

void obj_wallkeshl1::a0() {
    // A type 0 wall survives only for selection 2, and a type 1 wall only for selection 1.
    if (engine::rne(global().selection, 2 - type)) engine::instance_destroy();
}

void obj_wallkeshl1::draw() { engine::draw_self(); }

void obj_wallkeshl1::define(engine::ObjectDef& d) {
    d.sprite = spr_wallkeshl1;
    d.depth = 9;
    d.visible = true;
    engine::Handlers<obj_wallkeshl1>(d)
        .on(engine::EventType::Create, &obj_wallkeshl1::create)
        .alarm(0, &obj_wallkeshl1::a0)
        .on(engine::EventType::Draw, &obj_wallkeshl1::draw);
}

}  // namespace game
