// The hidden block: invisible and not solid until a player's head touches its underside,
// when it turns into a question block in place (the coin comes with that block's own bump).
#pragma once
#include "common/object_ids.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_qblock_hidden : engine::Instance {
    static constexpr int index = ids::obj_qblock_hidden;
    static constexpr std::string_view name = "obj_qblock_hidden";
    using parent = engine::no_parent;
    double object = ids::obj_qblock;  // what it turns into

    static engine::FieldList<obj_qblock_hidden> fields();
    void create();
    void step();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
