/*
 * Declares each level object to the object table with one define call per type, and provides
 * below_room, the edge test the one-way platform's Outside Room handler uses so that only a
 * platform leaving through the bottom is destroyed.
 */
#include "levelobj/levelobj.h"

#include "engine/api/collision.h"
#include "engine/api/rooms.h"
#include "levelobj/obj_checkpoint.h"
#include "levelobj/obj_evalator.h"
#include "levelobj/obj_movingpipe.h"
#include "levelobj/obj_pipe.h"
#include "levelobj/obj_platform_fs.h"
#include "levelobj/obj_platform_solid.h"
#include "levelobj/obj_platform_solid_fall.h"
#include "levelobj/obj_platform_solidtop.h"
#include "levelobj/obj_platform_solidtop_fall.h"
#include "levelobj/obj_poleflag.h"
#include "levelobj/obj_portallight.h"
#include "levelobj/obj_pudding.h"
#include "levelobj/obj_speedpad.h"
#include "levelobj/obj_spike.h"
#include "levelobj/obj_spike_hidden.h"

namespace game {

bool below_room(const engine::Instance& self) {
    // The comparison is >=, so a box whose top lies exactly on the edge counts as gone: in a room
    // 480 high, a box top of 480 gives true and one of 479 gives false.
    return engine::bbox_top(self) >= engine::room_height();
}

// obj_platform_fs comes after obj_platform_solidtop_fall in this list, so the child follows its
// parent.
void register_levelobj_objects(engine::ObjectTable& t) {
    t.define<obj_portallight>();
    t.define<obj_pipe>();
    t.define<obj_movingpipe>();
    t.define<obj_checkpoint>();
    t.define<obj_poleflag>();
    t.define<obj_platform_solidtop>();
    t.define<obj_platform_solid>();
    t.define<obj_evalator>();
    t.define<obj_pudding>();
    t.define<obj_platform_solidtop_fall>();
    t.define<obj_platform_fs>();
    t.define<obj_platform_solid_fall>();
    t.define<obj_spike>();
    t.define<obj_spike_hidden>();
    t.define<obj_speedpad>();
}

}  // namespace game
