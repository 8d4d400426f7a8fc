// A pockrel on its back: a carried object that the player picks up with the run key held and
// kicks along the ground by walking into it with the run key up. Held or moving sideways it
// kills the enemy it touches and dies with it; free, it is gone once it leaves the room.
#pragma once
#include "enemies/obj_holdable.h"

namespace game {

struct obj_pockrel_reversed : obj_holdable {
    static constexpr int index = ids::obj_pockrel_reversed;
    static constexpr std::string_view name = "obj_pockrel_reversed";
    using parent = obj_holdable;

    void create();
    void end_step();
    void die();  // User Event 0
    void outside_room();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
