/*
 * Registers par_player in the object table, under par_physics.
 */
#include "player/par_player.h"

namespace game {

void par_player::define(engine::ObjectTable& t) {
    t.add<par_player>(index, "par_player", ids::par_physics);
}

}  // namespace game
