// A coloured switch: each head bump from below flips it between off and on and toggles every
// switch block of its colour (image_blend) between a passable outline and a solid block.
#pragma once
#include "blocks/par_block.h"

namespace game {

struct obj_switch : par_block {
    static constexpr int index = ids::obj_switch;
    static constexpr std::string_view name = "obj_switch";
    using parent = par_block;
    double pressed = 0;  // the state at the start of this Step

    static engine::FieldList<obj_switch> fields();
    void create();
    void step();
    void draw();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
