// Draw state that one object sets for its own drawing must not change how a later object
// draws: a shader's sampler stages end with shader_reset, while the settings the game means to
// keep (texture interpolation) keep, without costing their draws the fast paths.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "engine/api/draw.h"
#include "engine/api/shader.h"
#include "engine/gfx/colour.h"
#include "engine/gfx/raster.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/shader.h"
#include "engine/runner/runner.h"
#include "gfx_test_util.h"

namespace engine {
namespace {

Image noise(int w, int h, unsigned seed) {
    std::mt19937 rng(seed);
    Image img(w, h);
    for (std::uint32_t& p : img.pixels) p = static_cast<std::uint32_t>(rng()) | 0xFF000000u;
    return img;
}

// A runner's renderer with a 64 x 64 map (background 0) and a 4 x 4 sprite (sprite 0),
// drawing into a 96 x 54 picture; the runner's shader calls reach it.
struct Scene {
    Runner runner;
    RunnerScope scope{runner};
    Renderer& r = runner.gfx;
    Scene() {
        BackgroundAsset map;
        map.image = noise(64, 64, 3);
        runner.assets.backgrounds.push_back(map);
        runner.assets.sprites.push_back(gfx_test::sprite(4, 4, 1, 0, 0));
        r.use_assets(&runner.assets);
        r.set_threads(1);
        r.begin_frame(96, 54);
        r.draw_clear(c_black);
    }
    // The star select's backdrop as the game draws it: the map wraps only while the quad is
    // drawn (set before the shader, cleared after its reset).
    void backdrop(bool wrap) {
        const int map = shader_get_sampler_index(kernel_radial_backdrop, "map");
        if (wrap) texture_set_repeat_ext(map, true);
        shader_set(kernel_radial_backdrop);
        shader_set_uniform_f(shader_get_uniform(kernel_radial_backdrop, "time"), 1.25);
        shader_set_uniform_f(shader_get_uniform(kernel_radial_backdrop, "resolution"), 96, 54);
        texture_set_stage(map, r.background_get_texture(0));
        r.draw_background_stretched(0, 0, 0, 96, 54);
        shader_reset();
        if (wrap) texture_set_repeat_ext(map, false);
    }
    Image picture() { return *r.surface(kApplicationSurface); }
};

// The backdrop drawn after `earlier` ran on a fresh scene.
Image backdrop_after(const std::function<void(Scene&)>& earlier, bool wrap) {
    Scene s;
    earlier(s);
    s.backdrop(wrap);
    return s.picture();
}

// Whatever an earlier object set up on stage 1 for its own shader (the palette swap binds its
// palette there with smooth sampling), a later shader that binds its own texture draws as on
// a renderer that drew nothing before.
TEST(DrawState, ShaderResetEndsWhatAnObjectSetOnItsSamplers) {
    struct Case {
        const char* name;
        std::function<void()> setup;  // after shader_set, before the object draws
        bool wrap;
    } cases[] = {
        {"smooth palette stage",
         [] {
             texture_set_stage(1, sprite_get_texture(0, 0));
             texture_set_interpolation_ext(1, true);
         },
         true},
        {"smooth stage, backdrop unwrapped", [] { texture_set_interpolation_ext(1, true); }, false},
        {"wrapping stage", [] { texture_set_repeat_ext(1, true); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Image fresh = backdrop_after([](Scene&) {}, c.wrap);
        const Image after = backdrop_after(
            [&](Scene& s) {
                shader_set(kernel_pal_swap);
                c.setup();
                s.r.draw_sprite(0, 0, 10, 10);
                shader_reset();
            },
            c.wrap);
        EXPECT_EQ(after.pixels, fresh.pixels);
        // The setting does show while it is in force: the case can fail.
        const Image kept = backdrop_after([&](Scene&) { c.setup(); }, c.wrap);
        EXPECT_NE(kept.pixels, fresh.pixels);
    }
}

// A stage set up before shader_set (the backdrop's wrapping) is in force for that shader.
TEST(DrawState, StageSetBeforeTheShaderHolds) {
    const Image wrapped = backdrop_after([](Scene&) {}, true);
    const Image clamped = backdrop_after([](Scene&) {}, false);
    EXPECT_NE(wrapped.pixels, clamped.pixels);
}

// Interpolation stays on where the game leaves it on. Drawn at one texel per pixel on whole
// positions it must put down exactly the smooth pixels (the general path's, which a rotation
// far below a pixel forces): clear, translucent and solid texels, tints, fog, every blend
// mode, and the draws that must stay smooth (a fraction of a pixel off, translucent tints,
// a scale) beside them.
TEST(DrawState, SmoothDrawsOfWholeTexelsKeepTheSmoothPixels) {
    std::mt19937 rng(11);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    Image tex(16, 16);
    for (std::uint32_t& p : tex.pixels) {
        const std::uint32_t alpha[] = {0, 255, 255, static_cast<std::uint32_t>(pick(256))};
        p = (static_cast<std::uint32_t>(rng()) & 0xFFFFFFu) | alpha[pick(4)] << 24;
    }
    const BlendMode modes[] = {BlendMode::Normal, BlendMode::Add, BlendMode::Subtract,
                               BlendMode::Max};
    int changed = 0;
    for (int k = 0; k < 600; ++k) {
        Image smooth(40, 36), general(40, 36);
        for (std::uint32_t& p : smooth.pixels) p = static_cast<std::uint32_t>(rng());
        general.pixels = smooth.pixels;
        const std::vector<std::uint32_t> before = smooth.pixels;
        PaintMode mode;
        mode.linear = true;
        mode.blend = modes[k % 4];
        mode.fog = k % 7 == 0;
        mode.fog_colour = 0x3366CC;
        const double u0 = pick(6), v0 = pick(6);
        const double u1 = u0 + 1 + pick(10), v1 = v0 + 1 + pick(10);
        const TexRegion region{&tex, u0, v0, u1, v1};
        const double off = k % 11 == 0 ? 0.25 : 0;
        const Vec2 o{pick(48) - 8 + off, pick(44) - 8.0};
        const double scale = k % 13 == 0 ? 2 : 1;
        const float alphas[] = {1, 1, 1, 0.5f, 0.37f};
        Tint tint[4];
        tint[0] = {static_cast<float>(k % 3 == 0 ? pick(256) : 255), 255,
                   static_cast<float>(k % 5 == 0 ? pick(256) : 255), alphas[pick(5)]};
        for (int c = 1; c < 4; ++c) tint[c] = tint[0];
        const ClipRect clip{k % 2 == 0 ? 0 : 3, 0, k % 2 == 0 ? 40 : 33, 34};
        const double w = (u1 - u0) * scale, h = (v1 - v0) * scale;
        fill_quad(smooth, clip, mode, o, {w, 0}, {0, h}, &region, tint);
        fill_quad(general, clip, mode, o, {w, 1e-300}, {0, h}, &region, tint);
        ASSERT_EQ(smooth.pixels, general.pixels) << "case " << k;
        changed += smooth.pixels != before;
    }
    EXPECT_GT(changed, 400);
}

}  // namespace
}  // namespace engine
