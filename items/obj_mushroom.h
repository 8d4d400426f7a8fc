// The mushroom: it walks off towards the player and gives back one point of health.
#pragma once
#include "items/par_item.h"

namespace game {

struct obj_mushroom : par_item {
    static constexpr int index = ids::obj_mushroom;
    static constexpr std::string_view name = "obj_mushroom";
    using parent = par_item;

    void create();
    void step();
    void draw();
    void touch();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
