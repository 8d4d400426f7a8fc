// A large flying bullet that crosses the level right to left at a steady speed, through
// terrain. Any touch hurts the player; only star power kills it. Once both it and the point
// where it was placed are well out of view it goes back to its start column, so it flies
// again each time the player comes near that point.
#pragma once
#include "common/object_ids.h"
#include "engine/core/object_table.h"
#include "physics/par_physics.h"

namespace game {

struct obj_kravshot : engine::Instance, Motion {
    static constexpr int index = ids::obj_kravshot;
    static constexpr std::string_view name = "obj_kravshot";
    using parent = engine::no_parent;
    double givecoin = 1;  // the body of a death releases a coin
    double brolt = 0;     // the player touching it this step, or noone
    double ID = 0;        // the body its death left
    double respawn = 0;   // never set: a defeat always destroys it

    static engine::FieldList<obj_kravshot> fields();
    void create();
    void step();
    void end_step();
    void die();  // User Event 0
    // Its own Draw, so the pause picture, which runs only Draw events, shows it.
    void draw();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
