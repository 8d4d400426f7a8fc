// A walker that a plain stomp turns over: in its place lies an upside-down pockrel (its
// `son`) with the walker's speed, which the player kicks or carries. Every rule reads the
// touching player; the view margin is 16.
#pragma once
#include "enemies/par_enemy.h"

namespace game {

struct obj_pockrel : par_enemy {
    static constexpr int index = ids::obj_pockrel;
    static constexpr std::string_view name = "obj_pockrel";
    using parent = par_enemy;
    double son = 0;  // the upside-down pockrel the last stomp left

    static engine::FieldList<obj_pockrel> fields();
    void create();
    void step();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
