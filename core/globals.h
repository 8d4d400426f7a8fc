// The game's global variables (the runner keeps one instance in runner().game).
#pragma once
#include "engine/core/runner.h"

namespace game {

struct Globals : engine::GameState {
    double selection = 0;  // the chosen mission: 0, 1 or 2

    void describe(engine::VarSink& out) const override { out.number("selection", selection); }
};

// The current game's globals.
Globals& global();

}  // namespace game
