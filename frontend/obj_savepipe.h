// A save pipe of the file-select room: holding down on it sinks the player in, a prompt asks
// for a name, and Enter with three to eight characters fades to white and goes on to the star
// select. The name is not kept: every pipe leads to the same place.
#pragma once
#include <string>
#include <string_view>

#include "common/neighbours.h"
#include "common/object_ids.h"
#include "engine/core/object_table.h"

namespace game {

inline constexpr std::size_t kNameMin = 3, kNameMax = 8;

struct obj_savepipe : engine::Instance, SavePipeEntry {
    static constexpr int index = ids::obj_savepipe;
    static constexpr std::string_view name = "obj_savepipe";
    using parent = engine::no_parent;
    double datx = 0, daty = 0;  // where the player is held
    double thekey = 0;          // the key that enters
    double screenalpha = 0;     // the white fade-out, 0 to 2
    std::string typedtext;      // the name so far

    static engine::FieldList<obj_savepipe> fields();
    void create();
    void touch_player();
    void end_step();
    void key_enter();
    void alarm0();
    void alarm1() {}  // only times the sinking
    void draw();
    static void define(engine::ObjectDef& d);
};

// The name as the prompt keeps it: the characters the font can draw (printable ASCII), at
// most the first eight of them.
std::string typed_name(std::string_view typed);

}  // namespace game
