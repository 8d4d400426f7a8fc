// A tall walker that takes two stomps: a plain stomp squashes it into a squished dravon (its
// `son`) that walks on at twice its speed. Every rule reads the touching player; the view
// margin is 16.
#pragma once
#include "enemies/par_enemy.h"

namespace game {

struct obj_dravon : par_enemy {
    static constexpr int index = ids::obj_dravon;
    static constexpr std::string_view name = "obj_dravon";
    using parent = par_enemy;
    double son = 0;  // the squished dravon the last stomp left

    static engine::FieldList<obj_dravon> fields();
    void create();
    void step();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
