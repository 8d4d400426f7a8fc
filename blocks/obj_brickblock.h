// The breakable brick: a head from below lifts it 4 pixels for one step and breaks it the
// next; a spin jump or pound onto it, a roll into its side or a shell beside it break it at
// once. It never does the parent's bump and releases nothing.
#pragma once
#include "blocks/par_block.h"

namespace game {

struct obj_brickblock : par_block {
    static constexpr int index = ids::obj_brickblock;
    static constexpr std::string_view name = "obj_brickblock";
    using parent = par_block;
    double brolt = engine::noone;  // a player found above the brick

    static engine::FieldList<obj_brickblock> fields();
    void create();
    void alarm0();
    void step();
    void draw();
    static void define(engine::ObjectDef& d);
};

// The break tests that the brick and the flip block share: from above (a spin-jumping or
// pounding player landing) and from the side (a rolling player). Finds `brolt` first and
// breaks the block (the running self) on a hit; true when it broke.
bool break_by_player(par_block& block, double& brolt, int shard_sprite = -1);

}  // namespace game
