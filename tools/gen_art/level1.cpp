// The first level: rm_level1 in its three missions and its cave rm_level1_c.
#include <cmath>
#include <set>

#include "rooms.h"

namespace art {

namespace {
constexpr int kSky = 255 << 16 | 196 << 8 | 124, kCave = 0x1E1214;
}  // namespace

// Grass hills, left to right: a safe start, pipes rising as steps, a dip with the first green
// star, a cliff to wall-jump (with a ledge round it), the cave pipe, a pit crossed on a
// swinging platform, a bridge over the second green star, the elevator pit, the checkpoint,
// a brick row with a hidden star, rolling hills, the climb to a plateau where the missions
// part (a climbing shaft in the race), the last pipes, a breather and the goal pole with the
// lumenite on a pedestal behind it.
RoomStart level1_room() {
    RoomStart r = level_room("rm_level1", 8128, 240, kSky);
    r.tileset = "bgr_tiles";  // grass hills
    // The green stars keep the ids the level globals name; every other id comes in order.
    Placer put(r, {{100100, 100799}}, {100237, 100252, 100312});
    const int bottom = 240;
    // Ground from x0 to x1 with its top at `top`, solid down to the bottom of the room.
    auto ground = [&](int x0, int x1, int top) {
        put("obj_solid", x0, top, (x1 - x0) / 16.0, (bottom - top) / 16.0);
    };
    // A gentle 64-wide slope whose surface goes from `top` at its left to 16 higher or lower.
    auto rise = [&](int x, int top) {
        put("obj_slope_lr", x, top - 16);
        ground(x, x + 64, top);
    };
    auto fall = [&](int x, int top) {
        put("obj_slope_ll", x, top);
        ground(x, x + 64, top + 16);
    };
    // An upright pipe 32 wide standing on the floor at `floor`.
    std::vector<std::pair<int, int>> pipes;  // (x, top) for the tiles, added after the ground
    std::vector<int> pipe_rows;
    auto pipe = [&](int x, int top, int floor) {
        put("obj_solid", x, top, 2, (floor - top) / 16.0);
        pipes.emplace_back(x, top);
        pipe_rows.push_back((floor - top) / 16);
    };
    auto coin_line = [&](int x, int y, int n) {
        for (int i = 0; i < n; ++i) put("obj_coin", x + 16 * i, y);
    };
    // Coins in an arc over a jump: `n` coins from x, `height` above y at the middle.
    auto coin_arc = [&](int x, int y, int n, int height) {
        for (int i = 0; i < n; ++i) {
            const double t = n > 1 ? 2.0 * i / (n - 1) - 1 : 0;
            put("obj_coin", x + 16 * i, y - std::round(height * (1 - t * t) / 8) * 8);
        }
    };
    auto flowers = [&](std::initializer_list<int> xs, int floor) {
        for (int x : xs) put("obj_flowerdecor", x, floor - 16);
    };
    auto birds = [&](std::initializer_list<int> xs, int floor) {
        for (int x : xs) put("obj_bird", x, floor - 16);
    };

    put("obj_stone", 0, 0, 1, 1, "stone_cover");

    // Start: a flat, safe first screen.
    ground(0, 512, 208);
    rise(512, 208);
    put("obj_portallight", 24, 192);
    put("obj_talksign", 256, 176, 1, 1, "level1_sign_time");
    flowers({96, 304}, 208);
    birds({176, 384}, 208);
    put("obj_bird", 336, 192);
    coin_line(208, 176, 4);
    pipe(448, 176, 208);
    put("obj_gnashelplant", 464, 192, 1, 1, "missions_12");
    coin_arc(432, 160, 4, 32);
    put("obj_nimbrel", 560, 48);

    // Pipes rising like steps; the first walker on open ground.
    ground(576, 800, 192);
    put("obj_trudlet", 584, 176, 1, 1, "missions_01");
    pipe(608, 160, 192);
    put("obj_gnashelplant", 624, 176, 1, 1, "missions_1");
    coin_arc(656, 128, 4, 24);
    pipe(736, 144, 192);
    put("obj_gnashelplant", 752, 160, 1, 1, "missions_1");
    ground(800, 960, 208);
    flowers({928}, 208);
    birds({816}, 208);
    put("obj_brickblock", 848, 144);
    put("obj_qblock_item", 864, 144);
    put("obj_brickblock", 880, 144);
    put("obj_trudlet", 912, 192);
    ground(960, 1056, 176);
    pipe(1008, 128, 176);
    put("obj_gnashelplant", 1024, 144, 1, 1, "missions_1");
    coin_arc(992, 112, 4, 24);

    // A dip with the first green star, caught by jumping across it.
    ground(1056, 1136, 208);
    put("obj_talksign", 1088, 176, 1, 1, "level1_sign_pipes");
    rise(1136, 208);
    ground(1200, 1248, 192);
    ground(1248, 1296, 224);
    put.fixed(100237, "obj_greenstar", 1264, 176, 1, 1);
    ground(1296, 1440, 192);
    put("obj_trudlet", 1376, 176);
    coin_line(1328, 144, 3);
    fall(1440, 192);

    // A cliff to wall-jump at, with a step as the way up, then a pit.
    ground(1504, 1760, 208);
    flowers({1520, 1680}, 208);
    birds({1568}, 208);
    put("obj_talksign", 1632, 176, 1, 1, "level1_sign_walljump");
    ground(1712, 1760, 160);
    ground(1760, 1824, 112);
    coin_line(1776, 96, 3);
    put("obj_platform_solidtop_fall", 1856, 176, 1, 1, "missions_02");
    coin_arc(1840, 112, 5, 32);

    // Walkers before the cave pipe.
    ground(1920, 2288, 176);
    put("obj_qblock", 1984, 112);
    put("obj_qblock", 2000, 112);
    put("obj_trudlet", 2056, 160, 1, 1, "missions_02");
    put("obj_trudlet", 2088, 160, 1, 1, "missions_02");
    put("obj_trudlet_shell", 2120, 160, 1, 1, "missions_12");
    pipe(2144, 128, 176);
    put("obj_gnashelplant", 2160, 144, 1, 1, "missions_01");
    put("obj_pipe", 2160, 128, 1, 1, "level1_pipe_to_cave");

    // The pit with the swinging platform and its coins (lower in mission 1, under the wall of
    // that mission; two falling platforms in the race).
    put("obj_platform_solidtop", 2304, 176, 1, 1, "level1_lower_in_1");
    put("obj_right", 2304, 184);
    put("obj_left", 2416, 184);
    for (int x = 2320; x <= 2400; x += 16) put("obj_coin", x, 160, 1, 1, "level1_lower_in_1");
    put("obj_platform_solidtop_fall", 2288, 176, 1, 1, "missions_2");
    put("obj_platform_solidtop_fall", 2400, 176, 1, 1, "missions_2");
    for (int y = 0; y <= 144; y += 16) put("obj_wallkeshl1", 2360, y, 1, 1, "level1_wall_1");

    // Down the hill, a brick row hiding a coin, a group of walkers, the cave's exit pipe.
    ground(2448, 2496, 176);
    fall(2496, 176);
    fall(2560, 192);
    for (int x : {2576, 2592, 2624, 2640}) put("obj_brickblock", x, 144);
    put("obj_qblock", 2608, 144, 1, 1, "brick_look");
    ground(2624, 2976, 208);
    put("obj_signkeshl1", 2672, 160);
    flowers({2736, 2880}, 208);
    birds({2800}, 208);
    put("obj_trudlet", 2776, 192);
    put("obj_trudlet", 2808, 192);
    put("obj_trudlet", 2840, 192);
    coin_line(2768, 144, 6);
    pipe(2928, 160, 208);
    put("obj_gnashelplant", 2944, 160, 1, 1, "missions_1");

    // Up a long hill to the bridge; the second green star lies under it.
    rise(2976, 208);
    rise(3040, 192);
    rise(3104, 176);
    ground(3168, 3424, 224);
    put("obj_solidtop", 3168, 160, 16, 1);
    put("obj_bridge", 3168, 160, 16, 1);
    put("obj_talksign", 3216, 128, 1, 1, "level1_sign_bridge");
    put("obj_trudlet_shell", 3272, 144, 1, 1, "level1_shell_behind");
    put.fixed(100312, "obj_greenstar", 3288, 208, 1, 1);
    put("obj_solidtop", 3344, 192, 3, 1);  // a step back up through the bridge
    put("obj_qblock_item", 3392, 96, 1, 1, "level1_flower_unless_1");
    coin_line(3200, 96, 3);
    ground(3424, 3584, 160);
    put("obj_qblock", 3488, 96);
    ground(3584, 3616, 176);
    ground(3616, 3648, 192);
    ground(3648, 3792, 208);
    put("obj_signkeshl1", 3664, 160);
    for (int y = 0; y <= 192; y += 16) put("obj_wallkeshl1", 3712, y, 1, 1, "level1_wall_1");
    pipe(3744, 176, 208);
    put("obj_gnashelplant", 3760, 192, 1, 1, "missions_1");

    // The elevator pit: a running jump crosses it, the platforms coming down help.
    put("obj_evalator", 3808, 0);
    coin_arc(3808, 144, 6, 40);

    // A walker group, the checkpoint, a brick row with the star inside.
    ground(3904, 4192, 208);
    flowers({3920}, 208);
    birds({4000}, 208);
    put("obj_trudlet", 4032, 192);
    put("obj_trudlet_shell", 4096, 192);
    put("obj_trudlet", 4144, 192);
    ground(4192, 4320, 176);
    pipe(4240, 144, 176);
    put("obj_gnashelplant", 4256, 160, 1, 1, "missions_01");
    ground(4320, 4720, 208);
    put("obj_checkpoint", 4368, 160, 1, 1, "missions_01");
    put("obj_bird", 4432, 192);
    put("obj_solid", 4512, 176, 2, 2);  // a step up to the bricks
    put("obj_brickblock", 4544, 112);
    put("obj_platform_solidtop_fall", 4512, 80, 1, 1, "missions_0");
    coin_line(4512, 48, 3);
    for (int x = 4560; x <= 4640; x += 16) {
        if (x == 4592)
            put("obj_qblock_item", x, 144, 1, 1, "level1_brick_fervik");
        else if (x == 4608)
            put("obj_qblock", x, 144, 1, 1, "brick_look");
        else
            put("obj_brickblock", x, 144);
    }

    // Rolling hills over a pit; the plant in every mission; walkers on the flat.
    ground(4720, 4800, 208);
    rise(4800, 208);
    rise(4864, 192);
    ground(4928, 5024, 176);
    put("obj_trudlet", 4976, 160);
    coin_arc(5008, 144, 7, 40);
    ground(5120, 5184, 176);
    fall(5184, 176);
    fall(5248, 192);
    ground(5312, 5760, 208);
    pipe(5344, 176, 208);
    put("obj_gnashelplant", 5360, 192);
    flowers({5408, 5696}, 208);
    birds({5456}, 208);
    put("obj_qblock", 5440, 144);
    put("obj_qblock_item", 5456, 144);
    put("obj_qblock", 5472, 144);
    // Bricks round the blocks and a second row above them, coins on top.
    for (int x : {5408, 5424, 5488, 5504}) put("obj_brickblock", x, 144);
    for (int x = 5408; x <= 5504; x += 16) put("obj_brickblock", x, 80);
    coin_line(5408, 64, 7);
    put("obj_trudlet", 5616, 192);
    put("obj_trudlet_shell", 5680, 192);

    // Hills up to the plateau, over one more pit.
    rise(5760, 208);
    rise(5824, 192);
    ground(5888, 5952, 176);
    coin_line(5888, 144, 4);
    rise(5952, 176);
    rise(6016, 160);
    ground(6080, 6144, 144);
    coin_arc(6144, 112, 5, 32);
    ground(6224, 6288, 128);
    rise(6288, 128);
    ground(6352, 6544, 112);
    put("obj_bird", 6400, 96);
    // A well before the plateau: jumped across, or ridden up on the lift (out of the well, up
    // to the item block over it).
    ground(6544, 6608, 208);
    put("obj_platform_solidtop", 6560, 176);
    put("obj_up", 6560, 184);
    put("obj_down", 6560, 96);
    ground(6608, 6688, 96);
    put("obj_qblock_item", 6576, 32, 1, 1, "sprout_flower");
    put("obj_talksign", 6640, 64, 1, 1, "level1_sign_stars");

    // Where the missions part: a static platform and a high falling one over a small well in
    // the first; walls and a shaft of one-way ledges to climb in the race.
    for (int x = 6672; x <= 6704; x += 16) put("obj_wallkeshl1", x, 16);
    for (int y = 16; y <= 144; y += 16) put("obj_wallkeshl1", 6720, y);
    for (int y = 48; y <= 224; y += 16) put("obj_wallkeshl1", 6784, y);
    for (int y = 112; y <= 144; y += 16) put("obj_wallkeshl1", 6864, y);
    ground(6688, 6736, 208);
    put("obj_platform_solidtop", 6704, 96, 1, 1, "missions_0");
    put.fixed(100252, "obj_greenstar", 6704, 112, 1, 1);
    for (int y : {160, 112, 64}) put("obj_solidtop", 6736, y, 3, 1);
    put("obj_platform_solidtop_fall", 6736, 208, 1, 1, "missions_2");
    put("obj_platform_solidtop_fall", 6784, 48, 1, 1, "missions_0");
    coin_arc(6784, 16, 3, 8);
    put("obj_platform_solidtop_fall", 6816, 144, 1, 1, "missions_2");

    // The last pipes with their plants and walkers.
    ground(6784, 7600, 208);
    put("obj_trudlet_shell", 6984, 192, 1, 1, "missions_0");
    pipe(6992, 160, 208);
    put("obj_metal", 6992, 144, 2, 1, "missions_0");
    put("obj_gnashelplant", 7008, 176, 1, 1, "missions_0");
    put("obj_trudlet", 7016, 144, 1, 1, "missions_0");
    put("obj_qblock", 7136, 144);
    put("obj_qblock_item", 7152, 144);
    put("obj_qblock", 7168, 144);
    for (int x = 7120; x <= 7184; x += 16) put("obj_brickblock", x, 80);
    coin_line(7120, 64, 5);
    put("obj_trudlet", 7232, 192);
    pipe(7344, 176, 208);
    put("obj_gnashelplant", 7360, 192, 1, 1, "missions_0");
    // A breather before the goal.
    flowers({7424, 7520}, 208);
    birds({7472, 7568}, 208);
    coin_line(7440, 176, 8);
    for (int x = 7424; x <= 7552; x += 16) put("obj_brickblock", x, 112);
    put("obj_bird", 7504, 192);

    // Stairs to a lookout, the goal pole below it, the lumenite on its pedestal.
    ground(7600, 7648, 176);
    ground(7648, 7696, 144);
    ground(7696, 7744, 112);
    ground(7744, 7808, 80);
    put("obj_talksign", 7768, 48, 1, 1, "level1_sign_pole");
    ground(7808, 7984, 208);
    put("obj_poleflag", 7896, 64);
    put("obj_solid", 7920, 48);
    put("obj_climb2", 7920, 64, 1, 7);  // ends above the floor: walking past leaves it
    ground(7984, 8000, 176);
    ground(8000, 8016, 144);
    ground(8016, 8128, 128);
    put("obj_lumenite", 8024, 96, 1, 1, "missions_0");

    // More to collect on the way, placed last so that the ids before them stay: coins on the
    // flat before the rolling hills and at the walkers' feet before the checkpoint, a few in
    // the air over both, and a row on the breather's bricks.
    coin_line(4736, 176, 4);
    coin_line(3920, 176, 4);
    coin_line(5568, 176, 3);
    coin_line(3952, 128, 3);
    coin_line(4752, 128, 2);
    coin_line(7424, 96, 9);

    ground_tiles(r);
    for (std::size_t i = 0; i < pipes.size(); ++i)
        upright_pipe_tiles(r, pipes[i].first, pipes[i].second, pipe_rows[i]);
    const int tw = 8128 / 16;
    for (int row = 4; row < 13; ++row) r.tiles.emplace_back(row * tw + 7920 / 16, 10);  // pole
    return r;
}

// The cave: two screens split by a rock column at x 360, flooded below y 224, under a brick
// roof with gaps where the light falls in. The player drops in from a pipe in the roof into
// the west screen: coins, bricks, the pipe back up at the column's foot and a stair of ledges
// up to the roof. Over the column's top, above the room, runs a crawlway that a rock closes in
// the first and third missions; in the second it leads into the east screen: ledges down, a
// pool under a brick bridge (swum through or crossed on the bridge), a plant in a pipe and the
// lumenite on a mound.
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
    put("obj_solid", 0, 208, 28, 2);    // floor, west of the pool
    put("obj_solid", 704, 208, 10, 2);  // floor, east of the pool
    put("obj_solid", 448, 240, 16, 1);  // the pool's bottom, out of sight: a swimmer stands on it
    // The pipe the player drops out of, hanging from the roof.
    put("obj_solid", 144, -32, 2, 3);
    put("obj_player", 160, 16);
    put("obj_talksign", 78, 176, 1, 1, "level1c_sign");
    // West screen: a line of coins, a brick row with a coin block and coins on top of it.
    for (int x = 192; x <= 256; x += 16) put("obj_coin", x, 176);
    for (int x = 80; x <= 176; x += 16) put(x == 128 ? "obj_qblock" : "obj_brickblock", x, 128);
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
    // The pool: its water lies along the whole cave, the floor dips under it here.
    put("obj_waterticker", 0, 224);
    // A brick bridge over the pool, two rows deep, walkers on it and coins in an arc above.
    for (int x = 464; x <= 688; x += 16) put("obj_brickblock", x, 144);
    for (int x = 464; x <= 688; x += 16) put("obj_brickblock", x, 160);
    put("obj_trudlet", 560, 128);
    put("obj_trudlet", 640, 128);
    for (int i = 0; i < 6; ++i)
        put("obj_coin", 528 + 24 * i, 112 - (i == 0 || i == 5 ? 0 : i == 1 || i == 4 ? 16 : 24));
    // A plant in a short pipe between the pool and the mound.
    put("obj_solid", 720, 176, 2, 2);
    put("obj_gnashelplant", 736, 192);
    put("obj_solid", 752, 160, 4, 3);
    put("obj_lumenite", 776, 132);  // walled off by the rock but in the second mission
    // The brick roof, open under the light rays.
    for (auto [x0, x1] :
         {std::pair{16, 64}, {96, 128}, {208, 240}, {448, 512}, {544, 640}, {672, 720}, {752, 832}})
        for (int x = x0; x <= x1; x += 16) put("obj_brickblock", x, 0);
    for (int x : {80, 192, 256, 369, 528, 656, 736}) put("obj_godray", x, 0, 1, 1, "godray");
    ground_tiles(r);
    upright_pipe_tiles(r, 144, 0, 1);
    upright_pipe_tiles(r, 720, 176, 2);
    side_pipe_tiles(r, 336, 176, 2);
    return r;
}

}  // namespace art
