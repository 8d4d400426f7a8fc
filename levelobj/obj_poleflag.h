// The flag at the top of the goal pole: decoration that waves in the wind, drawn in strips
// like the checkpoint flag. Nothing touches it.
#pragma once
#include "common/object_ids.h"
#include "engine/core/object_table.h"
#include "levelobj/flag_wave.h"

namespace game {

struct obj_poleflag : engine::Instance, FlagWave {
    static constexpr int index = ids::obj_poleflag;
    static constexpr std::string_view name = "obj_poleflag";
    using parent = engine::no_parent;

    static engine::FieldList<obj_poleflag> fields();
    void create();
    void end_step();
    void draw();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
