// A trudlet that stacks: standing on another trudlet it takes that one's x, sits 16 pixels
// above it and shows its frame, so a column walks with its base. Alone it is a plain walker.
#pragma once
#include "enemies/obj_trudlet.h"

namespace game {

struct obj_trudlet_tower : obj_trudlet {
    static constexpr int index = ids::obj_trudlet_tower;
    static constexpr std::string_view name = "obj_trudlet_tower";
    using parent = obj_trudlet;

    void step();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
