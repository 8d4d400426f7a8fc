// The bumpable blocks: the block parent, question, multi-coin, long, hidden and item blocks,
// the sprouter, bricks, flip blocks, unfolding platform blocks, switches and switch blocks.
#pragma once
#include "engine/core/object_table.h"

namespace game {

// Needs the terrain (obj_solid, obj_stone) in the same table before sealing.
void register_block_objects(engine::ObjectTable& t);

}  // namespace game
