// A trudlet with a spike on its head: any touch hurts the player, from above too; only a
// slide or star power kill it (besides what kills every enemy). Green walks off ledges, red
// (`type` 1) turns at them.
#pragma once
#include "enemies/obj_trudlet.h"

namespace game {

struct obj_trudlet_spike : obj_trudlet {
    static constexpr int index = ids::obj_trudlet_spike;
    static constexpr std::string_view name = "obj_trudlet_spike";
    using parent = obj_trudlet;
    double type = 0;  // 0 green, 1 red

    static engine::FieldList<obj_trudlet_spike> fields();
    void create();
    void alarm0();
    void step();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
