// The second level: rm_level2, its cave rm_level2_c and its end rm_level2_e.
#include <set>

#include "rooms.h"

namespace art {

namespace {
constexpr int kSky = 255 << 16 | 196 << 8 | 124, kCave = 0x1E1214;

// The shared placement with this level's coin shapes.
struct LevelPlacer : Placer {
    using Placer::Placer;

    void coins(double x, double y, int count, double dx = 16) {
        for (int i = 0; i < count; ++i) (*this)("obj_coin", x + dx * i, y);
    }
    // A coin arc over a jump: `count` coins, highest in the middle.
    void coin_arc(double x, double y, int count) {
        for (int i = 0; i < count; ++i) {
            const double t = (2.0 * i / (count - 1)) - 1;  // -1 .. 1
            (*this)("obj_coin", x + 16 * i, y - 32 * (1 - t * t));
        }
    }
    // A row of `count` flip blocks from x with a coin standing on each.
    void flip_row(double x, double y, int count) {
        for (int i = 0; i < count; ++i) (*this)("obj_flipblock", x + 16 * i, y);
        coins(x, y - 16, count);
    }
    // An upright pipe 32 wide with its rim at (x, top), `rows` tiles down, and a biting
    // plant hidden in its mouth.
    void plant_pipe(int x, int top, int rows) {
        (*this)("obj_solid", x, top, 2, rows);
        (*this)("obj_gnashelplant", x + 16, top + 16);
        upright_pipe_tiles(room(), x, top, rows);
    }
    // A pipe hanging from the roof with its rim at the bottom, `rows` tiles from y 0 down to
    // (x, bottom), and a plant that drops out of it.
    void hanging_plant_pipe(int x, int bottom, int rows) {
        (*this)("obj_solid", x, bottom - 16 * rows, 2, rows);
        (*this)("obj_gnashelplant_reversed", x + 16, bottom - 16);
        hanging_pipe_tiles(room(), x, bottom, rows);
    }
    // A pen on the floor at `floor` from x, between two blocks 48 high, with a one-way
    // bridge over it and coins along the bridge: one stall `tiles` wide for each column of
    // cactorns (its segments), kept apart by posts. The bridge lets a player who dropped in
    // jump back out.
    void cactorn_pen(int x, int floor, std::initializer_list<int> columns, int tiles = 12,
                     int wall = 48) {
        int right = x;
        for (int segments : columns) {
            if (right != x) {
                (*this)("obj_solid", right, floor - 48, 1, 3);  // the post between two stalls
                right += 16;
            }
            for (int i = 0; i < segments; ++i)
                (*this)("obj_cactorn", right + 8 * tiles, floor - 16 * (i + 1));
            right += 16 * tiles;
        }
        (*this)("obj_solid", x - 32, floor - wall, 2, wall / 16.0);
        (*this)("obj_solid", right, floor - wall, 2, wall / 16.0);
        (*this)("obj_solidtop", x, floor - wall - 48, (right - x) / 16.0, 1);
        coins(x + 16, floor - wall - 64, (right - x) / 16 - 2);
    }
};

}  // namespace

// The forest at dusk, left to right: a safe start with the carrying sign and a shelled
// trudlet to carry into two trudlets; a short pit; a low hill with a dravon and pockrels; a
// plant in a short pipe, the flower block and the first dravon alone on a flat, flip blocks
// with coins on them; dravons under a second flip row and the flip-looking block over its
// shelf; a pit with a rock pillar; a bridge over a pen of pockrels and dravons (drop in for
// the coins, jump out through the bridge); a last pit, the kravshot skimming the grass,
// a third flip row, and ledges up to the green star over the pipe.
RoomStart level2_room() {
    RoomStart r = level_room("rm_level2", 4000, 240, kSky);
    r.tileset = "bgr_tiles_dusk";
    LevelPlacer put{r, {{100800, 100949}, {102000, 102999}}, {100819, 100845}};
    put("obj_solid", 0, -64, 1, 19);  // west edge
    put("obj_portallight", 24, 192);
    put("obj_solid", 0, 208, 40, 2);  // 0..639
    put("obj_talksign", 336, 176, 1, 1, "level2_sign");
    put.coins(160, 176, 5);
    put("obj_bird", 240, 192);
    put("obj_shell", 440, 192);  // to carry (Ctrl) into the trudlets
    put("obj_trudlet", 560, 192);
    put("obj_trudlet", 600, 192);
    // pit 640..703
    put.coin_arc(640, 160, 4);
    put("obj_solid", 704, 208, 30, 2);  // 704..1183
    put("obj_slope_r", 800, 192);
    put("obj_solid", 832, 192, 6, 1);
    put("obj_slope_l", 928, 192);
    put.coins(848, 160, 5);
    put("obj_dravon", 880, 176);
    put("obj_pockrel", 1040, 192);
    put("obj_pockrel", 1064, 192);
    put("obj_pockrel", 1088, 192);
    // pit 1184..1247
    put.coin_arc(1184, 160, 4);
    put("obj_solid", 1248, 208, 42, 2);  // 1248..1919
    put.plant_pipe(1296, 176, 2);
    put("obj_qblock", 1360, 144);
    put("obj_qblock_item", 1376, 144);  // a mushroom
    put("obj_qblock", 1392, 144);
    put.coins(1360, 112, 3);
    put("obj_dravon", 1520, 192);
    put("obj_trudlet", 1600, 192);
    put("obj_trudlet_shell", 1680, 192);
    put.flip_row(1712, 144, 6);
    put("obj_flowerdecor", 1760, 192);
    put("obj_bird", 1792, 192);
    put("obj_dravon", 1856, 192);
    // pit 1920..1983
    put.coin_arc(1920, 160, 4);
    put("obj_solid", 1984, 208, 32, 2);  // 1984..2495
    put.flip_row(2048, 144, 6);
    put("obj_dravon", 2096, 192);
    put("obj_dravon", 2120, 192);
    put("obj_solidtop", 2256, 128, 6, 1);  // the shelf under the flip-looking block
    put("obj_qblock", 2304, 64, 1, 1, "flip_look");
    put.coins(2272, 96, 4);
    put("obj_dravon", 2400, 192);
    put("obj_trudlet_shell", 2432, 192);
    // pit 2496..2623 split by a pillar
    put("obj_solid", 2544, 176, 3, 4);  // wide enough to land on from a running jump
    put("obj_coin", 2560, 144);
    put("obj_solid", 2624, 208, 36, 2);  // 2624..3199
    // The pen: walls at both ends, a one-way bridge over it that lets the player jump out.
    put("obj_solid", 2672, 144, 1, 4);
    put("obj_solidtop", 2688, 144, 28, 1);
    put("obj_solid", 3136, 144, 1, 4);
    for (int k = 0; k < 6; ++k) put(k % 2 ? "obj_dravon" : "obj_pockrel", 2752 + 64 * k, 192);
    put.coins(2720, 176, 6);
    put.coins(2976, 176, 6);
    put.coins(2800, 112, 8, 32);
    put("obj_flowerdecor", 3168, 192);
    put("obj_bird", 3176, 192);
    // pit 3200..3263
    put.coin_arc(3200, 160, 4);
    put("obj_solid", 3264, 208, 46, 2);  // 3264..3999
    put("obj_kravshot", 3700, 184);
    put.flip_row(3312, 144, 6);
    put("obj_flowerdecor", 3520, 192);
    put("obj_flowerdecor", 3552, 192);
    put("obj_bird", 3600, 192);
    // Ledges up to the green star over the pipe; the rock on the pipe fills up to the edge.
    put("obj_solidtop", 3712, 160, 3, 1);
    put("obj_solidtop", 3776, 112, 3, 1);
    put("obj_solidtop", 3840, 64, 3, 1);
    put.fixed(100845, "obj_greenstar", 3888, 16);
    put.fixed(100819, "obj_solid", 3936, 32, 1, 9);
    put("obj_solid", 3952, 32, 3, 9);
    put("obj_solid", 4000, -64, 1, 6);  // east edge over the rock
    put("obj_solid", 3920, 176, 5, 2);  // the pipe's body, under its picture
    put("obj_pipe", 3920, 192, 1, 1, "level2_pipe");
    ground_tiles(r);
    side_pipe_tiles(r, 3920, 176, 5);
    return r;
}

// The cave under the forest: the arrival under a roof pipe, flip blocks over coins and trudlets
// and carapods in the dark, the lit hall with a plant hanging over its coin arc and ledges up
// to the first green star, a pen of four cactorns under a bridge, dravons, the flower block
// between flip blocks, a flip row, a plant in a pipe, the checkpoint, a pen of five cactorns,
// the lake (its green star at the bottom) and the pipe on to the end of the level.
RoomStart level2_cave_room() {
    RoomStart r = level_room("rm_level2_c", 4000, 320, kCave);
    r.tileset = "bgr_tiles_cave";
    LevelPlacer put{r, {{100950, 101099}, {103000, 103999}}, {100959, 101016, 101038}};
    put("obj_stone", 0, 0, 1, 1, "stone_cover");
    put("obj_solid", 0, -32, 1, 17);  // west wall
    put("obj_solid", 32, -32, 2, 3);  // the pipe the player drops out of
    put("obj_player", 48, 48);
    put("obj_solid", 0, 208, 182, 2);  // 0..2911
    put.coins(128, 176, 5);
    put.flip_row(208, 144, 6);
    put("obj_trudlet", 320, 192);
    put("obj_trudlet", 400, 192);
    put("obj_carapod", 480, 192);
    // The lit hall: rays from the roof and ledges up to the green star.
    for (int x : {560, 656, 720, 832, 928, 992, 1104, 1200})
        put("obj_godray", x, 0, 1, 1, "godray");
    put.coin_arc(640, 176, 7);
    put.hanging_plant_pipe(672, 96, 6);
    put("obj_pockrel", 880, 192);
    put("obj_pockrel", 904, 192);
    put("obj_solidtop", 1120, 160, 3, 1);
    put("obj_solidtop", 1168, 112, 3, 1);
    put("obj_solidtop", 1216, 64, 3, 1);
    put("obj_coin", 1136, 128);
    put("obj_coin", 1184, 80);
    put.fixed(100959, "obj_greenstar", 1248, 16);
    put.cactorn_pen(1296, 208, {4});
    put("obj_dravon", 1600, 192);
    put("obj_dravon", 1640, 192);
    put("obj_carapod", 1700, 192);
    put("obj_flipblock", 1744, 112);
    put("obj_qblock_item", 1760, 112, 1, 1, "sprout_flower");
    put("obj_flipblock", 1776, 112);
    put.flip_row(1872, 144, 6);
    put("obj_trudlet", 1960, 192);
    put("obj_dravon", 2040, 192);
    put("obj_dravon", 2080, 192);
    put.plant_pipe(2144, 176, 2);
    put("obj_checkpoint", 2240, 160);
    put.coins(2320, 176, 6);
    put.cactorn_pen(2496, 208, {5});
    put("obj_dravon", 2768, 192);
    put("obj_dravon", 2800, 192);
    put("obj_trudlet_shell", 2864, 192);
    // The lake 2912..3599 from y 240 down, walled under the floor on both sides.
    put("obj_waterticker", 0, 252);
    put("obj_solid", 2896, 240, 1, 5);
    put("obj_solid", 2912, 304, 43, 1);
    put.coin_arc(2960, 224, 6);
    put.fixed(101016, "obj_greenstar", 3344, 272);
    put.coins(3312, 272, 2);
    put.coins(3376, 272, 2);
    put("obj_solid", 3600, 240, 1, 5);
    put("obj_solidtop", 3568, 240, 2, 1);  // a step out of the water
    for (int x : {3360, 3504, 3760}) put("obj_godray", x, 0, 1, 1, "godray");
    put("obj_solid", 3600, 208, 25, 2);  // 3600..3999
    put.coins(3680, 176, 5);
    put.flip_row(3664, 128, 8);
    // The pipe on, the rock on it filling up to the edge.
    put.fixed(101038, "obj_solid", 3968, 64, 1, 7);
    put("obj_solid", 3984, 64, 1, 7);
    put("obj_solid", 4000, -32, 1, 8);  // east edge over the rock
    put("obj_solid", 3936, 176, 4, 2);  // the pipe's body, under its picture
    put("obj_pipe", 3936, 192, 1, 1, "level2c_pipe");
    ground_tiles(r);
    upright_pipe_tiles(r, 32, 0, 1);
    side_pipe_tiles(r, 3936, 176, 4);
    return r;
}

// The end, left to right along the ground: two dravons and a pipe plant to hop; a shallow
// pool (wade it, or ride the platform that swings over it and hop onto the falling one at its
// far side); pockrels and a dravon; a pen of three cactorn columns under a bridge with mines
// hanging over it (walk across, do not jump); a lift beside the tower, and on the tower's top
// two chains of mines to walk under and the lumenite at the far end.
RoomStart level2_end_room() {
    RoomStart r = level_room("rm_level2_e", 1600, 480, kSky);
    r.tileset = "bgr_tiles_water";
    r.view_follow = "obj_player", r.view_hborder = r.view_w / 2 - 16,
    r.view_vborder = r.view_h / 2 - 16;
    LevelPlacer put{r, {{107000, 107999}}, {}};
    put("obj_solid", 0, 0, 1, 30);     // west wall
    put("obj_solid", 1584, 0, 1, 30);  // east wall
    put("obj_player", 48, 416);
    put("obj_solid", 0, 448, 78, 2);  // 0..1247
    put("obj_flowerdecor", 80, 432);
    put("obj_bird", 144, 432);
    put.coins(112, 416, 5);
    put.plant_pipe(256, 416, 2);
    put.coin_arc(232, 384, 5);
    put("obj_dravon", 200, 432);  // two to stomp twice, or once with a spin jump
    put("obj_dravon", 368, 432);
    // The pool 432..687, one tile deep on the level ground: wading out needs no jump.
    put("obj_platform_solidtop", 448, 384);  // starts on its marker, swings to the far one
    put("obj_right", 448, 384);
    put("obj_left", 608, 384);
    put.coins(472, 336, 6, 24);
    put("obj_platform_solidtop_fall", 640, 352);
    put.coins(648, 320, 2);
    // Pockrels and a dravon before the pen.
    put("obj_bird", 712, 432);
    put("obj_pockrel", 744, 432);
    put("obj_pockrel", 776, 432);
    put("obj_flowerdecor", 800, 432);
    put("obj_dravon", 824, 432);
    // The pen: walls 48 high, stalls of 80 for columns of 4, 5 and 4, the bridge 48 above the
    // walls; the mines hang over the bridge, above a jump from the wall but in reach of one
    // from the bridge.
    put.cactorn_pen(896, 448, {4, 5, 4}, 5);
    for (int x : {976, 1024, 1072, 1120}) put("obj_mine", x, 272);
    // The lift in the shaft between the pen and the tower: from the floor up past the tower's
    // top and back, for ever; coins up the shaft.
    put("obj_platform_solidtop", 1200, 440);
    put("obj_up", 1200, 440);
    put("obj_down", 1200, 184);
    for (int y : {352, 288, 224}) put("obj_coin", 1216, y);
    // The tower and its top.
    put("obj_solid", 1248, 208, 21, 17);  // 1248..1583
    put("obj_flowerdecor", 1296, 192);
    put("obj_bird", 1376, 192);
    for (int x : {1408, 1456})
        for (int y : {128, 144}) put("obj_mine", x, y);
    put.coins(1408, 176, 4);
    put("obj_lumenite", 1500, 176);
    const int water = r.instances.back().id + 1;
    put("obj_swim", 432, 432, 16, 1);
    ground_tiles(r, water);
    return r;
}

}  // namespace art
