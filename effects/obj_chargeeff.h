// A sparkle of the duck charge: it flies toward a point 24 pixels below the player's origin,
// aiming where the player will be four steps ahead, fades in, and vanishes when it gets
// there (or lines up with it), when the run key is pressed, or after 32 steps.
#pragma once
#include "common/object_ids.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_chargeeff : engine::Instance {
    static constexpr int index = ids::obj_chargeeff;
    static constexpr std::string_view name = "obj_chargeeff";
    using parent = engine::no_parent;
    double alpha = 0;   // draw opacity, fades in to 0.75
    double radius = 0;  // circle radius, 1 to 2

    static engine::FieldList<obj_chargeeff> fields();
    void create();
    void alarm0();
    void end_step();
    void draw();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
