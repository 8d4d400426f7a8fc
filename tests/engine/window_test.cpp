// The SDL window's pure parts: the black bars around a fitted picture, the choice of GL or
// SDL's software renderer by the X server's extensions, the conversion of picture pixels
// into the X server's layout, and where the window goes on displays of every shape.
#include "engine/platform/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

namespace engine {

std::ostream& operator<<(std::ostream& os, const FitRect& r) {
    return os << r.w << "x" << r.h << " at (" << r.x << "," << r.y << ")";
}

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

// The displays a player may have: 4:3, 5:4, the laptop's 1366 x 768, 16:9, a tiny one, a
// portrait one, and a second monitor right of the first.
const FitRect kDisplays[] = {{0, 0, 800, 600},     {0, 0, 1280, 1024}, {0, 0, 1366, 768},
                             {0, 0, 1920, 1080},   {0, 0, 320, 200},   {0, 0, 768, 1366},
                             {1920, 0, 1280, 1024}};
// The window sizes the game sets: 1x, 2x, 3x.
const int kSizes[][2] = {{426, 240}, {854, 480}, {1280, 720}};

// The whole window on the display and centred on it; its own size where that fits, else
// the largest of the same shape.
void expect_centred_fit(const FitRect& d, int w, int h, const FitRect& r) {
    SCOPED_TRACE(testing::Message() << w << "x" << h << " on " << d << ": " << r);
    EXPECT_GE(r.x, d.x);
    EXPECT_GE(r.y, d.y);
    EXPECT_LE(r.x + r.w, d.x + d.w);
    EXPECT_LE(r.y + r.h, d.y + d.h);
    EXPECT_EQ(r.x - d.x, (d.w - r.w) / 2);
    EXPECT_EQ(r.y - d.y, (d.h - r.h) / 2);
    if (w <= d.w && h <= d.h) {
        EXPECT_EQ(r.w, w);
        EXPECT_EQ(r.h, h);
    } else {
        EXPECT_TRUE(r.w == d.w || r.h == d.h) << "as large as fits";
        EXPECT_LT(std::abs(r.w * h - r.h * w), std::max(w, h)) << "the same shape, to a pixel";
    }
}

TEST(WindowPlace, CentredOnEveryDisplayFittedWhereTooLarge) {
    for (const FitRect& d : kDisplays)
        for (const auto& s : kSizes)
            expect_centred_fit(d, s[0], s[1], centred_window(d, s[0], s[1]));

    struct Case {
        FitRect display;
        int w, h;
        FitRect expected;
    };
    const Case cases[] = {
        {{0, 0, 800, 600}, 426, 240, {187, 180, 426, 240}},  // not (-27, 60) after the message
        {{0, 0, 800, 600}, 854, 480, {0, 75, 800, 449}},
        {{0, 0, 800, 600}, 1280, 720, {0, 75, 800, 450}},  // not (-240, -60)
        {{0, 0, 1366, 768}, 1280, 720, {43, 24, 1280, 720}},
        {{0, 0, 320, 200}, 426, 240, {0, 10, 320, 180}},
        {{0, 0, 768, 1366}, 854, 480, {0, 467, 768, 431}},
        {{1920, 0, 1280, 1024}, 426, 240, {2347, 392, 426, 240}},
        {{0, 0, 1, 1}, 426, 240, {0, 0, 1, 1}},         // never smaller than a pixel
        {{0, 0, 1920, 0}, 854, 480, {0, 0, 854, 480}},  // a display of unknown size
        {{0, 0, 1920, 1080}, 0, -5, {959, 539, 1, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(centred_window(c.display, c.w, c.h), c.expected)
            << c.w << "x" << c.h << " on " << c.display;
}

TEST(WindowPlace, APositionKeepsTheWindowOnTheDisplay) {
    struct Case {
        FitRect display;
        int x, y, w, h;
        FitRect expected;
    };
    const Case cases[] = {
        {{0, 0, 1920, 1080}, 100, 50, 426, 240, {100, 50, 426, 240}},  // on it: as asked
        {{0, 0, 800, 600}, -240, -60, 426, 240, {0, 0, 426, 240}},
        {{0, 0, 800, 600}, 700, 500, 426, 240, {374, 360, 426, 240}},
        {{0, 0, 800, 600}, 300, -60, 1280, 720, {0, 0, 1280, 720}},  // larger: at the corner
        {{1920, 0, 1280, 1024}, 0, 0, 426, 240, {1920, 0, 426, 240}},
        {{0, 0, 0, 0}, -5, 7, 426, 240, {-5, 7, 426, 240}},  // a display of unknown size
    };
    for (const Case& c : cases)
        EXPECT_EQ(window_at(c.display, c.x, c.y, c.w, c.h), c.expected)
            << c.x << "," << c.y << " on " << c.display;
}

// The window backend on a fake display of each shape, driven as the game and the window
// system drive it.
TEST(WindowPlace, TheWindowStaysCentredOnTheDisplayThroughEveryChange) {
    for (const FitRect& d : kDisplays) {
        SCOPED_TRACE(testing::Message() << "display " << d);
        HeadlessWindow win;
        win.display_w = d.w, win.display_h = d.h;
        const FitRect on_display{0, 0, d.w, d.h};
        const auto placed = [&] {
            return FitRect{win.pos_x, win.pos_y, win.get_width(), win.get_height()};
        };

        // Opened at 2x, then the game's 1x once the start message is dismissed.
        win.open(854, 480, "t");
        expect_centred_fit(on_display, 854, 480, placed());
        win.set_size(426, 240);
        expect_centred_fit(on_display, 426, 240, placed());

        // The window system makes it 100 x 3000 and puts it where that is centred; the game
        // sets its size again in the next step.
        win.resize_by_window_system({(d.w - 100) / 2, (d.h - 3000) / 2, 100, 3000});
        win.set_size(426, 240);
        expect_centred_fit(on_display, 426, 240, placed());

        // F11, as the game does it: size, a position worked out from the size, centre.
        for (const auto& s : kSizes) {
            win.set_size(s[0], s[1]);
            win.set_position((d.w - win.get_width()) / 2, (d.h - win.get_height()) / 2);
            EXPECT_GE(win.pos_x, 0);
            EXPECT_GE(win.pos_y, 0);
            win.center();
            expect_centred_fit(on_display, s[0], s[1], placed());
        }

        // Esc from full screen: the small window, centred.
        win.set_fullscreen(true);
        EXPECT_EQ(win.get_width(), d.w);
        win.set_size(426, 240);
        win.set_fullscreen(false);
        expect_centred_fit(on_display, 426, 240, placed());

        // The display changes size: centring works from the new one.
        win.display_w = d.h, win.display_h = d.w;
        win.center();
        expect_centred_fit({0, 0, d.h, d.w}, 426, 240, placed());
        win.set_size(1280, 720);
        expect_centred_fit({0, 0, d.h, d.w}, 1280, 720, placed());
    }
}

}  // namespace
}  // namespace engine
