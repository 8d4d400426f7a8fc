// The fervik: it bounces along, turning at walls and enemies, and gives star power.
#pragma once
#include "items/par_item.h"

namespace game {

struct obj_fervik : par_item {
    static constexpr int index = ids::obj_fervik;
    static constexpr std::string_view name = "obj_fervik";
    using parent = par_item;

    void create();
    void step();
    void draw();
    void touch();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
