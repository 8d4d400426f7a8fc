// A lumenite given away at a point: it springs up, falls back and becomes a standing
// lumenite where it lands. It scores nothing itself.
#pragma once
#include "common/object_ids.h"
#include "engine/core/object_table.h"
#include "items/collect_jump.h"

namespace game {

struct obj_jumplumenitecreated : CollectJump {
    static constexpr int index = ids::obj_jumplumenitecreated;
    static constexpr std::string_view name = "obj_jumplumenitecreated";
    using parent = engine::no_parent;

    static engine::FieldList<obj_jumplumenitecreated> fields();
    void create();
    void step();
    void light();
    void draw();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
