// A power-up coming out of its block: it shows the item's sprite behind the block, rises
// 14 pixels (or sinks 18.5 out of the underside), then becomes the item itself.
#pragma once
#include "common/object_ids.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"
#include "physics/par_physics.h"

namespace game {

struct obj_sprouter : engine::Instance, Motion {
    static constexpr int index = ids::obj_sprouter;
    static constexpr std::string_view name = "obj_sprouter";
    using parent = engine::no_parent;
    double myobject = ids::obj_mushroom;  // set by the block
    double reverse = 0;                   // 1: sprout downward

    static engine::FieldList<obj_sprouter> fields();
    void create();
    void alarm0();
    void alarm1();
    void step();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
