// A switch block: a passable, animated outline or a solid block, in its colour (image_blend).
// `mode` (set by the room) picks the start state; every flip of a switch of the same colour
// toggles it in the next step.
#pragma once
#include "common/object_ids.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_switchblock : engine::Instance {
    static constexpr int index = ids::obj_switchblock;
    static constexpr std::string_view name = "obj_switchblock";
    using parent = engine::no_parent;
    double mode = 0;            // start state: above 0.5 solid
    double color = 0;           // the colour of the switch that flipped last
    double toggles = 0;         // flips of switches of its own colour since its last toggle
    double ID = engine::noone;  // its solid body while solid
    double mystone = engine::noone;

    static engine::FieldList<obj_switchblock> fields();
    void create();
    void destroy();
    void alarm0();
    void alarm1();
    void alarm2();
    void draw();
    static void define(engine::ObjectDef& d);

    // A switch of `colour` flipped: counted when it is this block's colour; the toggle
    // comes in the next step.
    void request_toggle(int colour);
    bool is_solid() const;

private:
    void turn_solid();
    void place_body();
};

}  // namespace game
