// The tribute room: a short quotation typed out letter by letter in black on white (faster
// while any key is held), then faded out; then the next room, or the first room again when
// this is the last.
#pragma once
#include <string>

#include "common/object_ids.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_ostrel : engine::Instance {
    static constexpr int index = ids::obj_ostrel;
    static constexpr std::string_view name = "obj_ostrel";
    using parent = engine::no_parent;
    std::string text;
    double copy = 0;  // characters shown
    double fade = 1;  // the text's opacity; below -1 the room moves on

    static engine::FieldList<obj_ostrel> fields();
    static void define(engine::ObjectDef& d);
    void create();
    void keyboard_any();
    void draw();
};

}  // namespace game
