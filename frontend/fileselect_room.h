// The file-select room's own pieces: the flickering wall blocks, the statue that ends the
// game, and what the background drawer does there (the layers scroll down, the view jumps
// screen by screen with the player, the texts over the save pipes).
#pragma once
#include "common/object_ids.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_fileselect_blocks : engine::Instance {
    static constexpr int index = ids::obj_fileselect_blocks;
    static constexpr std::string_view name = "obj_fileselect_blocks";
    using parent = engine::no_parent;
    void create();
    void alarm0() { create(); }
    static void define(engine::ObjectDef& d);
};

struct obj_tdstatue : engine::Instance {
    static constexpr int index = ids::obj_tdstatue;
    static constexpr std::string_view name = "obj_tdstatue";
    using parent = engine::no_parent;
    void touch_player();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
