// Tile and background-slot functions over the live room state.
#pragma once
#include <optional>

#include "engine/core/room.h"

namespace engine {

// The tile of the layer at `depth` whose area holds (x, y) (the last placed one when
// several do); -1 when none.
int tile_layer_find(const RoomState& room, double depth, double x, double y);
bool tile_exists(const RoomState& room, int id);
// Empty when no tile has the id.
std::optional<Tile> tile_find(const RoomState& room, int id);
// Hides or shows every layer at `depth`.
void tile_layer_set_visible(RoomState& room, double depth, bool visible);
// Moves every background slot by its scroll speed (once per step).
void advance_background_slots(RoomState& room);

}  // namespace engine
