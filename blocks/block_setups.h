// Instance creation code that rooms can name for a placed block: which item an item block
// holds, a switch block that starts solid, and the paths of unfolding platform blocks.
#pragma once

namespace engine {
class Runner;
}

namespace game {

void register_block_setups(engine::Runner& r);

}  // namespace game
