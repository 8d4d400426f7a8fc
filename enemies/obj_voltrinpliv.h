// A voltrin that also swings in and out of the screen along a pseudo-3D depth `z`, drawn
// larger and farther from the view centre when near, smaller when far. It hurts only while
// it crosses the player's plane (-8 < z < 8).
#pragma once
#include "enemies/obj_voltrin.h"

namespace game {

struct obj_voltrinpliv : obj_voltrin {
    static constexpr int index = ids::obj_voltrinpliv;
    static constexpr std::string_view name = "obj_voltrinpliv";
    using parent = obj_voltrin;
    double z = 0;        // depth: 0 the player's plane, positive toward the viewer
    double zgo = 0;      // true: the sweep turns toward the viewer
    double zspeed = -6;  // change of z per step

    static engine::FieldList<obj_voltrinpliv> fields();
    void create();
    void step();
    void end_step();
    void draw();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
