#include <stb/stb_image_write.h>

#include <fstream>
#include <string>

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
    // Encoded in memory, then written with every error checked: stb's own file writer does
    // not notice a full disk.
    std::string png;
    auto append = [](void* to, void* data, int size) {
        static_cast<std::string*>(to)->append(static_cast<const char*>(data),
                                              static_cast<std::size_t>(size));
    };
    if (stbi_write_png_to_func(append, &png, img.width, img.height, 4, bytes.data(),
                               img.width * 4) == 0) {
        return false;
    }
    std::ofstream out(path, std::ios::binary);
    out.write(png.data(), static_cast<std::streamsize>(png.size()));
    out.close();
    return !out.fail();
}

}  // namespace engine
