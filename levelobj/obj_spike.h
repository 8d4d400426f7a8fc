// A spike hanging from a ceiling. It shakes while the player is below it and near, drops
// straight down through everything when the player passes almost under it (4 pixels per step,
// 2 in water), and hangs again at its start once it and its hanging place are out of sight.
// It hurts a player that touches it in every state.
#pragma once
#include "common/object_ids.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_spike : engine::Instance {
    static constexpr int index = ids::obj_spike;
    static constexpr std::string_view name = "obj_spike";
    using parent = engine::no_parent;
    double ready = 0;  // 0 hanging, 1 triggered or falling

    static engine::FieldList<obj_spike> fields() {
        static constexpr engine::Field<obj_spike> list[] = {
            {"ready", &obj_spike::ready, engine::reset}};
        return list;
    }
    void create();
    void alarm0();
    void step();
    void collide_water();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
