// A small walker in five colours that closes up behind other mitterlings, so several walk as
// one file. It dies as a trudlet does, and its flat body keeps its colour.
#pragma once
#include <initializer_list>

#include "enemies/obj_trudlet.h"

namespace game {

struct obj_mitterling : obj_trudlet {
    static constexpr int index = ids::obj_mitterling;
    static constexpr std::string_view name = "obj_mitterling";
    using parent = obj_trudlet;
    double color = 0;  // 0 red, 1 green, 2 yellow, 3 blue, 4 pink

    static engine::FieldList<obj_mitterling> fields();
    void create();
    void alarm0();
    void step();
    static void define(engine::ObjectDef& d);

    // Closes up 16 pixels behind the first mitterling found ahead within one of `lengths`,
    // unless a solid lies within 72 pixels at foot height.
    void follow(std::initializer_list<double> lengths);
};

}  // namespace game
