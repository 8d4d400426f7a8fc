// State the game keeps in the runner: its global variables and the state of the libraries it
// adds (extensions), one of each per runner.
#pragma once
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

}  // namespace engine
