// The question block: a bump gives its one coin as a jumping coin at the moment of the hit;
// afterwards it shows the used look and only bumps. It cannot be hit again while it moves.
#pragma once
#include "blocks/par_block.h"

namespace game {

struct obj_qblock : par_block {
    static constexpr int index = ids::obj_qblock;
    static constexpr std::string_view name = "obj_qblock";
    using parent = par_block;
    double noitem = 0;  // 1 once the coin is out

    static engine::FieldList<obj_qblock> fields();
    void create();
    void step();
    void alarm1();
    static void define(engine::ObjectDef& d);
};

// A jumping coin out of a block at (x, y): it ends 32 pixels above its start.
void coin_from_block(double x, double y);

}  // namespace game
