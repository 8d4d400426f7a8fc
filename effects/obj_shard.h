// A falling fragment of a broken block. The block sets its speeds (and, for the flip block,
// its sprite) right after creating it; it falls under gravity, at most 4 pixels a step, until
// it is 16 pixels below the view.
#pragma once
#include "common/object_ids.h"
#include "engine/core/object_table.h"
#include "physics/par_physics.h"

namespace game {

struct obj_shard : par_physics {
    static constexpr int index = ids::obj_shard;
    static constexpr std::string_view name = "obj_shard";
    using parent = par_physics;
    void create();
    void step();
    void draw();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
