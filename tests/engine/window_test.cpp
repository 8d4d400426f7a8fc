// The SDL window's pure parts: the black bars around a fitted picture, the choice of GL or
// SDL's software renderer by the X server's extensions, and the conversion of picture pixels
// into the X server's layout.
#include "engine/platform/window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
namespace {

TEST(WindowBars, PictureAndBarsCoverTheWindowOnce) {
    struct Case {
        int frame_w, frame_h, w, h;
        bool keep_aspect;
        int bars;
    };
    const Case cases[] = {
        {426, 240, 1920, 1080, true, 2},  // 1917 wide: a bar of one pixel, one of two
        {1278, 720, 1280, 720, true, 2},  // bars left and right
        {4, 2, 6, 6, true, 2},            // bars above and below
        {4, 3, 8, 6, true, 0},            // fills exactly
        {4, 2, 7, 3, false, 0},           // stretched: no bars
        {4, 2, 1, 1, true, 1},            // a picture less than a pixel high
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.frame_w << "x" << c.frame_h << " in " << c.w << "x" << c.h);
        const FitRect pic = fit_rect(c.frame_w, c.frame_h, c.w, c.h, c.keep_aspect);
        FitRect bars[4];
        const int n = bar_rects(pic, c.w, c.h, bars);
        EXPECT_EQ(n, c.bars);
        std::vector<int> covered(static_cast<std::size_t>(c.w) * c.h, 0);
        auto paint = [&](const FitRect& r) {
            for (int y = r.y; y < r.y + r.h; ++y)
                for (int x = r.x; x < r.x + r.w; ++x) {
                    ASSERT_TRUE(x >= 0 && x < c.w && y >= 0 && y < c.h) << x << "," << y;
                    ++covered[static_cast<std::size_t>(y) * c.w + x];
                }
        };
        paint(pic);
        for (int i = 0; i < n; ++i) {
            EXPECT_GT(bars[i].w, 0);
            EXPECT_GT(bars[i].h, 0);
            paint(bars[i]);
        }
        for (std::size_t i = 0; i < covered.size(); ++i)
            ASSERT_EQ(covered[i], 1) << "pixel " << i % c.w << "," << i / c.w;
    }
}

TEST(WindowBars, PictureOutsideTheWindowLeavesItAllBar) {
    FitRect bars[4];
    ASSERT_EQ(bar_rects({50, 50, 10, 10}, 20, 10, bars), 1);
    EXPECT_EQ(bars[0].w, 20);
    EXPECT_EQ(bars[0].h, 10);
    EXPECT_EQ(bar_rects({0, 0, 0, 0}, 0, 0, bars), 0);
}

TEST(WindowRenderer, HardwareGlOnlyWithDriOrNvidiaGlx) {
    struct Case {
        std::vector<std::string> extensions;
        bool hardware;
    };
    const Case cases[] = {
        {{"BIG-REQUESTS", "DRI3", "GLX", "MIT-SHM"}, true},
        {{"DRI2", "GLX"}, true},
        {{"NV-CONTROL", "NV-GLX", "GLX"}, true},
        {{"BIG-REQUESTS", "GLX", "MIT-SHM", "XTEST"}, false},  // Xvfb: GL drawn by the CPU
        {{"DRI3x", "dri2"}, false},
        {{}, false},
    };
    for (const Case& c : cases) {
        std::string names;
        for (const std::string& e : c.extensions) names += e + " ";
        EXPECT_EQ(x_server_has_hardware_gl(c.extensions), c.hardware) << names;
    }
}

TEST(WindowSurface, PixelsTakeTheXServerLayoutOpaque) {
    struct Case {
        std::uint32_t rgba, xrgb;
    };
    const Case cases[] = {
        {0xFF0000FFu, 0xFFFF0000u},  // red
        {0xFF00FF00u, 0xFF00FF00u},  // green
        {0xFFFF0000u, 0xFF0000FFu},  // blue
        {0x80123456u, 0xFF563412u},  // translucent: shown opaque, as the window draws it
        {0x00000000u, 0xFF000000u},
    };
    for (const Case& c : cases) EXPECT_EQ(xrgb_of(c.rgba), c.xrgb) << std::hex << c.rgba;
}

// The window surface gets the headless window's picture: the same texel at every pixel
// (centres that fall exactly on a texel edge take the texel right of it, where a float scaler
// may take either), only inside the picture's rectangle, in the surface's layout.
TEST(WindowSurface, ScaledPictureMatchesTheHeadlessFit) {
    Image frame(426, 240);
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) frame.at(x, y) = 0xFF000000u | y << 9 | x;
    const int w = 1920, h = 1080;
    Image fitted;
    fit_picture(frame, w, h, true, fitted);
    const FitRect r = fit_rect(frame.width, frame.height, w, h, true);
    ASSERT_EQ(r.w, 1917);
    const std::size_t stride = w + 7;  // a surface's rows may be padded
    std::vector<std::uint32_t> surface(stride * h, 0x12345678u);
    std::vector<int> cols;
    scale_into(frame, r, surface.data(), stride, true, cols);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::uint32_t got = surface[static_cast<std::size_t>(y) * stride + x];
            const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
            ASSERT_EQ(got, inside ? xrgb_of(fitted.at(x, y)) : 0x12345678u) << x << "," << y;
        }
    // 4.5 window pixels a texel: pixel 4's centre, 4.5 / 4.5, is texel 1's left edge.
    EXPECT_EQ(fitted.at(r.x + 4, 4) & 0x1FFu, 1u);
    EXPECT_EQ(fitted.at(r.x + 3, 3) & 0x1FFu, 0u);
}

}  // namespace
}  // namespace engine
