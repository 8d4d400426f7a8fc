// One segment of a walking column of spiny segments placed 16 px apart. A segment with
// another just below it rides on it (its speed, 16 px above it); one with nothing just above
// shows the head. It cannot be stomped: every touch hurts the player except a slide, which
// knocks the segment away, and star power, which kills it.
#pragma once
#include "enemies/par_enemy.h"

namespace game {

struct obj_cactorn : par_enemy {
    static constexpr int index = ids::obj_cactorn;
    static constexpr std::string_view name = "obj_cactorn";
    using parent = par_enemy;

    void create();
    void step();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
