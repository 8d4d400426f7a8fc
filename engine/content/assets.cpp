#include "engine/content/assets.h"

#include <stb/stb_image.h>

#include <bit>
#include <cstring>

namespace engine {

namespace {
template <class List>
int find_named(const List& v, std::string_view name) {
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

struct StbFree {
    void operator()(unsigned char* p) const { stbi_image_free(p); }
};
}  // namespace

bool decode_png_strip(const PngFile& png, int count, int w, int h, std::vector<Image>& out,
                      std::string& error) {
    int pw = 0, ph = 0, n = 0;
    std::unique_ptr<unsigned char, StbFree> data(stbi_load_from_memory(
        png.bytes.data(), static_cast<int>(png.bytes.size()), &pw, &ph, &n, 4));
    if (!data) {
        error = std::string("cannot read PNG: ") + stbi_failure_reason();
        return false;
    }
    if (count < 1 || w < 1 || h < 1 || pw != static_cast<long long>(count) * w || ph != h) {
        error = "image is " + std::to_string(pw) + " x " + std::to_string(ph) + ", expected " +
                std::to_string(count) + " frames of " + std::to_string(w) + " x " +
                std::to_string(h);
        return false;
    }
    out.clear();
    out.reserve(static_cast<std::size_t>(count));
    for (int f = 0; f < count; ++f) {
        Image img(w, h);
        for (int y = 0; y < h; ++y) {
            const unsigned char* p = data.get() + (static_cast<std::size_t>(y) * pw + f * w) * 4;
            std::uint32_t* row = img.pixels.data() + static_cast<std::size_t>(y) * w;
            if constexpr (std::endian::native == std::endian::little) {
                std::memcpy(row, p, static_cast<std::size_t>(w) * 4);  // R, G, B, A: the packing
            } else {
                for (int x = 0; x < w; ++x, p += 4) {
                    row[x] = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 |
                             std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
                }
            }
        }
        out.push_back(std::move(img));
    }
    return true;
}

int Assets::find_sprite(std::string_view name) const { return find_named(sprites, name); }
int Assets::find_background(std::string_view name) const { return find_named(backgrounds, name); }
int Assets::find_sound(std::string_view name) const { return find_named(sounds, name); }
int Assets::find_font(std::string_view name) const { return find_named(fonts, name); }

}  // namespace engine
