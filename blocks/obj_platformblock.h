// The unfolding platform block: each head bump adds one solid piece, up to `number`, in a
// column, a row, or a column that turns into a row at piece `turn`. 512 steps after the first
// piece of a cycle every piece blinks and vanishes, and the block can be used again. Pieces
// are platform blocks themselves, marked `created`. The block always bumps upwards; `reverse`
// (set by the room) builds the sideways pieces to the left.
#pragma once
#include "blocks/par_block.h"

namespace game {

struct obj_platformblock : par_block {
    static constexpr int index = ids::obj_platformblock;
    static constexpr std::string_view name = "obj_platformblock";
    using parent = par_block;
    double number = 0;          // pieces the block can add (set by the room)
    double turn = 0;            // piece where the path turns sideways; 0 a column, -1 a row
    double i = 0;               // pieces added in this cycle (counts every bump)
    double turnx = 0;           // sideways pieces so far
    double turny = 0;           // the turn piece's number: the row of the sideways pieces
    double flash = 0;           // blinks done while vanishing, 0 to 10
    double flsh = 0;            // next blink frame: 0 frame 2, 1 frame 1
    double created = 0;         // 1 on a piece
    double ID = engine::noone;  // the last piece made

    static engine::FieldList<obj_platformblock> fields();
    void create();
    void alarm0();
    void alarm1();
    void alarm2();
    void step();
    void draw();
    static void define(engine::ObjectDef& d);

private:
    void add_piece();
};

}  // namespace game
