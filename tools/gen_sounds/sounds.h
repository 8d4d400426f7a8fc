// Recipes of every generated sound, by asset name.
#pragma once
#include <string>

#include "tools/gen_sounds/synth.h"

namespace gen {

// Both throw std::invalid_argument for a name they have no recipe for.
Buffer render_effect(const std::string& name);
Buffer render_music(const std::string& name);

}  // namespace gen
