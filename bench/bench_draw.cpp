// One 426 x 240 frame of typical load: a full tile layer, 300 alpha-blended 32 x 32 sprites,
// 40 lines of sprite-font text and two full-screen additive rectangles; and the nearest
// upscale of that frame to 1280 x 720.
#include <benchmark/benchmark.h>

#include "engine/core/room.h"
#include "engine/gfx/raster.h"
#include "engine/gfx/renderer.h"

namespace {

using engine::Image;

std::uint32_t rgba(int r, int g, int b, int a) {
    return static_cast<std::uint32_t>(r) | static_cast<std::uint32_t>(g) << 8 |
           static_cast<std::uint32_t>(b) << 16 | static_cast<std::uint32_t>(a) << 24;
}

struct Scene {
    engine::Assets assets;
    engine::Renderer r;
    engine::TileLayer layer;
    int font = -1;

    Scene() {
        engine::SpriteAsset ball;
        ball.width = ball.height = 32;
        ball.xorigin = ball.yorigin = 16;
        Image img(32, 32);
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 32; ++x) {
                int dx = x - 16, dy = y - 16;
                if (dx * dx + dy * dy < 256) img.at(x, y) = rgba(x * 8, y * 8, 128, 255);
            }
        }
        ball.frames.push_back(img);
        assets.sprites.push_back(ball);

        engine::SpriteAsset glyphs;
        glyphs.width = 6, glyphs.height = 8;
        for (int k = 0; k < 94; ++k) {
            Image g(6, 8);
            for (int y = 1; y < 7; ++y) {
                for (int x = 0; x < 5; ++x) {
                    if ((x * 7 + y * 3 + k) % 3 != 0) g.at(x, y) = rgba(255, 255, 255, 255);
                }
            }
            glyphs.frames.push_back(g);
        }
        assets.sprites.push_back(glyphs);

        engine::BackgroundAsset tiles;
        tiles.image = Image(64, 64);
        for (int i = 0; i < 64 * 64; ++i)
            tiles.image.pixels[i] = rgba(i % 64 * 4, i / 64 * 4, 90, 255);
        assets.backgrounds.push_back(tiles);
        for (int ty = 0; ty < 240; ty += 16) {
            for (int tx = 0; tx < 432; tx += 16) {
                engine::Tile t;
                t.background = 0;
                t.left = (tx / 16 % 4) * 16, t.top = (ty / 16 % 4) * 16;
                t.width = t.height = 16;
                t.x = tx, t.y = ty;
                layer.tiles.push_back(t);
            }
        }
        r.use_assets(&assets);
        font = r.font_add_sprite(1, 33, false, 0);
    }

    void frame() {
        r.begin_frame(426, 240);
        r.draw_clear(0);
        r.draw_tile_layer(layer);
        for (int i = 0; i < 300; ++i) {
            r.draw_sprite_ext(0, 0, (i * 37) % 426 + 0.5, (i * 53) % 240, 1, 1, 0, engine::c_white,
                              0.6);
        }
        r.set_font(font);
        for (int line = 0; line < 40; ++line) {
            r.draw_text(2, (line * 6) % 234, "SCORE 0012345  COINS 042  TIME 123");
        }
        r.set_blend_mode(engine::bm_add);
        r.set_colour(0x202020);
        r.draw_rectangle(0, 0, 425, 239, false);
        r.draw_rectangle(0, 0, 425, 239, false);
        r.set_blend_mode(engine::bm_normal);
        r.finish_frame();
    }
};

// Reported time is microseconds per frame.
void BM_DrawFrame(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        scene.frame();
        benchmark::DoNotOptimize(scene.r.frame().pixels.data());
    }
}
BENCHMARK(BM_DrawFrame)->Unit(benchmark::kMicrosecond);

void BM_UpscaleTo720p(benchmark::State& state) {
    Scene scene;
    scene.frame();
    Image out;
    for (auto _ : state) {
        engine::scale_nearest(scene.r.frame(), out, 1280, 720);
        benchmark::DoNotOptimize(out.pixels.data());
    }
}
BENCHMARK(BM_UpscaleTo720p)->Unit(benchmark::kMicrosecond);

}  // namespace
