/*
 * Watches for a head under the hidden block. When one touches, it swaps the instance for the
 * object held in its object field, in the same place.
 */
#include "blocks/obj_qblock_hidden.h"

#include "blocks/par_block.h"
#include "common/asset_ids.h"
#include "engine/api/collision.h"
#include "engine/api/instances.h"

namespace game {

engine::FieldList<obj_qblock_hidden> obj_qblock_hidden::fields() {
    static constexpr engine::Field<obj_qblock_hidden> list[] = {
        {"object", &obj_qblock_hidden::object, engine::reset}};
    return list;
}

void obj_qblock_hidden::create() { engine::reset_fields(*this); }

void obj_qblock_hidden::step() {
    const int l = engine::bbox_left(*this), r = engine::bbox_right(*this);
    const int b = engine::bbox_bottom(*this);
    // The strip is one pixel tall under the bottom edge and 1 pixel in from each side, so a head
    // just beside the block does not reveal it.
    if (player_in(l + 1, b, r - 1, b + 1)) engine::instance_change(static_cast<int>(object), true);
}

void obj_qblock_hidden::define(engine::ObjectDef& d) {
    d.sprite = spr_qblock;
    d.depth = -1;
    // It stays unseen until the change, and the new object brings its own look.
    d.visible = false;
    using E = engine::EventType;
    engine::Handlers<obj_qblock_hidden>(d)
        .on(E::Create, &obj_qblock_hidden::create)
        .on(E::Step, &obj_qblock_hidden::step);
}

}  // namespace game
