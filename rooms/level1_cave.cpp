// Instance creation code of rm_level1_c: the first level's cave.
#include "common/asset_ids.h"
#include "engine/core/registry.h"
#include "frontend/signs.h"
#include "levelobj/obj_pipe.h"
#include "rooms/level_rooms.h"

namespace game {

void register_level1_cave_code(const engine::Registry& r) {
    // The cave's lumenite is the second mission's: its sign tells the player to look for it.
    r.instance_code["level1c_sign"] =
        keep_in_missions({1}, on<obj_talksign>([](obj_talksign& s) {
                             s.varmsg = "There is a Lumenite in this cave. Can you find it?";
                         }));
    // Back to the level, standing just past the pipe that led down here.
    r.instance_code["level1c_pipe"] = on<obj_pipe>([](obj_pipe& p) {
        p.myroom = rm_level1;
        p.mytext = {1, 2944, 128};
    });
}

}  // namespace game
