// The long question block, three blocks wide: one bump gives three jumping coins side by
// side, then it shows its used frame.
#pragma once
#include "blocks/par_block.h"

namespace game {

struct obj_qblock_long : par_block {
    static constexpr int index = ids::obj_qblock_long;
    static constexpr std::string_view name = "obj_qblock_long";
    using parent = par_block;
    double noitem = 0;

    static engine::FieldList<obj_qblock_long> fields();
    void create();
    void step();
    void alarm1();
    void draw();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
