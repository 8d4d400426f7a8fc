// A biting plant in a pipe: hidden 100 steps, rises for 44, bites out of the pipe for 100,
// sinks for 44, and again; it will not start to rise while a player is close to the pipe.
// Any touch hurts the player (there is no stomp); star power, shells, carried objects and
// fire kill it.
#pragma once
#include "common/object_ids.h"
#include "engine/core/object_table.h"
#include "physics/par_physics.h"

namespace game {

struct obj_gnashelplant : engine::Instance, Motion {
    static constexpr int index = ids::obj_gnashelplant;
    static constexpr std::string_view name = "obj_gnashelplant";
    using parent = engine::no_parent;
    double givecoin = 1;  // the body of a death releases a coin
    double respawn = 0;   // never set: a defeat always destroys it
    double ID = 0;        // the body its death left

    static engine::FieldList<obj_gnashelplant> fields();
    void create();
    void alarm0() { emerge(kOut); }
    void alarm1() { come_out(kOut); }
    void alarm2() { sink(kOut); }
    void alarm3();
    void step();
    void end_step();
    void carried_touch();
    void shell_touch();
    void fire_touch();
    void die();  // User Event 0
    // Its own Draw, so the pause picture, which runs only Draw events, shows it.
    void draw();
    static void define(engine::ObjectDef& d);

protected:
    // The way out of the pipe: up for a plant standing in a pipe, down for a hanging one.
    static constexpr double kOut = -1;
    // The phases of the cycle, toward `out`.
    void emerge(double out);
    void come_out(double out);
    void sink(double out);
};

}  // namespace game
