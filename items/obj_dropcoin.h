// A coin that pops out of a defeated enemy: it jumps up, bounces on the ground at half its
// falling speed until it rests, and is then collected like any coin.
#pragma once
#include "items/obj_coin.h"
#include "physics/par_physics.h"

namespace game {

struct obj_dropcoin : obj_coin, Motion {
    static constexpr int index = ids::obj_dropcoin;
    static constexpr std::string_view name = "obj_dropcoin";
    using parent = obj_coin;

    static engine::FieldList<obj_dropcoin> fields();
    void create();
    void step();
    static void define(engine::ObjectDef& d);
};

// Destroys the running self once it has fallen below the room: nothing brings it back.
bool gone_below_room(const engine::Instance& self);

}  // namespace game
