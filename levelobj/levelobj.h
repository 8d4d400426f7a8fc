// The objects that carry the player through a level: spawn point, warp and moving pipes,
// checkpoint and goal flags, moving, elevator-made and falling platforms, pudding blocks,
// spikes and speed pads; and the creation code of the two pipe test rooms.
#pragma once
#include "engine/core/object_table.h"

namespace engine {
struct Registry;
}

namespace game {

// After the terrain: the platforms and the moving pipe are children of its floors.
void register_levelobj_objects(engine::ObjectTable& t);

// True when the collision box lies wholly below the room's bottom edge. The box stands at the
// rounded position, so an Outside Room event can fire with y still up to half a pixel above
// the edge: a test of y alone would let such an object sink for ever.
bool below_room(const engine::Instance& self);

// Room and instance creation code of tests/rooms/test_pipe_a.tmj and test_pipe_b.tmj. Their
// pipes lead to each other when both files are loaded (--room-file twice); with one of them
// alone the pipe has no destination and cannot be entered.
void register_test_room_code(const engine::Registry& r);

}  // namespace game
