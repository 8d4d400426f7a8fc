// A dravon after its first stomp: flat and twice as fast (1 px per step). A second stomp
// leaves a squashed body that pays a coin; it is stomped from higher up than a walker (27 px,
// whatever its own speed).
#pragma once
#include "enemies/par_enemy.h"

namespace game {

struct obj_dravon_squished : par_enemy {
    static constexpr int index = ids::obj_dravon_squished;
    static constexpr std::string_view name = "obj_dravon_squished";
    using parent = par_enemy;

    void create();
    void step();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
