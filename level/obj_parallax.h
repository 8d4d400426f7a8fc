// The parallax background drawer: a stand-in with its index and depth only, until the
// background layers are written. Depth 100 keeps it behind everything.
#pragma once
#include "common/asset_ids.h"
#include "common/object_ids.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"
#include "engine/runner/builtins.h"
#include "frontend/fileselect_room.h"

namespace game {

struct obj_parallax : engine::Instance {
    static constexpr int index = ids::obj_parallax;
    static constexpr std::string_view name = "obj_parallax";
    using parent = engine::no_parent;
    double move = 0;  // drift counter of the clouds (the level controller reads it)

    static engine::FieldList<obj_parallax> fields() {
        static constexpr engine::Field<obj_parallax> list[] = {{"move", &obj_parallax::move}};
        return list;
    }
    // The file-select room's layers and texts; the level layers are not written yet.
    void end_step() {
        if (engine::room() == rm_fileselect) fileselect_scroll();
    }
    void draw() {
        if (engine::room() == rm_fileselect) fileselect_draw_texts();
    }
    static void define(engine::ObjectDef& d) {
        d.depth = 100;
        d.visible = true;
        engine::Handlers<obj_parallax>(d)
            .on(engine::EventType::EndStep, &obj_parallax::end_step)
            .on(engine::EventType::Draw, &obj_parallax::draw);
    }
};

}  // namespace game
