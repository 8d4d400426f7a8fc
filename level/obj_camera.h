// The level controller: a small stand-in until the controller itself is written. It carries
// what other objects write into it (the bonus coin count and the alarms they arm), counts
// those alarms down, counts a coin stack's coins in and records that the death alarm ran.
#pragma once
#include "common/object_ids.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_camera : engine::Instance {
    static constexpr int index = ids::obj_camera;
    static constexpr std::string_view name = "obj_camera";
    using parent = engine::no_parent;
    double ccount = 0;        // bonus coins still to pay out (a coin stack sets it)
    double alarm3_fired = 0;  // 1 once the death alarm has run

    static engine::FieldList<obj_camera> fields();
    void alarm3() { alarm3_fired = 1; }
    void alarm6();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
