// A mine that drifts: it ignores walls and floors, and its speed changes only while it
// overlaps a direction marker (obj_up, obj_down, obj_left, obj_right), so one placed between
// two opposite markers swings between them.
#pragma once
#include "enemies/obj_mine.h"
#include "physics/par_physics.h"

namespace game {

struct obj_wispen : obj_mine, Motion {
    static constexpr int index = ids::obj_wispen;
    static constexpr std::string_view name = "obj_wispen";
    using parent = obj_mine;

    static engine::FieldList<obj_wispen> fields();
    void create();
    void step();
    static void define(engine::ObjectDef& d);

protected:
    // Speeds up by `amount` toward every marker it overlaps.
    void steer(double amount);
};

}  // namespace game
