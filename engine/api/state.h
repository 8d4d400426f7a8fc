// State the game keeps in the runner: its global variables and the state of the libraries it
// adds (extensions), one of each per runner.
#pragma once
#include <memory>
#include <typeindex>

#include "engine/core/instance.h"

namespace engine {

// The game's own global variables live in a type the game derives from this.
struct GameState {
    virtual ~GameState() = default;
    virtual void describe(VarSink&) const {}
};

// State of a runner extension (a library the game adds, such as the tweening library).
struct ExtensionState {
    virtual ~ExtensionState() = default;
};

// The current runner's game state (made by the game's make_state hook).
GameState& game_state();

// The current runner's state of type T, made on first use.
ExtensionState& extension_state(std::type_index type,
                                std::unique_ptr<ExtensionState> (*make)());
template <class T>
T& extension() {
    return static_cast<T&>(
        extension_state(typeid(T), [] { return std::unique_ptr<ExtensionState>(new T()); }));
}

}  // namespace engine
