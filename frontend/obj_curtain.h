// The curtain: the wipe that ends an attempt at a level. A white fill with a decorated edge
// sweeps across the view, faster and faster; once the edge has passed the view's right side
// it clears the attempt's score and green stars and changes the room: after a death (type 0)
// to the checkpoint room or the level's start, after a collected lumenite (type 1) to the
// star select, on a restart from the pause menu (type 2) to the level's start.
#pragma once
#include "common/object_ids.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_curtain : engine::Instance {
    static constexpr int index = ids::obj_curtain;
    static constexpr std::string_view name = "obj_curtain";
    using parent = engine::no_parent;
    double dx = -64;  // the edge, from view 0's left side
    double spd = 7;   // the edge's speed, growing every step
    double type = 0;  // 0 death, 1 lumenite collected, 2 restart
    double i = 0;     // row of the Draw loop

    static engine::FieldList<obj_curtain> fields();
    void create() { engine::reset_fields(*this); }
    void step();
    void draw();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
