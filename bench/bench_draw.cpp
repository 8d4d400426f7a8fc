// Drawing a real frame: the terrain test room with the real player (tiles, terrain objects,
// the player's trails and its palette-swapped sprite), each figure next to a baseline
// measured in the same run so that the ratios hold on any machine:
// - BM_DrawFrame: the runner's whole Draw and Draw GUI stages and the presentation of the
//   frame (run_draw_stages, as every step runs it), against a plain full-screen copy of the
//   same picture;
// - BM_PlayerDraw: the player's Draw event alone (trails, palette swap, sprite), against the
//   same sprite frame drawn plain;
// - BM_Present: handing the finished frame to the (headless) window, plain and through the
//   5xBR upscale that the high-quality pass asks for, against the same copy.
// - BM_LevelFrame: the same stages in a level room with the real level controller and its
//   heads-up display, lit (0) and dark with its light map (1), against the same copy.
// - BM_WaterFrame: the same stages in a 4000-pixel level room with water across it, rain and
//   a lightning strike always under way, against the same copy;
// - BM_WaterSprings: one step of the water surface of that room (ripples, springs and the
//   splash tests of 501 nodes, the player in the water), against copying its node arrays.
// - BM_PauseFrame: the same stages with the pause menu open over the level room (its picture
//   sharp and blurred, the scrolling pattern, the strips and the panel), on one thread, against
//   the same copy;
// - BM_PauseSnapshot: the pause menu's picture of the level taken once (the tile pass over
//   an 8128-pixel room's two full 16 x 16 tile layers and the instances' Draw events),
//   against the same copy;
// - BM_FrontFrame: the same stages in the front-end rooms with their full-screen backdrops:
//   the title with the menu (0), the loading screen (1), the star select (2), the file
//   select (3), the title before its prompt (4) and in its silhouette phase (5), against
//   the same copy, on the renderer's threads and on one.
// - BM_LightCircles: the gradient circles of a dark room's light map drawn alone, against a
//   copy of the map.
// - BM_TexturedRows: parallax layers and tiles (0) and a light ray's strips (1) drawn alone,
//   against a copy of the picture.
// - BM_TexturedTriangles: a water surface's textured strip as the levels draw it, across the
//   426 x 240 picture, against a copy of the picture.
// - BM_SpriteCalls: the same kinds of draw through the renderer's calls, as game code makes
//   them: a cave's light rays (0), strips a third of a pixel high, each tinted by merge_colour,
//   and a meadow's layers over the picture's clear (1), against a copy of the picture.
// Counters: `us` is the figure, `base_us` the baseline and `x_base` their ratio (medians of
// interleaved samples).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <vector>

#include "app/game.h"
#include "bench/baseline.h"
#include "common/asset_ids.h"
#include "engine/api/draw.h"
#include "engine/api/rooms.h"
#include "engine/gfx/raster.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/stages.h"
#include "engine/platform/window.h"
#include "frontend/pause_snapshot.h"
#include "player/obj_player.h"
#include "scenery/water.h"
#include "tests/game/game_fixture.h"
#include "tests/game/player_fixture.h"
#include "tests/game/real_path.h"

namespace {

using game::testing::PlayerWorld;

using bench::paired;

// The test room after the player has run right for a second and a half: trails, a running
// frame, the view following. The window is 1280 x 720, as the game's 3x setting has it.
struct Room {
    PlayerWorld w{game::testing::kTerrainRoom};
    game::obj_player& p = *w.player();
    int copy_src = -1, copy_dst = -1;
    Room() {
        w.r.gfx.window().set_size(1280, 720);
        w.hold(17);  // run
        w.hold(39);  // right
        w.steps(90);
        const engine::Image& frame = w.r.gfx.frame();
        copy_src = w.r.gfx.surface_create(frame.width, frame.height);
        *w.r.gfx.surface(copy_src) = frame;
        copy_dst = w.r.gfx.surface_create(frame.width, frame.height);
    }
    // A plain full-screen copy of the picture, pixel for pixel: no drawing path takes part, so
    // the ratios do not move when one gets faster.
    void copy() {
        engine::Renderer& g = w.r.gfx;
        const engine::Image& from = *g.surface(copy_src);
        std::copy(from.pixels.begin(), from.pixels.end(), g.surface(copy_dst)->pixels.begin());
    }
};

void BM_DrawFrame(benchmark::State& state) {
    Room room;
    paired(
        state, [&] { engine::run_draw_stages(room.w.r, room.w.r.gfx); }, [&] { room.copy(); });
    state.counters["player_x"] = room.p.x;
}
BENCHMARK(BM_DrawFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_PlayerDraw(benchmark::State& state) {
    Room room;
    game::obj_player& p = room.p;
    const int surface = engine::surface_create(426, 240);
    auto target = [&](const std::function<void()>& f) {
        engine::surface_set_target(surface);
        f();
        engine::surface_reset_target();
    };
    paired(
        state, [&] { target([&] { room.w.as(p, [&] { p.draw(); }); }); },
        [&] {
            target([&] {
                engine::draw_sprite_ext(static_cast<int>(p.sprite_index), p.image_index, 100, 100,
                                        p.image_xscale, p.image_yscale, 0, engine::c_white, 1);
            });
        });
    state.counters["sprite_w"] = engine::sprite_get_width(static_cast<int>(p.sprite_index));
}
BENCHMARK(BM_PlayerDraw)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Arg: 1 with the high-quality pass's 5xBR request. The headless window keeps what it is
// shown, as a real window does (one that shows nothing is handed the picture unscaled);
// `presented_w` is the width of the picture it was handed.
void BM_Present(benchmark::State& state) {
    Room room;
    engine::Renderer& g = room.w.r.gfx;
    auto& window = dynamic_cast<engine::HeadlessWindow&>(g.window());
    window.keep_window_image = true;
    const bool smooth = state.range(0) == 1;
    paired(
        state,
        [&] {
            if (smooth) g.present_smooth_once();
            g.present();
        },
        [&] { room.copy(); });
    state.counters["presented_w"] = window.last_frame_width;
}
BENCHMARK(BM_Present)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("smooth")
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// The baseline of a whole game's frame: a plain full-screen copy of the picture it drew.
struct FrameCopy {
    int src = -1, dst = -1;
    void take(engine::Runner& r) {
        const engine::Image& frame = r.gfx.frame();
        src = r.gfx.surface_create(frame.width, frame.height);
        *r.gfx.surface(src) = frame;
        dst = r.gfx.surface_create(frame.width, frame.height);
    }
    // Pixel for pixel, as Room::copy.
    void run(engine::Runner& r) {
        const engine::Image& from = *r.gfx.surface(src);
        std::copy(from.pixels.begin(), from.pixels.end(), r.gfx.surface(dst)->pixels.begin());
    }
};

// A level room of the whole game: floor, a row of coins and the player running right for a
// second; dark when it takes the place of a dark room.
struct Level {
    engine::Runner r;
    engine::RunnerScope scope{r};
    FrameCopy frame_copy;
    game::obj_waterticker* water = nullptr;
    // Water: a lit room with water from y = 160 across its width, and rain.
    explicit Level(bool dark, bool wet = false) {
        r.errors.quiet = true;
        r.rng.set_fixed_seed(0);
        r.platform.set_settings_dir(std::filesystem::temp_directory_path() / "tarnwick_bench");
        game::install(r, game::testing::content_dir(), game::testing::shared_assets());
        engine::RoomDef room;
        room.name = dark ? r.rooms[game::rm_level_pudding].name : "rm_bench_level";
        room.width = 4000;
        room.height = 240;
        room.views_enabled = true;
        room.views[0].visible = true;
        auto place = [&room](int obj, int id, double x, double y, double xs = 1, double ys = 1) {
            engine::PlacedInstance p;
            p.object = obj, p.id = id, p.x = x, p.y = y, p.xscale = xs, p.yscale = ys;
            room.instances.push_back(p);
        };
        place(game::ids::obj_solid, 400000, 0, 208, 4000 / 16.0, 2);
        for (int i = 0; i < 60; ++i) place(game::ids::obj_coin, 400100 + i, 200 + 40 * i, 150);
        place(game::ids::obj_player, 400001, 100, 176);
        if (wet) place(game::ids::obj_waterticker, 400002, 0, 160);
        int index = static_cast<int>(r.rooms.size());
        if (dark) {
            index = game::rm_level_pudding;
            r.rooms[index] = room;
        } else {
            r.rooms.push_back(room);
        }
        r.start(0);
        game::testing::pass_title(r);
        r.room_goto(index);
        r.step();
        if (wet) {
            engine::instance_create(0, 0, game::ids::obj_rain);
            water = engine::first<game::obj_waterticker>();
        }
        r.input.post_key(39, true);
        for (int i = 0; i < 60; ++i) r.step();
        frame_copy.take(r);
    }
    void copy() { frame_copy.run(r); }
};

void BM_LevelFrame(benchmark::State& state) {
    Level level(state.range(0) == 1);
    paired(
        state, [&] { engine::run_draw_stages(level.r, level.r.gfx); }, [&] { level.copy(); });
    state.counters["view_x"] = engine::view_xview(0);
}
BENCHMARK(BM_LevelFrame)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("dark")
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

void BM_PauseFrame(benchmark::State& state) {
    Level level(false);
    level.r.gfx.set_threads(1);
    level.r.input.post_key(39, false);
    level.r.input.post_key(13, true);  // the pause key
    level.r.step();
    level.r.input.post_key(13, false);
    for (int i = 0; i < 30; ++i) level.r.step();
    paired(
        state, [&] { engine::run_draw_stages(level.r, level.r.gfx); }, [&] { level.copy(); });
    state.counters["paused"] = engine::instance_exists(game::ids::obj_pause) ? 1 : 0;
}
BENCHMARK(BM_PauseFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_PauseSnapshot(benchmark::State& state) {
    Level level(false);
    level.r.gfx.set_threads(1);
    // Two tile layers as a long level has them: every cell of the room filled.
    int next_id = 10000000;
    for (double depth : {12.0, 9.0}) {
        engine::TileLayer layer;
        layer.depth = depth;
        engine::TileGrid& g = layer.grid;
        g.columns = 8128 / 16;
        g.rows = 240 / 16;
        g.cell_width = g.cell_height = 16;
        g.first_id = next_id;
        engine::Tile kind;
        kind.background = game::bgr_tiles;
        kind.width = kind.height = 16;
        g.kinds.push_back(kind);
        g.cells.assign(static_cast<std::size_t>(g.columns * g.rows), 1);
        next_id += g.columns * g.rows;
        level.r.room.tile_layers.push_back(layer);
    }
    const auto* player = engine::first<game::obj_player>();
    const std::vector<int> ids = game::pause_level_instances(*player);
    const int surf = engine::surface_create(426, 240);
    paired(
        state, [&] { game::pause_snapshot(surf, ids, false); }, [&] { level.copy(); });
    state.counters["instances"] = static_cast<double>(ids.size());
}
BENCHMARK(BM_PauseSnapshot)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A strike is kept under way: a new one starts as soon as the last bolt has gone.
void strike() {
    if (engine::instance_exists(game::ids::obj_thunder)) return;
    engine::instance_create(engine::view_xview(0) + 200, engine::view_yview(0),
                            game::ids::obj_thunder);
    engine::instance_create(0, 0, game::ids::obj_thunder_sheet);
}

void BM_WaterFrame(benchmark::State& state) {
    Level level(false, true);
    paired(
        state,
        [&] {
            strike();
            engine::run_draw_stages(level.r, level.r.gfx);
        },
        [&] { level.copy(); });
    state.counters["nodes"] = level.water != nullptr ? level.water->nodes : 0;
}
BENCHMARK(BM_WaterFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_WaterSprings(benchmark::State& state) {
    Level level(false, true);
    game::obj_waterticker& w = *level.water;
    std::vector<double> a, b, c;
    paired(
        state, [&] { level.r.with_instance(w, [&](engine::Instance&) { w.step(); }); },
        [&] {
            a = w.yy;
            b = w.ysp;
            c = w.frc;
            benchmark::DoNotOptimize(a.data());
        });
    state.counters["nodes"] = w.nodes;
}
BENCHMARK(BM_WaterSprings)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A front-end room of the whole game a few seconds in, its screen running.
struct Front {
    engine::Runner r;
    engine::RunnerScope scope{r};
    FrameCopy copy;
    Front(int room, int steps, int threads) {
        r.gfx.set_threads(threads);
        r.errors.quiet = true;
        r.rng.set_fixed_seed(0);
        r.platform.set_settings_dir(std::filesystem::temp_directory_path() / "tarnwick_bench");
        game::install(r, game::testing::content_dir(), game::testing::shared_assets());
        r.start(0);
        if (room != game::rm_menu) game::testing::pass_title(r);
        r.room_goto(room);
        for (int i = 0; i < steps; ++i) {
            if (i == 440) r.input.post_key(65, true);  // past the title's prompt
            r.step();
        }
        copy.take(r);
    }
};

void BM_FrontFrame(benchmark::State& state) {
    constexpr int kRooms[] = {game::rm_menu,       game::rm_loading, game::rm_starscreen,
                              game::rm_fileselect, game::rm_menu,    game::rm_menu};
    constexpr int kSteps[] = {600, 120, 60, 120, 300, 40};
    Front front(kRooms[state.range(0)], kSteps[state.range(0)], static_cast<int>(state.range(1)));
    paired(
        state, [&] { engine::run_draw_stages(front.r, front.r.gfx); },
        [&] { front.copy.run(front.r); });
}
// Args: screen, threads (0: the renderer's default, 1: one core).
BENCHMARK(BM_FrontFrame)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 1}})
    ->ArgNames({"screen", "threads"})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// A dark room's light map: a row of coin lights (radius 40, 31 grey to black), a wide light
// and the player's (radius 80), subtracted as circles of 32 slices, against a plain copy of
// the map's pixels.
void BM_LightCircles(benchmark::State& state) {
    engine::Image map(426, 240), copy(426, 240);
    const engine::ClipRect clip{0, 0, map.width, map.height};
    engine::PaintMode mode;
    mode.blend = engine::BlendMode::Subtract;
    auto circle = [&](double x, double y, double r, float c) {
        std::vector<engine::Vertex> rim;
        for (int i = 0; i <= 32; ++i) {
            const double a = 2 * 3.141592653589793 * i / 32;
            rim.push_back({x + r * std::cos(a), y + r * std::sin(a), 0, 0, 0, 1});
        }
        engine::fill_fan(map, clip, mode, {x, y, c, c, c, 1}, rim);
    };
    paired(
        state,
        [&] {
            std::fill(map.pixels.begin(), map.pixels.end(), 0xFF808080u);
            for (int i = 0; i < 15; ++i) circle(40 + 16.0 * i, 60 + 48.0 * (i % 3), 40, 31);
            circle(261, 47, 120, 126);
            circle(56, 37.3333, 80, 223);
        },
        [&] { copy.pixels = map.pixels; }, bench::Clock::thread_cpu);
}
BENCHMARK(BM_LightCircles)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Textured rows drawn alone, against a plain copy of the 426 x 240 picture:
// - kind 0: parallax layers as the levels draw them, four hills of clear sky over opaque ground
//   with a soft rim at whole pixels, one of them translucent, and a screen of 16 x 16 tiles;
// - kind 1: a light ray as the caves draw it, a 40 x 192 sprite in strips a third of a pixel
//   high, added with a tint that fades down the ray.
void BM_TexturedRows(benchmark::State& state) {
    engine::Image target(426, 240), copy(426, 240);
    const engine::ClipRect clip{0, 0, target.width, target.height};
    std::vector<engine::Image> hills;
    for (int k = 0; k < 4; ++k) {
        engine::Image img(426, 240);
        for (int x = 0; x < img.width; ++x) {
            const int ridge = 60 + 30 * k + static_cast<int>(20 * std::sin(x * (0.02 + 0.01 * k)));
            for (int y = ridge; y < img.height; ++y)
                img.at(x, y) =
                    y == ridge ? 0x80406080u : 0xFF204060u + static_cast<std::uint32_t>(x % 7);
        }
        hills.push_back(std::move(img));
    }
    engine::Image tile(16, 16, 0xFF3070A0u), ray(40, 192);
    for (int y = 0; y < ray.height; ++y)
        for (int x = 4; x < 36; ++x) ray.at(x, y) = 0xFFFFFFFFu - static_cast<std::uint32_t>(y);
    auto quad = [&](const engine::Image& img, double v0, double v1, double x, double y,
                    engine::BlendMode blend, engine::Tint tint) {
        engine::PaintMode mode;
        mode.blend = blend;
        const engine::TexRegion region{&img, 0, v0, double(img.width), v1};
        const engine::Tint corners[4] = {tint, tint, tint, tint};
        engine::fill_quad(target, clip, mode, {x, y}, {double(img.width), 0}, {0, v1 - v0}, &region,
                          corners);
    };
    auto layers = [&] {
        for (std::size_t k = 0; k < hills.size(); ++k)
            quad(hills[k], 0, 240, 0, 0, engine::BlendMode::Normal,
                 {255, 255, 255, k == 2 ? 0.62f : 1});
        for (int y = 160; y < 240; y += 16)
            for (int x = -5; x < 426; x += 16)
                quad(tile, 0, 16, x, y, engine::BlendMode::Normal, {255, 255, 255, 1});
    };
    auto rays = [&] {
        for (int i = 0; i < 3 * ray.height; ++i) {
            const float fade = 255.0f - i * 0.4f;
            quad(ray, i / 3.0, (i + 1) / 3.0, 100.37, 20 + i / 3.0, engine::BlendMode::Add,
                 {fade, fade, 200, 1});
        }
    };
    paired(
        state,
        [&] {
            std::fill(target.pixels.begin(), target.pixels.end(), 0xFF102030u);
            if (state.range(0) == 0) {
                layers();
            } else {
                rays();
            }
        },
        [&] { copy.pixels = target.pixels; }, bench::Clock::thread_cpu);
}
BENCHMARK(BM_TexturedRows)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("kind")
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// A water surface's strip as the level rooms draw it: a triangle strip 8 pixels across along
// a rippled line of nodes 8 pixels apart, over a 1 x 48 gradient repeated, nearest sampling.
void BM_TexturedTriangles(benchmark::State& state) {
    engine::Image target(426, 240), copy(426, 240), tex(1, 48);
    for (int y = 0; y < tex.height; ++y)
        tex.at(0, y) = (static_cast<std::uint32_t>(230 - 2 * y) << 24) | (0xFFEC00u + y);
    const engine::ClipRect clip{0, 0, target.width, target.height};
    engine::PaintMode mode;
    mode.repeat = true;
    std::vector<engine::Vertex> strip;
    const int nodes = 109;
    double px = -8, py = 160, dx = 0, dy = 0, u = 0;
    for (int i = 0; i < 56; ++i) {
        const double nx = i * 8.0, ny = 160 + 2.3 * std::sin(i * 1.7) + 2;
        const double dir = std::atan2(ny - py, nx - px);
        dx = -4 * std::sin(dir);
        dy = 4 * std::cos(dir);
        u = (i - 1.0) / nodes;
        strip.push_back({px + dx, py + dy, 255, 255, 255, 1, u, 0});
        strip.push_back({px - dx, py - dy, 255, 255, 255, 1, u, 1});
        px = nx;
        py = ny;
    }
    strip.push_back({px + dx, py + dy, 255, 255, 255, 1, u, 0});
    strip.push_back({px - dx, py - dy, 255, 255, 255, 1, u, 1});
    paired(
        state,
        [&] {
            std::fill(target.pixels.begin(), target.pixels.end(), 0xFF102030u);
            for (std::size_t i = 0; i + 2 < strip.size(); ++i)
                engine::fill_triangle(target, clip, mode, strip[i], strip[i + 1], strip[i + 2],
                                      &tex);
        },
        [&] { copy.pixels = target.pixels; }, bench::Clock::thread_cpu);
}
BENCHMARK(BM_TexturedTriangles)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The per-call path: the front end from the call to the rasterizer, with sprites and
// backgrounds as the content loader gives them.
void BM_SpriteCalls(benchmark::State& state) {
    engine::Assets assets;
    // A ray as the caves' sprite has it: faint light in a wedge, clear around it.
    engine::SpriteAsset ray;
    ray.width = 91, ray.height = 152;
    for (int f = 0; f < 2; ++f) {
        engine::Image img(ray.width, ray.height);
        for (int y = 0; y < img.height; ++y) {
            const int half = 8 + y * (30 + 4 * f) / img.height;
            for (int x = 45 - half; x <= 45 + half; ++x)
                img.at(x, y) = 0x00E0F0FFu | static_cast<std::uint32_t>(40 + y / 2) << 24;
        }
        ray.frames.push_back(std::move(img));
    }
    assets.sprites.push_back(ray);
    engine::BackgroundAsset sky, hills, cloud;
    sky.image = engine::Image(426, 240, 0xFFC08040u);
    hills.image = engine::Image(213, 120);
    for (int x = 0; x < 213; ++x)
        for (int y = 40 + x % 30; y < 120; ++y) hills.image.at(x, y) = 0xFF306020u;
    cloud.image = engine::Image(64, 24, 0xC0FFFFFFu);
    assets.backgrounds = {sky, hills, cloud};
    engine::Renderer g;
    g.use_assets(&assets);
    g.set_threads(1);
    engine::Image copy(426, 240);
    // kind 0 draws each strip with its own call, kind 2 each ray's strips as one list.
    std::vector<engine::SpritePart> strips;
    auto rays = [&] {
        constexpr double kThird = 0.333333333333333;
        g.set_blend_mode(engine::bm_add);
        for (int k = 0; k < 5; ++k) {
            const double bottom = 16 * (2 + k % 6);
            strips.clear();
            for (double i = 0; i <= bottom; i += kThird) {
                const int tint = engine::merge_colour(4210752, engine::c_black, i / bottom);
                if (state.range(0) == 0) {
                    g.draw_sprite_part_ext(0, k % 2, 0, i, 91, kThird, 20.37 + 80 * k, 10 + i, 1, 1,
                                           tint, 1);
                } else {
                    strips.push_back({.top = i,
                                      .w = 91,
                                      .h = kThird,
                                      .x = 20.37 + 80 * k,
                                      .y = 10 + i,
                                      .colour = tint});
                }
            }
            g.draw_sprite_parts(0, k % 2, strips);
        }
        g.set_blend_mode(engine::bm_normal);
    };
    auto layers = [&] {
        g.draw_background(0, 0, 0);
        for (double x = -37.25; x < 426; x += 213) g.draw_background(1, x, 120);
        g.set_alpha(0.625);
        for (int k = 0; k < 12; ++k) g.draw_background(2, 35.5 * k - 11.75, 10 + 7 * (k % 3));
        g.set_alpha(1);
    };
    paired(
        state,
        [&] {
            g.begin_frame(426, 240);
            g.draw_clear(engine::c_black);
            if (state.range(0) == 1) {
                layers();
            } else {
                g.draw_background(0, 0, 0);
                rays();
            }
            g.finish_frame();
        },
        [&] { copy.pixels = g.frame().pixels; }, bench::Clock::thread_cpu);
}
BENCHMARK(BM_SpriteCalls)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("kind")
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
