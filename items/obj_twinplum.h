// The twinplum: it looks and slides like the flower and adds a second player beside the one
// that takes it.
#pragma once
#include "items/par_item.h"

namespace game {

struct obj_twinplum : par_item {
    static constexpr int index = ids::obj_twinplum;
    static constexpr std::string_view name = "obj_twinplum";
    using parent = par_item;
    double dspeed = 0;  // ground friction, as the flower's

    static engine::FieldList<obj_twinplum> fields();
    void create();
    void step();
    void draw();
    void touch();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
