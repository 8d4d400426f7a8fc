// The checkpoint flag: a pole with a small waving flag. The first touch by a player marks the
// checkpoint reached for the rest of the attempt (global `checkpoint`, the green stars so far
// kept in `gstar`), shows the touched flag, gives 2000 points, heals one point of health and
// plays the checkpoint sound and voice; in the first level's first mission a message box
// explains it. A death then restarts the player at the flag.
#pragma once
#include "common/object_ids.h"
#include "engine/core/object_table.h"
#include "levelobj/flag_wave.h"

namespace game {

struct obj_checkpoint : engine::Instance, FlagWave {
    static constexpr int index = ids::obj_checkpoint;
    static constexpr std::string_view name = "obj_checkpoint";
    using parent = engine::no_parent;

    static engine::FieldList<obj_checkpoint> fields();
    void create();
    void end_step();
    void collide_player();
    void draw();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
