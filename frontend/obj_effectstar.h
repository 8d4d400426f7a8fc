// A sparkle of the title's key burst: flies off in a random direction, falls, and fades.
#pragma once
#include "common/object_ids.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_effectstar : engine::Instance {
    static constexpr int index = ids::obj_effectstar;
    static constexpr std::string_view name = "obj_effectstar";
    using parent = engine::no_parent;
    double ready = 0;  // 1 once it fades

    static engine::FieldList<obj_effectstar> fields();
    void create();
    void alarm0() { ready = 1; }
    void step();
    void draw();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
