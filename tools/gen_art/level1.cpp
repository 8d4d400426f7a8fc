// The first level: rm_level1 in its three missions and its cave rm_level1_c.
#include "rooms.h"

namespace art {

namespace {
constexpr int kSky = 255 << 16 | 196 << 8 | 124, kCave = 0x1E1214;
}  // namespace

RoomStart level1_room() { return level_room("rm_level1", 8128, 240, kSky); }

// The cave: two screens split by a rock column at x 360. The player drops in from a pipe in
// the roof into the west screen: coins, bricks, the pipe back up at the column's foot and a
// stair of ledges up to the roof. Over the column's top, above the room, runs a crawlway that
// a rock closes in the first and third missions; in the second it leads into the east screen,
// where the lumenite lies on a mound, and ledges lead back up.
RoomStart level1_cave_room() {
    RoomStart r = level_room("rm_level1_c", 852, 240, kCave);
    r.tileset = "bgr_tiles_cave";
    int id = 106000;
    auto put = [&](const char* obj, double x, double y, double xs = 1, double ys = 1,
                   const char* code = "") {
        r.instances.push_back({obj, id++, x, y, xs, ys, code});
    };
    put("obj_stone", 0, -16, 1, 1, "stone_cover");
    put("obj_solid", -16, -56, 56, 1);  // the roof above the room: too low to pass over the rock
    put("obj_solid", 0, -48, 1, 16);    // west wall
    put("obj_solid", 848, -48, 1, 16);  // east wall
    put("obj_solid", 0, 208, 54, 2);    // floor
    // The pipe the player drops out of, hanging from the roof.
    put("obj_solid", 144, -32, 2, 3);
    put("obj_player", 160, 16);
    put("obj_talksign", 78, 176, 1, 1, "level1c_sign");
    // West screen: a line of coins, a brick row with a coin block and coins on top of it.
    for (int x = 192; x <= 256; x += 16) put("obj_coin", x, 176);
    for (int x = 96; x <= 160; x += 16) put(x == 128 ? "obj_qblock" : "obj_brickblock", x, 128);
    for (int x = 112; x <= 144; x += 16) put("obj_coin", x, 96);
    // The column, its pipe (out to the side, back to the level) and the rock on its top.
    put("obj_solid", 360, 0, 1, 13);
    // The pipe's body fills its picture on the tile grid up to the column; the player meets
    // the pipe a few pixels before its mouth and slides in.
    put("obj_solid", 336, 176, 1.5, 2);
    put("obj_pipe", 326, 192, 1, 1, "level1c_pipe");
    put("obj_solid", 360, -32, 1, 2, "missions_02");
    // West stair: ledges a jump apart up to the roof, coins showing the way, more on the top.
    put("obj_solidtop", 272, 160, 3, 1);
    put("obj_solidtop", 288, 112, 3, 1);
    put("obj_solidtop", 272, 64, 3, 1);
    put("obj_solidtop", 288, 16, 4, 1);
    for (int y : {128, 80, 32}) put("obj_coin", 280, y);
    for (int x = 304; x <= 336; x += 16) put("obj_coin", x, -16);
    // East screen: ledges back up to the column, trudlets on the floor and the lumenite on a
    // rock at the far end, an arc of coins over the way to it.
    put("obj_solidtop", 376, 32, 3, 1);
    put("obj_solidtop", 392, 80, 3, 1);
    put("obj_solidtop", 376, 128, 3, 1);
    put("obj_solidtop", 392, 176, 3, 1);
    put("obj_trudlet", 560, 192);
    put("obj_trudlet", 640, 192);
    for (int i = 0; i < 6; ++i)
        put("obj_coin", 544 + 24 * i, 144 - (i == 0 || i == 5 ? 0 : i == 1 || i == 4 ? 16 : 24));
    put("obj_solid", 752, 160, 4, 3);
    put("obj_lumenite", 776, 132, 1, 1, "missions_1");
    for (int x : {80, 192, 256, 369, 528, 656, 736}) put("obj_godray", x, 0, 1, 1, "godray");
    ground_tiles(r);
    upright_pipe_tiles(r, 144, 0, 1);
    side_pipe_tiles(r, 336, 176, 2);
    return r;
}

}  // namespace art
