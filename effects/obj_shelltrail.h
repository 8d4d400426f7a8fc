// The fading after-image a sliding shell or ice block leaves each step: its creator copies
// its sprite, frame and facing; it starts half transparent and is gone 16 steps later.
#pragma once
#include "common/object_ids.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_shelltrail : engine::Instance {
    static constexpr int index = ids::obj_shelltrail;
    static constexpr std::string_view name = "obj_shelltrail";
    using parent = engine::no_parent;

    void create();
    void step();
    void draw();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
