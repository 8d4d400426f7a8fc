/*
 * Registers the player subsystem's five objects, defining par_player ahead of obj_player and
 * obj_playerdead, which name it as parent.
 */
#include "player/player.h"

#include "player/obj_introbrolt.h"
#include "player/obj_player.h"
#include "player/obj_playerdead.h"
#include "player/obj_startrail.h"
#include "player/par_player.h"

namespace game {

void register_player_objects(engine::ObjectTable& t) {
    t.define<par_player>();
    t.define<obj_player>();
    t.define<obj_playerdead>();
    t.define<obj_startrail>();
    t.define<obj_introbrolt>();
}

}  // namespace game
