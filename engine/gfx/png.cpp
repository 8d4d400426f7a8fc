#include <stb/stb_image_write.h>

#include "engine/gfx/renderer.h"

namespace engine {

bool save_png(const Image& img, const std::string& path) {
    if (img.width <= 0 || img.height <= 0) return false;
    // Pixels are R, G, B, A bytes in memory on a little-endian machine; write them portably.
    std::vector<unsigned char> bytes(img.pixels.size() * 4);
    for (std::size_t i = 0; i < img.pixels.size(); ++i) {
        std::uint32_t p = img.pixels[i];
        bytes[i * 4 + 0] = static_cast<unsigned char>(p & 0xFF);
        bytes[i * 4 + 1] = static_cast<unsigned char>((p >> 8) & 0xFF);
        bytes[i * 4 + 2] = static_cast<unsigned char>((p >> 16) & 0xFF);
        bytes[i * 4 + 3] = static_cast<unsigned char>(p >> 24);
    }
    return stbi_write_png(path.c_str(), img.width, img.height, 4, bytes.data(), img.width * 4) != 0;
}

}  // namespace engine
