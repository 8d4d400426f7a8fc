#include "engine/collision/collision.h"

namespace engine {

void run_boundary_events(Runner&) {}
void run_collision_events(Runner&) {}

}  // namespace engine
