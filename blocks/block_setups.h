// Instance creation code that rooms can name for a placed block: which item an item block
// holds, a switch block that starts solid, and the paths of unfolding platform blocks.
#pragma once

namespace engine {
struct Registry;
}

namespace game {

void register_block_setups(const engine::Registry& r);

}  // namespace game
