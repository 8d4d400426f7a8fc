#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <random>
#include <span>

#include "engine/core/room.h"
#include "engine/gfx/colour.h"
#include "engine/gfx/raster.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/tiles.h"
#include "error_capture.h"
#include "gfx_test_util.h"

namespace engine {
namespace {

using gfx_test::rgba;

class GfxTest : public testing::Test {
protected:
    void SetUp() override {
        assets.sprites.push_back(gfx_test::sprite(4, 4, 3, 0, 0));  // 0
        assets.sprites.push_back(gfx_test::font_sprite());          // 1
        Image white(1, 1, rgba(255, 255, 255));
        SpriteAsset dot;
        dot.width = dot.height = 1;
        dot.frames.push_back(white);
        assets.sprites.push_back(dot);  // 2
        r.use_assets(&assets);
        r.begin_frame(16, 16);
        r.draw_clear(c_black);
    }
    std::uint32_t px(int x, int y) { return r.surface(kApplicationSurface)->at(x, y); }
    int count_colour(std::uint32_t c) {
        int n = 0;
        for (std::uint32_t p : r.surface(kApplicationSurface)->pixels) n += p == c;
        return n;
    }

    Assets assets;
    Renderer r;
};

// The picture's clear waits for its first draw: a draw that covers it with opaque pixels
// replaces it, and it shows wherever a draw or a read finds it uncovered.
TEST_F(GfxTest, PictureClearShowsWhereTheFirstDrawLeavesItUncovered) {
    const std::uint32_t sky = rgba(10, 200, 30), red = rgba(255, 0, 0), blue = rgba(0, 0, 255);
    BackgroundAsset opaque, holey;
    opaque.image = Image(16, 16, sky);
    holey.image = opaque.image;
    holey.image.at(5, 7) = 0;
    assets.backgrounds = {opaque, holey};
    std::uint32_t half = red;
    blend_pixel(half, 10, 200, 30, 0.5, BlendMode::Normal);
    const int s = r.surface_create(16, 16);
    struct Case {
        const char* what;
        std::function<void()> draw;
        std::function<std::uint32_t(int x, int y)> expect;
    };
    const Case cases[] = {
        {"opaque cover", [&] { r.draw_background(0, 0, 0); }, [&](int, int) { return sky; }},
        {"a clear texel", [&] { r.draw_background(1, 0, 0); },
         [&](int x, int y) { return x == 5 && y == 7 ? red : sky; }},
        {"a pixel short", [&] { r.draw_background(0, 1, -0.25); },
         [&](int x, int) { return x == 0 ? red : sky; }},
        {"translucent",
         [&] {
             r.set_alpha(0.5);
             r.draw_background(0, 0, 0);
             r.set_alpha(1);
         },
         [&](int, int) { return half; }},
        {"read by a draw first",
         [&] {
             r.surface_set_target(s);
             r.draw_surface(kApplicationSurface, 0, 0);
             r.surface_reset_target();
             r.draw_surface(s, 0, 0);
         },
         [&](int, int) { return red; }},
        {"a smaller clear inside",
         [&] {
             r.begin_view(kApplicationSurface, Affine{}, ClipRect{4, 4, 12, 12});
             r.draw_clear(c_blue);
             r.draw_background(1, 0, 0);
             r.end_view();
         },
         [&](int x, int y) {
             if (x < 4 || y < 4 || x >= 12 || y >= 12) return red;
             return x == 5 && y == 7 ? blue : sky;
         }},
    };
    int checked = 0;
    for (const Case& c : cases) {
        r.begin_frame(16, 16);
        r.draw_clear(c_red);
        c.draw();
        r.finish_frame();
        const Image& f = r.frame();
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x, ++checked)
                ASSERT_EQ(f.at(x, y), c.expect(x, y)) << c.what << " at " << x << ", " << y;
        }
    }
    EXPECT_EQ(checked, 6 * 256);
    r.begin_frame(16, 16);
    r.draw_clear(c_red);
    EXPECT_EQ(r.surface_getpixel(kApplicationSurface, 3, 3), c_red);
}

TEST(Colour, PackingAndChannels) {
    EXPECT_EQ(make_colour_rgb(255, 0, 0), c_red);
    EXPECT_EQ(make_colour_rgb(255, 255, 0), c_yellow);
    EXPECT_EQ(make_colour_rgb(0, 128, 0), c_green);
    EXPECT_EQ(make_colour_rgb(255, 255, 255), c_white);
    EXPECT_EQ(make_colour_rgb(186, 194, 226), 186 + 256 * 194 + 65536 * 226);
    EXPECT_EQ(colour_get_red(0x123456), 0x56);
    EXPECT_EQ(colour_get_green(0x123456), 0x34);
    EXPECT_EQ(colour_get_blue(0x123456), 0x12);
    EXPECT_EQ(colour_bits(-1), c_white);
}

TEST(Colour, MergeRoundsEachChannelHalfToEven) {
    struct Case {
        int c1, c2;
        double a;
        int want;
    } cases[] = {
        {c_black, 255, 0.25, 64},                                            // 63.75
        {c_black, make_colour_rgb(1, 3, 5), 0.5, make_colour_rgb(0, 2, 2)},  // .5 halves
        {c_white, c_black, 0.5, make_colour_rgb(128, 128, 128)},             // 127.5 -> 128
        {c_red, c_blue, 0, c_red},
        {c_red, c_blue, 1, c_blue},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(merge_colour(c.c1, c.c2, c.a), c.want) << c.c1 << " " << c.c2 << " " << c.a;
    }
}

TEST(Frames, FloorModuloCountForAnySubimage) {
    struct Case {
        double sub;
        int want;
    } cases[] = {{0, 0}, {2.9, 2}, {4, 0}, {4.7, 0}, {-0.5, 3}, {-1, 3}, {-4, 0}, {-5, 3}, {9, 1}};
    for (const Case& c : cases) EXPECT_EQ(frame_index(c.sub, 4), c.want) << c.sub;
    EXPECT_EQ(frame_index(3, 0), 0);
}

TEST_F(GfxTest, AlphaIsClampedAndStatePersists) {
    r.set_alpha(1.125);
    EXPECT_EQ(r.alpha(), 1);
    r.set_alpha(-0.5);
    EXPECT_EQ(r.alpha(), 0);
    r.set_colour(-1);
    EXPECT_EQ(r.colour(), c_white);
    r.set_circle_precision(33);
    EXPECT_EQ(r.circle_precision(), 32);
}

// The kept rim of every precision holds the very doubles that the cosine and sine of its
// angles give (a table built another way, say from float angles or one step from the last,
// is off by an ulp somewhere).
TEST(Circles, UnitRimHoldsTheCallsDoubles) {
    int points = 0;
    for (int n = 4; n <= 64; n += 4) {
        const std::span<const Vec2> rim = unit_circle(n);
        ASSERT_EQ(rim.size(), static_cast<std::size_t>(n) + 1) << n;
        for (int i = 0; i <= n; ++i) {
            const double a = 2 * std::numbers::pi * i / n;
            EXPECT_EQ(std::bit_cast<std::uint64_t>(rim[i].x),
                      std::bit_cast<std::uint64_t>(std::cos(a)))
                << n << " slices, point " << i;
            EXPECT_EQ(std::bit_cast<std::uint64_t>(rim[i].y),
                      std::bit_cast<std::uint64_t>(std::sin(a)))
                << n << " slices, point " << i;
            ++points;
        }
    }
    EXPECT_EQ(points, 560);
}

// Circles against the same shapes given point by point: a filled circle against a fan
// primitive and an outline against its lines, with rim points worked out afresh. Every
// precision, radii from a fraction of a pixel to past the target, negative, centres on pixel
// centres and at fractions, cut by the target's sides, through the light map's third-size
// transform and a mirroring one, in the blend modes the game draws circles with.
TEST(Circles, DrawnAsTheirRimPointsWorkedOutAfresh) {
    struct Case {
        const char* what;
        double x, y, r;
        double sx = 1, sy = 1, tx = 0, ty = 0;
        int blend = bm_normal;
        double alpha = 1;
    };
    const Case cases[] = {
        {"smoke", 30.3, 20.6, 4.75, 1, 1, 0, 0, bm_add},
        {"pixel centre", 40.5, 30.5, 9},
        {"sub-pixel", 47.25, 31.75, 0.4},
        {"negative radius", 50.1, 29.9, -12, 1, 1, 0, 0, bm_add, 0.5},
        {"past the target", 48, 32, 300, 1, 1, 0, 0, bm_normal, 0.25},
        {"cut by the left and top", 2.2, 1.7, 20, 1, 1, 0, 0, bm_subtract},
        {"cut by the right and bottom", 93.4, 61.6, 14, 1, 1, 0, 0, bm_add},
        {"light map", 3 * 30.7 + 4, 3 * 20.2 + 4, 40, 1 / 3.0, 1 / 3.0, -12.3, -4.7, bm_subtract},
        {"mirrored", -40.2, 25.1, 17, -1, 1.5, 5, -3, bm_add, 0.75},
    };
    Assets assets;
    for (const Case& c : cases) {
        int drawn = 0;
        for (int n = 4; n <= 64; n += 4) {
            for (bool outline : {false, true}) {
                Renderer circle, points;
                for (Renderer* r : {&circle, &points}) {
                    r->use_assets(&assets);
                    r->begin_frame(96, 64);
                    r->draw_clear(make_colour_rgb(90, 120, 150));
                    r->set_blend_mode(c.blend);
                    r->set_alpha(c.alpha);
                    r->transform_set_scaling(c.sx, c.sy);
                    r->transform_add_translation(c.tx, c.ty);
                }
                const int centre = make_colour_rgb(250, 180, 40), rim = make_colour_rgb(10, 60, 30);
                circle.set_circle_precision(n);
                circle.draw_circle_colour(c.x, c.y, c.r, centre, rim, outline);
                auto at = [&](int i) {
                    const double a = 2 * std::numbers::pi * i / n;
                    return Vec2{c.x + c.r * std::cos(a), c.y + c.r * std::sin(a)};
                };
                if (outline) {
                    for (int i = 0; i < n; ++i) {
                        const Vec2 p = at(i), q = at(i + 1);
                        points.draw_line_colour(p.x, p.y, q.x, q.y, rim, rim);
                    }
                } else {
                    points.draw_primitive_begin(pr_trianglefan);
                    points.draw_vertex_colour(c.x, c.y, centre, c.alpha);
                    for (int i = 0; i <= n; ++i)
                        points.draw_vertex_colour(at(i).x, at(i).y, rim, c.alpha);
                    points.draw_primitive_end();
                }
                const Image& got = *circle.surface(kApplicationSurface);
                ASSERT_EQ(got.pixels, points.surface(kApplicationSurface)->pixels)
                    << c.what << ", " << n << " slices" << (outline ? ", outline" : "");
                drawn += std::any_of(got.pixels.begin(), got.pixels.end(),
                                     [&](std::uint32_t p) { return p != got.pixels[0]; });
            }
        }
        EXPECT_GE(drawn, 16) << c.what << ": too few circles changed the picture";
    }
}

// A light ray as the caves draw it: a sprite in strips a third of a pixel high, each tinted and
// added, most of them over no pixel centre, which the draw call turns away before its set-up.
// Against the same strips given straight to the rasterizer turned by a hair (no strip turned
// away, every one through the general path), into the picture and into a surface, with the
// strips' tops stepped over and under pixel centres (never on one, where the two paths may
// round apart).
TEST(Raster, RayStripsDrawnAsTheRasterizerDrawsThem) {
    constexpr double kThird = 0.333333333333333;
    Assets assets;
    SpriteAsset ray;
    ray.width = 9, ray.height = 12;
    Image img(9, 12);
    std::mt19937 rng(5);
    for (std::uint32_t& p : img.pixels) p = static_cast<std::uint32_t>(rng());
    ray.frames.push_back(img);
    assets.sprites.push_back(ray);
    int checked = 0;
    for (bool surface : {false, true}) {
        for (double y0 : {3.0, 3.2, 3.45, 3.55, 3.75}) {
            Renderer r;
            r.use_assets(&assets);
            r.begin_frame(24, 24);
            r.draw_clear(make_colour_rgb(20, 40, 60));
            const int s = r.surface_create(24, 24);
            if (surface) {
                r.surface_set_target(s);
                r.draw_clear(make_colour_rgb(90, 10, 30));
            }
            Image expected = *r.surface(surface ? s : kApplicationSurface);
            const ClipRect clip{0, 0, 24, 24};
            PaintMode mode;
            mode.blend = BlendMode::Add;
            r.set_blend_mode(bm_add);
            for (double i = 0; i <= 12 - kThird; i += kThird) {
                const int tint = merge_colour(4210752, c_black, i / 12);
                r.draw_sprite_part_ext(0, 0, 0, i, 9, kThird, 5.37, y0 + i, 1, 1, tint, 1);
                const Tint t{static_cast<float>(tint & 0xFF), static_cast<float>(tint >> 8 & 0xFF),
                             static_cast<float>(tint >> 16 & 0xFF), 1};
                const Tint corners[4] = {t, t, t, t};
                const TexRegion region{&img, 0, i, 9, i + kThird};
                fill_quad(expected, clip, mode, {5.37, y0 + i}, {9, 1e-300}, {0, kThird}, &region,
                          corners);
            }
            const Image& got = *r.surface(surface ? s : kApplicationSurface);
            ASSERT_EQ(got.pixels, expected.pixels)
                << (surface ? "surface" : "picture") << ", top " << y0;
            checked += std::count(got.pixels.begin(), got.pixels.end(), got.pixels[0]) <
                       static_cast<long>(got.pixels.size()) - 90;
        }
    }
    EXPECT_EQ(checked, 10);
}

// A list of sprite parts drawn in one call puts down the pixels of its parts drawn one call
// each, in order, whatever the state they meet, and reports what one call reports. Every case
// starts with the picture's clear pending, over a picture of another colour.
TEST(Raster, SpritePartsDrawnTogetherAsOneByOne) {
    constexpr double kThird = 0.333333333333333;
    Assets assets;
    SpriteAsset ray;  // noise with clear and opaque patches, two frames
    ray.width = 9, ray.height = 12;
    std::mt19937 rng(11);
    for (int f = 0; f < 2; ++f) {
        Image img(9, 12);
        for (std::uint32_t& p : img.pixels) {
            const auto v = static_cast<std::uint32_t>(rng());
            p = v % 5 == 0 ? 0 : v % 5 == 1 ? v | 0xFF000000u : v;
        }
        ray.frames.push_back(img);
    }
    SpriteAsset wall;  // opaque: a part of it can take in a whole pending clear
    wall.width = wall.height = 30;
    wall.frames.push_back(gfx_test::pattern(30, 30));
    wall.frames[0].at(0, 0) = rgba(1, 2, 3);
    assets.sprites = {ray, wall};

    // A ray's strips a third of a pixel high from y0 down, each with its own tint.
    auto strips = [&](double x, double y0, int n, double xscale = 1, double yscale = 1,
                      double alpha = 1) {
        std::vector<SpritePart> parts;
        for (int k = 0; k < n; ++k) {
            const double i = k * kThird;
            parts.push_back({0, i, 9, kThird, x, y0 + i * yscale, xscale, yscale,
                             merge_colour(make_colour_rgb(200, 150, 90), c_black, k / 40.0),
                             alpha});
        }
        return parts;
    };
    auto join = [](std::vector<SpritePart> a, const std::vector<SpritePart>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    struct Case {
        const char* what;
        std::function<void(Renderer&, int surface)> set_up;
        std::vector<SpritePart> parts;
        int spr = 0;
        double sub = 0;
    };
    const Case cases[] = {
        {"tops over and under pixel centres",
         [](Renderer& r, int) { r.set_blend_mode(bm_add); },
         join(join(strips(5.37, 3.2, 30), strips(1.5, 3.75, 30)), strips(12.1, 3.45, 30))},
        {"scaled, mirrored, see-through, at normal blending", [](Renderer&, int) {},
         join(join(strips(2.3, 2.2, 24, 2, 1.5, 0.6), strips(20.6, 1.4, 24, -1, 1)),
              strips(4.2, 22.9, 24, 1, -1, 0.8))},
        {"sizes and scales of zero or less drawn as nothing", [](Renderer&, int) {},
         {{0, 0, 0, 3, 1, 1}, {0, 0, 4, -1, 1, 1}, {0, 0, 4, 4, 1, 1, 0, 1},
          {0, 0, 4, 4, 1, 1, 1, 0}, {1.5, 2.25, 4, 5, 3.6, 4.4, 1, 1, c_white, 1}}},
        {"off every edge of the target", [](Renderer& r, int) { r.set_blend_mode(bm_add); },
         join(join(strips(-5.6, -2.1, 36, 1.5), strips(19.3, 14.6, 36, 1.2, 2)),
              strips(-30, 5, 6))},
        {"into a surface", [](Renderer& r, int s) { r.surface_set_target(s); },
         join(strips(3.3, 2.6, 30, 1, 1, 0.7), strips(8.25, 7.8, 30, 2, 1))},
        {"through a view, its clip and a world scaling",
         [](Renderer& r, int) {
             r.begin_view(kApplicationSurface, Affine{2, 0, 0, 2, -3.5, 1.25}, {2, 3, 21, 20});
             r.transform_set_scaling(0.75, 1.5);
             r.set_blend_mode(bm_max);
         },
         join(strips(1.1, 0.4, 36), strips(7.7, 2.9, 36, -1))},
        {"interpolated, subtracting",
         [](Renderer& r, int) {
             r.set_interpolation(true);
             r.set_blend_mode(bm_subtract);
         },
         strips(3.6, 1.15, 36, 1.4, 1.3)},
        {"fogged", [](Renderer& r, int) { r.set_fog(true, make_colour_rgb(10, 220, 40)); },
         strips(6.9, 2.7, 30, 1, 1, 0.5)},
        {"a pending clear taken in by an opaque part after thin strips",
         [](Renderer& r, int) {
             r.draw_sprite(1, 0, -2, -2);
             r.draw_clear(make_colour_rgb(70, 0, 120));
         },
         join(strips(0, 0.5, 2), {{0, 0, 30, 30, -3, -3}, {2, 2, 5, 5, 8.5, 9.5, 1, 1, c_red, 0.5}}),
         1},
        {"plain fills waiting while rasterizing is off",
         [](Renderer& r, int s) {
             r.set_rasterize(false);
             r.surface_set_target(s);
             r.set_colour(make_colour_rgb(0, 90, 200));
             r.draw_rectangle(2, 3, 17, 14, false);
             r.set_blend_mode(bm_add);
         },
         strips(4.5, 1.6, 36)},
        {"a subimage past the last wraps", [](Renderer&, int) {}, strips(2.6, 5.4, 30), 0, 3},
        {"a sprite that does not exist", [](Renderer&, int) {}, strips(2.6, 5.4, 30), 7},
    };
    auto draw = [&](const Case& c, bool together, std::string& messages) {
        Renderer r;
        r.use_assets(&assets);
        r.begin_frame(24, 24);
        r.draw_clear(make_colour_rgb(20, 40, 60));
        const int s = r.surface_create(24, 24);
        r.surface_set_target(s);
        r.draw_clear(make_colour_rgb(90, 10, 30));
        r.surface_reset_target();
        c.set_up(r, s);
        ErrorCapture errors;
        if (together) {
            r.draw_sprite_parts(c.spr, c.sub, c.parts);
        } else {
            for (const SpritePart& p : c.parts) {
                r.draw_sprite_part_ext(c.spr, c.sub, p.left, p.top, p.w, p.h, p.x, p.y, p.xscale,
                                       p.yscale, p.colour, p.alpha);
                if (r.error_count() > 0) break;  // what one call reports
            }
        }
        messages = errors.take();
        r.set_rasterize(true);
        return std::pair{r.surface(kApplicationSurface)->pixels, r.surface(s)->pixels};
    };
    int drawn = 0;
    for (const Case& c : cases) {
        std::string one_by_one, together;
        const auto expected = draw(c, false, one_by_one);
        const auto got = draw(c, true, together);
        EXPECT_TRUE(got.first == expected.first) << c.what << ": the picture";
        EXPECT_TRUE(got.second == expected.second) << c.what << ": the surface";
        EXPECT_EQ(together, one_by_one) << c.what;
        Case none = c;
        none.parts.clear();
        std::string unused;
        drawn += draw(none, true, unused) != expected;
    }
    // Every case draws something but the missing sprite's.
    EXPECT_EQ(drawn, std::size(cases) - 1);
}

// Linearly sampled quads without rotation take their own path; a rotation far below a
// pixel takes the general one. Both must put down the same pixels, for textures that are
// mostly clear (particle shapes) and mostly solid, mirrored, clipped and in every blend mode.
TEST(Raster, AlignedLinearQuadsMatchTheGeneralPath) {
    std::mt19937 rng(7);
    auto uni = [&](double a, double b) {
        return std::uniform_real_distribution<double>(a, b)(rng);
    };
    Image tex(16, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const double d = std::hypot(x - 7.5, y - 7.5);
            const bool ring = d > 5 && d < 7.5;  // clear inside and at the corners
            tex.at(x, y) = ring ? (static_cast<std::uint32_t>(rng()) | 0x80000000u)
                                : (x == 0 ? static_cast<std::uint32_t>(rng()) : 0u);
        }
    }
    const BlendMode modes[] = {BlendMode::Normal, BlendMode::Add, BlendMode::Subtract,
                               BlendMode::Max};
    int drawn = 0;
    for (int k = 0; k < 400; ++k) {
        Image fast(48, 40), general(48, 40);
        for (std::uint32_t& p : fast.pixels) p = static_cast<std::uint32_t>(rng());
        general.pixels = fast.pixels;
        const std::vector<std::uint32_t> before = fast.pixels;
        PaintMode mode;
        mode.linear = true;
        mode.blend = modes[k % 4];
        const double w = uni(-70, 70), h = uni(-60, 60);
        const Vec2 o{uni(-20, 60), uni(-20, 50)};
        const TexRegion region{&tex, k % 3 == 0 ? 2.0 : 0.0, k % 5 == 0 ? 1.5 : 0.0,
                               k % 7 == 0 ? 12.0 : 16.0, 16.0};
        Tint tint[4];
        tint[0] = {static_cast<float>(uni(0, 255)), static_cast<float>(uni(0, 255)),
                   static_cast<float>(uni(0, 255)), static_cast<float>(uni(-0.2, 1.2))};
        for (int c = 1; c < 4; ++c) tint[c] = tint[0];
        const ClipRect clip{k % 2 == 0 ? 0 : 5, 0, k % 2 == 0 ? 48 : 40, 36};
        fill_quad(fast, clip, mode, o, {w, 0}, {0, h}, &region, tint);
        fill_quad(general, clip, mode, o, {w, 1e-300}, {0, h}, &region, tint);
        ASSERT_EQ(fast.pixels, general.pixels) << "case " << k;
        drawn += fast.pixels != before;
    }
    EXPECT_GT(drawn, 100);
}

// Every pixel whose centre lies inside (or on an owned edge, top-left rule) is painted and no
// other: wide slivers such as a circle's slices, huge and far-off triangles, both windings.
TEST(Raster, TrianglesPaintExactlyThePixelsTheyOwn) {
    std::mt19937 rng(11);
    auto uni = [&](double a, double b) {
        return std::uniform_real_distribution<double>(a, b)(rng);
    };
    auto edge = [](const Vertex& a, const Vertex& b, double px, double py) {
        return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
    };
    auto owns = [](const Vertex& a, const Vertex& b) {
        const double dx = b.x - a.x, dy = b.y - a.y;
        return dy < 0 || (dy == 0 && dx > 0);
    };
    int painted = 0;
    for (int k = 0; k < 600; ++k) {
        Vertex v[3];
        const double reach = k % 10 == 0 ? 1e7 : 60;
        for (Vertex& p : v) p.x = uni(-reach, reach), p.y = uni(-reach, reach);
        if (k % 4 == 1) {  // a thin slice from a centre, as circles are drawn
            const double cx = uni(0, 48), cy = uni(0, 40), r = uni(1, 80), a = uni(0, 6.3);
            v[0].x = cx, v[0].y = cy;
            v[1].x = cx + r * std::cos(a), v[1].y = cy + r * std::sin(a);
            v[2].x = cx + r * std::cos(a + 0.26), v[2].y = cy + r * std::sin(a + 0.26);
        }
        if (k % 4 == 2) v[2].y = v[1].y;  // a horizontal edge
        if (k % 4 == 3) {                 // whole-pixel corners: centres never on an edge
            for (Vertex& p : v) p.x = std::round(p.x), p.y = std::round(p.y);
        }
        Image img(48, 40, rgba(0, 0, 0));
        const ClipRect clip{k % 2 == 0 ? 0 : 3, 0, k % 2 == 0 ? 48 : 41, 37};
        fill_triangle(img, clip, PaintMode{}, v[0], v[1], v[2], nullptr);
        const double area = edge(v[0], v[1], v[2].x, v[2].y);
        const Vertex& a = v[0];
        const Vertex& b = area > 0 ? v[1] : v[2];
        const Vertex& c = area > 0 ? v[2] : v[1];
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 48; ++x) {
                const double cx = x + 0.5, cy = y + 0.5;
                const double w0 = edge(b, c, cx, cy), w1 = edge(c, a, cx, cy),
                             w2 = edge(a, b, cx, cy);
                const bool inside = std::abs(area) > 1e-12 && w0 >= 0 && w1 >= 0 && w2 >= 0 &&
                                    (w0 != 0 || owns(b, c)) && (w1 != 0 || owns(c, a)) &&
                                    (w2 != 0 || owns(a, b));
                const bool clipped = x < clip.x0 || x >= clip.x1 || y < clip.y0 || y >= clip.y1;
                const bool want = inside && !clipped;
                ASSERT_EQ(img.at(x, y) == rgba(255, 255, 255), want)
                    << "case " << k << " pixel " << x << "," << y;
                painted += want;
            }
        }
    }
    EXPECT_GT(painted, 10000);
}

TEST(Blend, FormulasClampAtBothEnds) {
    std::uint32_t p = rgba(100, 100, 100);
    blend_pixel(p, 200, 0, 50, 0.5, BlendMode::Normal);
    EXPECT_EQ(p, rgba(150, 50, 75));
    p = rgba(100, 200, 10);
    blend_pixel(p, 200, 200, 200, 0.5, BlendMode::Add);
    EXPECT_EQ(p, rgba(200, 255, 110));
    p = rgba(100, 200, 10);
    blend_pixel(p, 128, 128, 128, 1, BlendMode::Subtract);
    EXPECT_EQ(p, rgba(0, 72, 0));
    p = rgba(100, 200, 10, 0);
    blend_pixel(p, 0, 0, 0, 1.5, BlendMode::Normal);  // alpha above 1 acts as 1
    EXPECT_EQ(p, rgba(0, 0, 0));
}

TEST_F(GfxTest, FractionalPositionsCoverPixelsByTheirCentres) {
    struct Case {
        double x;
        int covered;
    } cases[] = {{0.5, 0}, {0.49, 0}, {0.51, 1}, {-0.4, 0}, {-0.6, -1}, {3, 3}};
    for (const Case& c : cases) {
        r.draw_clear(c_black);
        r.draw_sprite(2, 0, c.x, 5);
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(px(x, 5) == rgba(255, 255, 255), x == c.covered) << c.x << " pixel " << x;
        }
    }
}

TEST_F(GfxTest, SpriteScaleMirrorsAndZeroDrawsNothing) {
    r.draw_sprite_ext(0, 0, 4, 0, -1, 1, 0, c_white, 1);  // mirrored: occupies x 0..3
    EXPECT_EQ(px(3, 1), assets.sprites[0].frames[0].at(0, 1));
    EXPECT_EQ(px(0, 1), assets.sprites[0].frames[0].at(3, 1));
    r.draw_clear(c_black);
    r.draw_sprite_ext(0, 0, 4, 4, 0, 1, 0, c_white, 1);
    EXPECT_EQ(count_colour(rgba(0, 0, 0)), 16 * 16);
}

// Quarter turns whole turns away draw the same pixels: they stay exact, with no sine of a
// multiple of pi.
TEST_F(GfxTest, WholeTurnsDrawTheSameSprite) {
    auto drawn = [&](double angle) {
        r.begin_frame(16, 16);
        r.draw_clear(c_black);
        r.draw_sprite_ext(0, 0, 8.25, 7.5, 2, 1.5, angle, c_white, 1);
        r.finish_frame();
        return r.frame().pixels;
    };
    int covered = 0;
    for (double angle : {0.0, -0.0, 90.0, 180.0, 270.0}) {
        const std::vector<std::uint32_t> once = drawn(angle);
        covered += static_cast<int>(std::count_if(
            once.begin(), once.end(), [](std::uint32_t p) { return p != 0xFF000000u; }));
        for (double turns : {-2.0, -1.0, 1.0, 3.0})
            EXPECT_EQ(drawn(angle + 360 * turns), once) << angle << " and " << turns << " turns";
    }
    EXPECT_GT(covered, 5 * 40);
}

TEST_F(GfxTest, RectanglesIncludeBothCornersInEitherOrder) {
    r.set_colour(c_red);
    r.draw_rectangle(5, 6, 2, 3, false);
    EXPECT_EQ(count_colour(rgba(255, 0, 0)), 4 * 4);
    EXPECT_EQ(px(2, 3), rgba(255, 0, 0));
    EXPECT_EQ(px(5, 6), rgba(255, 0, 0));
    // A translucent outline never blends a pixel twice.
    r.draw_clear(c_black);
    r.set_alpha(0.5);
    r.draw_rectangle(1, 1, 6, 4, true);
    std::uint32_t edge = rgba(128, 0, 0);
    EXPECT_EQ(count_colour(edge), 2 * 6 + 2 * 2);
    EXPECT_EQ(px(1, 1), edge);
    EXPECT_EQ(px(3, 2), rgba(0, 0, 0));
}

TEST_F(GfxTest, StripsNeedThreeVerticesAndVertexAlphaClampsOnlyAtTheEnd) {
    r.set_colour(c_white);
    r.draw_primitive_begin(pr_trianglestrip);
    r.draw_vertex(0, 0);
    r.draw_vertex(16, 16);
    r.draw_primitive_end();
    EXPECT_EQ(count_colour(rgba(0, 0, 0)), 256);
    // Alpha 2 at the left and 0 at the right: the middle is 1, not 0.5.
    r.draw_primitive_begin(pr_trianglestrip);
    r.draw_vertex_colour(0, 0, c_white, 2);
    r.draw_vertex_colour(0, 16, c_white, 2);
    r.draw_vertex_colour(16, 0, c_white, 0);
    r.draw_vertex_colour(16, 16, c_white, 0);
    r.draw_primitive_end();
    EXPECT_EQ(px(7, 8), rgba(255, 255, 255));
    EXPECT_EQ(px(12, 8), rgba(112, 112, 112));  // 2 * 3.5 / 16 = 0.4375
}

TEST_F(GfxTest, FogDrawsSolidSilhouettes) {
    r.set_fog(true, c_red);
    r.draw_sprite(0, 0, 0, 0);
    EXPECT_EQ(px(1, 1), rgba(255, 0, 0));
    EXPECT_EQ(px(0, 0), rgba(0, 0, 0));  // transparent texel stays transparent
    r.set_fog(false, 0);
    r.draw_sprite(0, 0, 0, 0);
    EXPECT_EQ(px(1, 1), assets.sprites[0].frames[0].at(1, 1));
}

TEST_F(GfxTest, TransformScalesAboutAPoint) {
    // Scale 2 then translate: a one-pixel dot at (1, 1) covers 2 x 2 pixels at (3, 4).
    r.transform_set_scaling(2, 2);
    r.transform_add_translation(1, 2);
    r.draw_sprite(2, 0, 1, 1);
    r.transform_set_identity();
    EXPECT_EQ(count_colour(rgba(255, 255, 255)), 4);
    EXPECT_EQ(px(3, 4), rgba(255, 255, 255));
    EXPECT_EQ(px(4, 5), rgba(255, 255, 255));
}

TEST_F(GfxTest, FontCacheReturnsTheSameFontForTheSameArguments) {
    int a = r.font_add_sprite(1, 33, true, 0);
    EXPECT_EQ(r.font_add_sprite(1, 33, true, 0), a);
    EXPECT_NE(r.font_add_sprite(1, 33, true, -2), a);
    EXPECT_NE(r.font_add_sprite(1, 33, false, 0), a);
    EXPECT_NE(r.font_add_sprite(1, 48, true, 0), a);
    EXPECT_EQ(r.font_add_sprite(77, 33, true, 0), -1);
    EXPECT_GT(r.error_count(), 0);
}

TEST_F(GfxTest, TextMetrics) {
    r.set_font(r.font_add_sprite(1, 33, false, -2));
    EXPECT_EQ(r.string_width("123"), 6 * 3 - 2 * 2);
    EXPECT_EQ(r.string_height("1#2#3"), 21);
    EXPECT_EQ(r.string_height("1\\#2"), 7);
    EXPECT_EQ(r.string_width("1\\#2"), 6 * 3 - 2 * 2);
    // Proportional: "!" (frame 0) is one column, "$" (frame 3) four; a separation of 1.
    r.set_font(r.font_add_sprite(1, 33, true, 1));
    EXPECT_EQ(r.string_width("!$"), 1 + 1 + 4);
    // A missing space advances like "0" (4); "!! !!" is 3 + 1 + 4 + 1 + 3 = 12 wide.
    EXPECT_EQ(r.string_width("!! !!"), 12);
    EXPECT_EQ(r.string_height_ext("!! !! !!", -1, 12), 14);
    EXPECT_EQ(r.string_height_ext("!! !! !!", 10, 12), 17);
    EXPECT_EQ(r.string_width_ext("!! !! !!", -1, 12), 12);
    EXPECT_EQ(r.string_height_ext("!! !! !!", -1, 8), 21);  // one word a line
}

// Text is UTF-8: a character of several bytes is one glyph, found in a font's later runs of
// characters; one the font lacks, or a broken sequence, advances once like any missing one.
TEST_F(GfxTest, TextReadsUtf8CharactersAndFontRanges) {
    // Frames 0-7 are "!" to "(", frames 8 and 9 the typographic double quotes (widths 1 and 2,
    // as every frame k of the test font is k % 4 + 1 columns wide).
    FontAsset quoted;
    quoted.sprite = 1;
    quoted.first = 33;
    quoted.ranges = {{33, 40}, {0x201C, 0x201D}};
    quoted.separation = 1;
    assets.fonts.push_back(quoted);
    struct Case {
        const char* text;
        int font;  // 0: the asset font above; 1: the same sheet from "!" on, monospaced
        double width;
    };
    const int plain = r.font_add_sprite(1, 33, false, -2);
    const Case cases[] = {
        {"\u201c", 0, 1},
        {"\u201d", 0, 2},
        {"!\u201d!", 0, 1 + 1 + 2 + 1 + 1},
        {"\u2019", 0, 1},                // lacking: as the first glyph, "0" being absent
        {"\xe2\x80", 0, 1},              // broken: one missing character, not two
        {"\x9c!", 0, 1 + 1 + 1},         // a stray continuation byte is a character of its own
        {"(", 0, 4},                     // the plain run still holds
        {"1\u201c2", 1, 6 * 3 - 2 * 2},  // one missing character, not three bytes
        {"\xc3\xa9", 1, 6},
    };
    for (const Case& c : cases) {
        r.set_font(c.font == 0 ? 0 : plain);
        EXPECT_EQ(r.string_width(c.text), c.width) << c.text;
    }
    r.set_font(0);
    r.set_colour(c_white);
    r.draw_text(0, 0, "\u201d");
    // Frame 9: columns 1 and 2 of all seven rows, but for row 9 % 7 = 2 of column 1.
    EXPECT_EQ(count_colour(rgba(255, 255, 255)), 13);
    EXPECT_EQ(px(0, 0), rgba(255, 255, 255));
    EXPECT_EQ(px(1, 0), rgba(255, 255, 255));
}

TEST_F(GfxTest, SurfaceTargetStackUsesSurfaceCoordinates) {
    int a = r.surface_create(4, 4), b = r.surface_create(8, 8);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, a);
    EXPECT_EQ(r.surface_getpixel(a, 0, 0), 0);  // new surfaces are transparent black
    r.begin_view(kApplicationSurface, Affine::translate(-100, -100), ClipRect{0, 0, 16, 16});
    EXPECT_TRUE(r.surface_set_target(a));
    EXPECT_TRUE(r.surface_set_target(b));
    EXPECT_EQ(r.current_target(), b);
    r.draw_clear(c_red);
    EXPECT_TRUE(r.surface_reset_target());
    EXPECT_EQ(r.current_target(), a);
    r.set_colour(c_yellow);
    r.draw_point(1, 2);  // no view offset on a surface
    EXPECT_EQ(r.surface_getpixel(a, 1, 2), c_yellow);
    EXPECT_TRUE(r.surface_reset_target());
    EXPECT_EQ(r.current_target(), kApplicationSurface);
    EXPECT_FALSE(r.surface_reset_target());
    EXPECT_EQ(r.surface_getpixel(b, 7, 7), c_red);
    r.end_view();
}

TEST_F(GfxTest, InvalidIdsReportAndCarryOn) {
    int before = r.error_count();
    r.draw_sprite(99, 0, 0, 0);
    r.draw_background(5, 0, 0);
    EXPECT_FALSE(r.surface_set_target(1234));
    r.draw_surface(1234, 0, 0);
    EXPECT_EQ(r.surface_getpixel(1234, 0, 0), 0);
    r.surface_free(kApplicationSurface);
    r.draw_primitive_begin_texture(pr_trianglestrip, 777);
    r.draw_vertex_texture(0, 0, 0, 0);
    r.draw_vertex_texture(5, 0, 1, 0);
    r.draw_vertex_texture(0, 5, 0, 1);
    r.draw_primitive_end();
    EXPECT_EQ(r.surface_create(0, 10), -1);
    EXPECT_EQ(r.error_count() - before, 8);
    EXPECT_EQ(count_colour(rgba(0, 0, 0)), 256);
}

TEST_F(GfxTest, LostSurfacesMustBeRecreated) {
    int s = r.surface_create(4, 4);
    int tex = r.surface_get_texture(s);
    EXPECT_GT(r.texture_get_texel_width(tex), 0);
    r.surface_set_target(s);
    r.lose_surfaces();
    EXPECT_FALSE(r.surface_exists(s));
    EXPECT_TRUE(r.surface_exists(kApplicationSurface));
    EXPECT_EQ(r.current_target(), kApplicationSurface);
    r.set_colour(c_lime);
    r.draw_point(0, 0);  // goes to the application surface, no crash
    EXPECT_EQ(px(0, 0), rgba(0, 255, 0));
    int s2 = r.surface_create(4, 4);
    EXPECT_NE(s2, s);  // an old id never names a new surface
    EXPECT_FALSE(r.surface_exists(s));
}

TEST_F(GfxTest, TexturesAndUvs) {
    int t0 = r.sprite_get_texture(0, 4);  // frame 1
    EXPECT_EQ(t0, r.sprite_get_texture(0, -2));
    EXPECT_NE(t0, r.sprite_get_texture(0, 0));
    EXPECT_DOUBLE_EQ(r.texture_get_texel_width(t0), 0.25);
    auto uv = r.sprite_get_uvs(0, 0);
    EXPECT_EQ(uv[0], 0);
    EXPECT_EQ(uv[2], 1);
    EXPECT_EQ(uv[3], 1);
}

// A grid cell's tile can reach past its cell (a kind placed off its corner): the search near
// the point must still find it, and the last tile drawn there wins as in a full scan.
TEST(Tiles, FindInAGridAgreesWithAFullScan) {
    RoomState room;
    TileLayer layer;
    layer.depth = 12;
    TileGrid& g = layer.grid;
    g.columns = 6, g.rows = 4, g.x = 8, g.y = -4, g.cell_width = 16, g.cell_height = 16;
    g.first_id = 20000000;
    Tile plain;
    plain.width = 16, plain.height = 16;
    Tile wide = plain;  // reaches into the next cell and above its own
    wide.width = 24, wide.y = -6;
    g.kinds = {Tile{}, plain, wide};
    g.cells = std::vector<std::uint32_t>(24, 0);
    for (int c : {0, 3, 7, 8, 14, 21, 23}) g.cells[c] = 1;
    for (int c : {2, 9, 15, 22}) g.cells[c] = 2;
    room.tile_layers.push_back(layer);
    auto scan = [&](double x, double y) {
        int found = -1;
        room.tile_layers[0].for_each([&](const Tile& t) {
            if (x >= t.x && x < t.x + t.width * t.xscale && y >= t.y &&
                y < t.y + t.height * t.yscale)
                found = t.id;
        });
        return found;
    };
    int hits = 0;
    for (double y = -12; y < 70; y += 1.5)
        for (double x = 0; x < 110; x += 1.25) {
            ASSERT_EQ(tile_layer_find(room, 12, x, y), scan(x, y)) << x << ", " << y;
            hits += scan(x, y) >= 0;
        }
    EXPECT_GT(hits, 100);
}

TEST(Tiles, FindHideAndMoveSlots) {
    RoomState room;
    TileLayer layer;
    layer.depth = 9;
    Tile t;
    t.id = 10000001;
    t.x = 16, t.y = 32, t.width = 16, t.height = 8;
    layer.tiles.push_back(t);
    room.tile_layers.push_back(layer);
    EXPECT_EQ(tile_layer_find(room, 9, 20, 35), 10000001);
    EXPECT_EQ(tile_layer_find(room, 9, 32, 35), -1);  // right edge is outside
    EXPECT_EQ(tile_layer_find(room, 12, 20, 35), -1);
    EXPECT_TRUE(tile_exists(room, 10000001));
    EXPECT_FALSE(tile_exists(room, 5));
    tile_layer_set_visible(room, 9, false);
    EXPECT_FALSE(room.tile_layers[0].visible);
    room.backgrounds[0].hspeed = 2;
    room.backgrounds[0].vspeed = 2;
    advance_background_slots(room);
    EXPECT_EQ(room.backgrounds[0].x, 2);
    EXPECT_EQ(room.backgrounds[0].y, 2);
}

// Drawing a tile grid visits only the cells near the view, but never misses a tile that
// reaches into it, whatever its offset, size or mirroring within its cell.
TEST(Tiles, GridCullingKeepsEveryTileThatReachesTheArea) {
    TileLayer layer;
    TileGrid& g = layer.grid;
    g.columns = 40, g.rows = 30, g.x = -7, g.y = 5, g.cell_width = 16, g.cell_height = 16;
    Tile plain, wide, mirrored;
    plain.width = plain.height = 16;
    wide.width = 48, wide.height = 8, wide.x = -20, wide.y = 12;
    mirrored.width = mirrored.height = 16, mirrored.xscale = -2, mirrored.yscale = -1;
    g.kinds = {Tile{}, plain, wide, mirrored};
    g.cells.resize(static_cast<std::size_t>(g.columns * g.rows));
    for (std::size_t c = 0; c < g.cells.size(); ++c) g.cells[c] = static_cast<std::uint32_t>(c % 4);
    Tile loose;
    loose.id = -5, loose.width = loose.height = 4, loose.x = 5000;
    layer.tiles.push_back(loose);
    const double inf = std::numeric_limits<double>::infinity();
    const double areas[][4] = {
        {0, 0, 426, 240},     {100.5, 37.25, 140, 60}, {-500, -500, -400, -400},
        {600, 400, 700, 600}, {-inf, -inf, inf, inf},  {630, 470, 631, 471},
    };
    for (const auto& a : areas) {
        std::vector<int> want, got;
        layer.for_each([&](const Tile& t) {
            const double x0 = std::min(t.x, t.x + t.width * t.xscale);
            const double x1 = std::max(t.x, t.x + t.width * t.xscale);
            const double y0 = std::min(t.y, t.y + t.height * t.yscale);
            const double y1 = std::max(t.y, t.y + t.height * t.yscale);
            if (t.id == loose.id || (x1 >= a[0] && x0 <= a[2] && y1 >= a[1] && y0 <= a[3]))
                want.push_back(t.id);
        });
        layer.for_each_near(a[0], a[1], a[2], a[3], [&](const Tile& t) {
            const bool wanted = std::find(want.begin(), want.end(), t.id) != want.end();
            if (wanted) got.push_back(t.id);
        });
        EXPECT_EQ(got, want) << a[0] << "," << a[1] << " .. " << a[2] << "," << a[3];
    }
}

TEST(Window, HeadlessFitsPictures) {
    HeadlessWindow w;
    w.open(8, 4, "t");
    w.keep_window_image = true;
    Image frame(4, 2);
    for (int i = 0; i < 8; ++i) frame.pixels[i] = rgba(i * 10, 0, 0);
    w.present(frame);
    EXPECT_EQ(w.window_image.width, 8);
    EXPECT_EQ(w.window_image.at(7, 3), frame.at(3, 1));
    EXPECT_EQ(w.window_image.at(2, 0), frame.at(1, 0));
    // Full screen keeps the aspect: 4 x 2 in 6 x 6 is 6 x 3 with bars above and below.
    w.display_w = 6, w.display_h = 6;
    w.set_fullscreen(true);
    w.present(frame);
    EXPECT_EQ(w.window_image.height, 6);
    EXPECT_EQ(w.window_image.at(0, 0), rgba(0, 0, 0));
    EXPECT_EQ(w.window_image.at(0, 4), rgba(0, 0, 0));
    EXPECT_EQ(w.window_image.at(5, 1), frame.at(3, 0));
    EXPECT_EQ(w.window_image.at(5, 3), frame.at(3, 1));
    w.show_message("hello", frame);
    ASSERT_EQ(w.messages.size(), 1u);
    EXPECT_EQ(w.messages[0], "hello");
}

TEST(Presentation, SmoothRequestUpscalesOneFrameThroughTheFilter) {
    Renderer g;
    auto window = std::make_unique<HeadlessWindow>();
    HeadlessWindow* w = window.get();
    g.set_window(std::move(window));
    w->open(1278, 720, "t");
    w->keep_window_image = true;
    g.begin_frame(4, 4);
    g.draw_clear(c_white);
    g.finish_frame();
    g.present_smooth_once();
    g.present();
    EXPECT_EQ(w->last_frame_width, 12);  // three times the picture, then fitted to the window
    g.present();
    EXPECT_EQ(w->last_frame_width, 4) << "the request lasts one frame";
    w->keep_window_image = false;
    g.present_smooth_once();
    g.present();
    EXPECT_EQ(w->last_frame_width, 4) << "a window that shows nothing gets no upscale";
    EXPECT_EQ(w->presented, 3);
}

}  // namespace
}  // namespace engine
