// A collected coin: it jumps up, falls back and then adds 10 to the score and 1 to the coins.
#pragma once
#include "common/object_ids.h"
#include "engine/core/object_table.h"
#include "items/collect_jump.h"

namespace game {

struct obj_jumpcoin : CollectJump {
    static constexpr int index = ids::obj_jumpcoin;
    static constexpr std::string_view name = "obj_jumpcoin";
    using parent = engine::no_parent;
    double fromblock = 0;  // 1 for a coin out of a block: it ends 16 pixels higher

    static engine::FieldList<obj_jumpcoin> fields();
    void create();
    void step();
    void room_end();
    void light();
    void award();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
