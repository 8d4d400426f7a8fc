// The parallax background drawer: a stand-in with its index and depth only, until the
// background layers are written. Depth 100 keeps it behind everything.
#pragma once
#include "common/object_ids.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_parallax : engine::Instance {
    static constexpr int index = ids::obj_parallax;
    static constexpr std::string_view name = "obj_parallax";
    using parent = engine::no_parent;
    double move = 0;  // drift counter of the clouds (the level controller reads it)

    static engine::FieldList<obj_parallax> fields() {
        static constexpr engine::Field<obj_parallax> list[] = {{"move", &obj_parallax::move}};
        return list;
    }
    static void define(engine::ObjectDef& d) { d.depth = 100; }
};

}  // namespace game
