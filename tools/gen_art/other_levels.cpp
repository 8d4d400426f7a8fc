// The level rooms that no room change reaches: small playable layouts around their fixed
// instances.
#include "rooms.h"

namespace art {

namespace {
constexpr int kSky = 255 << 16 | 196 << 8 | 124, kCave = 0x1E1214;
}  // namespace

RoomStart level_pudding_room() { return level_room("rm_level_pudding", 4000, 240, kCave); }

RoomStart tblevel1_room() { return level_room("rm_tblevel1", 3792, 240, kSky); }

RoomStart level3_room() { return level_room("rm_level3", 2048, 480, kSky); }

RoomStart slider_room() { return level_room("rm_slider", 2560, 480, kSky); }

RoomStart level2old_room() {
    RoomStart r = level_room("rm_level2old", 2400, 672, kSky);
    r.view_w = 256, r.view_h = 224;
    return r;
}

RoomStart tblevel2_room() { return level_room("rm_tblevel2", 10000, 240, kSky); }

}  // namespace art
