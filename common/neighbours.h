// What one game folder reads of objects that another folder owns, as small typed bases and
// stand-ins here, so the reader needs no include of the owner's folder. Reads go
// through engine::first and engine::get: with no instance they give nullptr or 0, as any
// read through noone does.
#pragma once
#include "common/object_ids.h"
#include "engine/core/instance.h"

namespace game {

// The player's health and star power; obj_player derives from it. The global controller
// reads them for the gamepad light and the star-power blur.
struct PlayerVitals {
    double healt = 4;
    double fervik = 0;  // star power
};

// What the player reads of a warp pipe; obj_pipe derives from it. `broltcome` is on once a
// player has entered the pipe, `top` when it opens upwards.
struct PipeEntry {
    double broltcome = 0;
    double top = 0;
};

// A speed pad's drive flag; obj_speedpad derives from it. A wall that stops a forced walk
// switches every pad's drive off.
struct SpeedpadDrive {
    double pmeter = 0;
};

}  // namespace game

// The title's `light` (on while its opening light effect runs) and a save pipe's `broltcome`
// (on while it takes the player in) are read from the objects themselves.
#include "frontend/obj_savepipe.h"  // IWYU pragma: export
#include "frontend/obj_title.h"     // IWYU pragma: export
