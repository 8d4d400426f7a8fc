// Shared fixtures for the renderer tests: small procedural assets and golden images.
#pragma once
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <string>

#include "engine/gfx/renderer.h"

namespace gfx_test {

using engine::Image;

inline std::uint32_t rgba(int r, int g, int b, int a = 255) {
    return static_cast<std::uint32_t>(r) | static_cast<std::uint32_t>(g) << 8 |
           static_cast<std::uint32_t>(b) << 16 | static_cast<std::uint32_t>(a) << 24;
}

// A w x h frame whose pixels tell where they are: red by column, green by row, blue per
// frame; a transparent top-left pixel shows the orientation.
inline Image pattern(int w, int h, int frame = 0) {
    Image img(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            img.at(x, y) = rgba(40 + x * 200 / std::max(w - 1, 1),
                                40 + y * 200 / std::max(h - 1, 1), 60 + frame * 60);
        }
    }
    img.at(0, 0) = 0;
    return img;
}

inline engine::SpriteAsset sprite(int w, int h, int frames, int xo, int yo) {
    engine::SpriteAsset s;
    s.name = "spr_test";
    s.width = w, s.height = h, s.xorigin = xo, s.yorigin = yo;
    for (int f = 0; f < frames; ++f) s.frames.push_back(pattern(w, h, f));
    return s;
}

// A font sprite from character 33: glyph k is a bar k % 4 + 1 columns wide (from column 1)
// with a notch that differs per character, 6 x 7 frames.
inline engine::SpriteAsset font_sprite(int count = 90) {
    engine::SpriteAsset s;
    s.name = "spr_font";
    s.width = 6, s.height = 7;
    for (int k = 0; k < count; ++k) {
        Image img(6, 7);
        int w = k % 4 + 1;
        for (int y = 0; y < 7; ++y) {
            for (int x = 1; x <= w; ++x) {
                if (y == k % 7 && x == 1) continue;
                img.at(x, y) = rgba(255, 255, 255);
            }
        }
        s.frames.push_back(img);
    }
    return s;
}

// Compares img with the PNG at `path`; TARNWICK_UPDATE_GOLDEN=1 writes it.
inline void expect_golden_file(const Image& img, const std::string& path) {
    const char* update = std::getenv("TARNWICK_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        ASSERT_TRUE(engine::save_png(img, path)) << path;
        return;
    }
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(data, nullptr) << "missing golden image " << path
                             << " (run with TARNWICK_UPDATE_GOLDEN=1 to write it)";
    ASSERT_EQ(w, img.width);
    ASSERT_EQ(h, img.height);
    int wrong = 0, first_x = -1, first_y = -1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const unsigned char* p = data + (static_cast<std::size_t>(y) * w + x) * 4;
            if (rgba(p[0], p[1], p[2], p[3]) != img.at(x, y)) {
                if (wrong++ == 0) first_x = x, first_y = y;
            }
        }
    }
    stbi_image_free(data);
    EXPECT_EQ(wrong, 0) << path << ": first differing pixel at " << first_x << "," << first_y;
}

// Compares img with tests/engine/golden/<name>.png; TARNWICK_UPDATE_GOLDEN=1 writes it.
inline void expect_golden(const Image& img, const std::string& name) {
    expect_golden_file(img,
                       std::string(TARNWICK_SOURCE_DIR) + "/tests/engine/golden/" + name + ".png");
}

}  // namespace gfx_test
