// Shader kernels at the sizes the game uses them: the 5xBR upscale of the 426 x 240 view to
// 1278 x 720 (direct and through a stretched draw), the radial blur drawn at 1278 x 720 and
// the palette swap of a 32 x 32 sprite.
#include <benchmark/benchmark.h>

#include "engine/gfx/renderer.h"
#include "engine/gfx/shader.h"

namespace {

using engine::Image;

// A picture with edges of every direction: tiles, diagonals and flat sky.
Image scene(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            std::uint32_t c = 0xFFE0A060u;
            if ((x / 16 + y / 16) % 3 == 0) c = 0xFF2050C0u;
            if ((x + y) % 37 < 5) c = 0xFF000000u;
            if (y > h * 3 / 4) c = 0xFF30A030u + static_cast<std::uint32_t>((x * 7) & 0x1F);
            img.at(x, y) = c;
        }
    }
    return img;
}

void set(engine::Renderer& r, int sh, const char* name, std::initializer_list<double> v) {
    r.shaders().set_uniform(r.shaders().uniform(sh, name),
                            std::span<const double>(v.begin(), v.size()));
}

void BM_Upscale5xbrDirect(benchmark::State& state) {
    Image src = scene(426, 240);
    for (auto _ : state) benchmark::DoNotOptimize(engine::upscale_5xbr(src, 1278, 720));
}
BENCHMARK(BM_Upscale5xbrDirect)->Unit(benchmark::kMicrosecond);

void BM_Upscale5xbrKernel(benchmark::State& state) {
    engine::Renderer r;
    int src = r.surface_create(426, 240);
    *r.surface(src) = scene(426, 240);
    int dst = r.surface_create(1278, 720);
    r.surface_set_target(dst);
    r.shaders().set(engine::sh_better_scaling_5xbrb);
    set(r, engine::sh_better_scaling_5xbrb, "texel_size", {1.0 / 426, 1.0 / 240});
    set(r, engine::sh_better_scaling_5xbrb, "texture_size", {426, 240});
    set(r, engine::sh_better_scaling_5xbrb, "color", {1, 1, 1, 1});
    for (auto _ : state) r.draw_surface_stretched(src, 0, 0, 1278, 720);
}
BENCHMARK(BM_Upscale5xbrKernel)->Unit(benchmark::kMicrosecond);

void BM_RadialBlur(benchmark::State& state) {
    int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    engine::Renderer r;
    int src = r.surface_create(426, 240);
    *r.surface(src) = scene(426, 240);
    int dst = r.surface_create(w, h);
    r.surface_set_target(dst);
    r.shaders().set(engine::shd_radial_blur);
    set(r, engine::shd_radial_blur, "resolution", {double(w), double(h)});
    set(r, engine::shd_radial_blur, "mouse_pos", {w * 0.5, h * 0.5});
    set(r, engine::shd_radial_blur, "radial_blur_offset", {0.05});
    set(r, engine::shd_radial_blur, "radial_brightness", {1.475});
    for (auto _ : state) r.draw_surface_stretched(src, 0, 0, w, h);
}
BENCHMARK(BM_RadialBlur)->Args({1278, 720})->Args({426, 240})->Unit(benchmark::kMicrosecond);

void BM_PaletteSwap32(benchmark::State& state) {
    engine::Assets assets;
    engine::SpriteAsset pal;
    pal.width = pal.height = 15;
    Image p(15, 15);
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 15; ++x)
            p.at(x, y) = 0xFF000000u | static_cast<std::uint32_t>(y * 16 + x * 4096);
    pal.frames.push_back(p);
    assets.sprites.push_back(pal);
    engine::SpriteAsset spr;
    spr.width = spr.height = 32;
    Image s(32, 32);
    for (int i = 0; i < 32 * 32; ++i) s.pixels[i] = p.at(0, i % 15);
    spr.frames.push_back(s);
    assets.sprites.push_back(spr);
    engine::Renderer r;
    r.use_assets(&assets);
    r.begin_frame(426, 240);
    int tex = r.sprite_get_texture(0, 0);
    r.shaders().set(engine::shd_pal_swapper);
    r.sampler(1) = {tex, true, false};
    double tw = 1.0 / 15;
    set(r, engine::shd_pal_swapper, "texel_size", {tw, tw});
    set(r, engine::shd_pal_swapper, "palette_UVs", {tw / 2, tw / 2, 1 + tw / 2, 1 + tw / 2});
    set(r, engine::shd_pal_swapper, "palette_index", {3.1875});
    for (auto _ : state) r.draw_sprite(1, 0, 100, 100);
}
BENCHMARK(BM_PaletteSwap32)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
