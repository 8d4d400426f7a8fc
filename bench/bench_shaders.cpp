// Shader kernels at the sizes the game uses them, each next to a baseline measured in the
// same run, so that the ratios hold on any machine:
// - the kernels over a 426 x 240 picture (blur pass, nearest and as the menus draw it with
//   interpolation, radial blur, the two backdrops) and the
//   radial blur at 1278 x 720, against a plain copy of the same picture at the same size;
// - 5xBR from 426 x 240 to 1278 x 720 on three pictures (a scene, a gradient, noise), as the
//   window presents it and as a stretched draw through the shader, against a plain stretched
//   copy, and drawn into a full-screen window against a plain copy to the window;
// - the player's palette-swapped 32 x 32 sprite, drawn the way the player draws it (the
//   game's pal_swap_set on the real sprite and palette), against the same sprite drawn plain.
// - the controller's radial blur pass on each screen that runs it, as the game runs it
//   (426 x 240, nearest) and with interpolation on at the game's size and at window sizes;
// Counters: `us` is the figure, `base_us` the baseline and `x_base` their ratio (medians of
// interleaved samples). Kernels use the renderer's threads (one per core, at most 8);
// the "/threads:1" variants run them on one.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>

#include "bench/baseline.h"
#include "common/shader_ids.h"
#include "engine/api/draw.h"
#include "engine/api/shader.h"
#include "engine/content/content_loader.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/shader.h"
#include "engine/gfx/xbr.h"
#include "engine/platform/window.h"
#include "tests/game/player_fixture.h"

namespace {

using engine::Image;
using engine::Renderer;

// Pictures: a scene with edges of every direction (tiles, diagonals, flat sky), a smooth
// gradient and dithered noise.
enum Picture { kScene, kGradient, kNoise };
const char* const kPictureNames[] = {"scene", "gradient", "noise"};

Image picture(Picture kind, int w, int h) {
    Image img(w, h);
    std::mt19937 rng(5);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint32_t c = 0;
            switch (kind) {
                case kScene:
                    c = 0xFFE0A060u;
                    if ((x / 16 + y / 16) % 3 == 0) c = 0xFF2050C0u;
                    if ((x + y) % 37 < 5) c = 0xFF000000u;
                    if (y > h * 3 / 4) c = 0xFF30A030u + static_cast<std::uint32_t>((x * 7) & 0x1F);
                    break;
                case kGradient:
                    c = 0xFF000000u | static_cast<std::uint32_t>(x * 255 / w) |
                        static_cast<std::uint32_t>(y * 255 / h) << 8 |
                        static_cast<std::uint32_t>((x + y) * 127 / (w + h)) << 16;
                    break;
                case kNoise:
                    c = 0xFF000000u | (rng() & 0x00FFFFFFu);
                    break;
            }
            img.at(x, y) = c;
        }
    }
    return img;
}

void set(Renderer& r, int sh, const char* name, std::initializer_list<double> v) {
    r.shaders().set_uniform(r.shaders().uniform(sh, name),
                            std::span<const double>(v.begin(), v.size()));
}

using bench::paired;

// A renderer with a 426 x 240 picture in surface `src` and a w x h target surface.
struct Stage {
    engine::Assets assets;
    Renderer r;
    int src = -1, dst = -1, w, h;
    // map: the content background a backdrop reads (its speed depends on the map's colours);
    // without one, 256 x 256 noise.
    Stage(Picture kind, int w_, int h_, int threads, const char* map_name = nullptr)
        : w(w_), h(h_) {
        engine::BackgroundAsset map;
        map.image = map_name ? engine::load_png(std::string(TARNWICK_SOURCE_DIR) +
                                                "/content/backgrounds/" + map_name + ".png")
                             : picture(kNoise, 256, 256);
        assets.backgrounds.push_back(map);
        r.use_assets(&assets);
        r.set_threads(threads);
        src = r.surface_create(426, 240);
        *r.surface(src) = picture(kind, 426, 240);
        dst = r.surface_create(w, h);
        r.surface_set_target(dst);
        r.sampler(1) = {r.background_get_texture(0), false, true};
    }
    void draw() { r.draw_surface_stretched(src, 0, 0, w, h); }
    void copy() {
        int shader = r.shaders().current();
        r.shaders().reset();
        draw();
        r.shaders().set(shader);
    }
};

// The thread count argument (0: the renderer's default) at `arg`.
int threads_of(const benchmark::State& state, int arg = 2) {
    return state.range(arg) == 0 ? 0 : static_cast<int>(state.range(arg));
}

// linear: the shaded draw samples with interpolation on (the copy never does).
void kernel_bench(benchmark::State& state, int shader, const std::function<void(Renderer&)>& setup,
                  bool linear = false, int threads_arg = 2, const char* map = nullptr) {
    Stage s(kScene, static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
            threads_of(state, threads_arg), map);
    s.r.shaders().set(shader);
    setup(s.r);
    paired(
        state,
        [&] {
            s.r.set_interpolation(linear);
            s.draw();
            s.r.set_interpolation(false);
        },
        [&] { s.copy(); });
}

void BM_BlurPass(benchmark::State& state) {
    kernel_bench(state, engine::kernel_blur, [](Renderer& r) {
        set(r, engine::kernel_blur, "sigma", {1.5});
        set(r, engine::kernel_blur, "blurSize", {1.0 / 426});
    });
}

// As the menus draw their blurred snapshot: interpolation on, taps 1/512 apart.
void BM_BlurPassLinear(benchmark::State& state) {
    kernel_bench(
        state, engine::kernel_blur,
        [](Renderer& r) {
            set(r, engine::kernel_blur, "sigma", {4.001});
            set(r, engine::kernel_blur, "blurSize", {1.0 / 512});
        },
        true);
}

void BM_RadialBlur(benchmark::State& state) {
    kernel_bench(state, engine::kernel_radial_blur, [&](Renderer& r) {
        double w = static_cast<double>(state.range(0)), h = static_cast<double>(state.range(1));
        set(r, engine::kernel_radial_blur, "resolution", {w, h});
        set(r, engine::kernel_radial_blur, "mouse_pos", {w * 0.5, h * 0.5});
        set(r, engine::kernel_radial_blur, "radial_blur_offset", {0.05});
        set(r, engine::kernel_radial_blur, "radial_brightness", {1.475});
    });
}

// The backdrops read the maps the star select and the loading screen give them.
void BM_BackdropRadialBlur(benchmark::State& state) {
    kernel_bench(
        state, engine::kernel_radial_backdrop,
        [](Renderer& r) {
            set(r, engine::kernel_radial_backdrop, "time", {1.7});
            set(r, engine::kernel_radial_backdrop, "resolution", {426, 240});
        },
        false, 2, "bgr_radialblur_texture");
}

void BM_BackdropTunnel(benchmark::State& state) {
    kernel_bench(
        state, engine::kernel_tunnel,
        [](Renderer& r) {
            set(r, engine::kernel_tunnel, "time", {1.7});
            set(r, engine::kernel_tunnel, "resolution", {426, 240});
        },
        false, 2, "bgr_tunnel_texture");
}

// Args: target width, height, threads (0: the renderer's default).
void kernel_args(benchmark::internal::Benchmark* b, bool big) {
    b->ArgNames({"w", "h", "threads"});
    for (int threads : {0, 1}) {
        b->Args({426, 240, threads});
        if (big) b->Args({1278, 720, threads});
    }
    b->Unit(benchmark::kMicrosecond)->UseRealTime();
}
BENCHMARK(BM_BlurPass)->Apply([](auto* b) { kernel_args(b, false); });
BENCHMARK(BM_BlurPassLinear)->Apply([](auto* b) { kernel_args(b, false); });
BENCHMARK(BM_RadialBlur)->Apply([](auto* b) { kernel_args(b, true); });
BENCHMARK(BM_BackdropRadialBlur)->Apply([](auto* b) { kernel_args(b, false); });
BENCHMARK(BM_BackdropTunnel)->Apply([](auto* b) { kernel_args(b, false); });

// The controller's radial blur pass: the 426 x 240 picture drawn stretched over the
// target with the uniforms of each screen that has it, against a plain stretched copy at the
// same size. As the game runs it, the target is the picture itself (426 x 240, the view's
// size, in the window as headless) and interpolation is off (the title and the menus turn
// it off after their draws). With interpolation on, the larger targets show what the pass
// would cost over a window-sized picture. Args: target width, height, screen,
// interpolation, threads.
enum PassScreen { kTitle, kFileSelect, kLevelEntry };
const char* const kPassScreenNames[] = {"title", "file select", "level entry"};

void BM_RadialBlurPass(benchmark::State& state) {
    const double w = static_cast<double>(state.range(0)), h = static_cast<double>(state.range(1));
    const auto screen = static_cast<PassScreen>(state.range(2));
    // offset: blr (plus the file select's eighth of a sixteenth); brightness: done2 / 2 +
    // 0.98, done2 being 0.5 right after a level's entry.
    const double offset = screen == kFileSelect ? 0.025 + 0.0078125 : 0.025;
    const double brightness = screen == kLevelEntry ? 1.23 : 0.98;
    kernel_bench(
        state, engine::kernel_radial_blur,
        [&](Renderer& r) {
            set(r, engine::kernel_radial_blur, "resolution", {w, h});
            set(r, engine::kernel_radial_blur, "mouse_pos", {w * 0.5, h * 0.5});
            set(r, engine::kernel_radial_blur, "radial_blur_offset", {offset});
            set(r, engine::kernel_radial_blur, "radial_brightness", {brightness});
        },
        state.range(3) != 0, 4);
    state.SetLabel(kPassScreenNames[screen]);
}

void pass_args(benchmark::internal::Benchmark* b) {
    b->ArgNames({"w", "h", "screen", "linear", "threads"});
    for (int threads : {1, 2, 0}) {
        for (int screen : {kTitle, kFileSelect, kLevelEntry})
            b->Args({426, 240, screen, 0, threads});
        for (auto [w, h] : {std::pair{426, 240}, {1280, 720}, {1920, 1080}}) {
            for (int screen : {kTitle, kFileSelect, kLevelEntry})
                b->Args({w, h, screen, 1, threads});
        }
    }
    b->Unit(benchmark::kMicrosecond)->UseRealTime();
}
BENCHMARK(BM_RadialBlurPass)->Apply(pass_args);

// 5xBR as the window presents a frame (Renderer::present's upscale, on the renderer's
// threads) and through a stretched draw with the shader set, against a plain stretched copy.
void BM_Xbr5Present(benchmark::State& state) {
    Picture kind = static_cast<Picture>(state.range(0));
    Stage s(kind, 1278, 720, static_cast<int>(state.range(1)));
    const Image& src = *s.r.surface(s.src);
    Image out;
    paired(
        state,
        [&] {
            engine::upscale_5xbr(src, out, 1278, 720, {1, 1, 1, 1}, {-1, -1, -1}, &s.r.threads());
        },
        [&] { s.copy(); });
    state.SetLabel(kPictureNames[kind]);
}

// 5xBR as a full-screen 1920 x 1080 window shows a frame: the upscale drawn straight into
// the window's pixels (1917 x 1080 between bars, in the X server's layout), against a plain
// nearest copy of the picture to the same window.
void BM_Xbr5Window(benchmark::State& state) {
    Picture kind = static_cast<Picture>(state.range(0));
    engine::RowPool pool(static_cast<int>(state.range(1)));
    const Image src = picture(kind, 426, 240);
    const engine::FitRect r = engine::fit_rect(1278, 720, 1920, 1080, true);
    std::vector<std::uint32_t> window(1920 * 1080);
    std::vector<int> cols;
    paired(
        state,
        [&] {
            engine::xbr::present(src, 1278, 720, {window.data(), 1920, r, true}, &pool);
            benchmark::DoNotOptimize(window.data());
        },
        [&] {
            engine::scale_into(src, r, window.data(), 1920, true, cols);
            benchmark::DoNotOptimize(window.data());
        });
    state.SetLabel(kPictureNames[kind]);
}

void BM_Xbr5Draw(benchmark::State& state) {
    Picture kind = static_cast<Picture>(state.range(0));
    Stage s(kind, 1278, 720, static_cast<int>(state.range(1)));
    s.r.shaders().set(engine::kernel_xbr);
    set(s.r, engine::kernel_xbr, "texel_size", {1.0 / 426, 1.0 / 240});
    set(s.r, engine::kernel_xbr, "texture_size", {426, 240});
    set(s.r, engine::kernel_xbr, "color", {1, 1, 1, 1});
    set(s.r, engine::kernel_xbr, "color_to_make_transparent", {0, 0, 0});
    paired(
        state, [&] { s.draw(); }, [&] { s.copy(); });
    state.SetLabel(kPictureNames[kind]);
}

void xbr_args(benchmark::internal::Benchmark* b) {
    b->ArgNames({"picture", "threads"});
    for (int threads : {0, 1}) {
        for (int p : {kScene, kGradient, kNoise}) b->Args({p, threads});
    }
    b->Unit(benchmark::kMicrosecond)->UseRealTime();
}
BENCHMARK(BM_Xbr5Present)->Apply(xbr_args);
BENCHMARK(BM_Xbr5Draw)->Apply(xbr_args);
BENCHMARK(BM_Xbr5Window)->Apply(xbr_args);

// The player's sprite through the palette swap, with the calls obj_player::draw makes
// (pal_swap_set, draw_sprite_ext, shader_reset) in the test room, after the player has run
// a while (trails drawn, so texture repeat is on as in the game). The baseline draws the
// same frame plain, with repeat off (the renderer's fastest sprite path). One sample is 64
// draws.
void BM_PaletteSwapSprite(benchmark::State& state) {
    game::testing::PlayerWorld w(game::testing::kTerrainRoom);
    game::obj_player& p = *w.player();
    w.hold(39);
    w.steps(60);
    p.current_pal = 13;  // the metal palette
    const int surface = engine::surface_create(64, 64);
    engine::surface_set_target(surface);
    const int sprite = game::spr_player_stand;
    const double frame = 3;
    constexpr int kDraws = 64;
    auto swapped = [&] {
        w.as(p, [&] {
            for (int i = 0; i < kDraws; ++i) {
                game::pal_swap_set(game::shd_pal_swapper, static_cast<int>(p.palettesprite),
                                   p.current_pal, false);
                engine::draw_sprite_ext(sprite, frame, 20 + (i & 7), 20, -1, 1, 0, engine::c_white,
                                        1);
                engine::shader_reset();
            }
        });
    };
    auto plain = [&] {
        engine::texture_set_repeat(false);
        for (int i = 0; i < kDraws; ++i) {
            engine::draw_sprite_ext(sprite, frame, 20 + (i & 7), 20, -1, 1, 0, engine::c_white, 1);
        }
        engine::texture_set_repeat(true);
    };
    engine::texture_set_repeat(true);
    paired(state, swapped, plain);
    for (const char* c : {"us", "base_us"}) state.counters[c] = state.counters[c] / kDraws;
    state.SetLabel(engine::sprite_get_width(sprite) == 32 ? "32x32" : "not 32x32");
}
BENCHMARK(BM_PaletteSwapSprite)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
