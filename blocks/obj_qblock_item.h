// The item block: bumped like every block, and when its first bump ends it sends out the
// power-up it holds through a sprouter (upwards, or downwards after a pound over open space).
#pragma once
#include "blocks/par_block.h"

namespace game {

struct obj_qblock_item : par_block {
    static constexpr int index = ids::obj_qblock_item;
    static constexpr std::string_view name = "obj_qblock_item";
    using parent = par_block;
    double sprout = 0;  // 1 flower, 2 fervik, anything else a mushroom
    double noitem = 0;  // 1 once the item is out

    static engine::FieldList<obj_qblock_item> fields();
    void create();
    void alarm1();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
