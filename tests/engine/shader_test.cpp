// Shader kernels on tiny pictures, against values worked out by hand from each program.
#include "engine/gfx/shader.h"

#include <gtest/gtest.h>

#include <random>

#include "engine/api/shader.h"
#include "engine/gfx/colour.h"
#include "engine/gfx/renderer.h"
#include "gfx_test_util.h"

namespace engine {
namespace {

using gfx_test::rgba;

std::uint32_t rgb_of(std::uint32_t p) { return p & 0xFFFFFF; }

class ShaderTest : public testing::Test {
protected:
    void SetUp() override { r.use_assets(&assets); }
    ShaderState& sh() { return r.shaders(); }
    void uniform(int shader, const char* name, std::initializer_list<double> v) {
        int h = sh().uniform(shader, name);
        ASSERT_GE(h, 0) << name;
        sh().set_uniform(h, std::span<const double>(v.begin(), v.size()));
    }
    // A w x h game surface cleared to transparent black, made the drawing target.
    int target(int w, int h) {
        int s = r.surface_create(w, h);
        r.surface_set_target(s);
        r.draw_clear_alpha(c_black, 0);
        return s;
    }
    int surface_from(const Image& img) {
        int s = r.surface_create(img.width, img.height);
        *r.surface(s) = img;
        return s;
    }
    Assets assets;
    Renderer r;
};

TEST_F(ShaderTest, UniformHandlesAndSamplers) {
    int a = sh().uniform(kernel_radial_blur, "resolution");
    int b = sh().uniform(kernel_pal_swap, "texel_size");
    EXPECT_GE(a, 0);
    EXPECT_NE(a, b);
    EXPECT_EQ(sh().uniform(kernel_blur, "no_such"), -1);
    EXPECT_EQ(sh().uniform(99, "time"), -1);
    EXPECT_EQ(sh().sampler_index(kernel_pal_swap, "palette_texture"), 1);
    EXPECT_EQ(sh().sampler_index(kernel_tunnel, "map"), 1);
    EXPECT_EQ(sh().sampler_index(kernel_blur, "map"), -1);

    // Four values into a three-float uniform: the fourth is dropped.
    int t = sh().uniform(kernel_xbr, "color_to_make_transparent");
    const double four[] = {0.25, 0.5, 0.75, -1};
    EXPECT_TRUE(sh().set_uniform(t, four));
    auto v = sh().uniform_value(t);
    EXPECT_FLOAT_EQ(v[2], 0.75f);
    EXPECT_FLOAT_EQ(v[3], 0.0f);
    EXPECT_FALSE(sh().set_uniform(-1, four));

    EXPECT_FALSE(sh().set(42));
    EXPECT_EQ(sh().current(), -1);
    EXPECT_TRUE(sh().set(kernel_blur));
    sh().reset();
    EXPECT_EQ(sh().current(), -1);
}

// Palette sprite, 3 columns x 2 rows: column 0 holds the colours to find.
class PaletteTest : public ShaderTest {
protected:
    void SetUp() override {
        ShaderTest::SetUp();
        SpriteAsset pal;
        pal.width = 3, pal.height = 2;
        Image img(3, 2);
        img.at(0, 0) = rgba(200, 40, 40), img.at(1, 0) = rgba(0, 0, 254),
                  img.at(2, 0) = rgba(100, 100, 100);
        img.at(0, 1) = rgba(40, 200, 40), img.at(1, 1) = rgba(255, 255, 0),
                  img.at(2, 1) = rgba(10, 20, 31);
        pal.frames.push_back(img);
        assets.sprites.push_back(pal);
    }
    // Draws one pixel of colour `c` through the palette swap with `index`; returns it.
    std::uint32_t swap(std::uint32_t c, double index, long long tint = c_white) {
        Image one(1, 1, c);
        int src = surface_from(one);
        int dst = target(1, 1);
        int tex = r.sprite_get_texture(0, 0);
        auto uvs = r.sprite_get_uvs(0, 0);
        double hx = r.texture_get_texel_width(tex) / 2, hy = r.texture_get_texel_height(tex) / 2;
        sh().set(kernel_pal_swap);
        r.sampler(1) = {tex, true, false};
        uniform(kernel_pal_swap, "texel_size", {hx * 2, hy * 2});
        uniform(kernel_pal_swap, "palette_UVs",
                {uvs[0] + hx, uvs[1] + hy, uvs[2] + hx, uvs[3] + hy});
        uniform(kernel_pal_swap, "palette_index", {index});
        r.draw_surface_ext(src, 0, 0, 1, 1, 0, tint, 1);
        sh().reset();
        r.surface_reset_target();
        return r.surface(dst)->at(0, 0);
    }
};

TEST_F(PaletteTest, MatchesWithinToleranceAndBlendsColumns) {
    struct Case {
        std::uint32_t in;
        double index;
        std::uint32_t out;
    } cases[] = {
        {rgba(200, 40, 40), 0, rgba(200, 40, 40)},     // palette 0 maps to itself
        {rgba(200, 40, 40), 1, rgba(0, 0, 254)},       // row 0 of column 1
        {rgba(40, 200, 40), 1, rgba(255, 255, 0)},     // row 1
        {rgba(201, 40, 40), 1, rgba(0, 0, 254)},       // 1/255 = 0.0039 away: a match
        {rgba(202, 40, 40), 1, rgba(202, 40, 40)},     // 2/255: kept
        {rgba(201, 41, 40), 1, rgba(201, 41, 40)},     // sqrt(2)/255 = 0.0055: kept
        {rgba(200, 40, 40, 254), 1, rgba(0, 0, 254)},  // alpha counts, within reach
        {rgba(200, 40, 40), 0.5, rgba(100, 20, 147)},  // half way from column 0 to 1
        {rgba(200, 40, 40), 1.5, rgba(50, 50, 177)},   // half way from column 1 to 2
        {rgba(40, 200, 40), 1.75, rgba(71, 79, 23)},   // (255,255,0)*.25 + (10,20,31)*.75
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.in << " index " << c.index);
        EXPECT_EQ(swap(c.in, c.index), c.out);
    }
}

TEST_F(PaletteTest, VertexColourMultipliesTheSwappedColour) {
    EXPECT_EQ(swap(rgba(200, 40, 40), 1, make_colour_rgb(128, 128, 128)), rgba(0, 0, 127));
}

TEST_F(ShaderTest, RadialBlurDividesThirtySamplesByTwentyNine) {
    int src = surface_from(Image(8, 8, rgba(116, 58, 29)));
    for (double brightness : {1.0, 2.0}) {
        int dst = target(8, 8);
        sh().set(kernel_radial_blur);
        uniform(kernel_radial_blur, "resolution", {8, 8});
        uniform(kernel_radial_blur, "mouse_pos", {4, 4});
        uniform(kernel_radial_blur, "radial_blur_offset", {0.3});
        uniform(kernel_radial_blur, "radial_brightness", {brightness});
        r.draw_surface(src, 0, 0);
        sh().reset();
        r.surface_reset_target();
        // 116 * 30 / 29 = 120, times the brightness; alpha (30/29 or more) clamps to 1.
        std::uint32_t want = brightness == 1.0 ? rgba(120, 60, 30) : rgba(240, 120, 60);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) ASSERT_EQ(r.surface(dst)->at(x, y), want) << x << "," << y;
        }
    }
}

TEST_F(ShaderTest, RadialBlurAveragesTowardsTheCentre) {
    // Left half black, right half white; with offset 1 a pixel at the left edge collects
    // the samples from itself to the centre, so it gets some white only past the middle.
    Image img(8, 1, rgba(0, 0, 0));
    for (int x = 4; x < 8; ++x) img.at(x, 0) = rgba(255, 255, 255);
    int src = surface_from(img);
    int dst = target(8, 1);
    sh().set(kernel_radial_blur);
    uniform(kernel_radial_blur, "resolution", {8, 1});
    uniform(kernel_radial_blur, "mouse_pos", {4, 0.5});
    uniform(kernel_radial_blur, "radial_blur_offset", {1});
    uniform(kernel_radial_blur, "radial_brightness", {1});
    r.draw_surface(src, 0, 0);
    sh().reset();
    // radial_size is 1/resolution.y on both axes = 1, so uv.x = tc.x + 0.5 - 0.5 = tc.x
    // and sample i lies at tc.x * (1 - i / 29) + 0.5: pixel 0 (tc 1/16) samples 0.5625
    // down to 0.5, all texel 4 (white, although its own texel is black); pixel 7 (tc 15/16)
    // samples 1.4375 down to 0.5, clamped to the right edge or white.
    EXPECT_EQ(rgb_of(r.surface(dst)->at(0, 0)), rgb_of(rgba(255, 255, 255)));
    EXPECT_EQ(rgb_of(r.surface(dst)->at(7, 0)), rgb_of(rgba(255, 255, 255)));
}

TEST_F(ShaderTest, GaussianBlurNormalisesSevenTaps) {
    Image img(7, 1, rgba(0, 0, 0));
    img.at(3, 0) = rgba(255, 255, 255);
    int src = surface_from(img);
    int dst = target(7, 1);
    sh().set(kernel_blur);
    uniform(kernel_blur, "sigma", {1});
    uniform(kernel_blur, "blurSize", {1.0 / 7});
    // The vertex colour is not applied: the red tint changes nothing.
    r.draw_surface_ext(src, 0, 0, 1, 1, 0, c_red, 1);
    sh().reset();
    // Weights e^(-k^2/2) over 1 + 2 (w1 + w2 + w3) = 2.50595: 255 * w / sum.
    const int want[7] = {1, 14, 62, 102, 62, 14, 1};
    for (int x = 0; x < 7; ++x) {
        int v = want[x];
        EXPECT_EQ(r.surface(dst)->at(x, 0), rgba(v, v, v)) << x;
    }
}

TEST_F(ShaderTest, XbrDiagonalEdgeRoundsOneCorner) {
    // White above the diagonal (x > y), black on and below it.
    Image src(5, 5, rgba(0, 0, 0));
    for (int y = 0; y < 5; ++y)
        for (int x = y + 1; x < 5; ++x) src.at(x, y) = rgba(255, 255, 255);
    Image out = upscale_5xbr(src, 15, 15);
    // Texel (2, 2) is black with white to its right (F) and above (B): only its top-right
    // corner rule fires (E differs from both, and the weighted distances 0 < 288), and
    // of its 3 x 3 pixels only the one at fraction (5/6, 1/6) lies past the line
    // fp.x - fp.y > 0.5; it takes B (|E-F| <= |E-H|), white.
    for (int y = 6; y < 9; ++y) {
        for (int x = 6; x < 9; ++x) {
            std::uint32_t want = (x == 8 && y == 6) ? rgba(255, 255, 255) : rgba(0, 0, 0);
            EXPECT_EQ(out.at(x, y), want) << x << "," << y;
        }
    }
    // Black made transparent, everything else opaque.
    Image clear = upscale_5xbr(src, 15, 15, {1, 1, 1, 1}, {0, 0, 0});
    EXPECT_EQ(clear.at(7, 7) >> 24, 0u);
    EXPECT_EQ(clear.at(8, 6), rgba(255, 255, 255));
}

TEST_F(ShaderTest, XbrFlatAreaStaysFlat) {
    Image src(6, 4, rgba(30, 90, 150));
    Image out = upscale_5xbr(src, 18, 12, {1, 0.5, 1, 1});
    for (std::uint32_t p : out.pixels) ASSERT_EQ(p, rgba(30, 45, 150));
}

TEST_F(ShaderTest, XbrKernelMatchesTheDirectUpscale) {
    // An irregular picture, drawn stretched through the shader and scaled directly.
    Image src(9, 7);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            src.at(x, y) =
                ((x * 7 + y * 3) % 5 < 2 || x == y) ? rgba(250, 240, 20) : rgba(20, 30, 90);
    int s = surface_from(src);
    int dst = target(27, 21);
    sh().set(kernel_xbr);
    uniform(kernel_xbr, "texel_size", {1.0 / 9, 1.0 / 7});
    uniform(kernel_xbr, "texture_size", {9, 7});
    uniform(kernel_xbr, "color", {1, 1, 1, 1});
    uniform(kernel_xbr, "color_to_make_transparent", {0, 0, 0, -1});
    r.draw_surface_stretched(s, 0, 0, 27, 21);
    sh().reset();
    Image direct = upscale_5xbr(src, 27, 21);
    int differ = 0, changed = 0;
    for (int y = 0; y < 21; ++y) {
        for (int x = 0; x < 27; ++x) {
            differ += r.surface(dst)->at(x, y) != direct.at(x, y);
            changed += direct.at(x, y) != src.at(x / 3, y / 3);
        }
    }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(changed, 0);  // the filter did round something
}

// The radial blur shades a whole axis-aligned draw at once; a draw whose corner tints
// differ (the blur ignores the tint) goes pixel by pixel instead. Both must agree.
TEST_F(ShaderTest, RadialBlurWholeImageMatchesPixelByPixel) {
    std::mt19937 rng(7);
    Image src(23, 17);
    for (std::uint32_t& p : src.pixels) p = static_cast<std::uint32_t>(rng());
    Image start(61, 43);
    for (std::uint32_t& p : start.pixels) p = static_cast<std::uint32_t>(rng());
    struct Case {
        double offset, cx, cy, brightness;
        bool repeat;
        BlendMode blend;
        Vec2 origin, size;  // where the source lands, in target pixels
    };
    const Case cases[] = {
        {0.05, 30, 20, 1.475, false, BlendMode::Normal, {0, 0}, {61, 43}},
        {0.5, 5, 40, 1.0, false, BlendMode::Add, {-3.5, 2.25}, {50.5, 31}},
        {1.7, -20, 10, 0.6, true, BlendMode::Normal, {4, 3}, {23, 17}},    // taps cross the centre
        {0.2, 30, 20, 2.0, true, BlendMode::Max, {60, 42.5}, {-46, -34}},  // mirrored
        {0.05, 30, 20, 1.475, false, BlendMode::Subtract, {10, 5}, {7.3, 50}},
    };
    for (const Case& c : cases) {
        uniform(kernel_radial_blur, "radial_blur_offset", {c.offset});
        uniform(kernel_radial_blur, "resolution", {61, 43});
        uniform(kernel_radial_blur, "mouse_pos", {c.cx, c.cy});
        uniform(kernel_radial_blur, "radial_brightness", {c.brightness});
        sh().set(kernel_radial_blur);
        PaintMode mode;
        mode.blend = c.blend;
        mode.repeat = c.repeat;
        mode.shader = sh().bind({});
        TexRegion region{&src, 0, 0, 23, 17};
        ClipRect clip{0, 0, 61, 43};
        Tint same[4] = {{9, 9, 9, 1}, {9, 9, 9, 1}, {9, 9, 9, 1}, {9, 9, 9, 1}};
        Tint mixed[4] = {{9, 9, 9, 1}, {200, 9, 9, 1}, {9, 9, 9, 1}, {9, 9, 9, 1}};
        Image whole = start, each = start;
        fill_quad(whole, clip, mode, c.origin, {c.size.x, 0}, {0, c.size.y}, &region, same);
        fill_quad(each, clip, mode, c.origin, {c.size.x, 0}, {0, c.size.y}, &region, mixed);
        int differ = 0;
        for (std::size_t i = 0; i < whole.pixels.size(); ++i)
            differ += whole.pixels[i] != each.pixels[i];
        EXPECT_EQ(differ, 0) << "offset " << c.offset;
        EXPECT_NE(whole.pixels, start.pixels);
    }
}

TEST_F(ShaderTest, BackdropKernelsOnAFlatMap) {
    BackgroundAsset map;
    map.image = Image(2, 2, rgba(128, 128, 128));
    assets.backgrounds.push_back(map);
    int tex = r.background_get_texture(0);
    Image quad(1, 1, rgba(255, 255, 255));
    int q = surface_from(quad);
    for (int shader : {kernel_tunnel, kernel_radial_backdrop}) {
        int dst = target(4, 4);
        sh().set(shader);
        r.sampler(1) = {tex, false, true};
        uniform(shader, "time", {0.37});
        uniform(shader, "resolution", {4, 4});
        r.draw_surface_stretched(q, 0, 0, 4, 4);
        sh().reset();
        // Pixel (3, 3): tc = 0.875. Tunnel: p = (0.75, 0.75), r = 1.06066, colour
        // 1 - 0.50196 r / 1.03125 = 0.48372. Radial: every deform reads 0.50196, so each
        // sample adds w * smoothstep(0.1, 1, 0.25197) = 0.0759 w; sum of 0.99^k over 40
        // samples 33.103; p = (1.5, 1.5); 1 - (0.0759 * 33.103 / 40) * 1.5 / 5.5 = 0.98287.
        int want = shader == kernel_tunnel ? 123 : 251;
        EXPECT_EQ(r.surface(dst)->at(3, 3), rgba(want, want, want)) << shader;
    }
}

TEST_F(ShaderTest, PrimitivesGoThroughTheShaderToo) {
    int dst = target(4, 4);
    sh().set(kernel_blur);
    uniform(kernel_blur, "sigma", {1});
    uniform(kernel_blur, "blurSize", {0.1});
    // Untextured: every tap reads white, and the blur ignores the draw colour.
    r.set_colour(c_red);
    r.draw_rectangle(0, 0, 3, 3, false);
    sh().reset();
    EXPECT_EQ(r.surface(dst)->at(1, 1), rgba(255, 255, 255));
}

}  // namespace
}  // namespace engine
