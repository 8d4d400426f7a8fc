// The silver star: a player's touch turns it into its collect animation, worth 1000 points
// and nothing else. It gives no light.
#pragma once
#include "common/object_ids.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_silverstar : engine::Instance {
    static constexpr int index = ids::obj_silverstar;
    static constexpr std::string_view name = "obj_silverstar";
    using parent = engine::no_parent;

    void create();
    void step();
    void collect();
    void draw();
    static void define(engine::ObjectDef& d);
};

void silverstar_glow();

}  // namespace game
