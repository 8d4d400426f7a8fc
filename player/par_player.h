// Parent of the player and of its dead figure: code that looks for "the player" by
// par_player finds the dead figure once the player is gone. No handlers.
#pragma once
#include "common/object_ids.h"
#include "engine/core/object_table.h"
#include "physics/par_physics.h"

namespace game {

struct par_player : par_physics {
    static constexpr int index = ids::par_player;
    static constexpr std::string_view name = "par_player";
    using parent = par_physics;
};

}  // namespace game
