// A flat strip on the ground that launches the player: a player standing on it runs at full
// speed the way it faces and keeps being driven that way for 48 steps after it last touched
// the pad, unless a wall stops it. The boost sound plays once per use.
#pragma once
#include "common/neighbours.h"
#include "common/object_ids.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_speedpad : engine::Instance, SpeedpadDrive {
    static constexpr int index = ids::obj_speedpad;
    static constexpr std::string_view name = "obj_speedpad";
    using parent = engine::no_parent;
    // `pmeter` (from SpeedpadDrive) is 1 while this pad drives the player.
    double mahdirect = 0;  // the first player's facing at the last touch
    double mahspeed = 0;   // the speed forced on the player
    double sound = 0;      // 1 once the boost sound played in this use

    static engine::FieldList<obj_speedpad> fields();
    void create();
    void end_step();
    void alarm0();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
