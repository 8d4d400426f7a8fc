// The level rooms that no room change reaches: small playable layouts around their fixed
// instances.
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include "rooms.h"

namespace art {

namespace {

constexpr int kSky = 255 << 16 | 196 << 8 | 124, kCave = 0x1E1214;
constexpr int kDusk = 96 << 16 | 104 << 8 | 176;  // blue-green-red order

// The shared placement with this file's ground and coin shapes.
class LevelPlacer : public Placer {
public:
    using Placer::Placer;

    // Ground from x0 to x1 (exclusive) with its top at `top`, down to the room's bottom.
    void ground(int x0, int x1, int top, int bottom = -1) {
        if (bottom < 0) bottom = room().height;
        (*this)("obj_solid", x0, top, (x1 - x0) / 16.0, (bottom - top) / 16.0);
    }
    // A line of `n` coins from (x, y), `dx` apart and rising by `dy` each.
    void coins(double x, double y, int n, double dx = 16, double dy = 0) {
        for (int i = 0; i < n; ++i) (*this)("obj_coin", x + i * dx, y - i * dy);
    }
    // An arc of coins over a jump from x0 to x1, `h` above `y` at its middle.
    void coin_arc(double x0, double x1, double y, double h, int n = 5) {
        for (int i = 0; i < n; ++i) {
            const double t = double(i) / (n - 1), lift = 4 * t * (1 - t) * h;
            (*this)("obj_coin", int((x0 + (x1 - x0) * t) / 8) * 8, int((y - lift) / 8) * 8);
        }
    }
};

// A one-way platform riding between two markers: right then left, or up then down.
void moving_platform(LevelPlacer& put, int x, int y, int x_to, int y_to) {
    put("obj_platform_solidtop", x, y);
    if (y_to == y) {
        put("obj_right", x, y + 8);
        put("obj_left", x_to, y + 8);
    } else {
        put("obj_up", x, y + 8);
        put("obj_down", x_to, y_to + 8);
    }
}

// A voltrin swinging between two opposite markers, across or up and down. It rests until a
// marker steers it, so it starts on the one that sends it towards the other: on an obj_right
// with an obj_left 112 to the right, or on an obj_up with an obj_down 112 above.
void voltrin(LevelPlacer& put, int x, int y, bool across) {
    put("obj_voltrin", x, y);
    if (across) {
        put("obj_right", x - 8, y);
        put("obj_left", x - 8 + 112, y);
    } else {
        put("obj_up", x - 8, y);
        put("obj_down", x - 8, y - 112);
    }
}

// An upright pipe of `rows` tiles with its rim at (x, top), its mouth (where a pipe or a plant
// sits) in the middle.
void pipe(RoomStart& r, LevelPlacer& put, int x, int top, int rows) {
    put("obj_solid", x, top, 2, rows);
    upright_pipe_tiles(r, x, top, rows);
}

// A steep slide down from (x, top) by `n` 16-pixel steps, filled below to `bottom`; every
// piece slides without a key.
void slide_down(LevelPlacer& put, int x, int top, int n, int bottom) {
    for (int k = 0; k < n; ++k) {
        const int px = x + 16 * k, py = top + 16 * k;
        put("obj_slope_sl", px, py);
        put("obj_slider", px, py);
        put("obj_solid", px, py + 16, 1, (bottom - py - 16) / 16.0);
    }
}

// A hill of gentle slopes: up from `x` on ground at `top`, a plateau of `flat` tiles, down.
void hill(LevelPlacer& put, int x, int top, int flat) {
    put("obj_slope_lr", x, top - 16);
    put("obj_solid", x + 64, top - 16, flat, 1);
    put("obj_slope_ll", x + 64 + 16 * flat, top - 16);
}

}  // namespace

// A dark cave of soft pudding blocks and spike mines: stepping stones to stomp over pits, a
// low passage whose mines punish a jump, a mine field crossed by bouncing.
RoomStart level_pudding_room() {
    RoomStart r = level_room("rm_level_pudding", 4000, 240, kCave);
    r.tileset = "bgr_tiles_cave";
    LevelPlacer put(r, {{108000, 108999}}, {});
    put("obj_solid", 0, 0, 250, 2);  // the cave's ceiling
    put.ground(0, 688, 208);
    put("obj_player", 48, 176);
    put.coins(128, 176, 6);
    for (int x : {288, 304, 336, 352}) put("obj_brickblock", x, 144);
    put("obj_qblock_multicoin", 320, 144);
    put("obj_mine", 464, 192);  // the first mine, on open ground: jump it
    put.coin_arc(432, 512, 176, 64);
    put("obj_pudding", 600, 160);  // the first one over safe ground
    // Pit 688..911: three puddings to stomp across, coins showing the bounces.
    put("obj_pudding", 720, 160);
    put("obj_pudding", 784, 144);
    put("obj_pudding", 848, 160);
    put.coins(720, 112, 3, 64);
    put.ground(912, 1600, 208);
    for (int y = 128; y <= 192; y += 16) put("obj_pudding", 1024, y);  // a column to bounce up
    put.coins(1008, 64, 3);
    // A low passage: mines under its ceiling hurt a jumping player only.
    put("obj_solid", 1136, 32, 16, 5);
    for (int x = 1152; x < 1392; x += 32) put("obj_mine", x, 112);
    put.coins(1160, 176, 7, 32);
    for (int y = 128; y <= 192; y += 16) put("obj_pudding", 1456, y);
    put.coin_arc(1584, 1744, 176, 80);  // pit 1600..1727
    put.ground(1728, 2432, 208);
    // Bricks over a row of floor mines: the way is on top.
    put("obj_brickblock", 1808, 176);
    put("obj_brickblock", 1824, 160);
    for (int x = 1840; x < 2000; x += 16) put("obj_brickblock", x, 144);
    for (int x = 1856; x < 2000; x += 32) put("obj_mine", x, 192);
    put.coins(1856, 128, 5, 32);
    put("obj_qblock_item", 1920, 80);  // a mushroom: this cave carries no instance code
    // A mine field crossed on puddings (a fall costs a hit, not a life).
    for (int x = 2112; x < 2432; x += 32) put("obj_mine", x, 192);
    for (int x = 2128; x < 2400; x += 48) put("obj_pudding", x, 128);
    put.ground(2432, 2592, 208);
    put.coin_arc(2576, 2736, 176, 80);  // pit 2592..2719
    put.ground(2720, 4000, 208);
    // A breather with a brick stair and coins, then mines in the ceiling to the end.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j <= i; ++j) put("obj_brickblock", 2880 + 16 * i, 192 - 16 * j);
    put("obj_qblock", 3040, 144);
    put("obj_qblock", 3072, 144);
    put.coins(3200, 176, 8);
    for (int x = 3200; x <= 3456; x += 16) put("obj_brickblock", x, 144);  // a roof to break
    for (int x = 3392; x < 3840; x += 64) put("obj_mine", x, 32);
    put.coins(3400, 128, 6, 64);
    ground_tiles(r);
    return r;
}

// A sunny speed course: a safe start, a dip hiding a green star, platforms up to a star in the
// sky, speed pads under a ceiling of mines, swinging and sweeping hazards at the end.
RoomStart tblevel1_room() {
    RoomStart r = level_room("rm_tblevel1", 3792, 240, kSky);
    r.tileset = "bgr_tiles";
    LevelPlacer put(r, {{101300, 101399}, {104000, 104999}}, {101347, 101367, 101368});
    put("obj_stone", 0, 0, 1, 1, "stone_cover");
    put("obj_checkpoint", 1424, 160);
    put("obj_portallight", 24, 192);
    put.ground(0, 704, 208);
    put.coins(96, 176, 5);
    put("obj_flowerdecor", 64, 192);
    put("obj_bird", 200, 192);
    for (int x : {288, 304, 336}) put("obj_brickblock", x, 144);
    put("obj_qblock", 320, 144);
    put("obj_mine", 432, 192);  // the first mine, alone on the ground
    put.coin_arc(400, 480, 176, 64);
    hill(put, 544, 208, 1);
    // A dip whose floor lies under the room's bottom edge: the star waits at the bottom.
    put.coin_arc(688, 736, 176, 32, 3);
    put.fixed(101368, "obj_greenstar", 736, 224);
    put.ground(784, 2672, 208);
    // Up to the star in the sky on one-way platforms, 64 pixels a step.
    put("obj_solidtop", 1056, 144, 4, 1);
    put("obj_solidtop", 1136, 80, 4, 1);
    put("obj_solidtop", 1216, 48, 2, 1);
    put.coins(1072, 112, 3);
    put.coins(1152, 48, 3);
    put.fixed(101367, "obj_greenstar", 1216, 32);
    // From the star a high road of falling platforms: run, or drop to the safe ground.
    for (int k = 0; k < 24; ++k) put("obj_platform_solidtop_fall", 1264 + 48 * k, 64);
    put.coins(1288, 32, 12, 96);
    put("obj_flowerdecor", 1360, 192);
    // Speed pads under a ceiling of mines: stay low and let them carry you.
    put("obj_speedpad", 880, 192);
    put("obj_speedpad", 1552, 192);
    put("obj_speedpad", 1664, 192);
    for (int x = 1760; x < 2336; x += 32) put("obj_mine", x, 128);
    for (int x = 1776; x < 2304; x += 32) put("obj_mine", x, 96);
    put.coins(1776, 176, 9, 64);
    put("obj_speedpad", 1952, 192);
    put("obj_speedpad", 2240, 192);
    put("obj_qblock_item", 2432, 144);
    for (int x : {2368, 2384, 2400, 2416, 2448, 2464, 2480}) put("obj_brickblock", x, 144);
    put("obj_speedpad", 2528, 192);  // a last push before the second dip
    put.fixed(101347, "obj_greenstar", 2688, 224);
    put.ground(2736, 3792, 208);
    // Voltrins swinging between markers: wait for the gap.
    voltrin(put, 2808, 160, true);
    voltrin(put, 3008, 176, false);
    put.coins(2944, 176, 4);
    voltrin(put, 2576, 176, false);
    voltrin(put, 2760, 64, true);
    // Sweeping hazards that cross the player's plane all at once: pass between crossings.
    for (int x = 3104; x < 3488; x += 64)
        for (int y : {144, 176}) put("obj_voltrinpliv", x, y);
    for (int x : {3136, 3200, 3264, 3328, 3392, 3456}) put("obj_voltrinpliv", x, 96);
    put.coins(3136, 176, 6, 64);
    for (int x : {3560, 3576, 3592, 3608}) {
        put("obj_voltrinpliv", x, 128, 1, 1, "tblevel1_pliv_near");
        put("obj_voltrinpliv", x, 96, 1, 1, "tblevel1_pliv_far");
    }
    for (int x : {3560, 3576, 3592, 3608}) put("obj_voltrinpliv", x, 176);
    for (int x = 3648; x < 3744; x += 16) put("obj_brickblock", x, 144);
    put("obj_speedpad", 3696, 192);
    put.coins(3648, 112, 6);
    ground_tiles(r);
    // The two dips' floors, under the bottom edge (no tiles there).
    put.ground(704, 784, 240, 272);
    put.ground(2672, 2736, 240, 272);
    return r;
}

// The first level's second version, 240 pixels lower under a taller sky and ending before
// the first level's last stretch: the bridge with a star under it, walls of the third
// mission before the stairs, the checkpoint, the goal pole and the lumenite behind it.
RoomStart level3_room() {
    RoomStart r = level_room("rm_level3", 7680, 480, kSky);
    r.tileset = "bgr_tiles";
    LevelPlacer put(r, {{101400, 101599}, {105000, 105999}}, {101400, 101495, 101538});
    put("obj_checkpoint", 4368, 400, 1, 1, "missions_01");
    put("obj_portallight", 24, 432);
    put.fixed(101400, "obj_solid", 0, 448, 64, 2);  // the first floor piece, 0..1023
    put.coins(96, 416, 5);
    put("obj_flowerdecor", 48, 432);
    put("obj_bird", 240, 432);
    put("obj_qblock", 384, 384);
    put("obj_brickblock", 368, 384);
    put("obj_brickblock", 400, 384);
    put("obj_trudlet", 640, 432);  // the first enemy, on flat ground
    hill(put, 768, 448, 3);
    put.coins(848, 400, 3);
    put.ground(1024, 1472, 448);
    put("obj_trudlet", 1280, 432);
    put("obj_trudlet", 1312, 432);
    put("obj_bird", 1400, 432);
    put.coin_arc(1456, 1616, 416, 80);             // pit 1472..1599
    put("obj_platform_solidtop_fall", 1512, 400);  // a rest that gives way
    put.ground(1600, 2432, 448);
    for (int x = 1760; x < 1840; x += 16) put("obj_brickblock", x, 384);
    put("obj_qblock_multicoin", 1792, 384);
    put("obj_trudlet", 1920, 432);
    put("obj_trudlet", 1952, 432);
    put("obj_bird", 1640, 432);
    put("obj_flowerdecor", 1700, 432);
    // The pipe down into the cave (not in the third mission).
    pipe(r, put, 2144, 368, 5);
    put("obj_pipe", 2160, 368, 1, 1, "level3_pipe");
    put("obj_flowerdecor", 2240, 432);
    put.coin_arc(2416, 2576, 416, 80);  // pit 2432..2559
    moving_platform(put, 2448, 416, 2528, 416);
    put.ground(2560, 3200, 448);
    put("obj_qblock", 2608, 384, 1, 1, "brick_look");
    put("obj_signkeshl1", 2672, 400);
    pipe(r, put, 2928, 384, 4);
    put("obj_gnashelplant", 2944, 400, 1, 1, "missions_12");
    put("obj_bird", 3056, 432);
    put("obj_bird", 2720, 432);
    // The bridge over a dip: duck and jump to fall through to the star underneath.
    put("obj_talksign", 3216, 368, 1, 1, "level3_sign_bridge");
    put("obj_solidtop", 3200, 400, 10, 1);
    put("obj_bridge", 3200, 400, 10, 1);
    put("obj_trudlet_shell", 3272, 384, 1, 1, "level3_shell");
    put.ground(3200, 3360, 464);
    put.fixed(101538, "obj_greenstar", 3288, 448);
    put.coins(3232, 448, 2);
    put.coins(3312, 448, 2);
    put.ground(3360, 4800, 448);
    put("obj_qblock_item", 3392, 336, 1, 1, "level3_bridge_item");
    // Stairs over the wall of the third mission; a detour in the other two.
    put("obj_solid", 3552, 384, 3, 1);
    put("obj_solid", 3600, 320, 3, 1);
    put("obj_solid", 3648, 256, 2, 1);
    put("obj_solid", 3680, 224, 2, 1);
    put("obj_signkeshl1", 3664, 400);
    for (int y = 240; y <= 432; y += 16) put("obj_wallkeshl1", 3712, y);
    put.coins(3696, 192, 3, 16);
    pipe(r, put, 3744, 416, 2);
    put("obj_gnashelplant", 3760, 432, 1, 1, "missions_12");
    // The elevator shaft: platforms sink from the sky through the floor.
    put("obj_evalator", 3808, 240);
    put("obj_trudlet", 3968, 432);
    put("obj_bird", 4040, 432);
    put("obj_trudlet_shell", 4160, 432);
    put.coins(4240, 416, 5);
    for (int x = 4240; x <= 4320; x += 16) put("obj_brickblock", x, 352);
    put("obj_bird", 4440, 432);
    put("obj_qblock", 4592, 384, 1, 1, "brick_look");
    put("obj_qblock_item", 4608, 384, 1, 1, "level3_fervik_brick");
    put("obj_brickblock", 4576, 384);
    put("obj_brickblock", 4624, 384);
    // Past the checkpoint: a moving platform over a wide pit.
    moving_platform(put, 4816, 416, 4944, 416);
    put.coins(4848, 352, 4, 32);
    put.ground(5056, 5440, 448);
    hill(put, 5120, 448, 3);
    put("obj_trudlet", 5264, 432);
    put("obj_carapod", 5344, 432);
    put("obj_flowerdecor", 5408, 432);
    moving_platform(put, 5456, 352, 5456, 240);
    put.coin_arc(5440, 5600, 416, 64);  // pit 5440..5567
    put.ground(5568, 6464, 448);
    put("obj_trudlet_tower", 5760, 416);  // on its base, placed next
    put("obj_trudlet", 5760, 432);
    put("obj_bird", 5900, 432);
    put("obj_bird", 5700, 432);
    put("obj_flowerdecor", 5650, 432);
    // A ledge with the item block above it and the star just beyond its end.
    put("obj_solid", 6080, 384, 4, 4);
    put("obj_solid", 6144, 336, 8, 7);
    put("obj_qblock_item", 6160, 272, 1, 1, "sprout_flower");
    put("obj_talksign", 6224, 304, 1, 1, "level3_sign_stars");
    put.fixed(101495, "obj_greenstar", 6288, 352);
    put.coins(6160, 304, 3);
    put("obj_carapod", 6400, 432);
    put.coin_arc(6448, 6608, 416, 80);  // pit 6464..6591
    put.ground(6592, 7680, 448);
    put("obj_trudlet", 6800, 432);
    put("obj_trudlet", 6840, 432);
    put("obj_flowerdecor", 6960, 432);
    put("obj_bird", 7040, 432);
    put("obj_bird", 6700, 432);
    // Up to the goal platform, then the jump to the pole.
    put("obj_solid", 7168, 384, 4, 4);
    put("obj_solid", 7232, 320, 6, 8);
    put("obj_talksign", 7304, 288, 1, 1, "level3_sign_pole");
    put("obj_poleflag", 7432, 304);
    put("obj_solid", 7456, 288);
    put("obj_climb2", 7456, 304, 1, 7);
    put("obj_bird", 7500, 432);
    put("obj_solid", 7536, 384, 4, 4);
    put("obj_lumenite", 7560, 336, 1, 1, "missions_0");
    ground_tiles(r);
    const int tw = 7680 / 16;
    for (int row = 19; row < 26; ++row) r.tiles.emplace_back(row * tw + 7456 / 16, 10);  // pole
    return r;
}

// Under water skies: two long slides (they start by themselves), a pool to swim out of,
// platforms back up, and a trudlet to slide into.
RoomStart slider_room() {
    RoomStart r = level_room("rm_slider", 2560, 480, kSky);
    r.tileset = "bgr_tiles_water";
    r.view_follow = "obj_camera", r.view_hborder = 213, r.view_vborder = 120;
    LevelPlacer put(r, {{109000, 109499}}, {});
    put("obj_stone", 0, 0, 1, 1, "stone_cover");
    put.ground(0, 256, 144);
    put("obj_player", 48, 112);
    put.coins(96, 112, 6, 16);
    slide_down(put, 256, 144, 12, 480);  // 144 down to 336
    put.ground(448, 640, 336);
    put.coins(480, 304, 8, 16);
    // The pool: fall in, swim to the far bank.
    put.ground(640, 960, 448);
    const int water = 109500;  // ids of water zones start here
    Placer pool(r, {{water, water + 99}}, {});
    pool("obj_swim", 640, 352, 20, 6);
    put.coins(720, 400, 5, 32);
    put.ground(960, 1216, 336);
    put("obj_solidtop", 1232, 288, 3, 1);
    put("obj_solidtop", 1312, 240, 3, 1);
    put("obj_solidtop", 1392, 192, 3, 1);
    put.coins(1248, 256, 3);
    put.coins(1328, 208, 3);
    put.ground(1472, 1600, 144);
    slide_down(put, 1600, 144, 16, 480);  // 144 down to 400
    put.ground(1856, 2560, 400);
    put("obj_trudlet", 2016, 384);
    put("obj_trudlet", 2080, 384);
    put.coins(1888, 368, 8, 24);
    put("obj_qblock_item", 2304, 336);
    put.coin_arc(2368, 2496, 368, 48);
    ground_tiles(r, water);
    return r;
}

// An old forest at dusk, seen through a small view: spikes that drop from the ceiling, a lid
// of red switch blocks over a shaft that their switch further on opens, a net up from the
// cellar with its purple coins, hidden spikes announced by a sound, and platforms over the
// last pit.
RoomStart level2old_room() {
    RoomStart r = level_room("rm_level2old", 2400, 672, kDusk);
    r.tileset = "bgr_tiles_dusk";
    r.view_w = 256, r.view_h = 224;
    r.view_follow = "obj_camera", r.view_hborder = 112, r.view_vborder = 128;
    LevelPlacer put(r, {{140000, 140999}}, {});
    put.ground(0, 320, 96);
    put("obj_player", 32, 64);
    put("obj_talksign", 80, 64, 1, 1, "level2old_sign_spikes");
    put("obj_solid", 144, 0, 9, 1);  // a low ceiling with spikes hanging from it
    for (int x : {176, 224, 272}) put("obj_spike", x, 16);
    put.coins(160, 64, 6, 24);
    put.ground(320, 656, 160, 256);
    put.coins(400, 128, 4, 32);
    put("obj_solid", 352, 64, 18, 1);  // a second spiked ceiling over the ledge
    for (int x = 368; x <= 608; x += 48) put("obj_spike", x, 80);
    // The net shaft down to the cellar (and back up).
    put("obj_climb", 672, 160, 2, 26);
    put.ground(704, 912, 224, 320);
    for (int x : {912, 928, 944}) put("obj_switchblock", x, 224, 1, 1, "level2old_red_block");
    put.ground(960, 1056, 224, 320);
    put.ground(1056, 1088, 272, 416);  // a step: the way back to the lid once it opens
    put.ground(1088, 1504, 320, 416);
    put("obj_switch", 1152, 256, 1, 1, "level2old_red_switch");
    put("obj_trudlet", 1280, 304);
    put.ground(1504, 1600, 272, 416);
    // Hidden spikes: listen before you step.
    put.ground(1600, 1920, 224);
    put("obj_talksign", 1632, 192, 1, 1, "level2old_sign_hidden_spike");
    for (int x = 1712; x <= 1904; x += 32) put("obj_spike_hidden", x, 224);
    put.coins(1696, 144, 4, 48);
    // The last pit: two platforms ride across it one after the other.
    moving_platform(put, 1936, 208, 2032, 208);
    moving_platform(put, 2064, 176, 2160, 176);
    put.ground(2176, 2400, 224);
    put("obj_brickblock", 2272, 160);
    put.coins(2224, 192, 8);
    // The cellar under the middle: purple coins, mines floating over them.
    put("obj_solid", 320, 256, 20, 20);  // the wall left of the cellar, under the ledges
    put.ground(640, 1504, 576);
    put.ground(1504, 1600, 416);
    put("obj_talksign", 640, 544, 1, 1, "level2old_sign_climb");
    for (int x = 768; x < 1440; x += 48) put("obj_diamond", x, 544);
    for (int x : {848, 992, 1136, 1280, 1424}) put("obj_mine", x, 480);
    moving_platform(put, 720, 496, 816, 496);
    moving_platform(put, 1448, 544, 1448, 416);  // the lift up to the step
    ground_tiles(r);
    return r;
}

// A long snowy walk under the mountains: hills, pits with coin arcs and groups of walkers,
// repeating with growing company, and the twin plum on a ledge.
RoomStart tblevel2_room() {
    RoomStart r = level_room("rm_tblevel2", 10000, 240, kSky);
    r.tileset = "bgr_tiles";
    LevelPlacer put(r, {{141000, 141999}}, {});
    put("obj_stone", 0, 0, 1, 1, "stone_cover");
    put("obj_portallight", 24, 192);
    put.ground(0, 640, 208);
    put.coins(96, 176, 5);
    for (int x : {288, 320}) put("obj_brickblock", x, 144);
    put("obj_qblock", 304, 144);
    put("obj_solid", 448, 144, 4, 1);
    put("obj_twinplum", 472, 128);
    int x = 640;
    for (int lap = 0; x + 1280 <= 9600; ++lap, x += 1280) {
        put.coin_arc(x - 16, x + 144, 176, 80);  // pit x..x+127
        put.ground(x + 128, x + 1280, 208);
        hill(put, x + 256, 208, 4 + lap % 3);
        put.coins(x + 336, 144, 4);
        put("obj_trudlet", x + 576, 192);
        if (lap >= 1) put("obj_trudlet", x + 608, 192);
        if (lap >= 3) put("obj_carapod", x + 640, 192);
        put("obj_solidtop", x + 768, 144, 4, 1);
        put("obj_qblock", x + 800, 80);
        put("obj_solid", x + 960, 176, 2, 2);
        put.coin_arc(x + 928, x + 1024, 144, 48, 4);
        if (lap % 2) put("obj_trudlet_shell", x + 1120, 192);
    }
    put.coin_arc(x - 16, x + 144, 176, 80);
    put.ground(x + 128, 10000, 208);
    put("obj_brickblock", x + 192, 144);
    put("obj_qblock", x + 208, 144);
    put("obj_brickblock", x + 224, 144);
    put.coins(x + 160, 176, 6);
    ground_tiles(r);
    return r;
}

}  // namespace art
