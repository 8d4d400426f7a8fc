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
};

}  // namespace

// The forest at dusk, left to right: a safe start with the carrying sign and a shelled
// trudlet to carry into two trudlets; a short pit; a low hill with pockrels; a flower
// block; a pit with a rock pillar; the flip-looking block over a shelf; pockrels on a long
// flat; a last pit, a breather with coins, and ledges up to the green star over the pipe.
RoomStart level2_room() {
    RoomStart r = level_room("rm_level2", 4000, 240, kSky);
    r.tileset = "bgr_tiles_dusk";
    LevelPlacer put{r, {{100800, 100949}, {102000, 102999}}, {100819, 100845}};
    put("obj_solid", 0, -64, 1, 19);  // west edge
    put("obj_portallight", 48, 192);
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
    put("obj_pockrel", 1040, 192);
    put("obj_pockrel", 1064, 192);
    put("obj_pockrel", 1088, 192);
    // pit 1184..1247
    put.coin_arc(1184, 160, 4);
    put("obj_solid", 1248, 208, 42, 2);  // 1248..1919
    put("obj_qblock", 1360, 144);
    put("obj_qblock_item", 1376, 144, 1, 1, "sprout_flower");
    put("obj_qblock", 1392, 144);
    put.coins(1360, 112, 3);
    put("obj_trudlet", 1600, 192);
    put("obj_trudlet_shell", 1680, 192);
    put("obj_flowerdecor", 1760, 192);
    put("obj_bird", 1792, 192);
    // pit 1920..1983
    put.coin_arc(1920, 160, 4);
    put("obj_solid", 1984, 208, 32, 2);    // 1984..2495
    put("obj_solidtop", 2256, 128, 6, 1);  // the shelf under the flip-looking block
    put("obj_qblock", 2304, 64, 1, 1, "flip_look");
    put.coins(2272, 96, 4);
    put("obj_trudlet_shell", 2432, 192);
    // pit 2496..2623 split by a pillar
    put("obj_solid", 2544, 176, 3, 4);  // wide enough to land on from a running jump
    put("obj_coin", 2560, 144);
    put("obj_solid", 2624, 208, 36, 2);  // 2624..3199
    put("obj_pockrel", 2800, 192);
    put("obj_pockrel", 2960, 192);
    put.coins(3040, 176, 6);
    put("obj_flowerdecor", 3120, 192);
    put("obj_bird", 3080, 192);
    // pit 3200..3263
    put.coin_arc(3200, 160, 4);
    put("obj_solid", 3264, 208, 46, 2);  // 3264..3999
    put.coin_arc(3360, 176, 7);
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

// The cave under the forest: the arrival under a roof pipe, trudlets and carapods in the dark,
// the lit hall with ledges up to the first green star, the flower block, the checkpoint, the
// lake (its green star at the bottom) and the pipe on to the end of the level.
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
    put("obj_trudlet", 320, 192);
    put("obj_trudlet", 400, 192);
    put("obj_carapod", 480, 192);
    // The lit hall: rays from the roof and ledges up to the green star.
    for (int x : {560, 656, 720, 832, 928, 992, 1104, 1200})
        put("obj_godray", x, 0, 1, 1, "godray");
    put.coin_arc(640, 176, 7);
    put("obj_pockrel", 880, 192);
    put("obj_pockrel", 904, 192);
    put("obj_solidtop", 1120, 160, 3, 1);
    put("obj_solidtop", 1168, 112, 3, 1);
    put("obj_solidtop", 1216, 64, 3, 1);
    put("obj_coin", 1136, 128);
    put("obj_coin", 1184, 80);
    put.fixed(100959, "obj_greenstar", 1248, 16);
    put("obj_trudlet_shell", 1440, 192);
    put("obj_carapod", 1560, 192);
    put("obj_brickblock", 1744, 112);
    put("obj_qblock_item", 1760, 112, 1, 1, "sprout_flower");
    put("obj_brickblock", 1776, 112);
    put("obj_trudlet", 1960, 192);
    put("obj_checkpoint", 2240, 160);
    put.coins(2320, 176, 6);
    put("obj_dravon", 2560, 192);
    put("obj_dravon", 2584, 192);
    put("obj_trudlet_shell", 2720, 192);
    // The lake 2912..3599 from y 240 down, walled under the floor on both sides.
    put("obj_waterticker", 0, 232);
    put("obj_solid", 2896, 240, 1, 5);
    put("obj_solid", 2912, 304, 43, 1);
    put.coin_arc(2960, 224, 6);
    put.fixed(101016, "obj_greenstar", 3344, 272);
    put.coins(3312, 272, 2);
    put.coins(3376, 272, 2);
    put("obj_solid", 3600, 240, 1, 5);
    put("obj_solidtop", 3568, 224, 2, 1);  // a step out of the water
    for (int x : {3360, 3504, 3760}) put("obj_godray", x, 0, 1, 1, "godray");
    put("obj_solid", 3600, 208, 25, 2);  // 3600..3999
    put.coins(3680, 176, 5);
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

// The end: a pool on the ground, a stair of wooden ledges up the tower's side, the goal pole
// on its top and the lumenite beyond it.
RoomStart level2_end_room() {
    RoomStart r = level_room("rm_level2_e", 1600, 480, kSky);
    r.tileset = "bgr_tiles_water";
    r.view_follow = "obj_player", r.view_hborder = r.view_w / 2 - 16,
    r.view_vborder = r.view_h / 2 - 16;
    int id = 107000;
    auto put = [&](const char* obj, double x, double y, double xs = 1, double ys = 1) {
        r.instances.push_back({obj, id++, x, y, xs, ys});
    };
    put("obj_solid", 0, 0, 1, 30);     // west wall
    put("obj_solid", 1584, 0, 1, 30);  // east wall
    put("obj_player", 48, 416);
    put("obj_solid", 0, 448, 30, 2);  // 0..479
    for (int x = 160; x <= 256; x += 16) put("obj_coin", x, 416);
    for (int x : {96, 304, 880}) put("obj_flowerdecor", x, 432);
    for (int x : {128, 336, 1120}) put("obj_bird", x, 432);
    put("obj_solid", 480, 464, 20, 1);    // the pool's floor
    put("obj_solidtop", 592, 400, 6, 1);  // a ledge over the pool: wading is slow
    put("obj_solid", 800, 448, 25, 2);    // 800..1199
    put("obj_pockrel", 900, 432);
    put("obj_pockrel", 940, 432);
    // The stair up the tower's side: steps rising to the right, each a short hop up.
    for (int i = 0; i < 4; ++i) {
        put("obj_solidtop", 1008 + 48 * i, 400 - 48 * i, i == 3 ? 3 : 4, 1);
        put("obj_coin", 1032 + 48 * i, 368 - 48 * i);
    }
    put("obj_solid", 1200, 208, 24, 15);  // the tower, 1200..1583 from y 208
    put("obj_coin", 1248, 176);
    put("obj_coin", 1280, 176);
    // The goal: the waving flag beside the pole, the lumenite beyond.
    put("obj_poleflag", 1368, 64);
    put("obj_solid", 1392, 48);
    put("obj_climb2", 1392, 64, 1, 9);
    put("obj_lumenite", 1500, 176);
    const int water = id;
    put("obj_swim", 480, 432, 20, 2);
    ground_tiles(r, water);
    for (int row = 4; row < 13; ++row) r.tiles.emplace_back(row * 100 + 1392 / 16, 10);  // pole
    return r;
}

}  // namespace art
