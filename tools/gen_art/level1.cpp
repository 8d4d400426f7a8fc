// The first level: rm_level1 in its three missions and its cave rm_level1_c.
#include "rooms.h"

namespace art {

namespace {
constexpr int kSky = 255 << 16 | 196 << 8 | 124, kCave = 0x1E1214;
}  // namespace

RoomStart level1_room() { return level_room("rm_level1", 8128, 240, kSky); }

RoomStart level1_cave_room() { return level_room("rm_level1_c", 852, 240, kCave); }

}  // namespace art
