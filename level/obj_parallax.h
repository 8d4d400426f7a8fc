// The scenery behind a room: for each level room a fixed stack of background layers that
// scroll slower than the view (sky, sun and glow, hills, mountains, clouds, cave walls), some
// drifting on their own; in the file-select room its texts, its falling background slots and
// the screen-by-screen view. Depth 100 keeps it behind every instance and tile layer.
#pragma once
#include "common/object_ids.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_parallax : engine::Instance {
    static constexpr int index = ids::obj_parallax;
    static constexpr std::string_view name = "obj_parallax";
    using parent = engine::no_parent;
    double move = 0;   // drift of the clouds and sky lines: -1/16 a step, never wrapped
    double chng = 0;   // cave wall picture phase 0..3 (one cave room only)
    double xview = 0;  // view 0's position taken at the start of each Draw
    double yview = 0;

    static engine::FieldList<obj_parallax> fields();
    static void define(engine::ObjectDef& d);
    void create();
    void alarm0();
    void end_step();
    void draw();
};

}  // namespace game
