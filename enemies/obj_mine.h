// A spike ball fixed in the air: every step a player's box overlaps it, that player is hurt.
// Nothing harms it (it has no death event), and a hurt that turns back on the attacker does
// nothing to it. The parent of the drifting hazards.
#pragma once
#include "common/object_ids.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_mine : engine::Instance {
    static constexpr int index = ids::obj_mine;
    static constexpr std::string_view name = "obj_mine";
    using parent = engine::no_parent;
    double brolt = 0;  // the player whose box touches ours this step, or noone

    static engine::FieldList<obj_mine> fields();
    void create();
    void step();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
