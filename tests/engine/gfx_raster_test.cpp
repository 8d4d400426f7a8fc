// The axis-aligned quad paths of fill_quad against its general per-pixel path. A rotation
// far below a pixel (e1.y = 1e-300) sends the same quad through the general path; both must
// put down the same pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <random>
#include <vector>

#include "engine/gfx/raster.h"
#include "engine/gfx/row_pool.h"

namespace engine {
namespace {

// A background-like texture: clear sky above a noisy, shaded hill with flat patches and a
// soft (half-clear) rim, so that runs of clear, flat and varied texels all occur.
Image hill_texture(int w, int h, std::uint32_t seed) {
    std::mt19937 rng(seed);
    Image img(w, h);
    for (int x = 0; x < w; ++x) {
        const int ridge = h / 3 + static_cast<int>(rng() % static_cast<std::uint32_t>(h / 3));
        for (int y = 0; y < h; ++y) {
            std::uint32_t p = 0;
            if (y == ridge) {
                p = 0x80C0D0E0u;
            } else if (y > ridge) {
                const bool flat = (x / 5) % 2 == 0;
                const std::uint32_t shade = flat ? 90 : 60 + rng() % 80;
                p = 0xFF000000u | shade | (shade + 20) << 8 | (shade + 40) << 16;
            }
            img.at(x, y) = p;
        }
    }
    return img;
}

// A width x 40 target of noise from seed.
Image noise_target(std::uint32_t seed, int width = 96) {
    std::mt19937 rng(seed);
    Image img(width, 40);
    for (std::uint32_t& p : img.pixels) p = static_cast<std::uint32_t>(rng());
    return img;
}

void expect_same_as_general(const TexRegion& region, const PaintMode& mode, Vec2 o, double w,
                            double h, const Tint& tint, const ClipRect& clip, const char* what) {
    std::mt19937 rng(3);
    Image fast(96, 40), general(96, 40);
    for (std::uint32_t& p : fast.pixels) p = static_cast<std::uint32_t>(rng());
    general.pixels = fast.pixels;
    const std::vector<std::uint32_t> before = fast.pixels;
    const Tint corners[4] = {tint, tint, tint, tint};
    fill_quad(fast, clip, mode, o, {w, 0}, {0, h}, &region, corners);
    fill_quad(general, clip, mode, o, {w, 1e-300}, {0, h}, &region, corners);
    ASSERT_EQ(fast.pixels, general.pixels) << what;
    EXPECT_NE(fast.pixels, before) << what << ": nothing drawn";
}

// Backgrounds scrolled at fractional positions with interpolation on: every scale (its own
// size, whole multiples, parallax fractions, mirrored), texel region, clip, blend mode,
// alpha, tint, fog and repeat.
TEST(RasterLinear, AxisAlignedDrawsMatchTheGeneralPath) {
    const Image tex = hill_texture(70, 24, 5);
    struct Case {
        const char* what;
        double sx, sy;  // scale
        double ox, oy;  // position
        BlendMode blend;
        float alpha;
        bool tinted, fog, repeat;
        bool part;  // a region inside the texture
        ClipRect clip;
    };
    const ClipRect whole{0, 0, 96, 40}, inner{7, 3, 61, 37};
    const Case cases[] = {
        {"own size at a fraction", 1, 1, -3.37, 5.81, BlendMode::Normal, 1, false, false, false,
         false, whole},
        {"own size, whole pixels", 1, 1, 4, 2, BlendMode::Normal, 1, false, false, false, false,
         whole},
        {"parallax fraction", 1 / 1.3125, 1.5, 10.2, -4.4, BlendMode::Normal, 1, false, false,
         false, false, whole},
        {"twice", 2, 2, -20.25, -7.75, BlendMode::Normal, 1, false, false, false, false, whole},
        {"three times", 3, 1, -31.6, 0.3, BlendMode::Normal, 1, false, false, false, false, inner},
        {"half", 0.5, 0.5, 3.1, 1.9, BlendMode::Normal, 1, false, false, false, false, whole},
        {"mirrored", -1, 1, 80.6, 2.2, BlendMode::Normal, 1, false, false, false, false, whole},
        {"flipped", 1.25, -1, 5.5, 30.5, BlendMode::Normal, 1, false, false, false, false, whole},
        {"translucent", 1, 1, 2.7, 3.3, BlendMode::Normal, 0.625, false, false, false, false,
         whole},
        {"tinted", 1, 1, 2.7, 3.3, BlendMode::Normal, 1, true, false, false, false, whole},
        {"additive", 1, 1, 1.45, 6.6, BlendMode::Add, 0.25, false, false, false, false, whole},
        {"max", 1.1, 1, 1.45, 6.6, BlendMode::Max, 0.75, true, false, false, false, whole},
        {"subtract", 0.9, 1, -0.5, 6.6, BlendMode::Subtract, 1, false, false, false, false, whole},
        {"fog", 1, 1, 3.3, 2.2, BlendMode::Normal, 0.5, false, true, false, false, whole},
        {"repeat", 1.5, 1.5, -12.3, -4.1, BlendMode::Normal, 1, false, false, true, false, whole},
        {"part", 1, 1, 2.6, 1.2, BlendMode::Normal, 1, false, false, false, true, inner},
        {"part, repeat", 2, 1, 2.6, 1.2, BlendMode::Normal, 1, false, false, true, true, whole},
        {"alpha above one", 1, 1, 2.6, 1.2, BlendMode::Normal, 1.25, false, false, false, false,
         whole},
    };
    for (const Case& c : cases) {
        PaintMode mode;
        mode.linear = true;
        mode.blend = c.blend;
        mode.fog = c.fog;
        mode.fog_colour = 0x406080;
        mode.repeat = c.repeat;
        const TexRegion region =
            c.part ? TexRegion{&tex, 3.5, 2, 61.25, 20} : TexRegion{&tex, 0, 0, 70, 24};
        const double w = (region.u1 - region.u0) * c.sx, h = (region.v1 - region.v0) * c.sy;
        const Tint tint = c.tinted ? Tint{200, 130.5f, 40, c.alpha} : Tint{255, 255, 255, c.alpha};
        expect_same_as_general(region, mode, {c.ox, c.oy}, w, h, tint, c.clip, c.what);
    }
}

// Wider than the column buffers on the stack, and with the ends of rows that are not a
// whole number of eight pixels.
TEST(RasterLinear, WideAndOddWidthsMatchTheGeneralPath) {
    const Image tex = hill_texture(700, 30, 9);
    PaintMode mode;
    mode.linear = true;
    for (double w : {700.0, 611.3, 13.0, 9.7, 3.0}) {
        const TexRegion region{&tex, 0, 0, 700, 30};
        expect_same_as_general(region, mode, {-0.4, 0.6}, w, 36, Tint{255, 255, 255, 1},
                               ClipRect{0, 0, 96, 40}, "wide");
    }
}

// A glyph draw of a table: scales, where, how it blends, and its clip (and tilt in radians).
struct GlyphCase {
    const char* what;
    double sx, sy, ox, oy;
    BlendMode blend;
    float alpha;
    bool fog;
    ClipRect clip;
    double tilt = 0;
};

// A glyph-like texture: clear margins around a shape of opaque strokes with a soft rim and
// a texel or two apart, so that rows and columns left out for reading only clear texels
// border ones that must be drawn.
// Grey: every channel of a texel alike but the rim's alpha, as in the game's fonts (white
// strokes, clear black around them).
Image glyph_texture(bool grey) {
    Image img(30, 44);
    for (int y = 9; y < 35; ++y) {
        for (int x = 4; x < 21; ++x) {
            if (x < 8 || y < 13 || (x + y) % 6 < 2) img.at(x, y) = grey ? 0xFFFFFFFFu : 0xFFF0FFFFu;
            if (x == 20 || y == 34) img.at(x, y) = 0x60FFFFFFu;
            if (grey && x == 12 && y > 20) img.at(x, y) = 0x80808080u;
        }
    }
    img.at(2, 5) = 0x20FFFFFFu;    // a lone texel above and left of the shape
    img.at(26, 40) = 0xFF0000FFu;  // and one below and right
    return img;
}

// Text and sprites with interpolation on: scaled, mirrored and at fractions, by every blend
// mode, translucent and tinted, clipped, with the drawn texels a part of the texture, and
// at widths that leave every remainder of eight.
TEST(RasterLinear, ClearMarginsMatchTheGeneralPath) {
    for (bool grey : {false, true}) {
        SCOPED_TRACE(grey ? "grey" : "coloured");
        const Image tex = glyph_texture(grey);
        const Image empty(30, 44);
        struct Case {
            const char* what;
            double sx, sy, ox, oy;
            BlendMode blend;
            float alpha;
            TexRegion region;
            ClipRect clip;
        };
        const ClipRect whole{0, 0, 96, 40}, inner{9, 6, 40, 30};
        const TexRegion all{&tex, 0, 0, 30, 44}, shape{&tex, 5.5, 10, 19, 30},
            lone{&tex, 0, 0, 8, 8};
        const Case cases[] = {
            {"own size at a fraction", 1, 0.8, 3.37, -2.6, BlendMode::Normal, 1, all, whole},
            {"zoomed out", 0.937, 0.937, 20.8, 1.3, BlendMode::Normal, 0.9f, all, whole},
            {"small", 0.31, 0.31, 40.45, 20.15, BlendMode::Normal, 0.5f, all, whole},
            {"zoomed in", 2.3, 1.1, -11.2, -9.7, BlendMode::Normal, 1, all, whole},
            {"mirrored", -1.06, 0.9, 60.1, -1.5, BlendMode::Normal, 1, all, whole},
            {"flipped", 1, -0.9, 7.5, 38.25, BlendMode::Add, 0.75f, all, whole},
            {"max keeps clear texels", 1.2, 0.85, 2.2, 1.4, BlendMode::Max, 0.6f, all, whole},
            {"subtract", 0.8, 0.8, 12.9, 3.1, BlendMode::Subtract, 1, all, whole},
            {"clipped", 1.4, 1, 5.3, -3.3, BlendMode::Normal, 1, all, inner},
            {"inside the shape", 1.7, 1.3, 1.6, 2.4, BlendMode::Normal, 1, shape, whole},
            {"only the lone texel", 3.1, 3.1, 10.5, 10.5, BlendMode::Normal, 1, lone, whole},
        };
        for (const Case& c : cases) {
            for (double wider : {0.0, 1.0, 2.0, 3.0, 5.0, 7.0}) {
                PaintMode mode;
                mode.linear = true;
                mode.blend = c.blend;
                TexRegion region = c.region;
                region.u1 = std::min(region.u1 + wider, 30.0);
                const double w = (region.u1 - region.u0) * c.sx, h = (region.v1 - region.v0) * c.sy;
                expect_same_as_general(region, mode, {c.ox, c.oy}, w, h,
                                       Tint{230, 240, 255, c.alpha}, c.clip, c.what);
            }
        }
        // Clear texels, or a tint's alpha of nothing: the target as it was in every mode but
        // max, which the general path draws alike.
        const TexRegion none{&empty, 0, 0, 30, 44};
        for (BlendMode blend :
             {BlendMode::Normal, BlendMode::Add, BlendMode::Subtract, BlendMode::Max}) {
            for (float alpha : {1.0f, 0.0f, -0.01f}) {
                for (const TexRegion& region : {none, all}) {
                    if (region.img == &tex && alpha > 0) continue;
                    PaintMode mode;
                    mode.linear = true;
                    mode.blend = blend;
                    const Tint t{255, 255, 255, alpha};
                    const Tint corners[4] = {t, t, t, t};
                    Image fast = noise_target(4), general = noise_target(4);
                    fill_quad(fast, whole, mode, {1.5, 1.5}, {30, 0}, {0, 44}, &region, corners);
                    fill_quad(general, whole, mode, {1.5, 1.5}, {30, 1e-300}, {0, 44}, &region,
                              corners);
                    EXPECT_EQ(fast.pixels, general.pixels);
                    if (blend != BlendMode::Max) {
                        EXPECT_EQ(fast.pixels, noise_target(4).pixels);
                    }
                }
            }
        }
    }
}

// Shown texels known ahead (a font's glyphs) put down the pixels of the search they spare: a
// glyph's columns and parts of it at zooms, fractions, alphas, blend modes, fog and clips;
// a hint for another box than the one drawn is not taken.
TEST(RasterLinear, KnownShownTexelsMatchTheSearch) {
    const Image tex = glyph_texture(true);
    const ClipRect whole{0, 0, 96, 40}, inner{9, 6, 40, 30};
    struct Case {
        const char* what;
        TexRegion region;
        TexelBox box;  // the texel box the region's draw reads
        double sx, sy, ox, oy;
        BlendMode blend;
        float alpha;
        bool fog;
        ClipRect clip;
    };
    const TexRegion columns{&tex, 2, 0, 27, 44}, shape{&tex, 5.5, 10, 19, 30};
    const TexelBox columns_box{2, 0, 26, 43}, shape_box{5, 10, 18, 29};
    const Case cases[] = {
        {"own size at a fraction", columns, columns_box, 1, 0.8, 3.37, -2.6, BlendMode::Normal, 1,
         false, whole},
        {"zoomed out", columns, columns_box, 0.875, 0.875, 20.8, 1.3, BlendMode::Normal, 0.9f,
         false, whole},
        {"small", columns, columns_box, 0.13, 0.13, 40.45, 20.15, BlendMode::Normal, 0.13f, false,
         whole},
        {"zoomed in", columns, columns_box, 1.373, 1.373, -4.2, -9.7, BlendMode::Normal, 1.373f,
         false, whole},
        {"outline colour", columns, columns_box, 1.046, 1.046, 7.6, -3.9, BlendMode::Normal, 1,
         false, inner},
        {"fog", columns, columns_box, 0.98, 0.98, 12.1, -1.2, BlendMode::Normal, 0.98f, true,
         whole},
        {"add", columns, columns_box, 1.1, 0.9, 5.3, -3.3, BlendMode::Add, 0.7f, false, whole},
        {"subtract", columns, columns_box, 0.8, 0.8, 12.9, 3.1, BlendMode::Subtract, 1, false,
         whole},
        {"inside the shape", shape, shape_box, 1.7, 1.3, 1.6, 2.4, BlendMode::Normal, 1, false,
         whole},
    };
    for (const Case& c : cases) {
        PaintMode mode;
        mode.linear = true;
        mode.blend = c.blend;
        mode.fog = c.fog;
        mode.fog_colour = 0x406080;
        const Tint t{64, 0, 200, c.alpha};
        const Tint corners[4] = {t, t, t, t};
        const double w = (c.region.u1 - c.region.u0) * c.sx, h = (c.region.v1 - c.region.v0) * c.sy;
        Image searched = noise_target(5);
        fill_quad(searched, c.clip, mode, {c.ox, c.oy}, {w, 0}, {0, h}, &c.region, corners);
        ASSERT_NE(searched.pixels, noise_target(5).pixels) << c.what << ": nothing drawn";
        const ShownTexels known{c.box, shown_texels(tex, c.box)};
        // A hint for another box (here far too small for this one) is not taken.
        const ShownTexels other{TexelBox{0, 0, 29, 43}, TexelBox{10, 15, 12, 17}};
        for (const ShownTexels* hint : {&known, &other}) {
            TexRegion region = c.region;
            region.shown = hint;
            Image hinted = noise_target(5);
            fill_quad(hinted, c.clip, mode, {c.ox, c.oy}, {w, 0}, {0, h}, &region, corners);
            EXPECT_EQ(hinted.pixels, searched.pixels) << c.what;
        }
    }
}

// Glyphs whose texels have their four channels alike (the fonts) are mixed as one channel, each
// texel row's horizontal mixes kept for the pixel rows that read it again: outlined text (a
// glyph stamped at offsets, the copies overlapping) at the zoom's scales, fractions and
// alphas, flipped and mirrored (rows read upwards, columns leftwards), in every blend mode,
// with fog, tints, clips, rows wider than the stack's buffers and rows ending at or just before
// the target's right edge, puts down the pixels of the same draws without the hint and of the
// general path.
TEST(RasterLinear, GreyGlyphsMatchTheGeneralPath) {
    Image tex = glyph_texture(true);
    const TexelBox box{2, 0, 26, 43};
    EXPECT_FALSE(grey_texels(tex, box));
    for (std::uint32_t& p : tex.pixels) p = (p >> 24) * 0x01010101u;
    ASSERT_TRUE(grey_texels(tex, box));
    EXPECT_FALSE(grey_texels(glyph_texture(false), {4, 9, 20, 34}));
    const ShownTexels grey{box, shown_texels(tex, box), true};
    const ShownTexels plain{box, shown_texels(tex, box), false};
    using Case = GlyphCase;
    const ClipRect whole{0, 0, 640, 48}, inner{9, 6, 40, 30};
    const Case cases[] = {
        {"nearly its own size", 1.0005, 1.0005, 3.37, -2.6, BlendMode::Normal, 1, false, whole},
        {"zoom's peak", 1.373, 1.373, -4.2, -9.7, BlendMode::Normal, 1, false, whole},
        {"zoomed out", 0.41, 0.41, 20.8, 1.3, BlendMode::Normal, 0.41f, false, whole},
        {"tall", 1, 2.6, 5.25, -30.4, BlendMode::Normal, 0.9f, false, whole},
        {"whole coverage rounds to opaque", 0.9985, 0.9985, 2.5, 0.5, BlendMode::Normal, 0.9985f,
         false, whole},
        {"flipped", 1.2, -0.9, 7.5, 38.25, BlendMode::Normal, 1, false, whole},
        {"mirrored", -1.06, 1.1, 60.1, -1.5, BlendMode::Normal, 1, false, whole},
        {"add", 1.1, 0.9, 5.3, -3.3, BlendMode::Add, 0.7f, false, whole},
        {"subtract", 0.8, 0.8, 12.9, 3.1, BlendMode::Subtract, 1, false, whole},
        {"max", 1.2, 0.85, 2.2, 1.4, BlendMode::Max, 0.6f, false, whole},
        {"fog", 0.98, 0.98, 12.1, -1.2, BlendMode::Normal, 0.98f, true, whole},
        {"clipped", 1.4, 1, 5.3, -3.3, BlendMode::Normal, 1, false, inner},
        {"wider than the stack's columns", 24.3, 1.2, -3.6, -4.1, BlendMode::Normal, 1, false,
         whole},
        {"cut by the target's right edge", 1.3, 1.3, 607.8, 20.3, BlendMode::Normal, 0.8f, false,
         whole},
        {"ending just inside the right edge", 1.3, 1.3, 603.1, 20.3, BlendMode::Normal, 0.8f, false,
         whole},
    };
    const Tint tints[] = {{64, 0, 0, 1}, {32, 32, 32, 1}, {255, 0, 0, 1}, {255, 255, 255, 1}};
    int k = 0;
    for (const Case& c : cases) {
        const Tint tint = [&] {
            Tint t = tints[k++ % std::size(tints)];
            t.a = c.alpha;
            return t;
        }();
        const Tint corners[4] = {tint, tint, tint, tint};
        PaintMode mode;
        mode.linear = true;
        mode.blend = c.blend;
        mode.fog = c.fog;
        mode.fog_colour = 0x406080;
        const double w = 25 * c.sx, h = 44 * c.sy;
        std::mt19937 rng(7);
        Image fast(640, 48);
        for (std::uint32_t& p : fast.pixels) p = static_cast<std::uint32_t>(rng());
        Image unhinted = fast, general = fast;
        const std::vector<std::uint32_t> before = fast.pixels;
        // An outline of reach 1: nine overlapping copies at offsets scaled with the glyph.
        for (int i = -1; i <= 1; ++i) {
            for (int j = -1; j <= 1; ++j) {
                const Vec2 o{c.ox + i * c.sx, c.oy + j * c.sy};
                TexRegion region{&tex, 2, 0, 27, 44, &grey};
                fill_quad(fast, c.clip, mode, o, {w, 0}, {0, h}, &region, corners);
                region.shown = &plain;
                fill_quad(unhinted, c.clip, mode, o, {w, 0}, {0, h}, &region, corners);
                fill_quad(general, c.clip, mode, o, {w, 1e-300}, {0, h}, &region, corners);
            }
        }
        ASSERT_EQ(unhinted.pixels, general.pixels) << c.what;
        EXPECT_EQ(fast.pixels, general.pixels) << c.what;
        EXPECT_NE(fast.pixels, before) << c.what << ": nothing drawn";
    }
}

// An outlined line of text drawn together (fill_quads) puts down the pixels of its quads drawn
// one by one: two glyphs side by side stamped at the 7 x 7 offsets of an outline, the copies
// and glyphs overlapping, then the text on top in another tint, at the zoom's scales (the
// window's three times among them), flipped, mirrored and tilted, translucent and whole (alpha
// just below 1 rounds to opaque), in every blend mode, with fog and a clip, and with a glyph
// that is not grey, one whose hint is for another box and one from another image among them.
TEST(RasterLinear, QuadsDrawnTogetherMatchOneByOne) {
    Image tex = glyph_texture(true);
    for (std::uint32_t& p : tex.pixels) p = (p >> 24) * 0x01010101u;
    const Image coloured = glyph_texture(false);
    const TexelBox left{2, 0, 14, 43}, right{12, 0, 26, 43};
    const ShownTexels left_hint{left, shown_texels(tex, left), true},
        right_hint{right, shown_texels(tex, right), true},
        colour_hint{right, shown_texels(coloured, right), false};
    using Case = GlyphCase;
    const ClipRect whole{0, 0, 320, 160}, inner{30, 20, 200, 90};
    const Case cases[] = {
        {"the window's scale", 3.0047, 3, 40.3, 10.6, BlendMode::Normal, 1, false, whole},
        {"zoom's peak", 1.373 * 3.0047, 1.373 * 3, 40.3, 10.6, BlendMode::Normal, 1.373f, false,
         whole},
        {"alpha just below 1", 0.9985 * 3.0047, 0.9985 * 3, 40.3, 10.6, BlendMode::Normal, 0.9985f,
         false, whole},
        {"zoomed out", 0.41, 0.41, 40.3, 10.6, BlendMode::Normal, 0.41f, false, whole},
        {"own size", 1, 1, 40.3, 10.6, BlendMode::Normal, 0.87f, false, whole},
        {"flipped", 1.2, -0.9, 40.3, 150, BlendMode::Normal, 1, false, whole},
        {"mirrored", -2.06, 1.1, 300, 10.6, BlendMode::Normal, 1, false, whole},
        {"tilted", 2.5, 2.5, 40.3, 10.6, BlendMode::Normal, 0.9f, false, whole, 0.2},
        {"add", 1.1, 0.9, 40.3, 10.6, BlendMode::Add, 0.7f, false, whole},
        {"subtract", 2.8, 2.8, 40.3, 10.6, BlendMode::Subtract, 1, false, whole},
        {"max", 1.2, 0.85, 40.3, 10.6, BlendMode::Max, 0.6f, false, whole},
        {"fog", 2.98, 2.98, 40.3, 10.6, BlendMode::Normal, 0.98f, true, whole},
        {"clipped", 3.4, 3, 40.3, 10.6, BlendMode::Normal, 1, false, inner},
    };
    const RowPool pool(4);
    for (const Case& c : cases) {
        PaintMode mode;
        mode.linear = true;
        mode.blend = c.blend;
        mode.fog = c.fog;
        mode.fog_colour = 0x406080;
        const Tint outline{32, 32, 32, c.alpha}, text{255, 255, 255, c.alpha};
        const double cs = std::cos(c.tilt), sn = std::sin(c.tilt);
        std::vector<QuadDraw> quads;
        auto glyph = [&](double x, double y, const TexRegion& region, const Tint& t) {
            const double w = (region.u1 - region.u0) * c.sx, h = 44 * c.sy;
            QuadDraw q{{x, y}, {w * cs, -w * sn}, {h * sn, h * cs}, region, {t, t, t, t}};
            quads.push_back(q);
        };
        auto line = [&](double x, double y, const Tint& t, bool odd_ones) {
            glyph(x, y, {&tex, 2, 0, 15, 44, &left_hint}, t);
            glyph(x + 11 * c.sx, y, {&tex, 12, 0, 27, 44, &right_hint}, t);
            if (!odd_ones) return;
            glyph(x + 24 * c.sx, y, {&coloured, 12, 0, 27, 44, &colour_hint}, t);
            glyph(x + 36 * c.sx, y, {&tex, 12, 0, 27, 44, &left_hint}, t);
        };
        const double x = c.ox, y = c.oy;
        for (int i = -3; i <= 3; ++i) {
            for (int j = -3; j <= 3; ++j) line(x + i * c.sx, y + j * c.sy, outline, i == j);
        }
        line(x, y, text, true);
        std::mt19937 rng(11);
        Image together(320, 160);
        for (std::uint32_t& p : together.pixels) p = static_cast<std::uint32_t>(rng());
        Image one_by_one = together;
        const std::vector<std::uint32_t> before = together.pixels;
        Image pooled = together;
        fill_quads(together, c.clip, mode, quads);
        for (const QuadDraw& q : quads)
            fill_quad(one_by_one, c.clip, mode, q.origin, q.e1, q.e2, &q.tex, q.corners);
        EXPECT_EQ(together.pixels, one_by_one.pixels) << c.what;
        EXPECT_NE(together.pixels, before) << c.what << ": nothing drawn";
        // Handed the pool, the same pixels again (text this tall stays on one thread).
        fill_quads(pooled, c.clip, mode, quads, &pool);
        EXPECT_EQ(pooled.pixels, one_by_one.pixels) << c.what << " (threads)";
    }
}

// Smooth draws round each pixel's alpha (the tint's alpha times the mixed texel, over 255) as
// the per-pixel path does in double, also where that product is exactly half-way between two
// bytes: every texel value under tint alphas that make halves (0.5, 0.25, 0.75), thirds and
// near-whole ones, one texel per pixel (the mix is the texel) and at fractional placements
// (mixes between texels), in grey, coloured and fogged tints, grey and coloured textures.
TEST(RasterLinear, AlphaRoundsAsThePerPixelPathAtEveryTexelValue) {
    Image grey(16, 16), coloured(16, 16);
    for (int v = 0; v < 256; ++v) {
        grey.pixels[static_cast<std::size_t>(v)] = static_cast<std::uint32_t>(v) * 0x01010101u;
        coloured.pixels[static_cast<std::size_t>(v)] =
            static_cast<std::uint32_t>(v) << 24 | static_cast<std::uint32_t>(255 - v) << 8 | 0x40;
    }
    const TexelBox box{0, 0, 15, 15};
    const ShownTexels grey_hint{box, shown_texels(grey, box), true};
    const ClipRect whole{0, 0, 96, 40};
    struct Placement {
        const char* what;
        Vec2 o;
        double w, h;
    };
    const Placement placements[] = {
        {"one texel per pixel", {20, 10}, 16, 16},
        {"fractional position", {20.37, 10.61}, 16, 16},
        {"zoomed", {3.2, 1.9}, 16 * 1.373, 16 * 2.2},
        {"shrunk", {40.5, 12.25}, 16 * 0.71, 16 * 0.83},
    };
    const float alphas[] = {0.5f, 0.25f, 0.75f, 1.0f / 3, 0.125f, 0.9985f, 0.999f};
    const Tint tints[] = {{32, 32, 32, 1}, {64, 0, 0, 1}, {255, 255, 255, 1}, {200, 100, 7, 1}};
    for (const Placement& p : placements) {
        for (float alpha : alphas) {
            for (const Tint& t : tints) {
                for (bool fog : {false, true}) {
                    PaintMode mode;
                    mode.linear = true;
                    mode.fog = fog;
                    mode.fog_colour = 0x406080;
                    Tint tint = t;
                    tint.a = alpha;
                    const TexRegion as_grey{&grey, 0, 0, 16, 16, &grey_hint};
                    const TexRegion as_colour{&coloured, 0, 0, 16, 16};
                    expect_same_as_general(as_grey, mode, p.o, p.w, p.h, tint, whole, p.what);
                    expect_same_as_general(as_colour, mode, p.o, p.w, p.h, tint, whole, p.what);
                }
            }
        }
    }
}

// Nearest-sampled quads drawn together (fill_quads) share their texel columns only with the
// quads before them of the same image, region across and placement across: strips in runs that
// change one of those at a time, against the same quads drawn one by one.
TEST(Raster, NearestQuadsDrawnTogetherMatchOneByOne) {
    std::mt19937 rng(17);
    Image a(12, 10), b(12, 10);
    for (std::uint32_t& p : a.pixels) p = static_cast<std::uint32_t>(rng()) | 0xFF000000u;
    for (std::uint32_t& p : b.pixels) p = static_cast<std::uint32_t>(rng()) | 0xFF000000u;
    PaintMode mode;
    mode.blend = BlendMode::Add;
    std::vector<QuadDraw> quads;
    QuadDraw q{{3.2, 0}, {9, 0}, {0, 0.5}, {&a, 0.2, 0, 9.2, 0.5}, {}};
    for (int k = 0; k < 400; ++k) {
        switch (rng() % 8) {  // mostly as before, else one thing changed
            case 0:
                q.tex.img = q.tex.img == &a ? &b : &a;
                break;
            case 1:
                q.origin.x = q.origin.x == 3.2 ? 3.6 : 3.2;  // the same pixel box, one column off
                break;
            case 2:
                q.tex.u0 = q.tex.u0 == 0.2 ? 0.6 : 0.2;  // the same texel box and width
                q.tex.u1 += q.tex.u0 == 0.6 ? 0.4 : -0.4;
                break;
            case 3:
                q.e1.x = q.e1.x == 9 ? 9.2 : 9;  // the same pixel box, scaled
                break;
            case 4:
                q.e1.x = -q.e1.x;  // mirrored
                break;
            case 5:
                q.tex.u1 = q.tex.u1 - q.tex.u0 == 9 ? q.tex.u0 + 9.3 : q.tex.u0 + 9;  // wider
                break;
        }
        q.origin.y = (rng() % 80) * 0.5;
        q.tex.v0 = (rng() % 19) * 0.5, q.tex.v1 = q.tex.v0 + 0.5;
        const Tint t{static_cast<float>(rng() % 256), 90, 255, 1};
        std::fill(q.corners, q.corners + 4, t);
        quads.push_back(q);
    }
    Image together(24, 40);
    for (std::uint32_t& p : together.pixels) p = static_cast<std::uint32_t>(rng()) % 0x400000u;
    Image one_by_one = together;
    const ClipRect clip{0, 0, 24, 40};
    fill_quads(together, clip, mode, quads);
    for (const QuadDraw& d : quads)
        fill_quad(one_by_one, clip, mode, d.origin, d.e1, d.e2, &d.tex, d.corners);
    EXPECT_EQ(together.pixels, one_by_one.pixels);
}

// Many thin quads (a light ray's strips, a third of a pixel high) go to the pool's threads in
// bands of rows and put down the pixels of the same quads drawn one by one, sampled nearest and
// smooth; a batch of taller quads with as many pixels (text) stays on the calling thread and
// matches too.
TEST(Raster, ThinQuadsSharedOutBetweenThreadsMatchOneByOne) {
    std::mt19937 rng(23);
    Image tex(40, 12);
    for (std::uint32_t& p : tex.pixels) p = static_cast<std::uint32_t>(rng());
    const RowPool pool(4);
    const ClipRect clip{0, 0, 320, 160};
    for (bool linear : {false, true}) {
        for (double height : {1.0 / 3, 20.0}) {
            PaintMode mode;
            mode.linear = linear;
            std::vector<QuadDraw> quads;
            double pixels = 0;
            for (int k = 0; pixels < 2 * 65536; ++k) {
                const double y = (k % 480) / 3.0, w = 250 + k % 7;
                const Tint t{255, static_cast<float>(k % 256), 200, 0.75f};
                const double v0 = k % 11;
                quads.push_back({{3.3 + k % 5, y},
                                 {w, 0},
                                 {0, height},
                                 {&tex, 0, v0, 40, v0 + 1},
                                 {t, t, t, t}});
                pixels += w * height;
            }
            Image pooled(320, 160);
            for (std::uint32_t& p : pooled.pixels) p = static_cast<std::uint32_t>(rng());
            Image one_by_one = pooled;
            const std::vector<std::uint32_t> before = pooled.pixels;
            fill_quads(pooled, clip, mode, quads, &pool);
            for (const QuadDraw& q : quads)
                fill_quad(one_by_one, clip, mode, q.origin, q.e1, q.e2, &q.tex, q.corners);
            EXPECT_EQ(pooled.pixels, one_by_one.pixels) << linear << " " << height;
            EXPECT_NE(pooled.pixels, before);
        }
    }
}

// Unscaled draws at whole pixels with nearest sampling (tiles, parallax layers, the light
// map) against blend_pixel texel by texel: texels clear, opaque and in between, in every mode,
// whole and translucent (the texel's alpha times the tint's, rounded in 8 bits; clear texels
// skipped), at widths and clips that leave rows of every length modulo four.
// What the draw calls ask before their set-up (quad_reaches_pixels) against what fill_quad
// draws: strips a third of a pixel high stepped over and under pixel centres as a light ray's
// are, flipped, clipped to a row, off the target and flat, drawn textured (nearest and smooth)
// and plain. A quad said to reach nothing draws nothing; a strip across whole columns said to
// reach pixels draws some.
TEST(RasterQuad, ReachesPixelsWhereverAFillDraws) {
    constexpr double kThird = 0.333333333333333;
    const ClipRect whole{0, 0, 96, 40}, one_row{0, 11, 96, 12};
    struct Case {
        const char* what;
        Vec2 o, e1, e2;
        ClipRect clip;
        bool across;  // covers column centres: reaching a row means drawing
    };
    std::vector<Case> cases;
    for (double i = 0; i < 3; i += kThird) {
        cases.push_back({"a ray's strip", {4.37, 10 + i}, {20, 0}, {0, kThird}, whole, true});
        cases.push_back({"flipped", {4.37, 10 + i + kThird}, {-20, 0}, {0, -kThird}, whole, true});
        cases.push_back({"clipped to a row", {4.37, 10 + i}, {20, 0}, {0, kThird}, one_row, true});
        cases.push_back({"a third of a column", {10 + i, 4}, {kThird, 0}, {0, 20}, whole, false});
    }
    cases.push_back({"just over a centre", {4, 11.5}, {20, 0}, {0, 1e-9}, whole, true});
    cases.push_back({"just under a centre", {4, 11.5 - 1e-9}, {20, 0}, {0, 1e-9}, whole, true});
    cases.push_back({"above the target", {4, -5}, {20, 0}, {0, 4}, whole, true});
    cases.push_back({"below the target", {4, 40.5}, {20, 0}, {0, 4}, whole, true});
    cases.push_back({"left of the target", {-30, 4}, {20, 0}, {0, 4}, whole, true});
    cases.push_back({"flat", {4, 4}, {20, 0}, {0, 1e-14}, whole, true});
    cases.push_back({"turned", {4, 10.1}, {20, 1e-300}, {0, kThird}, whole, false});
    cases.push_back({"sheared", {4, 10.1}, {20, 5}, {0, kThird}, whole, false});
    const Image texels(8, 8, 0xFFFFFFFFu);
    const TexRegion region{&texels, 0, 0, 8, 8};
    const Tint t{255, 255, 255, 1};
    const Tint corners[4] = {t, t, t, t};
    int reached = 0, missed = 0;
    for (const Case& c : cases) {
        const bool reaches = quad_reaches_pixels(Image(96, 40), c.clip, c.o, c.e1, c.e2);
        reaches ? ++reached : ++missed;
        for (int paint = 0; paint < 3; ++paint) {
            PaintMode mode;
            mode.linear = paint == 1;
            Image target(96, 40);
            fill_quad(target, c.clip, mode, c.o, c.e1, c.e2, paint == 2 ? nullptr : &region,
                      corners);
            const bool drew = target.pixels != Image(96, 40).pixels;
            if (!reaches) {
                EXPECT_FALSE(drew) << c.what << " at " << c.o.y << ", paint " << paint;
            } else if (c.across) {
                EXPECT_TRUE(drew) << c.what << " at " << c.o.y << ", paint " << paint;
            }
        }
    }
    EXPECT_GT(reached, 10);
    EXPECT_GT(missed, 10);
}

// The opacity test of a texel box (whether a draw hides the picture's clear) against a texel
// by texel check: one texel short of opaque (alpha 254, or clear) anywhere in an image whose
// rows have two groups of sixteen and a rest, for boxes that start, end and lie inside them.
TEST(RasterNearest, OpaqueBoxesAreFoundTexelByTexel) {
    const int w = 37, h = 3;
    const TexelBox boxes[] = {{0, 0, 36, 2}, {1, 0, 35, 2},  {0, 1, 15, 1}, {16, 0, 32, 1},
                              {5, 2, 36, 2}, {33, 0, 36, 2}, {7, 1, 7, 1}};
    int opaque = 0, not_opaque = 0;
    for (const std::uint32_t alpha : {254u, 0u, 127u}) {
        for (int hole = 0; hole < w * h; ++hole) {
            Image img(w, h, 0xFF102030u);
            img.pixels[hole] = (alpha << 24) | 0x102030u;
            for (const TexelBox& box : boxes) {
                bool want = true;
                for (int y = box.y0; y <= box.y1; ++y)
                    for (int x = box.x0; x <= box.x1; ++x) want = want && img.at(x, y) >> 24 == 255;
                ASSERT_EQ(opaque_texels(img, box), want)
                    << "alpha " << alpha << ", texel " << hole % w << ", " << hole / w << ", box "
                    << box.x0 << ", " << box.y0 << " to " << box.x1 << ", " << box.y1;
                (want ? opaque : not_opaque) += 1;
            }
        }
    }
    EXPECT_GT(opaque, 1000);
    EXPECT_GT(not_opaque, 300);
}

TEST(RasterNearest, UnscaledRowsMatchBlendPixel) {
    Image tex = hill_texture(70, 24, 7);
    std::mt19937 rng(11);
    for (int x = 0; x < 70; x += 3) tex.at(x, 20) = static_cast<std::uint32_t>(rng());
    const BlendMode modes[] = {BlendMode::Normal, BlendMode::Add, BlendMode::Subtract,
                               BlendMode::Max};
    struct Place {
        int x, y;
        ClipRect clip;
    };
    const Place places[] = {{3, 5, {0, 0, 96, 40}}, {1, 9, {2, 1, 50, 39}}};
    int checked = 0;
    for (BlendMode blend : modes) {
        for (int ta : {255, 159}) {
            for (int w : {67, 61, 6, 3}) {
                for (const Place& at : places) {
                    Image fast = noise_target(6), expected = fast;
                    PaintMode mode;
                    mode.blend = blend;
                    const TexRegion region{&tex, 2, 0, 2.0 + w, 24};
                    const Tint t{255, 255, 255, static_cast<float>(ta / 255.0)};
                    const Tint corners[4] = {t, t, t, t};
                    fill_quad(fast, at.clip, mode, {double(at.x), double(at.y)}, {double(w), 0},
                              {0, 24}, &region, corners);
                    for (int y = std::max(at.y, at.clip.y0); y < std::min(at.y + 24, at.clip.y1);
                         ++y) {
                        for (int x = std::max(at.x, at.clip.x0); x < std::min(at.x + w, at.clip.x1);
                             ++x) {
                            const std::uint32_t p = tex.at(2 + x - at.x, y - at.y);
                            if (p >> 24 == 0) continue;
                            const int a = static_cast<int>(std::lround((p >> 24) * ta / 255.0));
                            blend_pixel(expected.at(x, y), p & 0xFF, (p >> 8) & 0xFF,
                                        (p >> 16) & 0xFF, a / 255.0, blend);
                            ++checked;
                        }
                    }
                    ASSERT_EQ(fast.pixels, expected.pixels)
                        << "mode " << static_cast<int>(blend) << ", alpha " << ta << ", width " << w
                        << " at " << at.x;
                }
            }
        }
    }
    EXPECT_GT(checked, 10000);
}

// A texture of runs along each row: clear, opaque, half-clear and mixed texels in runs of 1 to
// 40, so that groups of sixteen clear, sixteen opaque and mixed ones start at every offset.
Image run_texture(int w, int h, std::uint32_t seed) {
    std::mt19937 rng(seed);
    Image img(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w;) {
            const int len = 1 + static_cast<int>(rng() % 40), kind = static_cast<int>(rng() % 4);
            for (int end = std::min(w, x + len); x < end; ++x) {
                const std::uint32_t rgb = static_cast<std::uint32_t>(rng()) & 0xFFFFFFu;
                const std::uint32_t alpha[] = {0, 255, 128,
                                               static_cast<std::uint32_t>(rng() % 256)};
                img.at(x, y) = rgb | alpha[kind] << 24;
            }
        }
    }
    return img;
}

// Axis-aligned draws with nearest sampling (tiles, parallax layers, sprites, the rays' strips):
// which texel lands on which pixel is taken from the per-pixel path (a rotation far below a
// pixel sends the draw there) by drawing a texture of texel numbers, and each pixel must be
// that texel blended by 8-bit rules (alpha the texel's times the tint's, channels times the
// tint's, clear texels skipped). Positions whole and in fractions, scales, mirroring, clips
// at every edge, parts of the texture, every mode, alpha, tint, fog and every row length
// modulo sixteen; each also with the texture's shown rows known ahead (a background's), where
// a row clear throughout or at its ends is drawn only where it is not clear. (Where a pixel
// centre falls exactly on a texel edge the two paths' roundings may pick either texel, so no
// case puts centres there.)
TEST(RasterNearest, AxisAlignedDrawsPickThePerPixelTexels) {
    const int tw = 83, th = 21;
    Image tex = run_texture(tw, th, 17);
    for (int x = 0; x < tw; ++x) {
        tex.at(x, 6) &= 0xFFFFFFu;
        if (x < 9 || x >= tw - 5) tex.at(x, 11) &= 0xFFFFFFu;
    }
    const ShownRows rows = shown_rows(tex);
    Image numbers(tw, th);
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x)
            numbers.at(x, y) = 0xFF000000u | static_cast<std::uint32_t>(y * tw + x + 1);
    struct Case {
        const char* what;
        TexRegion part;  // img set below
        double sx, sy, ox, oy;
        ClipRect clip;
    };
    const ClipRect whole{0, 0, 96, 40};
    std::vector<Case> cases = {
        {"whole pixels", {nullptr, 0, 0, 83, 21}, 1, 1, 5, 9, whole},
        {"fractions", {nullptr, 0, 0, 83, 21}, 1, 1, 3.37, 5.81, whole},
        {"past the left and top", {nullptr, 0, 0, 83, 21}, 1, 1, -20.5, -7.25, whole},
        {"past the right and bottom", {nullptr, 0, 0, 83, 21}, 1, 1, 30.2, 25, whole},
        {"clipped on every side", {nullptr, 0, 0, 83, 21}, 1.3, 2, -2.6, -3.1, {7, 5, 61, 33}},
        {"twice", {nullptr, 0, 0, 83, 21}, 2, 2, -40.25, -1.75, whole},
        // Texels one by one but the last, which repeats.
        {"stretched by its last pixel", {nullptr, 0, 0, 10, 21}, 1.006, 1, 5.44, 9, whole},
        {"parallax fraction", {nullptr, 0, 0, 83, 21}, 1 / 1.3125, 1.5, 10.2, -4.4, whole},
        {"mirrored", {nullptr, 0, 0, 83, 21}, -1, 1, 88.6, 2.2, whole},
        {"flipped", {nullptr, 0, 0, 83, 21}, 1, -1.5, 4, 36.5, whole},
        {"part at fractions", {nullptr, 3.5, 2.25, 61.75, 17}, 1, 1, 2.6, 1.2, whole},
        {"a third of a pixel high", {nullptr, 0, 4.5, 83, 4.5 + 1 / 3.0}, 1, 1, 6.4, 11.8, whole},
        {"a third over a pixel centre",
         {nullptr, 0, 4.5, 83, 4.5 + 1 / 3.0},
         1,
         1,
         6.4,
         11.3,
         whole},
    };
    // Unscaled at a whole pixel, every row length modulo sixteen.
    for (int w = 32; w < 48; ++w)
        cases.push_back({"row lengths", {nullptr, 1, 0, 1.0 + w, 21}, 1, 1, 9, 3, whole});
    struct Paint {
        const char* what;
        Tint tint;
        bool fog;
    };
    const Paint paints[] = {{"plain", {255, 255, 255, 1}, false},
                            {"translucent", {255, 255, 255, 0.62f}, false},
                            {"tinted", {200, 131, 40, 1}, false},
                            // A light ray's strip: grey and faded.
                            {"tinted translucent", {64, 64, 64, 0.62f}, false},
                            {"fog", {255, 255, 255, 0.8f}, true}};
    const BlendMode modes[] = {BlendMode::Normal, BlendMode::Add, BlendMode::Subtract,
                               BlendMode::Max};
    int blended = 0;
    for (const Case& c : cases) {
        const double w = (c.part.u1 - c.part.u0) * c.sx, h = (c.part.v1 - c.part.v0) * c.sy;
        // Which texel each pixel shows (0: none).
        Image shown(96, 40);
        {
            TexRegion region = c.part;
            region.img = &numbers;
            const Tint t{255, 255, 255, 1};
            const Tint corners[4] = {t, t, t, t};
            fill_quad(shown, c.clip, PaintMode{}, {c.ox, c.oy}, {w, 1e-300}, {0, h}, &region,
                      corners);
        }
        for (const Paint& paint : paints) {
            for (int k = 0; k < 2 * 4; ++k) {
                const BlendMode blend = modes[k % 4];
                const bool hinted = k >= 4;
                PaintMode mode;
                mode.blend = blend;
                mode.fog = paint.fog;
                mode.fog_colour = 0x30A050;
                TexRegion region = c.part;
                region.img = &tex;
                if (hinted) region.rows = &rows;
                const Tint corners[4] = {paint.tint, paint.tint, paint.tint, paint.tint};
                Image fast = noise_target(8), expected = fast;
                fill_quad(fast, c.clip, mode, {c.ox, c.oy}, {w, 0}, {0, h}, &region, corners);
                const int ta = alpha_to_255(paint.tint.a);
                auto times = [](int v, double k) {
                    return static_cast<int>(std::lround(v * k / 255.0));
                };
                for (int i = 0; i < 96 * 40; ++i) {
                    const std::uint32_t n = shown.pixels[i] & 0xFFFFFFu;
                    if (n == 0) continue;
                    const std::uint32_t p = tex.pixels[n - 1];
                    if (p >> 24 == 0) continue;
                    int r = static_cast<int>(p & 0xFF), g = static_cast<int>((p >> 8) & 0xFF),
                        b = static_cast<int>((p >> 16) & 0xFF);
                    if (paint.fog) {
                        r = 0x50, g = 0xA0, b = 0x30;
                    } else {
                        r = times(r, paint.tint.r), g = times(g, paint.tint.g),
                        b = times(b, paint.tint.b);
                    }
                    const int a = times(static_cast<int>(p >> 24), ta);
                    if (a == 0 && blend != BlendMode::Max) continue;
                    blend_pixel(expected.pixels[i], r, g, b, a / 255.0, blend);
                    ++blended;
                }
                ASSERT_EQ(fast.pixels, expected.pixels)
                    << c.what << ", " << paint.what << ", mode " << static_cast<int>(blend)
                    << (hinted ? ", shown rows known" : "");
            }
        }
    }
    EXPECT_GT(blended, 400000);
}

// Rectangles with four corner colours (gradients) or one (plain, drawn while interpolation
// and repeat are on, which do not matter without a texture), clipped, translucent, in every
// mode.
TEST(RasterGradient, AxisAlignedRectanglesMatchTheGeneralPath) {
    struct Case {
        const char* what;
        Vec2 o;
        double w, h;
        BlendMode blend;
        bool fog;
        float a0, a1;
        bool plain = false;
        bool vertical = false;  // left and right corners alike: one colour per row
    } cases[] = {
        {"opaque", {2.5, 1.25}, 80.5, 30, BlendMode::Normal, false, 1, 1},
        {"fading", {-10, -5}, 120, 60, BlendMode::Normal, false, 1, 0},
        {"mirrored", {90.3, 35.6}, -70.2, -28.9, BlendMode::Normal, false, 0.25, 0.75},
        {"additive", {0, 0}, 96, 40, BlendMode::Add, false, 0.5, 1},
        {"max", {4, 4}, 50, 20, BlendMode::Max, false, 0, 0.5},
        {"subtract", {4, 4}, 50, 20, BlendMode::Subtract, false, 0.75, 0.2},
        {"fog", {4, 4}, 50, 20, BlendMode::Normal, true, 0.9, 0.3},
        {"plain", {2.5, 1.25}, 80.5, 30, BlendMode::Normal, false, 0.4, 0.4, true},
        {"plain opaque", {-3, 9.25}, 40, 13, BlendMode::Normal, false, 1, 1, true},
        {"plain additive", {2.5, 1.25}, 80.5, 30, BlendMode::Add, false, 0.3, 0.3, true},
        {"plain fog", {2.5, 1.25}, 20.5, 30, BlendMode::Max, true, 0.6, 0.6, true},
        {"vertical subtract", {-2, 3.25}, 110, 30.5, BlendMode::Subtract, false, 1, 1, false, true},
        {"vertical fading", {0.5, -4}, 95, 48, BlendMode::Normal, false, 0.9, 0.1, false, true},
        {"vertical fog", {4, 4}, 50, 20, BlendMode::Add, true, 0.7, 0.4, false, true},
    };
    for (const Case& c : cases) {
        Image fast = noise_target(4), general = fast;
        PaintMode mode;
        mode.blend = c.blend;
        mode.fog = c.fog;
        mode.fog_colour = 0x102030;
        mode.linear = mode.repeat = c.plain;
        Tint corners[4] = {
            {255, 0, 10, c.a0}, {0, 255, 20, c.a1}, {30, 40, 255, c.a0}, {128.5f, 128, 128, c.a1}};
        if (c.plain) corners[1] = corners[2] = corners[3] = corners[0];
        if (c.vertical) corners[1] = corners[0], corners[2] = corners[3];
        const ClipRect clip{3, 2, 90, 38};
        fill_quad(fast, clip, mode, c.o, {c.w, 0}, {0, c.h}, nullptr, corners);
        fill_quad(general, clip, mode, c.o, {c.w, 1e-300}, {0, c.h}, nullptr, corners);
        EXPECT_EQ(fast.pixels, general.pixels) << c.what;
    }
}

// Untextured triangles row by row against pixel by pixel: circle slices with a bright centre
// and a dark rim (as lights are drawn), corner colours and alphas that differ, edges through
// pixel centres (which only the owning triangle draws), slivers, shapes past the clip and
// the target, NaN corners, in every mode and with fog.
TEST(RasterTriangle, UntexturedRowsMatchThePerPixelPath) {
    struct Case {
        const char* what;
        Vertex v[3];
        BlendMode blend = BlendMode::Normal;
        bool fog = false;
    };
    const Vertex centre{40.3, 20.7, 223, 223, 223, 1};
    std::vector<Case> cases;
    constexpr int kSlices = 7;
    for (int i = 0; i < kSlices; ++i) {
        auto rim = [&](int k) {
            const double a = 2 * 3.141592653589793 * k / kSlices;
            return Vertex{40.3 + 33.5 * std::cos(a), 20.7 + 33.5 * std::sin(a), 0, 0, 0, 1};
        };
        cases.push_back({"light slice", {centre, rim(i), rim(i + 1)}, BlendMode::Subtract});
        cases.push_back({"glow slice", {centre, rim(i + 1), rim(i)}, BlendMode::Add});
    }
    const Case more[] = {
        {"corner colours",
         {{2, 3, 255, 0, 10, 1}, {90, 8, 0, 255, 20, 0.5f}, {30, 39, 30, 40, 255, 0}}},
        {"on centres", {{10.5, 5.5, 200, 100, 50, 1}, {60.5, 5.5}, {10.5, 30.5}}},
        {"shared edge", {{60.5, 5.5, 50, 100, 200, 0.7f}, {10.5, 30.5}, {60.5, 30.5}}},
        {"max", {{-5, -5, 255, 128, 0, 0.2f}, {120, 10, 0, 0, 0, 0.9f}, {20, 60}}, BlendMode::Max},
        {"fog",
         {{3, 37, 255, 255, 255, 0.6f}, {50, 1}, {93, 30, 9, 9, 9, 0.1f}},
         BlendMode::Normal,
         true},
        {"sliver", {{0.2, 10.1}, {95.7, 10.6}, {40.1, 10.9, 10, 20, 30, 0.5f}}},
        {"tiny", {{20.4, 20.4}, {21.6, 20.5}, {20.9, 21.7}}, BlendMode::Add},
        {"past the target", {{-1e6, -50, 1, 2, 3, 1}, {1e6, 0}, {50, 1e6}}},
        {"nan corner", {{5, 5}, {std::nan(""), 30}, {80, 35}}},
        {"over one", {{5, 5, 300, -20, 255, 1.5f}, {90, 12}, {40, 38, 0, 0, 0, -0.5f}}},
        {"one lit corner",
         {{4, 3, 0, 0, 0, 1}, {91, 20, 250, 0, 60, 1}, {20, 38, 0, 0, 0, 1}},
         BlendMode::Add},
        {"one lit corner, grey",
         {{4, 3, 0, 0, 0, 0.5f}, {91, 20, 0, 0, 0, 0.5f}, {20, 38, 99, 99, 99, 0.5f}},
         BlendMode::Subtract},
    };
    cases.insert(cases.end(), std::begin(more), std::end(more));
    for (const Case& c : cases) {
        Image rows = noise_target(5), each = rows;
        PaintMode mode;
        mode.blend = c.blend;
        mode.fog = c.fog;
        mode.fog_colour = 0x405060;
        const ClipRect clip{1, 2, 93, 39};
        fill_triangle(rows, clip, mode, c.v[0], c.v[1], c.v[2], nullptr);
        fill_triangle_per_pixel(each, clip, mode, c.v[0], c.v[1], c.v[2], nullptr);
        EXPECT_EQ(rows.pixels, each.pixels) << c.what;
    }
}

// A textured draw's mode: flags bit 0 smooth sampling, 1 repeat, 2 fog.
PaintMode textured_mode(BlendMode blend, int flags) {
    PaintMode mode;
    mode.blend = blend;
    mode.linear = flags & 1;
    mode.repeat = flags & 2;
    mode.fog = flags & 4;
    mode.fog_colour = 0x405060;
    return mode;
}

// Textured triangles row by row against pixel by pixel: a trail's strip with repeat and
// faded corners, nearest and smooth sampling, corner colours and alphas, edges through pixel
// centres (which only the owning triangle draws), slivers, shapes past every side of the clip
// and far past the target, in every mode and with fog.
TEST(RasterTriangle, TexturedRowsMatchThePerPixelPath) {
    const Image tex = run_texture(37, 19, 23);
    struct Case {
        const char* what;
        Vertex v[3];
    };
    std::vector<Case> cases;
    // A strip along a bent path, as the player's trail draws it.
    for (int i = 0; i < 6; ++i) {
        auto at = [](int k, double side) {
            return Vertex{6 + 14.3 * k,  20 + 9 * std::sin(k * 0.9) + side * 6.5,
                          255,           200,
                          180,           static_cast<float>(k / 6.0),
                          (k - 1) / 6.0, side > 0 ? 1.0 : 0.0};
        };
        cases.push_back({"strip", {at(i, -1), at(i, 1), at(i + 1, -1)}});
        cases.push_back({"strip", {at(i, 1), at(i + 1, -1), at(i + 1, 1)}});
    }
    const Case more[] = {
        {"corner colours",
         {{2, 3, 255, 0, 10, 1, 0, 0},
          {90, 8, 0, 255, 20, 0.5f, 2.5, 0.1},
          {30, 39, 30, 40, 255, 0, 0.3, 1.7}}},
        {"on centres",
         {{10.5, 5.5, 200, 100, 50, 1, 0, 0},
          {60.5, 5.5, 255, 255, 255, 1, 1, 0},
          {10.5, 30.5, 255, 255, 255, 1, 0, 1}}},
        {"shared edge",
         {{60.5, 5.5, 255, 255, 255, 0.7f, 1, 0},
          {10.5, 30.5, 255, 255, 255, 1, 0, 1},
          {60.5, 30.5, 255, 255, 255, 1, 1, 1}}},
        {"sliver",
         {{0.2, 10.1, 255, 255, 255, 1, 0, 0},
          {95.7, 10.6, 255, 255, 255, 1, 3, 0.2},
          {40.1, 10.9, 10, 20, 30, 0.5f, 1, 1}}},
        {"past every side",
         {{-30, -20, 255, 255, 255, 1, -0.5, -0.5},
          {130, 15, 255, 255, 255, 1, 1.5, 0.5},
          {40, 70, 255, 255, 255, 1, 0.5, 1.5}}},
        {"far past the target",
         {{-1e6, -50, 255, 255, 255, 1, 0, 0},
          {1e6, 0, 255, 255, 255, 1, 1, 0},
          {50, 1e6, 255, 255, 255, 1, 0, 1}}},
        {"over one",
         {{5, 5, 300, -20, 255, 1.5f, 0, 0},
          {90, 12, 255, 255, 255, 1, 1, 0},
          {40, 38, 0, 0, 0, -0.5f, 0, 1}}},
    };
    cases.insert(cases.end(), std::begin(more), std::end(more));
    const BlendMode modes[] = {BlendMode::Normal, BlendMode::Add, BlendMode::Subtract,
                               BlendMode::Max};
    int changed = 0;
    for (const Case& c : cases) {
        for (BlendMode blend : modes) {
            for (int flags = 0; flags < 8; ++flags) {
                const PaintMode mode = textured_mode(blend, flags);
                Image rows = noise_target(5), each = rows;
                const ClipRect clip{1, 2, 93, 39};
                fill_triangle(rows, clip, mode, c.v[0], c.v[1], c.v[2], &tex);
                fill_triangle_per_pixel(each, clip, mode, c.v[0], c.v[1], c.v[2], &tex);
                ASSERT_EQ(rows.pixels, each.pixels)
                    << c.what << ", mode " << static_cast<int>(blend) << ", flags " << flags;
                changed += rows.pixels != noise_target(5).pixels;
            }
        }
    }
    EXPECT_GE(changed, 500);
}

// Textured triangles row by row against pixel by pixel on textures one texel wide or high (a
// water surface's gradient), a single texel and a full one; texel coordinates on the
// texture's last edge, whole turns past it, huge (past int) and NaN; white at whole alpha
// (the texel itself), translucent and coloured tints; a surface whose width is no multiple
// of four, drawn to its right edge.
TEST(RasterTriangle, TexturedRowsMatchOnEveryTextureAndTarget) {
    Image gradient(1, 48), flat(48, 1), single(1, 1, 0x80FF4020u);
    for (int i = 0; i < 48; ++i) {
        gradient.at(0, i) = static_cast<std::uint32_t>(230 - 2 * i) << 24 | 0xE0C000u | i;
        flat.at(i, 0) = static_cast<std::uint32_t>(i * 5) << 24 | 0x3060u | i << 16;
    }
    const Image textures[] = {run_texture(37, 19, 29), gradient, flat, single};
    struct Shape {
        const char* what;
        std::vector<Vertex> strip;  // drawn as a triangle strip
    };
    std::vector<Shape> shapes;
    {
        // A water surface: pairs 8 pixels apart straddling a rippled line.
        Shape water{"water surface", {}};
        double px = -8, py = 20, dx = 0, dy = 0, u = 0;
        for (int i = 0; i < 14; ++i) {
            const double nx = i * 8.0, ny = 20 + 3.1 * std::sin(i * 1.7);
            const double dir = std::atan2(ny - py, nx - px);
            dx = -4 * std::sin(dir);
            dy = 4 * std::cos(dir);
            u = (i - 1) / 13.0;
            water.strip.push_back({px + dx, py + dy, 255, 255, 255, 1, u, 0});
            water.strip.push_back({px - dx, py - dy, 255, 255, 255, 1, u, 1});
            px = nx;
            py = ny;
        }
        shapes.push_back(water);
    }
    // Pixel centres on the texture's last edge (v = 1 exactly in the bottom row).
    shapes.push_back({"last edge",
                      {{4.5, 2.5, 255, 255, 255, 1, 0, 0},
                       {88.5, 2.5, 255, 255, 255, 1, 1, 0},
                       {4.5, 34.5, 255, 255, 255, 1, 0, 1},
                       {88.5, 34.5, 255, 255, 255, 1, 1, 1}}});
    shapes.push_back({"turns past the edges",
                      {{-3, 1, 255, 255, 255, 1, -3.2, -2.1},
                       {99, 4, 255, 255, 255, 1, 4.7, -1.6},
                       {2, 38, 255, 255, 255, 1, -2.5, 3.9},
                       {97, 37, 255, 255, 255, 1, 3.3, 2.2}}});
    shapes.push_back({"past int",
                      {{10, 3, 255, 255, 255, 1, -1e10, 3e9},
                       {80, 6, 255, 255, 255, 1, 1e10, -3e9},
                       {20, 36, 255, 255, 255, 1, 0.5, 1e300}}});
    shapes.push_back({"NaN",
                      {{10, 3, 255, 255, 255, 1, std::nan(""), 0},
                       {80, 6, 255, 255, 255, 1, 1, 0.2},
                       {20, 36, 255, 255, 255, 1, 0.5, std::nan("")}}});
    shapes.push_back({"over the right edge",
                      {{70.3, 5.2, 255, 255, 255, 1, 0, 0},
                       {130.6, 17.9, 255, 255, 255, 1, 1, 0.5},
                       {75.1, 38.4, 255, 255, 255, 1, 0.2, 1}}});
    struct Tinted {
        float r, g, b, a0, a1;  // colour; alpha at the first corner and the others
    };
    const Tinted tints[] = {
        {255, 255, 255, 1, 1}, {255, 255, 255, 0.5f, 0.5f}, {255, 128, 40, 0.2f, 0.9f}};
    const BlendMode modes[] = {BlendMode::Normal, BlendMode::Add, BlendMode::Subtract,
                               BlendMode::Max};
    int drawn = 0, runs = 0;
    for (const Image& tex : textures) {
        for (const Shape& shape : shapes) {
            for (const Tinted& tint : tints) {
                std::vector<Vertex> v = shape.strip;
                for (std::size_t i = 0; i < v.size(); ++i) {
                    v[i].r = tint.r, v[i].g = tint.g, v[i].b = tint.b;
                    v[i].a = i == 0 ? tint.a0 : tint.a1;
                }
                for (BlendMode blend : modes) {
                    for (int flags = 0; flags < 16; ++flags) {
                        const PaintMode mode = textured_mode(blend, flags);
                        // A 93-pixel surface drawn whole, or the usual target clipped.
                        const bool surface = flags & 8;
                        const Image before = noise_target(6, surface ? 93 : 96);
                        const ClipRect clip =
                            surface ? ClipRect{0, 0, 93, 40} : ClipRect{1, 2, 93, 39};
                        Image rows = before, each = before;
                        for (std::size_t i = 0; i + 2 < v.size(); ++i) {
                            fill_triangle(rows, clip, mode, v[i], v[i + 1], v[i + 2], &tex);
                            fill_triangle_per_pixel(each, clip, mode, v[i], v[i + 1], v[i + 2],
                                                    &tex);
                        }
                        ASSERT_EQ(rows.pixels, each.pixels)
                            << shape.what << ", texture " << tex.width << " x " << tex.height
                            << ", tint " << tint.g << ", mode " << static_cast<int>(blend)
                            << ", flags " << flags;
                        drawn += rows.pixels != before.pixels;
                        ++runs;
                    }
                }
            }
        }
    }
    EXPECT_GE(drawn, runs * 9 / 10);
}

// Circle slices as the gradient circles draw them, row by row against pixel by pixel: a
// channel equal at every corner comes out as one value only where the blend's rounding
// cannot tell (alphas just either side of an 8-bit rounding step, slices from a tenth of a
// pixel across to far-off ones), rim colours of zero left out of the blend, fog.
TEST(RasterTriangle, GradientSlicesMatchThePerPixelPath) {
    std::mt19937 rng(5);
    auto uni = [&](double a, double b) {
        return std::uniform_real_distribution<double>(a, b)(rng);
    };
    const BlendMode modes[] = {BlendMode::Normal, BlendMode::Add, BlendMode::Subtract,
                               BlendMode::Max};
    int differs = 0;
    for (int k = 0; k < 800; ++k) {
        const int step = static_cast<int>(rng() % 255);
        const float alphas[] = {1,
                                0,
                                0.5f,
                                static_cast<float>((step + 0.5) / 255),
                                std::nextafter(static_cast<float>((step + 0.5) / 255), 0.0f),
                                std::nextafter(static_cast<float>((step + 0.5) / 255), 1.0f),
                                static_cast<float>(uni(-0.2, 1.2))};
        const float a = alphas[k % 7];
        const double radii[] = {0.1, 0.7, 3, 26, 80, 240};
        const double r = radii[k % 6];
        const double far = k % 9 == 0 ? 1e5 : 0;
        const double cx = uni(0, 48) + far, cy = uni(0, 40), at = uni(0, 6.3);
        const double slice = k % 3 == 0 ? 2 * 3.141592653589793 / 64 : 0.26;
        auto channel = [&] { return static_cast<float>(rng() % 4 == 0 ? 0 : rng() % 256); };
        Vertex centre{cx, cy, channel(), channel(), channel(), a};
        Vertex rim1{cx + r * std::cos(at), cy + r * std::sin(at), 0, 0, 0, a};
        if (k % 4 == 0) rim1.r = centre.r, rim1.g = centre.g, rim1.b = centre.b;  // one colour
        if (k % 5 == 0) rim1.g = channel();
        Vertex rim2 = rim1;
        rim2.x = cx + r * std::cos(at + slice), rim2.y = cy + r * std::sin(at + slice);
        PaintMode mode;
        mode.blend = modes[k % 4];
        mode.fog = k % 11 == 0;
        mode.fog_colour = 0x204080;
        Image rows(48, 40), each(48, 40);
        for (std::uint32_t& p : rows.pixels) p = static_cast<std::uint32_t>(rng());
        each.pixels = rows.pixels;
        const std::vector<std::uint32_t> before = rows.pixels;
        const ClipRect clip{0, 0, 48, 40};
        const Affine shift = Affine::translate(-far, 0);
        for (Vertex* v : {&centre, &rim1, &rim2}) {
            const Vec2 p = shift.apply({v->x, v->y});
            v->x = p.x, v->y = p.y;
        }
        fill_triangle(rows, clip, mode, centre, rim1, rim2, nullptr);
        fill_triangle_per_pixel(each, clip, mode, centre, rim1, rim2, nullptr);
        ASSERT_EQ(rows.pixels, each.pixels) << "case " << k;
        differs += rows.pixels != before;
    }
    EXPECT_GT(differs, 300);
}

// Whole fans against their slices drawn one by one pixel by pixel: circles as the game draws
// them (centre colour to a rim colour) at pixel and sub-pixel centres, radii from nothing to
// far past the target, cut by every side of the clip, in every mode, with fog and alphas
// outside 0..1; a fan that winds round twice, so that every pixel takes two slices in order;
// a fan turning the other way and one with slices of no area; fans over the last columns and
// rows of a target whose width is no multiple of four, clipped to the whole target.
TEST(RasterTriangle, FansMatchTheirSlicesPixelByPixel) {
    struct Case {
        const char* what;
        double x, y, r;
        int slices = 32;
        BlendMode blend = BlendMode::Subtract;
        Tint centre{31, 31, 31, 1};
        Tint rim{0, 0, 0, 1};
        bool fog = false;
        double turns = 1;  // negative: clockwise
        bool odd = false;  // on a target 93 pixels wide, clipped to the target
    };
    const Case cases[] = {
        {"coin light", 40, 20, 40},
        {"sub-pixel", 40.25, 19.75, 13.3},
        {"pixel centre", 40.5, 20.5, 9, 4},
        {"radius 0", 40.5, 20.5, 0},
        {"radius 1", 40.3, 20.6, 1, 8, BlendMode::Add},
        {"negative radius", 40.3, 20.2, -25},
        {"large", 47.1, 18.9, 500, 64, BlendMode::Subtract, {223, 223, 223, 1}},
        {"left side", 0.7, 20.2, 15, 32, BlendMode::Add, {84, 201, 252, 1}},
        {"right side", 95.4, 20.2, 15, 32, BlendMode::Normal, {84, 201, 252, 0.5f}},
        {"top side", 48.2, 1.6, 15, 16, BlendMode::Max, {30, 96, 126, 1}, {5, 6, 7, 0.2f}},
        {"bottom side", 48.2, 39.1, 15, 32, BlendMode::Normal, {200, 10, 90, 1}, {0, 0, 0, 0}},
        {"outside", -30, 60, 45, 32, BlendMode::Add, {255, 255, 255, 1}},
        {"fog", 30.6, 22.2, 25, 32, BlendMode::Normal, {255, 0, 0, 0.9f}, {0, 0, 0, 0.1f}, true},
        {"fog, flat", 30.6, 22.2, 25, 32, BlendMode::Add, {255, 0, 0, 0.4f}, {0, 0, 0, 0.4f}, true},
        {"light of two channels", 47.7, 19.4, 28, 32, BlendMode::Subtract, {200, 200, 0, 1}},
        {"over one", 50, 20, 30, 12, BlendMode::Add, {300, -20, 255, 1.5f}, {0, 0, 0, -0.5f}},
        {"twice round",
         44.4,
         21.3,
         22,
         20,
         BlendMode::Normal,
         {250, 40, 10, 0.6f},
         {10, 40, 250, 0.3f},
         false,
         2},
        {"twice round max",
         44.4,
         21.3,
         22,
         20,
         BlendMode::Max,
         {250, 40, 10, 0.6f},
         {10, 40, 250, 0.3f},
         false,
         2},
        {"clockwise",
         52.5,
         18.25,
         30,
         7,
         BlendMode::Subtract,
         {31, 31, 31, 1},
         {0, 0, 0, 1},
         false,
         -1},
        {"lit one channel", 30.2, 17.9, 26, 32, BlendMode::Subtract, {0, 140, 0, 1}},
        {"wound 150 times",
         48.3,
         20.1,
         40,
         1500,
         BlendMode::Add,
         {6, 7, 8, 0.1f},
         {0, 0, 0, 0.1f},
         false,
         150},
        {"last column",
         91.6,
         12.4,
         9,
         32,
         BlendMode::Subtract,
         {223, 223, 223, 1},
         {0, 0, 0, 1},
         false,
         1,
         true},
        {"last row and column",
         88.2,
         36.7,
         14,
         32,
         BlendMode::Add,
         {31, 31, 31, 1},
         {0, 0, 0, 1},
         false,
         1,
         true},
        {"last columns, graded",
         90.1,
         20.3,
         6,
         7,
         BlendMode::Normal,
         {250, 40, 10, 0.6f},
         {10, 40, 250, 0.3f},
         false,
         1,
         true},
    };
    const BlendMode all[] = {BlendMode::Normal, BlendMode::Add, BlendMode::Max,
                             BlendMode::Subtract};
    int changed = 0;
    for (const Case& c : cases) {
        for (int precision : {c.slices, 3}) {
            std::vector<Vertex> rim;
            for (int i = 0; i <= precision; ++i) {
                const double a = 2 * 3.141592653589793 * c.turns * i / precision;
                rim.push_back({c.x + c.r * std::cos(a), c.y + c.r * std::sin(a), c.rim.r, c.rim.g,
                               c.rim.b, c.rim.a});
            }
            if (c.r == 0) rim.push_back({c.x + 5, c.y + 3});  // one slice with an area
            const Vertex centre{c.x, c.y, c.centre.r, c.centre.g, c.centre.b, c.centre.a};
            for (BlendMode blend : {c.blend, all[precision % 4]}) {
                PaintMode mode;
                mode.blend = blend;
                mode.fog = c.fog;
                mode.fog_colour = 0x405060;
                Image fan = noise_target(7, c.odd ? 93 : 96), each = fan;
                const ClipRect clip =
                    c.odd ? ClipRect{0, 0, fan.width, fan.height} : ClipRect{1, 2, 93, 39};
                const std::vector<std::uint32_t> before = fan.pixels;
                fill_fan(fan, clip, mode, centre, rim);
                for (std::size_t i = 0; i + 1 < rim.size(); ++i)
                    fill_triangle_per_pixel(each, clip, mode, centre, rim[i], rim[i + 1], nullptr);
                EXPECT_EQ(fan.pixels, each.pixels) << c.what << ", " << precision << " slices";
                changed += fan.pixels != before;
            }
        }
    }
    EXPECT_GE(changed, 32);
}

// Strips, lists and fans as primitives give them, against their triangles drawn one by one
// pixel by pixel: a water body (a strip of thin triangles sharing edges), a list whose
// triangles overlap (each pixel takes them in order), a strip with a triangle of no area and
// a vertex far past the row paths' range (drawn triangle by triangle), edges nearly level.
TEST(RasterTriangle, MeshesMatchTheirTrianglesPixelByPixel) {
    struct Case {
        const char* what;
        Mesh mesh;
        std::vector<Vertex> v;
        BlendMode blend = BlendMode::Normal;
    };
    std::vector<Vertex> water;
    for (int i = 0; i < 14; ++i) {
        water.push_back({-3 + 7.5 * i, 9.3 + 2.2 * std::sin(i * 0.9), 84, 201, 252, 0.5f});
        water.push_back({-3 + 7.5 * i, 41, 84, 201, 252, 0.5f});
    }
    const std::vector<Vertex> overlapping = {{5, 3, 255, 0, 0, 0.6f},
                                             {80, 10, 0, 255, 0, 0.6f},
                                             {30, 38, 0, 0, 255, 0.6f},
                                             {10, 30, 200, 200, 0, 1},
                                             {90, 2, 0, 0, 0, 1},
                                             {60, 39, 0, 0, 0, 1},
                                             {40.5, 1.5},
                                             {41.5, 30.5},
                                             {20.5, 30.5},
                                             {1, 1}};  // a vertex left over
    const std::vector<Vertex> degenerate = {{10, 5, 9, 9, 9, 1}, {20, 5, 9, 9, 9, 1},
                                            {30, 5, 9, 9, 9, 1}, {40, 30, 9, 9, 9, 1},
                                            {50, 4, 9, 9, 9, 1}, {1e101, 20}};
    // Edges that cross a row far away or not at all: one whose height is the least double
    // (its step along the rows is infinite), one a billionth of a pixel high, and a corner two
    // million pixels away.
    const std::vector<Vertex> flat = {
        {3, 0, 200, 100, 50, 1},  {90, 5e-324, 0, 0, 0, 1},      {40, 35, 0, 0, 0, 1},
        {2, 20.5, 30, 30, 30, 1}, {91, 20.5 + 1e-9, 0, 0, 0, 1}, {50, 3, 0, 0, 0, 1},
        {-2e6, 30, 9, 9, 9, 1},   {60, 5, 0, 0, 0, 1},           {70, 38, 0, 0, 0, 1}};
    const std::vector<Case> cases = {
        {"water", Mesh::Strip, water},
        {"nearly flat and far", Mesh::List, flat, BlendMode::Add},
        {"water, added", Mesh::Strip, water, BlendMode::Add},
        {"overlapping list", Mesh::List, overlapping},
        {"overlapping list, max", Mesh::List, overlapping, BlendMode::Max},
        {"overlapping strip", Mesh::Strip, overlapping, BlendMode::Subtract},
        {"fan", Mesh::Fan, overlapping, BlendMode::Add},
        {"no area and far", Mesh::Strip, degenerate},
    };
    for (const Case& c : cases) {
        PaintMode mode;
        mode.blend = c.blend;
        const ClipRect clip{1, 2, 93, 39};
        Image mesh = noise_target(9), each = mesh;
        const std::vector<std::uint32_t> before = mesh.pixels;
        fill_mesh(mesh, clip, mode, c.v, c.mesh);
        int drawn = 0;
        for (std::size_t i = 0; i + 2 < c.v.size(); i += c.mesh == Mesh::List ? 3 : 1) {
            const Vertex& a = c.v[c.mesh == Mesh::Fan ? 0 : i];
            fill_triangle_per_pixel(each, clip, mode, a, c.v[i + 1], c.v[i + 2], nullptr);
            ++drawn;
        }
        EXPECT_GE(drawn, 3) << c.what;
        EXPECT_NE(mesh.pixels, before) << c.what;
        EXPECT_EQ(mesh.pixels, each.pixels) << c.what;
    }
}

}  // namespace
}  // namespace engine
