// Decoding PNG strips: the loader's own path for 8-bit RGBA gives what stb_image gives, pixel
// for pixel and message for message, and every other PNG still reads through stb_image.
#include "engine/content/png_strip.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

void put32(std::string& s, std::uint32_t v) {
    for (int k = 3; k >= 0; --k) s += static_cast<char>((v >> (8 * k)) & 0xFF);
}

void chunk(std::string& png, const char* type, const std::string& body) {
    put32(png, static_cast<std::uint32_t>(body.size()));
    png += std::string(type, 4) + body;
    put32(png, 0);  // the check sum, which no reader here looks at
}

struct Raw {
    int width = 0, height = 0;
    int colour = 6;          // 6: RGBA, 2: RGB
    std::string rows;        // each row's filter byte, then its bytes
    int idat_parts = 1;      // the stream cut into this many IDAT chunks
    bool ancillary = false;  // a text chunk before and between them
    std::string extra;       // bytes after the rows, inside the stream
};

// Filtered rows of random bytes, filters cycling through every kind (`bad`: one unknown).
Raw random_rows(int w, int h, int colour = 6, bool bad = false) {
    std::mt19937 rng(static_cast<unsigned>(w * 131 + h));
    Raw r;
    r.width = w, r.height = h, r.colour = colour;
    const int n = w * (colour == 6 ? 4 : 3);
    for (int y = 0; y < h; ++y) {
        r.rows += static_cast<char>(bad && y == h / 2 ? 5 : y % 5);
        for (int i = 0; i < n; ++i) r.rows += static_cast<char>(rng() % 7 == 0 ? rng() : i % 5);
    }
    return r;
}

// A zlib stream of stored blocks: what inflates is stb's own code, tested on the content.
std::string zlib_stored(const std::string& data) {
    std::string z = "\x78\x01";
    std::uint32_t a = 1, b = 0;
    for (const char c : data) {
        a = (a + static_cast<unsigned char>(c)) % 65521;
        b = (b + a) % 65521;
    }
    for (std::size_t at = 0; at == 0 || at < data.size(); at += 65535) {
        const std::size_t n = std::min<std::size_t>(65535, data.size() - at);
        z += static_cast<char>(at + n >= data.size() ? 1 : 0);
        z += {static_cast<char>(n & 0xFF), static_cast<char>(n >> 8)};
        z += {static_cast<char>(~n & 0xFF), static_cast<char>((~n >> 8) & 0xFF)};
        z += data.substr(at, n);
    }
    put32(z, b << 16 | a);
    return z;
}

std::string png_of(const Raw& r) {
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    put32(header, static_cast<std::uint32_t>(r.width));
    put32(header, static_cast<std::uint32_t>(r.height));
    header += std::string{8, static_cast<char>(r.colour), 0, 0, 0};
    chunk(png, "IHDR", header);
    const std::string stream = zlib_stored(r.rows + r.extra);
    if (r.ancillary) chunk(png, "tEXt", std::string("Comment\0hi", 10));
    const std::size_t part = stream.size() / static_cast<std::size_t>(r.idat_parts) + 1;
    for (std::size_t at = 0; at < stream.size(); at += part) {
        chunk(png, "IDAT", stream.substr(at, part));
        if (r.ancillary) chunk(png, "tEXt", std::string("Comment\0hi", 10));
    }
    chunk(png, "IEND", "");
    return png;
}

// What stb_image makes of the bytes: `count` frames of w x h, or its message.
bool stb_frames(const std::string& bytes, int count, int w, int h,
                std::vector<std::vector<std::uint32_t>>& frames, std::string& error) {
    int pw = 0, ph = 0, n = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> px(
        stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                              static_cast<int>(bytes.size()), &pw, &ph, &n, 4),
        stbi_image_free);
    if (!px) {
        error = std::string("cannot read PNG: ") + stbi_failure_reason();
        return false;
    }
    if (pw != count * w || ph != h) {
        error = "image is " + std::to_string(pw) + " x " + std::to_string(ph) + ", expected " +
                std::to_string(count) + " frames of " + std::to_string(w) + " x " +
                std::to_string(h);
        return false;
    }
    frames.assign(static_cast<std::size_t>(count), {});
    for (int f = 0; f < count; ++f)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const unsigned char* p =
                    px.get() + (static_cast<std::size_t>(y) * pw + f * w + x) * 4;
                frames[f].push_back(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 |
                                    std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24);
            }
    return true;
}

// Decodes through the loader (with a scratch buffer shared across calls) and through stb:
// the same frames, or the same message.
void expect_as_stb(const std::string& bytes, int count, int w, int h,
                   std::vector<unsigned char>& scratch) {
    std::vector<std::vector<std::uint32_t>> want;
    std::string want_error;
    const bool stb_ok = stb_frames(bytes, count, w, h, want, want_error);
    std::vector<engine::Image> got;
    std::string error;
    const bool ok = engine::decode_png_strip({"x.png", bytes}, count, w, h, got, error, scratch);
    ASSERT_EQ(ok, stb_ok) << error << " / " << want_error;
    if (!ok) {
        EXPECT_EQ(error, want_error);
        return;
    }
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t f = 0; f < got.size(); ++f) {
        EXPECT_EQ(got[f].width, w);
        EXPECT_EQ(got[f].height, h);
        EXPECT_EQ(got[f].pixels, want[f]) << "frame " << f;
    }
}

TEST(PngStrip, DecodesAsStbImageDoes) {
    auto bad_filter = random_rows(9, 8, 6, true);
    auto more = random_rows(6, 5);
    more.extra = "spare";
    auto fewer = random_rows(6, 5);
    fewer.rows.pop_back();
    auto split = random_rows(12, 9);
    split.idat_parts = 3, split.ancillary = true;
    const struct {
        const char* what;
        Raw raw;
        int count, w, h;
    } cases[] = {
        {"one frame, every filter", random_rows(13, 11), 1, 13, 11},
        {"one pixel", random_rows(1, 1), 1, 1, 1},
        {"three frames, every filter", random_rows(15, 7), 3, 5, 7},
        {"a tall strip", random_rows(2, 40), 2, 1, 40},
        {"the stream in three chunks between text chunks", split, 4, 3, 9},
        {"RGB, read by stb", random_rows(8, 6, 2), 2, 4, 6},
        {"an unknown filter", bad_filter, 1, 9, 8},
        {"more bytes than the rows hold", more, 1, 6, 5},
        {"fewer bytes than the rows hold", fewer, 1, 6, 5},
        {"not the size the manifest says", random_rows(6, 5), 2, 4, 5},
    };
    std::vector<unsigned char> scratch;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expect_as_stb(png_of(c.raw), c.count, c.w, c.h, scratch);
    }
    const std::string good = png_of(random_rows(6, 5));
    for (std::size_t cut : {good.size() - 3, good.size() - 20, std::size_t{40}, std::size_t{7}}) {
        SCOPED_TRACE("cut to " + std::to_string(cut) + " bytes");
        expect_as_stb(good.substr(0, cut), 1, 6, 5, scratch);
    }
}

// Every picture of the game's content, decoded the loader's way (sprites cut into their
// frames), is what stb_image makes of it.
TEST(PngStrip, GameContentDecodesAsStbImageDoes) {
    const fs::path content = fs::path(TARNWICK_SOURCE_DIR) / "content";
    auto read = [](const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    std::vector<unsigned char> scratch;
    int strips = 0;
    const nlohmann::json manifest = nlohmann::json::parse(read(content / "sprites.json"));
    for (const auto& s : manifest["sprites"]) {
        SCOPED_TRACE(s["file"].get<std::string>());
        const int frames = s["frames"];
        expect_as_stb(read(content / s["file"].get<std::string>()), frames, s["width"], s["height"],
                      scratch);
        strips += frames > 1;
    }
    EXPECT_GT(strips, 20);
    int backgrounds = 0;
    for (const auto& e : fs::directory_iterator(content / "backgrounds")) {
        SCOPED_TRACE(e.path().string());
        const std::string bytes = read(e.path());
        int w = 0, h = 0, n = 0;
        ASSERT_TRUE(stbi_info_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                          static_cast<int>(bytes.size()), &w, &h, &n));
        expect_as_stb(bytes, 1, w, h, scratch);
        ++backgrounds;
    }
    EXPECT_GT(backgrounds, 20);
}

}  // namespace
