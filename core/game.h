// Puts the game into a runner: object table, rooms, content, hooks.
#pragma once
#include <filesystem>
#include <string>

#include "engine/core/runner.h"

namespace game {

// Registers objects and hooks and loads rooms; throws std::runtime_error naming the
// problem when content is missing or broken.
void install(engine::Runner& r);

}  // namespace game
