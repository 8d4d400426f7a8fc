// Instance creation code of rm_level2, rm_level2_c, rm_level2_e: the second level.
#include "common/asset_ids.h"
#include "engine/core/registry.h"
#include "frontend/signs.h"
#include "levelobj/obj_pipe.h"
#include "rooms/level_rooms.h"

namespace game {

namespace {

// A pipe entered from the side; the player comes out where the next room places it.
InstanceCode pipe_to(int room) {
    return on<obj_pipe>([room](obj_pipe& p) { p.myroom = room; });
}

}  // namespace

void register_level2_code(const engine::Registry& r) {
    r.instance_code["level2_pipe"] = pipe_to(rm_level2_c);
    r.instance_code["level2_sign"] = on<obj_talksign>(
        [](obj_talksign& s) { s.varmsg = "You can hold CTRL to hold some enemies."; });
    r.instance_code["level2c_pipe"] = pipe_to(rm_level2_e);
}

}  // namespace game
