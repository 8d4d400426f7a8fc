// The parallax background drawer: a stand-in with its index and depth only, until the
// background layers are written. Depth 100 keeps it behind everything.
#pragma once
#include "common/object_ids.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_parallax : engine::Instance {
    static constexpr int index = ids::obj_parallax;
    double move = 0;  // drift counter of the clouds (the level controller reads it)

    void describe(engine::VarSink& out) const override { out.number("move", move); }
    static void define(engine::ObjectTable& t);
};

}  // namespace game
