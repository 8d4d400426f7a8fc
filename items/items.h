// The items: coins and coin stacks, purple coins, the collect animations, the power-ups and
// their parent, green and silver stars, the lumenite and the fireball.
#pragma once
#include "engine/core/object_table.h"

namespace game {

void register_item_objects(engine::ObjectTable& t);

}  // namespace game
