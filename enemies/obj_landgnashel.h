// A biting plant rooted in the ground: its head turns toward the player and chomps, with a
// sound at each bite. Any touch near the head hurts; only star power kills it.
#pragma once
#include "common/object_ids.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_landgnashel : engine::Instance {
    static constexpr int index = ids::obj_landgnashel;
    static constexpr std::string_view name = "obj_landgnashel";
    using parent = engine::no_parent;
    double givecoin = 1;    // the body of a death releases a coin
    double respawn = 0;     // never set: a defeat always destroys it
    double ID = 0;          // the body its death left
    double soundframe = 1;  // the chomp of this bite was heard

    static engine::FieldList<obj_landgnashel> fields();
    void create();
    void step();
    void die();  // User Event 0
    void draw();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
