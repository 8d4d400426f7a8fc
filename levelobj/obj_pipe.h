// The invisible 4 x 4 trigger at the mouth of a warp pipe. A player on the ground over it who
// holds the key into the pipe (down for a pipe opening upwards, right for one opening to the
// left) enters: every player freezes and sinks (or slides) into the pipe, the view fades to
// white, and the game goes to the pipe's room with the travel record (arrival flag, exit x,
// exit y), the power-up and the health in the globals `piped`, `powerup` and `tempdepo`.
#pragma once
#include <array>

#include "common/neighbours.h"
#include "common/object_ids.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_pipe : engine::Instance, PipeEntry {
    static constexpr int index = ids::obj_pipe;
    static constexpr std::string_view name = "obj_pipe";
    using parent = engine::no_parent;
    double daty = 0;  // where the players are held while they go in
    double datx = 0;
    double thekey = 0;                      // the entry key's code
    double screenalpha = 0;                 // the white fade, 0 to 1
    double myroom = 0;                      // destination room; instance creation code sets it
    std::array<double, 3> mytext{1, 0, 0};  // the travel record this pipe writes
    double i = 0;

    double mytext0() const { return mytext[0]; }
    double mytext1() const { return mytext[1]; }
    double mytext2() const { return mytext[2]; }
    // True when `myroom` names a room the pipe may lead to.
    bool has_destination() const;

    static engine::FieldList<obj_pipe> fields();
    void create();
    void collide_player();
    void end_step();
    void alarm0();
    void draw();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
