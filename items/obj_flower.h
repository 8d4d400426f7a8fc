// The flower: it slides off towards the player, slows to a stop on the ground, and gives the
// fire form.
#pragma once
#include "items/par_item.h"

namespace game {

struct obj_flower : par_item {
    static constexpr int index = ids::obj_flower;
    static constexpr std::string_view name = "obj_flower";
    using parent = par_item;
    double dspeed = 0;  // ground friction: 0.0313 on the ground, 0 in the air

    static engine::FieldList<obj_flower> fields();
    void create();
    void step();
    void draw();
    void touch();
    static void define(engine::ObjectDef& d);
};

// The flower's and twinplum's reddish glow.
int flower_glow();

}  // namespace game
