// The enemies: the enemy parent and its walkers (trudlets, mitterlings, carapods, pockrels,
// dravons, cactorns), the floating hazards (mines, wispens, voltrins), shells,
// ice blocks, the bodies they leave, and the things the player carries (the holdable, the
// key, the carried shell and ice block); the biters nobody can stomp (plants, kravshots); the
// racing rival; and the instance creation code that sets them up.
#pragma once
#include "engine/core/object_table.h"

namespace engine {
struct Registry;
}

namespace game {

// Needs par_physics (register_terrain_objects) in the same table before sealing.
void register_enemy_objects(engine::ObjectTable& t);
// Instance creation code: "enemy_red" (red variant: turns at ledges), "enemy_respawn" (comes
// back to its start), "mitterling_green", "mitterling_yellow", "mitterling_blue",
// "mitterling_pink"; and the race test room's creation code, "test_race".
void register_enemy_setups(const engine::Registry& r);

}  // namespace game
