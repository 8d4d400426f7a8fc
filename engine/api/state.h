// The game's state slots in the current runner: its global variables and the state of each
// library it adds (the types are engine/core/game_state.h).
#pragma once
#include <memory>
#include <typeindex>

#include "engine/core/game_state.h"

namespace engine {

// The current runner's game state (made by the game's make_state hook).
GameState& game_state();

// The current runner's state of type T, made on first use.
ExtensionState& extension_state(std::type_index type, std::unique_ptr<ExtensionState> (*make)());
template <class T>
T& extension() {
    return static_cast<T&>(
        extension_state(typeid(T), [] { return std::unique_ptr<ExtensionState>(new T()); }));
}

}  // namespace engine
