// A collected silver star: the lumenite's sound, a jump and fall, then 1000 points.
#pragma once
#include "common/object_ids.h"
#include "engine/core/object_table.h"
#include "items/collect_jump.h"

namespace game {

struct obj_jumpsilverstar : CollectJump {
    static constexpr int index = ids::obj_jumpsilverstar;
    static constexpr std::string_view name = "obj_jumpsilverstar";
    using parent = engine::no_parent;

    static engine::FieldList<obj_jumpsilverstar> fields();
    void create();
    void step();
    void room_end();
    void draw();
    void award();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
