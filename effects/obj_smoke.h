// The general short-lived puff: dust, sparkles, splash drops, cinders, and the flattened body
// of a stomped enemy. Creators set its sprite, speeds and the variables below right after
// instance_create. A plain puff plays its sprite once and vanishes; a body holds its last
// frame, puffs, and vanishes a few steps later.
#pragma once
#include "common/object_ids.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_smoke : engine::Instance {
    static constexpr int index = ids::obj_smoke;
    static constexpr std::string_view name = "obj_smoke";
    using parent = engine::no_parent;
    double enemymode = 0;  // 0 plain effect, 1 stomped body, 2 ground-pounded body
    double givecoin = 0;   // above 0.5: a body releases a coin with its puff

    static engine::FieldList<obj_smoke> fields();
    void create();
    void alarm0();
    void alarm1();
    void animation_end();
    void draw();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
