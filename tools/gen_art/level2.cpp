// The second level: rm_level2, its cave rm_level2_c and its end rm_level2_e.
#include "rooms.h"

namespace art {

namespace {
constexpr int kSky = 255 << 16 | 196 << 8 | 124, kCave = 0x1E1214;
}  // namespace

RoomStart level2_room() { return level_room("rm_level2", 4000, 240, kSky); }

RoomStart level2_cave_room() { return level_room("rm_level2_c", 4000, 320, kCave); }

RoomStart level2_end_room() { return level_room("rm_level2_e", 1600, 480, kSky); }

}  // namespace art
