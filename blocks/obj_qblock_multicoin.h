// The multi-coin block: one jumping coin per bump, five in all; the used look comes when the
// fifth bump ends.
#pragma once
#include "blocks/par_block.h"

namespace game {

struct obj_qblock_multicoin : par_block {
    static constexpr int index = ids::obj_qblock_multicoin;
    static constexpr std::string_view name = "obj_qblock_multicoin";
    using parent = par_block;
    double noitem = 0;  // 1 once the last coin is out
    double count = 5;   // coins left, lowered at the end of every bump

    static engine::FieldList<obj_qblock_multicoin> fields();
    void create();
    void step();
    void alarm1();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
