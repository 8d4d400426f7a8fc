// The dead figure that replaces a dying player: holds the death pose, plays the death tune,
// then hops and falls toward the viewer (drawn ever larger). It ends nothing itself; the
// level controller restarts the level.
#pragma once
#include "common/object_ids.h"
#include "engine/core/object_table.h"
#include "player/par_player.h"

namespace game {

struct obj_playerdead : par_player {
    static constexpr int index = ids::obj_playerdead;
    static constexpr std::string_view name = "obj_playerdead";
    using parent = par_player;
    // Growth of `z` stops here: far past the controller's restart, the figure has long left
    // the view, and an unbounded z would draw it ever larger for as long as the room lasts.
    static constexpr double kMaxZ = 1200;

    double z = 0;  // pseudo-3D depth of the drawing

    static engine::FieldList<obj_playerdead> fields();
    void create();
    void alarm0();  // the hop
    void alarm1();  // vibration off
    void alarm2();  // death tune
    void step();
    void draw();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
