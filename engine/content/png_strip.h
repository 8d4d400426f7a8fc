// Decoding the content's PNG strips into images.
#pragma once
#include <string>
#include <vector>

#include "engine/core/assets.h"

namespace engine {

// A PNG file's bytes as read at loading.
struct PngFile {
    std::string path;  // names the file in messages
    std::string bytes;
};

// Decodes `png` into `count` images of w x h cut side by side from it. False, with `error`
// saying why, when the bytes are no readable PNG or not of that size. `scratch` holds the
// inflated rows; passing the same one for many pictures saves allocating it each time.
bool decode_png_strip(const PngFile& png, int count, int w, int h, std::vector<Image>& out,
                      std::string& error, std::vector<unsigned char>& scratch);
bool decode_png_strip(const PngFile& png, int count, int w, int h, std::vector<Image>& out,
                      std::string& error);

}  // namespace engine
