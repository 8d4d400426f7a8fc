// The maker's logo: two halves slide in from both sides and meet, the jingle plays, the
// halves slide out and the screen fades to white. On the way to the title it notes in the
// settings file that the intro has been seen.
#pragma once
#include "common/object_ids.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_logo : engine::Instance {
    static constexpr int index = ids::obj_logo;
    static constexpr std::string_view name = "obj_logo";
    using parent = engine::no_parent;
    double gotonext = 0;  // alpha of the white fade-out

    static engine::FieldList<obj_logo> fields();
    void create();
    void step();
    void alarm0();
    void alarm1();
    void alarm2();
    void alarm3();
    void draw();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
