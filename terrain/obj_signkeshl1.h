// A 48 x 48 sign picture that exists in mission 1 only; no behaviour besides drawing.
#pragma once
#include "common/object_ids.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_signkeshl1 : engine::Instance {
    static constexpr int index = ids::obj_signkeshl1;
    static constexpr std::string_view name = "obj_signkeshl1";
    using parent = engine::no_parent;
    void create();
    void draw();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
