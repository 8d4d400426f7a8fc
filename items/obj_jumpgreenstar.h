// A collected green star: it jumps up, falls back and then adds 1000 to the score.
#pragma once
#include "common/object_ids.h"
#include "engine/core/object_table.h"
#include "items/collect_jump.h"

namespace game {

struct obj_jumpgreenstar : CollectJump {
    static constexpr int index = ids::obj_jumpgreenstar;
    static constexpr std::string_view name = "obj_jumpgreenstar";
    using parent = engine::no_parent;

    static engine::FieldList<obj_jumpgreenstar> fields();
    void create();
    void step();
    void room_end();
    void light();
    void draw();
    void award();
    static void define(engine::ObjectDef& d);
};

// The star collect animations' shared start: image speed 0.25, up at `yspeed`, `grav`.
void start_jump(CollectJump& self, double yspeed, double grav);

}  // namespace game
