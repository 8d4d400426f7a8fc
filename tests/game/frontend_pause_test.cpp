// The pause menu in level rooms with scripted keys: the grow and shrink of its panel, the
// level asleep under it with its state intact (also while a lost picture is drawn again),
// the music dip, the entries (with the restart through the curtain), the gamepad hints, the
// closing at once, the picture of the level (tiles by layer and size, instances by their
// Draw, the plants, kravshots and flowers, no flipped tile in a shipped room and the cave's
// hanging pipe as play draws it), fog after a lightning flash, the surface's life, and a
// golden image of the open menu over a level.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/asset_ids.h"
#include "common/globals.h"
#include "core/obj_persistent.h"
#include "enemies/obj_gnashelplant_reversed.h"
#include "enemies/obj_kravshot.h"
#include "engine/api/audio.h"
#include "engine/api/draw.h"
#include "engine/api/rooms.h"
#include "engine/audio/mixer.h"
#include "frontend/obj_curtain.h"
#include "frontend/obj_pause.h"
#include "frontend/pause_snapshot.h"
#include "items/obj_coin.h"
#include "level/obj_parallax.h"
#include "scenery/decoration.h"
#include "scenery/lightning.h"
#include "tests/engine/gfx_test_util.h"
#include "tests/game/level_fixture.h"

namespace game::testing {
namespace {

constexpr double kUp = 38, kDown = 40, kJump = 16, kRun = 17, kPause = 13;

// The smallest box holding every pixel that is not fully transparent: left, top, right,
// bottom (left = width when there is none).
std::array<int, 4> opaque_box(const engine::Image& img) {
    std::array<int, 4> box{img.width, img.height, -1, -1};
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            if ((img.at(x, y) >> 24) == 0) continue;
            box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x),
                   std::max(box[3], y)};
        }
    }
    return box;
}

struct PauseWorld : CameraWorld {
    // A key pressed for one step (seen in that step) and let go.
    void tap(double key) {
        hold(key);
        steps(1);
        release(key);
    }
    void tap_together(double a, double b) {
        hold(a);
        hold(b);
        steps(1);
        release(a);
        release(b);
    }
    obj_pause* pause() { return find<obj_pause>(); }
    // Opens the menu in a level room and waits until it takes keys.
    obj_pause& open_ready() {
        tap(kPause);
        steps(14);
        obj_pause* p = pause();
        EXPECT_NE(p, nullptr);
        EXPECT_EQ(p->ready, 1);
        return *p;
    }
    // Every instance but the menu and the two it keeps awake.
    bool level_asleep() {
        for (const auto& i : r.instance_list()) {
            const int o = i->object_index;
            // The menus opened over the pause (options) stay awake too.
            if (o == ids::obj_pause || o == ids::obj_parallax || o == ids::obj_persistent ||
                o == ids::obj_curtain || o == ids::obj_options || o == ids::obj_controls) {
                if (!i->active()) return false;
            } else if (i->active()) {
                return false;
            }
        }
        return true;
    }
    double music_gain() { return engine::audio_sound_get_gain(global().levelmusic); }
    // What `draw` paints into a clear surface of the view's size (or another).
    template <class F>
    engine::Image paint(F&& draw, int width = 426, int height = 240) {
        const int s = engine::surface_create(width, height);
        engine::surface_set_target(s);
        engine::draw_clear_alpha(0, 0);
        draw();
        engine::surface_reset_target();
        engine::Image img = *r.gfx.surface(s);
        engine::surface_free(s);
        return img;
    }
};

// Twelve growing ticks from the second step on, the thirteenth settles at 1 and makes the
// menu ready 14 steps after it opened; the pause key of the opening and one pressed while it
// grows change nothing. Closing takes fourteen shrinking ticks, the fifteenth wakes the level.
TEST(PauseMenu, OpensAndClosesInTicks) {
    PauseWorld w;
    w.enter(w.level());
    w.steps(5);
    w.tap(kPause);
    obj_pause* p = w.pause();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->visible);
    EXPECT_TRUE(w.level_asleep());
    EXPECT_EQ(w.plays(snd_pause), 1);
    const double grow[] = {0,        0.125,    0.25,     0.375,    0.5,      0.625,    0.734375,
                           0.816406, 0.877930, 0.924072, 0.958679, 0.984634, 1.004100, 1};
    for (int k = 0; k < 14; ++k) {
        if (k == 4) w.hold(kPause);  // ignored while growing
        if (k == 5) w.release(kPause);
        w.steps(1);
        ASSERT_NE(w.pause(), nullptr);
        EXPECT_NEAR(p->scale, grow[k], 1e-6) << k;
        EXPECT_EQ(p->alpha, std::min(1.0, k * 0.125)) << k;
        EXPECT_EQ(p->ready, k == 13 ? 1 : 0) << k;
        EXPECT_EQ(p->ready2, 1);
    }
    w.tap(kPause);
    EXPECT_EQ(p->ready2, 2);
    EXPECT_EQ(w.plays(snd_pause), 2);
    const double shrink[] = {0.984375, 0.964844, 0.940430, 0.909912, 0.871765,
                             0.824081, 0.764476, 0.689970, 0.596838, 0.480423};
    for (int k = 0; k < 14; ++k) {
        w.steps(1);
        ASSERT_NE(w.pause(), nullptr) << k;
        if (k < 10) {
            EXPECT_NEAR(p->scale, shrink[k], 1e-6) << k;
        }
        EXPECT_EQ(p->alpha, std::max(0.0, 1 - (k + 1) * 0.125)) << k;
        EXPECT_TRUE(w.level_asleep()) << k;
    }
    EXPECT_NEAR(p->scale, -0.019577, 1e-6);
    w.steps(1);
    EXPECT_EQ(w.pause(), nullptr);
    for (const auto& i : w.r.instance_list()) EXPECT_TRUE(i->active()) << i->object_index;
}

// The level stands still under the menu: the player's alarm, position and speed, the level
// timer and the controller's alarms keep their values, also across a lost picture, which is
// drawn again (the same picture) without waking anything. Closing lets the alarm run on.
TEST(PauseMenu, LevelSleepsWithItsStateIntact) {
    PauseWorld w;
    w.enter(w.level());
    w.steps(30);
    w.hold(39);  // walking right
    w.steps(10);
    obj_player& pl = *w.player();
    obj_camera& cam = *w.cam();  // asleep under the menu, where lookups do not find it
    pl.alarm[8] = 40;
    w.tap(kPause);
    w.release(39);
    obj_pause& p = *w.pause();
    const double alarm = pl.alarm[8], x = pl.x, xspeed = pl.xspeed, seconds = global().seconds;
    const auto cam_alarms = cam.alarm;
    w.steps(20);
    const engine::Image before = *w.r.gfx.surface(static_cast<int>(p.surf));
    for (int k = 0; k < 60; ++k) {
        if (k == 10 || k == 30) w.r.gfx.lose_surfaces();
        w.steps(1);
        EXPECT_TRUE(w.level_asleep()) << k;
        EXPECT_EQ(pl.alarm[8], alarm) << k;
    }
    EXPECT_EQ(pl.x, x);
    EXPECT_EQ(pl.xspeed, xspeed);
    EXPECT_EQ(global().seconds, seconds);
    EXPECT_EQ(cam.alarm, cam_alarms);
    ASSERT_TRUE(engine::surface_exists(static_cast<int>(p.surf)));
    // Drawn again from the same sleeping level: the player stands where it stood (its Draw
    // moves its trail on, so the pixels and the box's edges may differ a little).
    const engine::Image& again = *w.r.gfx.surface(static_cast<int>(p.surf));
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(opaque_box(again)[k], opaque_box(before)[k], 2) << k;
    EXPECT_NE(opaque_box(before)[0], before.width);

    w.tap(kPause);
    w.steps(16);
    ASSERT_EQ(w.pause(), nullptr);
    EXPECT_LT(pl.alarm[8], alarm);
}

// The music falls with the menu's alpha to three quarters below its volume, never below
// silence, and comes back when the menu has closed.
TEST(PauseMenu, MusicDipsWithTheMenu) {
    struct Case {
        double muvolume, open;
    };
    for (Case c : {Case{100, 0.25}, Case{80, 0.05}, Case{50, 0}, Case{0, 0}}) {
        PauseWorld w;
        w.enter(w.level());
        global().muvolume = c.muvolume;
        w.steps(3);
        w.open_ready();
        EXPECT_NEAR(w.music_gain(), c.open, 1e-9) << c.muvolume;
        w.tap(kRun);  // the run key closes as the pause key does
        w.steps(16);
        ASSERT_EQ(w.pause(), nullptr);
        EXPECT_NEAR(w.music_gain(), c.muvolume / 100, 1e-9) << c.muvolume;
    }
    EXPECT_EQ(pause_music_gain(100, 0.5), 0.625);
    EXPECT_EQ(pause_music_gain(30, 1), 0);
    EXPECT_EQ(pause_music_gain(150, 0), 1);
}

// Up and down wrap at both ends and play the move sound, also when both come in one step
// and the highlight stays; the entries that keep the menu open do what they say and nothing
// more; Quit Game ends the game at once, silently.
TEST(PauseMenu, EntriesAndSelection) {
    {
        PauseWorld w;
        w.enter(w.level());
        obj_pause& p = w.open_ready();
        const int moves = w.plays(snd_move);
        w.tap(kUp);
        EXPECT_EQ(p.menu_choice, 5);
        w.tap(kDown);
        EXPECT_EQ(p.menu_choice, 0);
        w.tap_together(kUp, kDown);
        EXPECT_EQ(p.menu_choice, 0);
        EXPECT_EQ(p.change, 0);
        EXPECT_EQ(w.plays(snd_move), moves + 3);
        w.tap(kUp);
        w.steps(40);
        EXPECT_NEAR(p.yplus, 80, 1e-3);  // the highlight slid across the whole list
    }
    struct Case {
        int entry;
        int sound;
        bool url;
    };
    for (Case c : {Case{2, snd_coin, false}, Case{3, snd_coin, true}, Case{4, snd_wrong, false}}) {
        PauseWorld w;
        w.enter(w.level());
        obj_pause& p = w.open_ready();
        for (int k = 0; k < c.entry; ++k) w.tap(kDown);
        const int coins = w.plays(snd_coin), wrongs = w.plays(snd_wrong);
        w.tap(kJump);
        EXPECT_EQ(w.plays(snd_coin) - coins, c.sound == snd_coin ? 1 : 0) << c.entry;
        EXPECT_EQ(w.plays(snd_wrong) - wrongs, c.sound == snd_wrong ? 1 : 0) << c.entry;
        const auto& launched = w.r.platform.launcher.records();
        ASSERT_EQ(launched.size(), c.url ? 1u : 0u) << c.entry;
        if (c.url) {
            EXPECT_EQ(launched[0].target, kMakerHelpAddress);
        }
        w.steps(30);
        EXPECT_EQ(w.pause(), &p);
        EXPECT_EQ(p.ready2, 1);
        EXPECT_TRUE(w.level_asleep());
    }
    {
        PauseWorld w;
        w.enter(w.level());
        w.open_ready();
        w.tap(kUp);
        const int coins = w.plays(snd_coin);
        w.tap(kJump);
        EXPECT_FALSE(w.r.running());
        EXPECT_EQ(w.plays(snd_coin), coins);
    }
}

// Restart Level sends a type-2 curtain across while the menu stays open and takes keys; the
// curtain keeps running when the picture is lost and drawn again, and its room change frees
// the picture's surface. Confirming again sends a further curtain.
TEST(PauseMenu, RestartRunsTheCurtainUnderTheMenu) {
    PauseWorld w;
    const int start = w.level(2000, 240, 100);
    const int here = w.level(2000, 240, 300);
    w.enter(here);
    global().levelroom = start;
    w.steps(3);
    obj_pause& p = w.open_ready();
    const int surf = static_cast<int>(p.surf);
    w.tap(kDown);
    w.tap(kJump);
    auto* curtain = engine::first<obj_curtain>();
    ASSERT_NE(curtain, nullptr);
    EXPECT_EQ(curtain->type, 2);
    EXPECT_EQ(p.ID, curtain->id);
    w.steps(5);
    w.tap(kJump);
    EXPECT_EQ(engine::instance_number(ids::obj_curtain), 2);
    const double dx = curtain->dx;
    w.r.gfx.lose_surfaces();
    w.steps(3);
    EXPECT_GT(curtain->dx, dx);
    EXPECT_TRUE(w.level_asleep());
    EXPECT_GT(w.steps_until_room_changes(100), 0);
    EXPECT_EQ(engine::room(), start);
    EXPECT_FALSE(engine::surface_exists(surf));
    EXPECT_EQ(engine::instance_number(ids::obj_pause), 0);  // the menu went with its room
}

// The gamepad hints in the lower right corner show only with gamepad 0 connected and the
// global controller's gamepad setting on.
TEST(PauseMenu, GamepadHintsOnlyWithAPadInUse) {
    struct Case {
        bool connected;
        double gamepadon;
        bool hints;
    };
    PauseWorld w;
    w.enter(w.level());
    obj_pause& p = w.open_ready();
    auto corner = [&] {
        const engine::Image img =
            w.paint([&] { w.r.with_instance(p, [&](engine::Instance&) { p.draw(); }); });
        std::vector<std::uint32_t> px;
        for (int y = 240 - 44; y < 240; ++y) {
            for (int x = 426 - 100; x < 426; ++x) px.push_back(img.at(x, y));
        }
        return px;
    };
    w.r.input.set_gamepad_connected(false);
    const auto plain = corner();
    for (Case c : {Case{true, 1, true}, Case{true, 0, false}, Case{true, 0.9, false},
                   Case{false, 1, false}}) {
        w.r.input.set_gamepad_connected(c.connected);
        engine::first<obj_persistent>()->gamepadon = c.gamepadon;
        EXPECT_EQ(corner() != plain, c.hints) << c.connected << " " << c.gamepadon;
    }
}

// Alarm 0 closing at once (armed by nothing in the game): the music back at its volume, the
// menu gone and the level awake again.
TEST(PauseMenu, ClosingAtOnceWakesTheLevel) {
    PauseWorld w;
    w.enter(w.level());
    obj_pause& p = w.open_ready();
    p.alarm[0] = 1;
    w.steps(1);
    EXPECT_EQ(w.pause(), nullptr);
    EXPECT_NEAR(w.music_gain(), 1, 1e-9);
    for (const auto& i : w.r.instance_list()) EXPECT_TRUE(i->active()) << i->object_index;
}

// Each opening's surface is freed when its menu closes, and one lost while closing is only
// made again, not drawn.
TEST(PauseMenu, EveryOpeningFreesItsSurface) {
    PauseWorld w;
    w.enter(w.level());
    w.steps(3);
    std::vector<int> surfaces;
    for (int k = 0; k < 3; ++k) {
        obj_pause& p = w.open_ready();
        surfaces.push_back(static_cast<int>(p.surf));
        w.tap(kPause);
        if (k == 1) {
            w.steps(2);
            w.r.gfx.lose_surfaces();
            w.steps(1);
            surfaces.push_back(static_cast<int>(p.surf));
            EXPECT_TRUE(engine::surface_exists(surfaces.back()));
            EXPECT_FALSE(p.alarm[11] > 0);  // no redraw while closing
        }
        w.steps(16);
        ASSERT_EQ(w.pause(), nullptr);
        w.steps(2);
    }
    for (int s : surfaces) EXPECT_FALSE(engine::surface_exists(s)) << s;
}

// The picture: tiles of the layers at depths 12 and 9 whose sizes are 16, 32 or 48 each way,
// at their places relative to the view; no other tile; visible instances by their Draw
// events, not those without one, invisible ones or those asleep before the pause.
TEST(PauseSnapshot, TilesByLayerAndSizeAndInstancesByDraw) {
    struct Tile {
        double depth, w, h, x, y;
        bool drawn;
    };
    const Tile tiles[] = {
        {12, 16, 16, 40, 40, true},  {9, 32, 32, 80, 40, true},     {12, 48, 16, 130, 40, true},
        {9, 16, 48, 190, 40, true},  {5, 16, 16, 220, 40, false},   {12, 24, 24, 250, 40, false},
        {12, 16, 16, 20, 200, true}, {100, 16, 16, 300, 40, false},
    };
    PauseWorld w;
    const int room = w.level(2000, 240, -1);
    engine::RoomDef& def = w.r.rooms[room];
    int id = 20000000;
    for (const Tile& t : tiles) {
        engine::TileLayer layer;
        layer.depth = t.depth;
        engine::Tile tile;
        tile.id = id++;
        tile.background = bgr_tiles;
        tile.width = t.w;
        tile.height = t.h;
        tile.x = t.x;
        tile.y = t.y;
        layer.tiles.push_back(tile);
        def.tile_layers.push_back(layer);
    }
    w.enter(room);
    engine::view_xview(0) = 16;
    engine::view_yview(0) = 8;
    auto* seen = engine::create<obj_coin>(340, 100);
    auto* hidden = engine::create<obj_coin>(370, 100);
    hidden->visible = false;
    engine::instance_create(400, 100, ids::obj_spike);  // no Draw of its own
    auto* culled = engine::create<obj_coin>(280, 150);  // asleep before the pause
    w.steps(40);                                        // the global controller's fade-in over
    engine::instance_deactivate_object(culled->id);
    const obj_pause& p = *engine::create<obj_pause>(0, 0);
    const engine::Image& pic = *w.r.gfx.surface(static_cast<int>(p.surf));
    auto opaque = [&](double x, double y) {
        return ((pic.at(static_cast<int>(x) - 16, static_cast<int>(y) - 8) >> 24) & 0xFF) != 0;
    };
    for (const Tile& t : tiles) {
        EXPECT_EQ(opaque(t.x + t.w / 2, t.y + t.h / 2), t.drawn) << t.depth << " " << t.x;
    }
    EXPECT_TRUE(opaque(seen->x + 8, seen->y + 8));
    EXPECT_FALSE(opaque(370 + 8, 108));
    EXPECT_FALSE(opaque(400 + 8, 108));
    EXPECT_FALSE(opaque(280 + 8, 158));
    EXPECT_EQ(seen->x, 340);  // put back where it stood
}

// Gnashel plants, kravshots and flowers are in the picture by their own Draw events: each
// once, the hanging plant twice (the plants' pass and the instance pass both reach it). At
// half alpha over the clear surface a second drawing shows, as its own pixels differ.
TEST(PauseSnapshot, PlantsKravshotsAndFlowersByTheirDraw) {
    PauseWorld w;
    w.enter(w.level(2000, 240, -1));
    engine::view_xview(0) = 16;
    engine::view_yview(0) = 8;
    w.steps(40);
    struct Case {
        engine::Instance* inst;
        int draws;
    };
    const Case cases[] = {
        {engine::create<obj_gnashelplant>(76, 100), 1},
        {engine::create<obj_gnashelplant_reversed>(176, 100), 2},
        {engine::create<obj_kravshot>(276, 100), 1},
        {engine::create<obj_flowerdecor>(356, 100), 1},
    };
    for (const Case& c : cases) c.inst->image_alpha = 0.5;
    const obj_pause& p = *engine::create<obj_pause>(0, 0);
    const engine::Image pic = *w.r.gfx.surface(static_cast<int>(p.surf));
    for (const Case& c : cases) {
        const engine::Instance& i = *c.inst;
        const double x = i.x - 16, y = i.y - 8;  // where the view's corner puts it
        const engine::Image want = w.paint([&] {
            for (int k = 0; k < c.draws; ++k) {
                engine::draw_sprite_ext(i.sprite_index, i.image_index, x, y, i.image_xscale,
                                        i.image_yscale, 0, engine::c_white, 0.5);
            }
        });
        // The instances stand 80 pixels apart: each one's square holds it alone.
        int painted = 0, wrong = 0;
        for (int py = static_cast<int>(y) - 36; py < y + 36; ++py) {
            for (int px = static_cast<int>(x) - 36; px < x + 36; ++px) {
                painted += (want.at(px, py) >> 24) != 0;
                wrong += pic.at(px, py) != want.at(px, py);
            }
        }
        EXPECT_GT(painted, 50) << i.object_index;
        EXPECT_EQ(wrong, 0) << i.object_index;
    }
}

// The picture draws a tile without its flip, so no shipped room flips one: every cell of
// every tile layer holds a plain tile number (a turned piece is a tile of its own).
TEST(PauseSnapshot, NoShippedRoomFlipsATile) {
    constexpr std::uint32_t kFlipBits = 0xF0000000u;  // horizontal, vertical, diagonal, turned
    const auto rooms = nlohmann::json::parse(std::ifstream(content_dir() / "rooms.json"))["rooms"];
    int tiles = 0;
    std::vector<std::string> flipped;
    for (const auto& room : rooms) {
        const std::string name = room.get<std::string>();
        const nlohmann::json map =
            nlohmann::json::parse(std::ifstream(content_dir() / "rooms" / (name + ".tmj")));
        for (const auto& layer : map.at("layers")) {
            if (layer.at("type") != "tilelayer") continue;
            const auto& data = layer.at("data");
            for (std::size_t cell = 0; cell < data.size(); ++cell) {
                const auto gid = data[cell].get<std::uint32_t>();
                tiles += gid != 0;
                if (gid & kFlipBits) {
                    flipped.push_back(name + " " + layer.at("name").get<std::string>() + " cell " +
                                      std::to_string(cell));
                }
            }
        }
    }
    EXPECT_GT(rooms.size(), 10u);
    EXPECT_GT(tiles, 10000);
    EXPECT_EQ(flipped, std::vector<std::string>{});
}

// The pipe hanging from the cave's roof over the coin arc is in the picture as play draws it:
// the picture's tiles over its cells, and a cell around them, are play's pixels. (A flipped
// tile would be drawn unflipped one cell lower, under the rock of the next cell.)
TEST(PauseSnapshot, TheCavesHangingPipeAsPlayDrawsIt) {
    constexpr int kLeft = 672, kRight = 704, kBottom = 96;  // the pipe, from the roof down
    constexpr int kViewX = 600;
    PauseWorld w;
    w.enter(rm_level2_c);
    engine::view_xview(0) = kViewX;
    engine::view_yview(0) = 0;
    // The tiles alone: with no instance of the level, nothing is drawn over them.
    const int s = engine::surface_create(426, 240);
    pause_snapshot(s, {}, false);
    const engine::Image paused = *w.r.gfx.surface(s);
    engine::surface_free(s);
    // Play draws the room's tile layers back to front at their places in the room.
    std::vector<const engine::TileLayer*> layers;
    for (const engine::TileLayer& l : w.r.room.tile_layers) layers.push_back(&l);
    std::stable_sort(layers.begin(), layers.end(),
                     [](auto* a, auto* b) { return a->depth > b->depth; });
    const int width = kRight + 16, height = kBottom + 16;
    const engine::Image played = w.paint(
        [&] {
            for (const engine::TileLayer* l : layers)
                w.r.gfx.draw_tile_layer(*l, 0, 0, width, height);
        },
        width, height);
    int pipe = 0, wrong = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = kLeft - 16; x < width; ++x) {
            const bool in_pipe = x >= kLeft && x < kRight && y < kBottom;
            pipe += in_pipe && (played.at(x, y) >> 24) != 0;
            wrong += paused.at(x - kViewX, y) != played.at(x, y);
        }
    }
    EXPECT_GT(pipe, 32 * kBottom * 3 / 4);
    EXPECT_EQ(wrong, 0);
}

// A lightning flash under way when the menu opens leaves no fog: neither after the picture
// nor for the menu's own drawing, which looks the same with fog left on as without.
TEST(PauseSnapshot, NoFogAfterALightningFlash) {
    PauseWorld w;
    w.enter(w.level());
    w.steps(3);
    engine::instance_create(0, 0, ids::obj_thunder_sheet);
    w.steps(5);
    w.tap(kPause);
    EXPECT_FALSE(w.r.gfx.fog());
    w.steps(20);
    obj_pause& p = *w.pause();
    auto menu = [&](bool fog) {
        return w.paint([&] {
            engine::d3d_set_fog(fog, 0, 0, 0);
            w.r.with_instance(p, [&](engine::Instance&) { p.draw(); });
        });
    };
    const engine::Image with_fog = menu(true), without = menu(false);
    EXPECT_TRUE(with_fog.pixels == without.pixels);
    EXPECT_FALSE(w.r.gfx.fog());
}

// The open menu over a level of the pipe test room: the sharp and blurred picture, the
// pattern, the strips, the panel with its six entries and the highlight, the heading and the
// mission name. TARNWICK_UPDATE_GOLDEN=1 writes the file.
TEST(PauseGolden, OpenMenuOverALevel) {
    LevelWorld w;
    // The room's main tile layer moved to a level layer, so the picture holds it.
    for (engine::TileLayer& l : w.r.rooms[w.room_a].tile_layers) {
        if (l.depth == 1000) l.depth = 12;
    }
    global().missionnames = {"Dad Aroved Urude raz Evazezur", "The Secret Underground Cave",
                             "Return of the Nimbrel"};
    w.enter(w.room_a);
    w.steps(60);
    w.hold(kPause);
    w.steps(1);
    w.release(kPause);
    w.steps(20);
    w.hold(kDown);
    w.steps(1);
    w.release(kDown);
    w.steps(10);
    ASSERT_NE(w.find<obj_pause>(), nullptr);
    gfx_test::expect_golden_file(
        w.r.gfx.frame(), std::string(TARNWICK_SOURCE_DIR) + "/tests/game/golden/pause_menu.png");
}

}  // namespace
}  // namespace game::testing
