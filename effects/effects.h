// The short-lived effect objects (puffs, spin bursts, shards, shell trails, charge sparkles,
// bubbles).
#pragma once
#include "engine/core/object_table.h"

namespace game {

// Needs par_physics (register_terrain_objects) in the same table before sealing.
void register_effect_objects(engine::ObjectTable& t);

}  // namespace game
