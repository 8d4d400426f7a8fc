#include "player/player.h"

#include "player/obj_player.h"
#include "player/obj_playerdead.h"
#include "player/obj_startrail.h"
#include "player/par_player.h"

namespace game {

void register_player_objects(engine::ObjectTable& t) {
    par_player::define(t);
    obj_player::define(t);
    obj_playerdead::define(t);
    obj_startrail::define(t);
}

}  // namespace game
