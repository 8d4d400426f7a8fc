// Masks, bounding boxes, collision queries and the collision-related step stages.
#pragma once

namespace engine {

class Runner;

// Outside Room and Intersect Boundary events (after built-in motion).
void run_boundary_events(Runner& r);
// Collision events between overlapping instances.
void run_collision_events(Runner& r);

}  // namespace engine
