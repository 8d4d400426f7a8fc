// A figure of the player that walks right across the room and, once it has left the room,
// moves the game on to the next room. No room places it and nothing creates it.
#pragma once
#include "common/object_ids.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_introbrolt : engine::Instance {
    static constexpr int index = ids::obj_introbrolt;
    static constexpr std::string_view name = "obj_introbrolt";
    using parent = engine::no_parent;

    void create();
    void alarm1();
    void outside_room();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
