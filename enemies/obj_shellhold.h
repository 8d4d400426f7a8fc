// A shell in the player's hands (or thrown upward): letting go of the run key sets it down as
// a resting shell that the player then kicks; held or moving sideways it kills the enemy it
// touches and dies with it. Free, it is gone once it leaves the room.
#pragma once
#include "enemies/obj_holdable.h"

namespace game {

struct obj_shellhold : obj_holdable {
    static constexpr int index = ids::obj_shellhold;
    static constexpr std::string_view name = "obj_shellhold";
    using parent = obj_holdable;

    void create();
    void end_step();
    void die();  // User Event 0
    void outside_room();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
