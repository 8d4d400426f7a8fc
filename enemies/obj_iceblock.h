// A block of ice to stand on (a one-way solid rides on its back), to pick up while it rests
// and to throw along the ground. It counts as a shell for everything that tests for shells,
// but never hurts the player and is harmed by nothing but walls it slides into (it shatters)
// and water (it melts).
#pragma once
#include "enemies/obj_shell.h"

namespace game {

struct obj_iceblock : obj_shell {
    static constexpr int index = ids::obj_iceblock;
    static constexpr std::string_view name = "obj_iceblock";
    using parent = obj_shell;
    double mysolid = 0;  // the one-way solid on its back

    static engine::FieldList<obj_iceblock> fields();
    void create();
    void destroy();
    void step();
    void end_step();
    void melt();
    void glow();  // User Event 1: its light in a dark room
    static void define(engine::ObjectDef& d);
};

}  // namespace game
