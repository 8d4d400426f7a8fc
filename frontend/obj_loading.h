// The loading screen: "Now Loading..." runs across a tunnel backdrop twice, slowing and
// speeding, while a small figure puffs smoke; then the screen whitens and the file select
// follows. It reads no input.
#pragma once
#include "common/object_ids.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_loading : engine::Instance {
    static constexpr int index = ids::obj_loading;
    static constexpr std::string_view name = "obj_loading";
    using parent = engine::no_parent;
    double datx = 0;   // x of the running text
    double sped = 8;   // its speed
    double act = 0;    // 0 slowing down, 1 speeding up
    double load = 0;   // passes counted
    double alpha = 0;  // the white fade-out
    double move = 0;   // time of the backdrop

    static engine::FieldList<obj_loading> fields();
    void create();
    void alarm0();
    void alarm1();
    void step();
    void draw();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
