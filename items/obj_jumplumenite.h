// A collected lumenite. Its Create starts the end of the mission: the collect sound, the level
// music paused, every player in its star-collected state, and the level controller's result
// screen and closing curtain armed. When it has jumped and fallen back it adds 1000 and marks
// the mission's lumenite as collected.
#pragma once
#include "common/object_ids.h"
#include "engine/core/object_table.h"
#include "items/collect_jump.h"

namespace game {

struct obj_jumplumenite : CollectJump {
    static constexpr int index = ids::obj_jumplumenite;
    static constexpr std::string_view name = "obj_jumplumenite";
    using parent = engine::no_parent;

    static engine::FieldList<obj_jumplumenite> fields();
    void create();
    void step();
    void room_end();
    void light();
    void draw();
    void award();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
