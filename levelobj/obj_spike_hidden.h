// A spike sunk in the ground, nearly invisible: it springs 16 pixels up while the player is
// above it and sinks back when the player leaves, and hurts a player that touches it even when
// sunk. A warning sounds when the player comes near.
#pragma once
#include "common/object_ids.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_spike_hidden : engine::Instance {
    static constexpr int index = ids::obj_spike_hidden;
    static constexpr std::string_view name = "obj_spike_hidden";
    using parent = engine::no_parent;
    double soundnow = 0;  // 1 while the first player is near

    static engine::FieldList<obj_spike_hidden> fields() {
        static constexpr engine::Field<obj_spike_hidden> list[] = {
            {"soundnow", &obj_spike_hidden::soundnow}};
        return list;
    }
    void step();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
