// The fire form's fireball: it flies at 2 pixels a step in its thrower's facing, bounces
// along floors and up out of slopes, turns at walls, drops from ceilings, trails cinders and
// sparks, and goes up in a puff after 196 steps, outside the room or when an enemy takes it.
#pragma once
#include "common/neighbours.h"
#include "common/object_ids.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"
#include "physics/par_physics.h"

namespace game {

struct obj_fireball : engine::Instance, Motion, FireballAim {
    static constexpr int index = ids::obj_fireball;
    static constexpr std::string_view name = "obj_fireball";
    using parent = engine::no_parent;
    double ps = -1;  // its spark system (freed once the sparks have died)
    double em = -1;  // the emitter in it

    static engine::FieldList<obj_fireball> fields();
    void create();
    void destroy();
    void room_end();
    void alarm0();
    void alarm1();
    void step();
    void light();
    void draw();
    static void define(engine::ObjectDef& d);

    // Its thrower sets the way it flies right after making it, so a second player's fireball
    // goes its own way.
    void face(double direct) override;
};

}  // namespace game
