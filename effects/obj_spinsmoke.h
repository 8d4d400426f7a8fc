// The star burst of a spin-jump kill or a ground-pound landing: two puffs fly apart and four
// stars spread out from the centre, speeding up to a fixed rate, for one pass of the smoke
// animation. Created with nothing set.
#pragma once
#include "common/object_ids.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_spinsmoke : engine::Instance {
    static constexpr int index = ids::obj_spinsmoke;
    static constexpr std::string_view name = "obj_spinsmoke";
    using parent = engine::no_parent;
    double starx = 0, stary = 0;  // offsets of the four stars from the centre
    double starfrick = 0;         // growth of the offsets per update, 0 to 0.75
    double starstop = 0;          // re-arm count of alarm 1 (which the animation end pre-empts)

    static engine::FieldList<obj_spinsmoke> fields();
    void create();
    void alarm0();
    void alarm1();
    void animation_end();
    void draw();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
