#include <stb/stb_image_write.h>

#include <optional>
#include <string>

#include "engine/gfx/renderer.h"
#include "engine/platform/save_area.h"
#include "engine/platform/write_file.h"

namespace engine {

namespace {

// The picture as PNG bytes; nothing (with `error` naming `shown`) when it cannot be encoded.
std::optional<std::string> encode_png(const Image& img, const std::string& path,
                                      std::string* error) {
    if (img.width <= 0 || img.height <= 0) {
        if (error) *error = path + ": an empty picture";
        return std::nullopt;
    }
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
    // not notice a full disk, and would cut the old file before writing.
    std::string png;
    auto append = [](void* to, void* data, int size) {
        static_cast<std::string*>(to)->append(static_cast<const char*>(data),
                                              static_cast<std::size_t>(size));
    };
    if (stbi_write_png_to_func(append, &png, img.width, img.height, 4, bytes.data(),
                               img.width * 4) == 0) {
        if (error) *error = path + ": the picture could not be encoded";
        return std::nullopt;
    }
    return png;
}

}  // namespace

bool save_png(const Image& img, const std::string& path, std::string* error) {
    return save_png(img, nullptr, path, error);
}

bool save_png(const Image& img, const FolderHandle* folder, const std::string& path,
              std::string* error) {
    const std::optional<std::string> png = encode_png(img, path, error);
    return png && write_file_atomic(folder, path, *png, error);
}

bool save_png(const Image& img, const std::string& path) { return save_png(img, path, nullptr); }

}  // namespace engine
