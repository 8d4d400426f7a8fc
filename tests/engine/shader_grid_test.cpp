// The whole-grid paths of the shader kernels against the kernels pixel by pixel, the same
// pictures on one thread and on several, and the kept frames of the palette swap.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <utility>

#include "engine/api/shader.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/sampling.h"
#include "engine/gfx/shader.h"
#include "engine/gfx/xbr.h"
#include "gfx_test_util.h"

namespace engine {
namespace {

using gfx_test::rgba;

Image noise(int w, int h, unsigned seed, bool opaque = false) {
    std::mt19937 rng(seed);
    Image img(w, h);
    for (std::uint32_t& p : img.pixels) {
        p = static_cast<std::uint32_t>(rng());
        if (opaque) p |= 0xFF000000u;
    }
    return img;
}

// A map of two colours, as the game's backdrop map is: a disc of `inner` on `outer`, whose
// rows each hold one run of the disc (or none); r: the disc's radius in texels.
Image disc(int w, int h, double r, std::uint32_t inner, std::uint32_t outer) {
    Image img(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            img.at(x, y) = std::hypot(x + 0.5 - w / 2.0, y + 0.5 - h / 2.0) < r ? inner : outer;
        }
    }
    return img;
}

// Collects the rows of a grid into a picture.
struct Collect final : ShadedRows {
    Image img;
    Collect(int w, int h) : img(w, h) {}
    void row(std::size_t j, const std::uint32_t* px) override {
        std::copy(px, px + img.width, &img.at(0, static_cast<int>(j)));
    }
};

// Texture coordinates of n pixels drawing texels [from, from + span) of an n-texel-wide
// texture (negative span: mirrored).
std::vector<double> coords(int n, double from, double span, int size) {
    std::vector<double> c(n);
    for (int i = 0; i < n; ++i) c[i] = (from + (i + 0.5) / n * span) / size;
    return c;
}

int differing(const Image& a, const Image& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) n += a.pixels[i] != b.pixels[i];
    return n;
}

class GridTest : public testing::Test {
protected:
    ShaderState& sh() { return r.shaders(); }
    void uniform(int shader, const char* name, std::initializer_list<double> v) {
        int h = sh().uniform(shader, name);
        ASSERT_GE(h, 0) << name;
        sh().set_uniform(h, std::span<const double>(v.begin(), v.size()));
    }
    // The kernel's whole-grid picture and its pixel-by-pixel one.
    void expect_grid_matches(const BaseTexture& base, const BaseTexture& stage1,
                             const std::vector<double>& us, const std::vector<double>& vs,
                             Rgba4 colour = {1, 1, 1, 1}) {
        const PixelShader* k = sh().bind(stage1);
        ASSERT_NE(k, nullptr);
        Collect whole(static_cast<int>(us.size()), static_cast<int>(vs.size()));
        Collect each(whole.img.width, whole.img.height);
        k->shade_grid(base, us, vs, colour, whole);
        k->PixelShader::shade_grid(base, us, vs, colour, each);
        EXPECT_EQ(differing(whole.img, each.img), 0);
    }
    Assets assets;
    Renderer r;
};

TEST_F(GridTest, BlurRowsMatchThePixelKernel) {
    Image img = noise(37, 11, 1);
    // Stretched and mirrored draws, and draws at one pixel per texel (whole rows or part
    // of them, rows on texel centres), whose taps read the texel row shifted.
    struct Case {
        double sigma, step;
        bool linear, repeat;
        int n;
        double from, span;
        bool centred_rows;
    } cases[] = {{1, 1.0 / 37, false, false, 53, 0, 37, false},
                 {2.5, 0.013, false, true, 53, 0, 37, false},
                 {1, 1.0 / 37, true, false, 53, 0, 37, false},
                 {0.7, 0.05, true, true, 53, 0, 37, false},
                 {0, 0.1, false, false, 53, 0, 37, false},
                 {-1, 0.1, true, false, 53, 0, 37, false},
                 {1, 1.0 / 37, false, false, 37, 0, 37, true},
                 {1.5, 1.0 / 48, true, false, 37, 0, 37, true},
                 {2.5, 1.0 / 48, true, true, 37, 0, 37, true},
                 {1, 2.0 / 37, false, true, 20, 9, 20, true},
                 {1.5, 1.0 / 48, true, false, 37, 0, 37, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "sigma " << c.sigma << " linear " << c.linear << " n "
                                        << c.n << " centred " << c.centred_rows);
        sh().set(kernel_blur);
        uniform(kernel_blur, "sigma", {c.sigma});
        uniform(kernel_blur, "blurSize", {c.step});
        expect_grid_matches({&img, c.linear, c.repeat}, {}, coords(c.n, c.from, c.span, 37),
                            c.centred_rows ? coords(11, 0, 11, 11) : coords(17, 11, -11, 11));
    }
}

TEST_F(GridTest, RadialBlurRowsMatchThePixelKernel) {
    Image img = noise(23, 17, 2);
    // Stretched draws with strong offsets, and draws at one pixel per texel (whole rows
    // and part of them) with the game's small offsets, whose taps read runs of texels.
    struct Case {
        bool linear, repeat;
        double offset;
        int nx, ny;
        double from, span;
    } cases[] = {{false, false, 1.4, 61, 43, -2, 27}, {false, true, 1.4, 61, 43, -2, 27},
                 {true, false, 0.3, 61, 43, -2, 27},  {true, true, 0.3, 61, 43, -2, 27},
                 {false, false, 0.05, 23, 17, 0, 23}, {false, true, 0.2, 23, 17, 0, 23},
                 {false, false, 0.05, 20, 17, 3, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "linear " << c.linear << " repeat " << c.repeat
                                        << " offset " << c.offset << " nx " << c.nx);
        sh().set(kernel_radial_blur);
        uniform(kernel_radial_blur, "radial_blur_offset", {c.offset});
        uniform(kernel_radial_blur, "resolution",
                {static_cast<double>(c.nx), static_cast<double>(c.ny)});
        uniform(kernel_radial_blur, "mouse_pos", {c.nx / 3.0, c.ny * 0.7});
        uniform(kernel_radial_blur, "radial_brightness", {1.3});
        expect_grid_matches({&img, c.linear, c.repeat}, {}, coords(c.nx, c.from, c.span, 23),
                            c.ny == 17 ? coords(17, 0, 17, 17) : coords(43, 0, 17, 17));
    }
}

TEST_F(GridTest, XbrWholePictureMatchesThePixelKernel) {
    Image img = noise(19, 13, 3, true);
    // Flat patches and edges as well as noise, and black for the transparent colour; the
    // flat rows at the bottom have (almost) no rounded corners.
    for (int y = 0; y < 13; ++y) {
        for (int x = 0; x < 19; ++x) {
            if ((x + y) % 7 < 3) img.at(x, y) = rgba(0, 0, 0);
            if (x > 12 && y < 6) img.at(x, y) = rgba(200, 200, 40);
            if (y >= 10) img.at(x, y) = x == 9 ? rgba(250, 10, 10) : rgba(90, 120, 200);
        }
    }
    struct Case {
        double texel_x;  // 1 / 19 reads the neighbours; 1.5 / 19 does not (pixel path)
        bool repeat;
        int w, h;
    } cases[] = {{1.0 / 19, false, 57, 39},
                 {1.0 / 19, true, 57, 39},
                 {1.0 / 19, false, 40, 30},
                 // Four and a half times, as a 426 x 240 picture fills a 1920 x 1080 screen.
                 {1.0 / 19, false, 85, 58},
                 {1.0 / 19, true, 85, 58},
                 {1.5 / 19, false, 57, 39}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.texel_x << " " << c.repeat << " " << c.w);
        sh().set(kernel_xbr);
        uniform(kernel_xbr, "texel_size", {c.texel_x, 1.0 / 13});
        uniform(kernel_xbr, "texture_size", {19, 13});
        uniform(kernel_xbr, "color", {1, 0.5, 1, 0.75});
        uniform(kernel_xbr, "color_to_make_transparent", {0, 0, 0});
        expect_grid_matches({&img, false, c.repeat}, {}, coords(c.w, 0, 19, 19),
                            coords(c.h, 0, 13, 13));
    }
}

// The upscale writes its rows in place: at every scale, whole or not, larger or smaller, it
// gives the kernel's pixels.
TEST_F(GridTest, XbrUpscaleGivesTheKernelsPixelsAtAnyScale) {
    Image img = noise(19, 13, 8, true);
    for (int y = 0; y < 13; ++y) {
        for (int x = 0; x < 19; ++x) {
            if (y < 4 || x < 5) img.at(x, y) = rgba(40, 80, 160);  // flat, as sky is
            if (x == y + 3) img.at(x, y) = rgba(250, 250, 250);    // a diagonal edge
        }
    }
    sh().set(kernel_xbr);
    uniform(kernel_xbr, "texel_size", {1.0 / 19, 1.0 / 13});
    uniform(kernel_xbr, "texture_size", {19, 13});
    uniform(kernel_xbr, "color", {1, 1, 1, 1});
    uniform(kernel_xbr, "color_to_make_transparent", {-1, -1, -1});
    const PixelShader* k = sh().bind({});
    ASSERT_NE(k, nullptr);
    for (auto [w, h] : {std::pair{57, 39}, {85, 58}, {40, 30}, {19, 13}, {30, 50}}) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        Collect each(w, h);
        k->PixelShader::shade_grid({&img, false, false}, coords(w, 0, 19, 19), coords(h, 0, 13, 13),
                                   {1, 1, 1, 1}, each);
        EXPECT_EQ(differing(upscale_5xbr(img, w, h), each.img), 0);
    }
}

// The upscale drawn straight into a window's pixels is the upscaled picture scaled as the
// window scales it: every pixel of the rectangle, in the window's layout, opaque, and
// nothing outside it; at the full screen's 1.5 times the upscale (rows repeated), at
// sizes that are no multiple of it, on one thread and several.
TEST(XbrPresent, WindowPixelsAreTheUpscaleAsTheWindowScalesIt) {
    auto picture = [](int w, int h) {
        Image img = noise(w, h, 21);  // translucent texels too: the window shows them opaque
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if (y < h / 3) img.at(x, y) = rgba(40, 80, 160);
                if (x == y + 3 || x == 2 * y) img.at(x, y) = rgba(250, 250, 250);
            }
        }
        return img;
    };
    struct Case {
        int sw, sh, window_w, window_h;
        bool keep_aspect, xrgb;
        int threads;
    };
    const Case cases[] = {
        {426, 240, 1920, 1080, true, true, 1},  // the full screen: 1917 x 1080 between bars
        {426, 240, 1920, 1080, true, false, RowPool::kMaxThreads},
        {19, 13, 100, 31, false, true, 1},  // stretched, rows dropped
        {19, 13, 57, 39, false, false, 1},  // the upscale's own size
        {19, 13, 58, 101, false, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window_w << " x " << c.window_h << " threads "
                                        << c.threads << (c.xrgb ? " xrgb" : ""));
        const Image src = picture(c.sw, c.sh);
        const int w = c.sw * 3, h = c.sh * 3;
        const FitRect r = fit_rect(w, h, c.window_w, c.window_h, c.keep_aspect);
        const std::size_t stride = static_cast<std::size_t>(c.window_w) + 5;
        std::vector<std::uint32_t> want(stride * c.window_h, 0x12345678u), got = want;
        std::vector<int> cols;
        scale_into(upscale_5xbr(src, w, h), r, want.data(), stride, c.xrgb, cols);
        RowPool pool(c.threads);
        xbr::present(src, w, h, {got.data(), stride, r, c.xrgb}, &pool);
        int wrong = 0;
        for (std::size_t i = 0; i < got.size(); ++i) wrong += got[i] != want[i];
        EXPECT_EQ(wrong, 0);
        const std::uint32_t centre =
            got[static_cast<std::size_t>(r.y + r.h / 2) * stride + r.x + r.w / 2];
        EXPECT_EQ(centre >> 24, 0xFFu);
        if (r.x > 0) {
            EXPECT_EQ(got[r.x - 1], 0x12345678u);
        }
    }
}

// Corner k's edge rule of the texel at the centre of 5 x 5 lumas, straight from the
// filter's comparisons.
bool edge_rule(const std::array<float, 25>& l, int k) {
    auto at = [&](int x, int y) {
        for (int t = 0; t < k; ++t) x = std::exchange(y, -x);
        return l[(x + 2) + (y + 2) * 5];
    };
    const float e = at(0, 0), f = at(1, 0), h = at(0, 1), i = at(1, 1), g = at(-1, 1),
                c = at(1, -1), d = at(-1, 0), b = at(0, -1), i4 = at(2, 1), i5 = at(1, 2),
                h5 = at(0, 2), f4 = at(2, 0);
    auto df = [](float p, float q) { return std::abs(p - q); };
    auto eq = [&](float p, float q) { return df(p, q) < 15.0f; };
    const bool lv1 = e != f && e != h &&
                     ((!eq(f, b) && !eq(h, d)) || (eq(e, i) && !eq(f, i4) && !eq(h, i5)) ||
                      eq(e, g) || eq(e, c));
    const float wd1 = df(e, c) + df(e, g) + df(i, h5) + df(i, f4) + 4.0f * df(h, f);
    const float wd2 = df(h, d) + df(h, i5) + df(f, i4) + df(f, b) + 4.0f * df(e, i);
    return lv1 && wd1 < wd2;
}

// The rules of a whole picture are each texel's rule from its own neighbourhood: in flat
// areas, among edges and noise, and at the picture's edges, repeated or wrapped; the edge
// rules are the filter's, also where flat areas skip the work.
TEST(XbrRules, EveryTexelHasTheRuleOfItsNeighbourhood) {
    const int w = 41, h = 14;
    Image img = noise(w, h, 10, true);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (y >= 2 && y < 11 && x >= 3 && x < 30) img.at(x, y) = rgba(40, 80, 160);
            if (y >= 5 && y < 8 && x == 16) img.at(x, y) = rgba(250, 250, 250);
            // Flat to the edges, two colours meeting in steps down to the left.
            if (y >= 11) img.at(x, y) = x < 31 - y ? rgba(90, 30, 10) : rgba(20, 140, 60);
        }
    }
    for (bool wrap : {false, true}) {
        SCOPED_TRACE(wrap ? "wrapped" : "repeated");
        std::vector<xbr::Rule> got;
        xbr::rules(img, wrap, got, nullptr);
        auto texel = [&](int i, int n) { return wrap ? (i % n + n) % n : std::clamp(i, 0, n - 1); };
        int flat = 0, edges = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                std::array<float, 25> l{};
                for (int dy = -2; dy <= 2; ++dy) {
                    for (int dx = -2; dx <= 2; ++dx) {
                        const Rgba4 c =
                            sampling::unpack(img.at(texel(x + dx, w), texel(y + dy, h)));
                        l[(dx + 2) + (dy + 2) * 5] = xbr::luma(c.r, c.g, c.b);
                    }
                }
                flat += std::all_of(l.begin(), l.end(), [&](float v) { return v == l[0]; });
                const xbr::Rule rule = got[static_cast<std::size_t>(y) * w + x];
                ASSERT_EQ(rule, xbr::rule_of(l)) << x << "," << y;
                for (int k = 0; k < 4; ++k) {
                    ASSERT_EQ((rule >> k) & 1u, edge_rule(l, k) ? 1u : 0u)
                        << x << "," << y << " corner " << k;
                    edges += edge_rule(l, k);
                }
            }
        }
        EXPECT_GT(flat, 50);
        EXPECT_GT(edges, 100);
    }
}

// The upscale's colour and transparent colour act on each texel it places: every output
// pixel is what the plain upscale placed there, coloured (a width that is no multiple of
// the vector width leaves a tail).
TEST(XbrUpscale, ColourAndTransparencyApplyToEachPlacedTexel) {
    Image src = noise(21, 9, 15, true);
    for (int x = 0; x < 21; x += 4) src.at(x, 4) = rgba(0, 255, 51);
    const Rgba4 colour{1, 0.5f, 0.3f, 0.75f};
    const Rgba4 green = sampling::unpack(rgba(0, 255, 51));  // channels as the kernels read them
    const std::array<float, 3> clear{green.r, green.g, green.b};
    const Image plain = upscale_5xbr(src, 63, 27);
    const Image coloured = upscale_5xbr(src, 63, 27, colour, clear);
    auto to8 = [](float f) {
        return static_cast<std::uint32_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    int cleared = 0;
    for (std::size_t i = 0; i < plain.pixels.size(); ++i) {
        const Rgba4 c = sampling::unpack(plain.pixels[i]);
        const float r = c.r, g = c.g, b = c.b;
        const bool is_clear = r == clear[0] && g == clear[1] && b == clear[2];
        cleared += is_clear;
        const std::uint32_t want = to8(r * colour.r) | to8(g * colour.g) << 8 |
                                   to8(b * colour.b) << 16 |
                                   to8((is_clear ? 0.0f : 1.0f) * colour.a) << 24;
        ASSERT_EQ(coloured.pixels[i], want) << i;
    }
    EXPECT_GT(cleared, 0);
}

TEST_F(GridTest, BackdropRowsMatchThePixelKernels) {
    // Noise, and two colours as the star select's map (read by its row's run when nearest).
    const Image square = noise(16, 16, 4), odd = noise(15, 9, 5);
    const Image two = disc(64, 32, 13, 0xFFFFFFFFu, 0xFF000000u);
    for (int shader : {kernel_tunnel, kernel_radial_backdrop}) {
        for (const Image* map : {&square, &odd, &two}) {
            for (bool linear : {false, true}) {
                for (bool repeat : {true, false}) {
                    SCOPED_TRACE(testing::Message()
                                 << shader << " " << map->width << " " << linear << " " << repeat);
                    sh().set(shader);
                    uniform(shader, "time", {0.37});
                    uniform(shader, "resolution", {426, 240});
                    // An odd width puts a pixel on the centre, where the tunnel divides by 0.
                    expect_grid_matches({}, {map, linear, repeat}, coords(43, 0, 1, 1),
                                        coords(25, 0, 1, 1));
                }
            }
        }
    }
}

// Uniforms that put the backdrops' reads out of float's exact integers, or make them not
// finite: the rows still give the kernels' pixels.
TEST_F(GridTest, BackdropsWithExtremeUniformsMatchThePixelKernels) {
    Image map = noise(16, 16, 22);
    const double inf = std::numeric_limits<double>::infinity();
    // Sums of the reads at -2^-149, whose half rounds to -0 (texel 0, not the last): a time
    // of -1e-45 in the middle column; a time of 0 and a width of 25 * 2^-149, where column 3's
    // last step is at -2^-149.
    struct Case {
        double time, res_x, res_y;
    } cases[] = {{0.37, 426, 240}, {0.37, 1e9, 1},     {0.37, 3e5, 1},
                 {1e30, 426, 240}, {inf, 426, 240},    {0.37, inf, 1},
                 {0.37, 0, 0},     {-1e-45, 426, 240}, {0, std::ldexp(25.0, -149), 1}};
    for (int shader : {kernel_radial_backdrop, kernel_tunnel}) {
        for (const Case& c : cases) {
            for (bool repeat : {true, false}) {
                SCOPED_TRACE(testing::Message() << shader << " time " << c.time << " res "
                                                << c.res_x << " repeat " << repeat);
                sh().set(shader);
                uniform(shader, "time", {c.time});
                uniform(shader, "resolution", {c.res_x, c.res_y});
                expect_grid_matches({}, {&map, false, repeat}, coords(37, 0, 1, 1),
                                    coords(9, 0, 1, 1));
            }
        }
    }
}

// A whole screen over the game's kind of map (power of two, nearest, repeated): many
// pixels read near a texel's edge, where the vector paths must still read atan2's texel.
TEST_F(GridTest, BackdropScreensMatchThePixelKernels) {
    Image map = noise(256, 256, 14);
    for (int shader : {kernel_tunnel, kernel_radial_backdrop}) {
        for (double time : {0.37, 3.9}) {
            SCOPED_TRACE(testing::Message() << shader << " time " << time);
            sh().set(shader);
            uniform(shader, "time", {time});
            uniform(shader, "resolution", {426, 240});
            expect_grid_matches({}, {&map, false, true}, coords(426, 0, 1, 1),
                                coords(240, 0, 1, 1));
        }
    }
}

// The backdrop's texel indices at every vector width against the deform's own reads
// (texture2d's axis taps): random steps, and steps whose reads land a hair either side of
// a texel's edge, where a root or product rounded differently would move the texel.
TEST(BackdropTexels, EveryVectorWidthReadsTheDeformsTexel) {
    std::mt19937 rng(21);
    std::uniform_real_distribution<float> sine(-1, 1), pos(-8, 8);
    constexpr std::size_t n = 45;  // 16 + 16 + 8 + 5: every width and a scalar tail
    for (bool repeat : {true, false}) {
        for (int mw : {256, 16}) {
            const int mh = 512 / mw;
            for (int round = 0; round < 400; ++round) {
                std::vector<float> qx(n), sx(n), q2x(n);
                for (std::size_t c = 0; c < n; ++c) qx[c] = sine(rng), sx[c] = pos(rng);
                const float qy = sine(rng), sy = pos(rng), st = sine(rng);
                float s6 = sine(rng);
                if (round % 2 == 1) {
                    // Move s6 so that column 0's read lands next to a texel edge.
                    const float r2 = qx[0] * qx[0] + qy * qy;
                    const float edge =
                        std::floor((s6 + sy * std::sqrt(r2 + 2.0f)) * 0.5f * mh) / mh;
                    s6 = std::nextafter(2 * edge - sy * std::sqrt(r2 + 2.0f), round % 4 - 2.0f);
                }
                for (std::size_t c = 0; c < n; ++c) q2x[c] = qx[c] * qx[c];
                std::vector<std::int32_t> want(n);
                for (std::size_t c = 0; c < n; ++c) {
                    const float r2 = qx[c] * qx[c] + qy * qy;
                    const float u = (st + sx[c] * std::sqrt(r2 + 1.0f)) * 0.5f;
                    const float v = (s6 + sy * std::sqrt(r2 + 2.0f)) * 0.5f;
                    want[c] = sampling::axis_tap(v, mh, false, repeat).i0 * mw +
                              sampling::axis_tap(u, mw, false, repeat).i0;
                }
                const sampling::DeformStep step{q2x.data(), sx.data(), qy * qy, sy,    st,
                                                s6,         mw,        mh,      repeat};
                for (int widest : {16, 8, 1}) {
                    std::vector<std::int32_t> got(n, -1);
                    sampling::backdrop_texels(step, n, got.data(), widest);
                    ASSERT_EQ(got, want) << "width " << widest << " round " << round;
                }
            }
        }
    }
}

// A map of few colours in patches, as the game's backdrop map is: rings of `colours`
// colours around the centre, grey or tinted.
Image rings(int w, int h, int colours, bool grey) {
    Image img(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double d = std::hypot(x - w / 2.0, y - h / 2.0);
            const auto k = static_cast<std::uint32_t>(static_cast<int>(d / 5) % colours);
            const std::uint32_t v = 255 - k * 250 / static_cast<std::uint32_t>(colours);
            img.at(x, y) = 0xFF000000u | v | (grey ? v << 8 | v << 16 : (255 - v) << 8 | k << 16);
        }
    }
    return img;
}

// The smoothstepped channels of a map's texels (any values will do for the sums).
std::vector<std::array<float, 4>> channels(const Image& map) {
    std::vector<std::array<float, 4>> t(map.pixels.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
        const Rgba4 c = sampling::unpack(map.pixels[i]);
        t[i] = {c.r * c.r, c.g * c.g, c.b * c.b, 0};
    }
    return t;
}

// The spans of two-colour maps whose rows hold one run of the second colour: each row's
// run as the texels show it. Maps with more runs in a row, a third colour or more than 256
// texels on a side have none.
TEST(BackdropPalette, SpansOfTwoColourMaps) {
    constexpr std::uint32_t kIn = 0xFFFFFFFFu, kOut = 0xFF000000u;
    Image edges(256, 8, kOut);  // runs touching either edge, the whole row, and none
    for (int x = 0; x < 256; ++x) {
        edges.at(x, 1) = x < 5 ? kIn : kOut;
        edges.at(x, 2) = x >= 250 ? kIn : kOut;
        edges.at(x, 3) = kIn;
        edges.at(x, 5) = x == 128 ? kIn : kOut;
    }
    Image inner_first(16, 4, kOut);  // the first texel's colour is the outer one
    inner_first.at(0, 0) = kIn;
    Image split = disc(64, 64, 20, kIn, kOut);  // a gap in one row's run
    split.at(32, 32) = kOut;
    Image three = disc(64, 64, 20, kIn, kOut);
    three.at(3, 3) = 0xFF808080u;
    struct Case {
        const char* name;
        Image map;
        bool spans;
    } cases[] = {{"game disc", disc(256, 256, 127, kIn, kOut), true},
                 {"tinted, wide", disc(128, 32, 40, 0xFF3080C0u, 0xFF102030u), true},
                 {"edges", edges, true},
                 {"one colour", Image(32, 16, kOut), true},
                 {"inner first", inner_first, true},
                 {"rings", rings(64, 64, 2, true), false},
                 {"gap", split, false},
                 {"three colours", three, false},
                 {"too wide", disc(512, 16, 6, kIn, kOut), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sampling::BackdropPalette p;
        const auto texels = channels(c.map);
        ASSERT_TRUE(sampling::backdrop_palette(texels, c.map.width, c.map.height, p));
        ASSERT_EQ(p.spans, c.spans);
        if (!c.spans) continue;
        EXPECT_EQ(p.entry[0], p.outer);
        for (int y = 0; y < c.map.height; ++y) {
            for (int x = 0; x < c.map.width; ++x) {
                const bool in = x >= p.first[y] && x <= p.last[y];
                ASSERT_EQ(p.entry[y * c.map.width + x], in ? p.inner : p.outer) << x << "," << y;
            }
        }
    }
}

// The palette: each texel's entry holds its channels, more than 16 colours are refused,
// and each texel's reach is the distance to the nearest texel of another entry.
TEST(BackdropPalette, EntriesAndReachOfFewColourMaps) {
    sampling::BackdropPalette p;
    const Image many = noise(16, 16, 3);
    EXPECT_FALSE(sampling::backdrop_palette(channels(many), 16, 16, p));
    EXPECT_FALSE(sampling::backdrop_palette(channels(many), 15, 16, p));  // size mismatch
    struct Case {
        Image map;
        bool grey;
    } cases[] = {{rings(37, 23, 3, true), true},
                 {rings(64, 64, 16, false), false},
                 {rings(8, 8, 1, true), true},  // one colour: every reach the cap
                 {Image(300, 2), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.map.width << "x" << c.map.height);
        const auto texels = channels(c.map);
        ASSERT_TRUE(sampling::backdrop_palette(texels, c.map.width, c.map.height, p));
        EXPECT_EQ(p.grey, c.grey);
        ASSERT_EQ(p.entry.size(), texels.size() + 3);
        ASSERT_EQ(p.reach.size(), texels.size());
        const int w = c.map.width, h = c.map.height;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const std::size_t t = static_cast<std::size_t>(y * w + x);
                const std::uint8_t e = p.entry[t];
                ASSERT_EQ((std::array<float, 3>{p.r[e], p.g[e], p.b[e]}),
                          (std::array<float, 3>{texels[t][0], texels[t][1], texels[t][2]}));
                int reach = 255;
                for (int oy = 0; oy < h; ++oy) {
                    for (int ox = 0; ox < w; ++ox) {
                        if (c.map.at(ox, oy) != c.map.at(x, y))
                            reach = std::min(reach, std::max(std::abs(ox - x), std::abs(oy - y)));
                    }
                }
                ASSERT_EQ(p.reach[t], reach) << x << "," << y;
            }
        }
    }
}

// The sums over a few-colour map at every vector width against the deform's own reads
// summed one at a time: steps whose columns move smoothly (neighbours read near texels,
// often one patch) and random ones, with a short last vector. Maps with patches, and maps
// with spans (the game's disc, a tinted one, runs at the edges of a short map).
TEST(BackdropSums, EveryVectorWidthSumsTheDeformsReads) {
    std::mt19937 rng(8);
    std::uniform_real_distribution<float> sine(-1, 1), pos(-3, 3), slope(-0.05f, 0.05f);
    constexpr std::size_t n = 45, kSteps = 40;
    std::array<float, kSteps> weight{};
    for (float w = 1.0f; float& x : weight) x = w, w *= 0.99f;
    const Image grey = rings(256, 256, 2, true), tinted = rings(64, 128, 16, false);
    const Image game = disc(256, 256, 127, 0xFFFFFFFFu, 0);
    const Image tinted_disc = disc(64, 128, 40, 0xFF3080C0u, 0xFF102030u);
    Image edges(256, 8, 0xFF000000u);  // runs from either edge, a whole row, an empty one
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 256; ++x) {
            if (y == 6 || (y % 2 == 0 ? x < 9 * y : x >= 256 - 9 * y)) edges.at(x, y) = ~0u;
        }
    }
    for (const Image* map :
         {&grey, &tinted, &game, &tinted_disc, static_cast<const Image*>(&edges)}) {
        const auto texels = channels(*map);
        sampling::BackdropPalette p;
        ASSERT_TRUE(sampling::backdrop_palette(texels, map->width, map->height, p));
        ASSERT_EQ(p.spans, map != &grey && map != &tinted);
        for (bool repeat : {true, false}) {
            for (int round = 0; round < 60; ++round) {
                const bool smooth = round % 3 != 0;
                std::vector<float> q2x(kSteps * n), sx(kSteps * n), q2y(kSteps), sy(kSteps);
                for (std::size_t i = 0; i < kSteps; ++i) {
                    const float q0 = sine(rng), dq = slope(rng), s0 = pos(rng), ds = slope(rng);
                    for (std::size_t c = 0; c < n; ++c) {
                        const float q = smooth ? std::clamp(q0 + dq * c, -1.0f, 1.0f) : sine(rng);
                        q2x[i * n + c] = q * q;
                        sx[i * n + c] = smooth ? s0 + ds * c : pos(rng);
                    }
                    const float qy = sine(rng);
                    q2y[i] = qy * qy, sy[i] = pos(rng);
                }
                const float st = sine(rng), s6 = sine(rng);
                std::vector<float> want(3 * n, 0.0f);
                for (std::size_t c = 0; c < n; ++c) {
                    for (std::size_t i = 0; i < kSteps; ++i) {
                        const float r2 = q2x[i * n + c] + q2y[i];
                        const float u = (st + sx[i * n + c] * std::sqrt(r2 + 1.0f)) * 0.5f;
                        const float v = (s6 + sy[i] * std::sqrt(r2 + 2.0f)) * 0.5f;
                        const auto& t = texels[static_cast<std::size_t>(
                            sampling::axis_tap(v, map->height, false, repeat).i0 * map->width +
                            sampling::axis_tap(u, map->width, false, repeat).i0)];
                        for (int ch = 0; ch < 3; ++ch) want[ch * n + c] += weight[i] * t[ch];
                    }
                }
                const sampling::DeformRow row{q2x.data(),  sx.data(), n,  q2y.data(),
                                              sy.data(),   st,        s6, map->width,
                                              map->height, repeat};
                for (int widest : {16, 8, 1}) {
                    std::vector<float> got(3 * n, -1.0f);
                    sampling::backdrop_sums(row, p, weight, n, got.data(), got.data() + n,
                                            got.data() + 2 * n, widest);
                    ASSERT_EQ(got, want) << "width " << widest << " round " << round << " repeat "
                                         << repeat << " map " << map->width;
                }
            }
        }
    }
}

// Whole screens over maps of few colours, grey as the game's and tinted, repeated and
// clamped, and with uniforms that leave float's exact integers: the kernel's pixels.
TEST_F(GridTest, BackdropOverFewColoursMatchesThePixelKernel) {
    const Image grey = rings(256, 256, 2, true), tinted = rings(128, 64, 16, false);
    const Image game = disc(256, 256, 127, 0xFFFFFFFFu, 0);
    const Image tinted_disc = disc(64, 128, 40, 0xFF3080C0u, 0xFF102030u);
    struct Case {
        const Image* map;
        double time, res_x;
        bool repeat;
    } cases[] = {{&grey, 0.37, 426, true},       {&grey, 3.9, 426, true},
                 {&grey, 0.37, 426, false},      {&tinted, 1.7, 426, true},
                 {&tinted, 1.7, 426, false},     {&grey, 0.37, 3e5, true},
                 {&tinted, 1e30, 426, true},     {&game, 0.37, 426, true},
                 {&game, 3.9, 426, true},        {&game, 0.37, 426, false},
                 {&tinted_disc, 1.7, 426, true}, {&tinted_disc, 1.7, 426, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.map->width << " time " << c.time << " res " << c.res_x
                                        << " repeat " << c.repeat);
        sh().set(kernel_radial_backdrop);
        uniform(kernel_radial_backdrop, "time", {c.time});
        uniform(kernel_radial_backdrop, "resolution", {c.res_x, 240});
        expect_grid_matches({}, {c.map, false, c.repeat}, coords(426, 0, 1, 1),
                            coords(120, 0, 1, 1));
    }
}

// The row packer rounds like shaded_pixel, at the edges too.
TEST(KernelRows, PackedRowsRoundLikeShadedPixel) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> values = {0,          -0.0f,        1,        -1,     nan,
                                 inf,        -inf,         0.5f,     1e-30f, 2.0f / 510,
                                 1.0f / 510, 254.5f / 255, 0.99999f, 1.0001f};
    std::mt19937 rng(12);
    std::uniform_real_distribution<float> any(-0.1f, 1.1f);
    for (int i = 0; i < 200; ++i) values.push_back(any(rng));
    // Every value in every channel, next to every other.
    const std::size_t n = values.size();
    std::vector<float> r(n), g(n), b(n), a(n);
    for (std::size_t i = 0; i < n; ++i) {
        r[i] = values[i], g[i] = values[(i + 1) % n], b[i] = values[(i + 2) % n];
        a[i] = values[(i + 3) % n];
    }
    std::vector<std::uint32_t> packed(n);
    sampling::pack_row({r.data(), g.data(), b.data(), a.data()}, n, packed.data());
    for (std::size_t i = 0; i < n; ++i) {
        EXPECT_EQ(packed[i], shaded_pixel(r[i], g[i], b[i], a[i])) << i;
        EXPECT_EQ(packed[i] >> 24, static_cast<std::uint32_t>(alpha_to_255(a[i]))) << i;
    }
}

// Draws picture `src` through `shader` onto a w x h surface with a renderer of `threads`.
Image draw_with_threads(int threads, int shader, const Image& src, int w, int h,
                        const std::function<void(Renderer&)>& setup) {
    Assets assets;
    BackgroundAsset map;
    map.image = noise(64, 64, 9);
    assets.backgrounds.push_back(map);
    Renderer r;
    r.use_assets(&assets);
    r.set_threads(threads);
    int s = r.surface_create(src.width, src.height);
    *r.surface(s) = src;
    int dst = r.surface_create(w, h);
    r.surface_set_target(dst);
    r.draw_clear_alpha(c_black, 0);
    r.sampler(1) = {r.background_get_texture(0), false, true};
    r.shaders().set(shader);
    setup(r);
    r.draw_surface_stretched(s, 0, 0, w, h);
    r.shaders().reset();
    return *r.surface(dst);
}

void set(Renderer& r, int shader, const char* name, std::initializer_list<double> v) {
    r.shaders().set_uniform(r.shaders().uniform(shader, name),
                            std::span<const double>(v.begin(), v.size()));
}

TEST(KernelThreads, EveryKernelDrawsTheSamePictureOnAnyNumberOfThreads) {
    const Image src = noise(426, 240, 6, true);
    struct Case {
        const char* name;
        int shader, w, h;
        std::function<void(Renderer&)> setup;
    } cases[] = {
        {"blur", kernel_blur, 426, 240,
         [](Renderer& r) {
             set(r, kernel_blur, "sigma", {1.5});
             set(r, kernel_blur, "blurSize", {1.0 / 426});
         }},
        {"linear blur", kernel_blur, 426, 240,
         [](Renderer& r) {
             r.set_interpolation(true);
             set(r, kernel_blur, "sigma", {3.0});
             set(r, kernel_blur, "blurSize", {1.0 / 512});
         }},
        {"radial blur", kernel_radial_blur, 426, 240,
         [](Renderer& r) {
             set(r, kernel_radial_blur, "radial_blur_offset", {0.05});
             set(r, kernel_radial_blur, "resolution", {426, 240});
             set(r, kernel_radial_blur, "mouse_pos", {213, 120});
             set(r, kernel_radial_blur, "radial_brightness", {1.475});
         }},
        // Three times the picture: each chunk of rows carries its sums from row to row.
        {"radial blur 3x", kernel_radial_blur, 1278, 720,
         [](Renderer& r) {
             set(r, kernel_radial_blur, "radial_blur_offset", {0.2});
             set(r, kernel_radial_blur, "resolution", {1278, 720});
             set(r, kernel_radial_blur, "mouse_pos", {600, 400});
             set(r, kernel_radial_blur, "radial_brightness", {1});
         }},
        {"5xbr", kernel_xbr, 1278, 720,
         [](Renderer& r) {
             set(r, kernel_xbr, "texel_size", {1.0 / 426, 1.0 / 240});
             set(r, kernel_xbr, "texture_size", {426, 240});
             set(r, kernel_xbr, "color", {1, 1, 1, 1});
         }},
        {"tunnel", kernel_tunnel, 426, 240,
         [](Renderer& r) {
             set(r, kernel_tunnel, "time", {1.25});
             set(r, kernel_tunnel, "resolution", {426, 240});
         }},
        {"backdrop", kernel_radial_backdrop, 426, 240,
         [](Renderer& r) {
             set(r, kernel_radial_backdrop, "time", {1.25});
             set(r, kernel_radial_backdrop, "resolution", {426, 240});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image one = draw_with_threads(1, c.shader, src, c.w, c.h, c.setup);
        Image many = draw_with_threads(RowPool::kMaxThreads, c.shader, src, c.w, c.h, c.setup);
        EXPECT_EQ(differing(one, many), 0);
        EXPECT_NE(one.pixels, Image(c.w, c.h).pixels);
    }
    Image one = upscale_5xbr(src, 1278, 720);
    RowPool pool(RowPool::kMaxThreads);
    EXPECT_EQ(differing(one, upscale_5xbr(src, 1278, 720, {1, 1, 1, 1}, {-1, -1, -1}, &pool)), 0);
}

// The palette swap keeps swapped frames; each draw must still give the kernel's pixels.
class PaletteFrames : public GridTest {
protected:
    void SetUp() override {
        r.use_assets(&assets);
        SpriteAsset pal;
        pal.width = 4, pal.height = 6;
        pal.frames.push_back(noise(4, 6, 7, true));
        assets.sprites.push_back(pal);
        for (int f = 0; f < 3; ++f) {
            Image frame(32, 32);
            std::mt19937 rng(f);
            // Palette colours, a colour not in it and clear texels.
            for (std::uint32_t& p : frame.pixels) {
                int k = static_cast<int>(rng() % 8);
                p = k < 6 ? pal.frames[0].at(0, k) : k == 6 ? rgba(1, 2, 3) : 0;
            }
            frames.push_back(frame);
        }
    }
    void palette(double index, const Image* pal) {
        sh().set(kernel_pal_swap);
        double tw = 1.0 / pal->width, th = 1.0 / pal->height;
        uniform(kernel_pal_swap, "texel_size", {tw, th});
        uniform(kernel_pal_swap, "palette_UVs", {tw / 2, th / 2, 1 + tw / 2, 1 + th / 2});
        uniform(kernel_pal_swap, "palette_index", {index});
    }
    void expect_kernel(const Image& frame, const Image* pal, bool mirrored, Rgba4 colour) {
        expect_grid_matches({&frame, false, true}, {pal, true, false},
                            coords(32, mirrored ? 32 : 0, mirrored ? -32 : 32, 32),
                            coords(32, 0, 32, 32), colour);
    }
    std::vector<Image> frames;
};

TEST_F(PaletteFrames, KeptFramesGiveTheKernelsPixels) {
    Image& pal = assets.sprites[0].frames[0];
    palette(1, &pal);
    Rgba4 white{1, 1, 1, 1};
    expect_kernel(frames[0], &pal, false, white);
    expect_kernel(frames[0], &pal, true, white);  // kept, mirrored
    // Part of the frame, mirrored, and stretched (reads gathered).
    expect_grid_matches({&frames[0], false, true}, {&pal, true, false}, coords(20, 30, -20, 32),
                        coords(7, 3, 7, 32), white);
    expect_grid_matches({&frames[0], false, true}, {&pal, true, false}, coords(50, 0, 32, 32),
                        coords(32, 0, 32, 32), white);
    expect_kernel(frames[0], &pal, false, {0.5f, 1, 0.25f, 0.6f});  // another colour
    palette(2.5, &pal);                                             // the blend changes
    expect_kernel(frames[0], &pal, false, white);
    pal.at(2, 3) ^= 0x00FFFFFFu;  // the palette changes in place
    expect_kernel(frames[0], &pal, false, white);
    frames[0].at(5, 5) = pal.at(0, 2);  // so does the frame
    expect_kernel(frames[0], &pal, false, white);
    Image other = noise(4, 6, 8, true);  // another palette, same uniforms
    expect_kernel(frames[0], &other, false, white);
    // A picture bigger than a sprite is swapped in the one place such pictures share.
    Image big = noise(100, 50, 13, true);
    for (std::uint32_t& p : big.pixels) {
        if (p & 1u) p = pal.at(0, static_cast<int>(p >> 8) % 6);
    }
    for (double index : {1.0, 2.0, 2.0}) {
        palette(index, &pal);
        expect_grid_matches({&big, false, false}, {&pal, true, false}, coords(100, 0, 100, 100),
                            coords(50, 0, 50, 50), white);
    }
    big.at(3, 3) = pal.at(0, 1);
    expect_grid_matches({&big, false, false}, {&pal, true, false}, coords(100, 0, 100, 100),
                        coords(50, 0, 50, 50), white);
    // More frames and colours than are kept: the oldest make room and come back right.
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 60; ++i) {
            palette(1 + i % 3, &pal);
            expect_kernel(frames[i % 3], &pal, i % 2 == 1, {1, 1, 1, 1.0f - i / 64.0f});
        }
    }
}

TEST_F(PaletteFrames, DrawnSpritesMatchThePixelPath) {
    // A draw whose corner tints differ goes pixel by pixel; with equal tints it takes the
    // kept frames. Both through fill_quad, as the renderer draws.
    Image& pal = assets.sprites[0].frames[0];
    palette(1.5, &pal);
    PaintMode mode;
    mode.repeat = true;
    mode.shader = sh().bind({&pal, true, false});
    TexRegion region{&frames[1], 0, 0, 32, 32};
    ClipRect clip{0, 0, 48, 48};
    Tint same[4] = {{255, 255, 255, 1}, {255, 255, 255, 1}, {255, 255, 255, 1}, {255, 255, 255, 1}};
    Tint almost[4] = {
        {255, 255, 255, 1}, {255, 255, 255, 1}, {255, 255, 255, 1}, {255, 255, 255, 0.999999f}};
    for (BlendMode blend : {BlendMode::Normal, BlendMode::Add, BlendMode::Max}) {
        mode.blend = blend;
        Image whole = noise(48, 48, 11), each = whole;
        fill_quad(whole, clip, mode, {40, 3}, {-32, 0}, {0, 32}, &region, same);
        fill_quad(each, clip, mode, {40, 3}, {-32, 0}, {0, 32}, &region, almost);
        EXPECT_EQ(differing(whole, each), 0) << static_cast<int>(blend);
    }
}

// The radial blur pass over a picture with flat patches (where every tap reads the same
// colour), edges and noise, drawn larger than the picture as over a window, at its own size
// and smaller; with the game's offsets and brightnesses, strong offsets whose taps cross the
// centre, and brightness that clamps. Row counts that are not whole blocks of rows. The
// picture opaque (the game's: every alpha 255, whatever the brightness that carries 30
// taps past it) and with a translucent patch.
TEST_F(GridTest, RadialBlurPassMatchesThePixelKernel) {
    Image img = noise(47, 29, 12, true);
    for (int y = 0; y < 29; ++y) {
        for (int x = 0; x < 47; ++x) {
            if (x < 20 && y < 12) img.at(x, y) = rgba(250, 250, 250);
            if (x >= 30 && y >= 18) img.at(x, y) = rgba(12, 90, 200);
            if (x == 25) img.at(x, y) = rgba(0, 0, 0);
        }
    }
    Image patched = img;
    for (int y = 3; y < 9; ++y) patched.at(33, y) = (img.at(33, y) & 0x00FFFFFFu) | 0x80000000u;
    struct Case {
        int nx, ny;  // the drawn size; the picture is 47 x 29
        double offset, brightness;
        double cx, cy;  // the centre, as a fraction of the drawn size
        bool linear, repeat;
    } cases[] = {
        {212, 131, 0.025, 0.98, 0.5, 0.5, true, false},     // 4.5 times, the title
        {212, 131, 0.0328125, 0.98, 0.5, 0.5, true, true},  // the file select
        {212, 131, 0.025, 1.23, 0.5, 0.5, true, false},     // a level's entry
        {141, 87, 0.3, 1.475, 0.2, 0.8, true, true},        // three times, off centre
        {47, 29, 0.025, 0.98, 0.5, 0.5, true, false},       // one pixel per texel
        {47, 29, 1.7, 2.0, 1.3, -0.2, true, true},          // taps cross the centre; clamped
        {30, 17, 0.5, 1.0, 0.5, 0.5, true, false},          // smaller than the picture
        {212, 131, 0.025, 0.98, 0.5, 0.5, false, false},    // nearest, magnified
        {47, 29, 0.0328125, 1.23, 0.5, 0.5, false, true},   // nearest, one to one
        {212, 131, 0.025, 0.9677, 0.5, 0.5, true, false},   // 30 alphas at about 1.001
        {141, 87, 0.05, 0.95, 0.4, 0.5, true, true},        // 30 alphas short of 1
    };
    for (const Case& c : cases) {
        for (bool translucent : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << c.nx << "x" << c.ny << " offset " << c.offset << " brightness "
                         << c.brightness << " linear " << c.linear << " repeat " << c.repeat
                         << " translucent " << translucent);
            sh().set(kernel_radial_blur);
            uniform(kernel_radial_blur, "radial_blur_offset", {c.offset});
            uniform(kernel_radial_blur, "resolution",
                    {static_cast<double>(c.nx), static_cast<double>(c.ny)});
            uniform(kernel_radial_blur, "mouse_pos", {c.nx * c.cx, c.ny * c.cy});
            uniform(kernel_radial_blur, "radial_brightness", {c.brightness});
            expect_grid_matches({translucent ? &patched : &img, c.linear, c.repeat}, {},
                                coords(c.nx, 0, 47, 47), coords(c.ny, 0, 29, 29));
        }
    }
}

// The pass with interpolation on over a window-sized picture: each thread's rows go in
// blocks that share their taps' blends, and must still give the one-thread picture.
TEST(KernelThreads, RadialBlurPassIsTheSameOnAnyNumberOfThreads) {
    Image src = noise(426, 240, 13, true);
    for (int y = 100; y < 160; ++y) std::fill_n(&src.at(0, y), 426, rgba(40, 160, 220));
    auto setup = [](Renderer& r) {
        r.set_interpolation(true);
        set(r, kernel_radial_blur, "radial_blur_offset", {0.025});
        set(r, kernel_radial_blur, "resolution", {1917, 1077});
        set(r, kernel_radial_blur, "mouse_pos", {958.5, 538.5});
        set(r, kernel_radial_blur, "radial_brightness", {1.23});
    };
    Image one = draw_with_threads(1, kernel_radial_blur, src, 1917, 1077, setup);
    for (int threads : {2, 3, RowPool::kMaxThreads}) {
        Image many = draw_with_threads(threads, kernel_radial_blur, src, 1917, 1077, setup);
        EXPECT_EQ(differing(one, many), 0) << threads << " threads";
    }
    EXPECT_NE(one.pixels, Image(1917, 1077).pixels);
}

TEST_F(PaletteFrames, LinearReadsMatchThePixelKernel) {
    // Linear reads blend texels before the swap: texel centres (weights 0, so palette
    // colours are found), fractional offsets, stretched, mirrored and wrapped draws, with
    // tints, each against the kernel pixel by pixel.
    Image& pal = assets.sprites[0].frames[0];
    struct Case {
        double index;
        std::vector<double> us, vs;
        Rgba4 colour;
        bool repeat;
    };
    const Case cases[] = {
        {1, coords(32, 0, 32, 32), coords(32, 0, 32, 32), {1, 1, 1, 1}, false},
        {2, coords(32, 0.37, 32, 32), coords(32, 0.5, 32, 32), {1, 1, 1, 1}, false},
        {1.5, coords(45, 3, 20, 32), coords(19, 2.25, 25, 32), {0.5f, 1, 0.25f, 0.6f}, false},
        {1, coords(32, 32, -32, 32), coords(32, 0, 32, 32), {1, 1, 1, 0.5f}, true},
        {3, coords(40, -4.5, 40, 32), coords(9, -3.2, 40, 32), {1, 1, 1, 1}, true},
    };
    for (const Case& c : cases) {
        palette(c.index, &pal);
        for (const Image& frame : frames) {
            expect_grid_matches({&frame, true, c.repeat}, {&pal, true, false}, c.us, c.vs,
                                c.colour);
        }
    }
    // No palette rows to search: every colour stays.
    sh().set(kernel_pal_swap);
    uniform(kernel_pal_swap, "texel_size", {0, 0});
    expect_grid_matches({&frames[0], true, false}, {&pal, true, false}, coords(32, 0.5, 32, 32),
                        coords(32, 0, 32, 32));
}

}  // namespace
}  // namespace engine
