// The runner's game-wide built-in variables under their own names, for game code: score and
// health, the clock, a few queries of the object and script tables, and the presentation.
// Game code uses these (with the rest of engine/api/) instead of the runner's fields.
#pragma once

namespace engine {

// ---- game-wide values ----------------------------------------------------------------------
double& score();
double& health();
double delta_time();    // microseconds since the previous step
double fps();           // steps counted in the last second
double current_time();  // milliseconds since the game started

// ---- queries -------------------------------------------------------------------------------
bool object_exists(int obj);
bool script_exists(int index);
bool object_is_ancestor(int obj, int parent);  // parent is obj's parent, grandparent, ...

// ---- presentation ----------------------------------------------------------------------------
// The next frame is scaled up onto the screen through the smoothing (5xBR) filter.
void present_smooth_once();

}  // namespace engine
