// The sound test: a panel built like the options menu, over the same blurred backdrop. On its
// first row left and right pick a music track, on its second the confirm key plays it
// (looping, at the music volume); the run key shrinks the panel away and the track plays on.
// Nothing in the game opens it.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "common/object_ids.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_soundtest : engine::Instance {
    static constexpr int index = ids::obj_soundtest;
    static constexpr std::string_view name = "obj_soundtest";
    using parent = engine::no_parent;
    double ready2 = 1;        // 1 opening or open, 2 closing
    double menu_choice = 0;   // 0 track choice, 1 play, 2 (no action)
    double change = 0;        // this step's highlight move
    double change2 = 0;       // this step's track move
    double music_choice = 0;  // index into the track table
    double ygo = 0;
    double yplus = 0;
    double scale = 0;
    double alpha = 0;
    double egg = -256;  // the walking figure's x in the room
    double surf = -1;   // the backdrop surface

    static engine::FieldList<obj_soundtest> fields();
    void create();
    void alarm0();
    void alarm1();
    void step();
    void end_step();
    void draw();
    void destroy();
    void room_end();
    static void define(engine::ObjectDef& d);
};

// The tracks the sound test plays, and the titles its rows show (the first five of them).
const std::array<int, 2>& soundtest_tracks();
const std::array<std::string, 25>& soundtest_titles();

}  // namespace game
