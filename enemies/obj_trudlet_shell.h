// A trudlet that wears a shell: a plain stomp knocks the shell off (a shell piece flies away
// and a plain trudlet walks on in its place); a pound, spin jump, slide or star power kill it.
// Green walks off ledges, red (`type` 1) turns at them.
#pragma once
#include "enemies/obj_trudlet.h"

namespace game {

struct obj_trudlet_shell : obj_trudlet {
    static constexpr int index = ids::obj_trudlet_shell;
    static constexpr std::string_view name = "obj_trudlet_shell";
    using parent = obj_trudlet;
    double type = 0;  // 0 green, 1 red
    double son = 0;   // the trudlet the last stomp left
    double ps1 = -1;  // particle system of the last shell burst
    double pt1 = -1;  // its particle type

    static engine::FieldList<obj_trudlet_shell> fields();
    void create();
    void alarm0();
    void step();
    void shell_burst();  // User Event 2
    static void define(engine::ObjectDef& d);
};

}  // namespace game
