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

// The title's `light`, 1 while its opening light effect runs; obj_title derives from it. The
// global controller waits for it to go out.
struct TitleLight {
    double light = 1;
};

// A save pipe's `broltcome`, 1 once the player has gone in; obj_savepipe derives from it.
// The player sinks into the pipe it stands on while that pipe takes it in.
struct SavePipeEntry {
    double broltcome = 0;
};

// What a thrower sets on the fireball it makes; obj_fireball derives from it.
struct FireballAim {
    virtual ~FireballAim() = default;
    // Flies the way `direct` faces (1 right, -1 left).
    virtual void face(double direct) = 0;
};

}  // namespace game
