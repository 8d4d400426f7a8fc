// The flip block: a head from below (or a shell beside it) bumps it; when the bump ends it
// spins and can be passed through for 192 steps, then settles once no player is inside it.
// At rest it breaks like a brick under a spin jump, a pound or a roll.
#pragma once
#include "blocks/par_block.h"

namespace game {

struct obj_flipblock : par_block {
    static constexpr int index = ids::obj_flipblock;
    static constexpr std::string_view name = "obj_flipblock";
    using parent = par_block;
    double brolt = engine::noone;  // a player found above the block

    static engine::FieldList<obj_flipblock> fields();
    void create();
    void alarm0();
    void alarm1();
    void alarm2();
    void step();
    static void define(engine::ObjectDef& d);

private:
    void bump();
};

}  // namespace game
