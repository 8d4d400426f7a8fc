// An ice block in the player's hands (or thrown upward): letting go of the run key throws it
// along the ground as a sliding ice block; it melts as soon as it touches water, and is
// gone with the player. Free, it is gone once it leaves the room.
#pragma once
#include "enemies/obj_holdable.h"

namespace game {

struct obj_iceblockhold : obj_holdable {
    static constexpr int index = ids::obj_iceblockhold;
    static constexpr std::string_view name = "obj_iceblockhold";
    using parent = obj_holdable;

    void create();
    void end_step();
    void melt();
    void vanish();  // User Event 0
    void outside_room();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
