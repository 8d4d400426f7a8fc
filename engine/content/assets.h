// In-memory game assets. Indices are positions in these tables; the content loader fills
// them and game code names assets by those indices.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// 32-bit RGBA pixels packed as R | G << 8 | B << 16 | A << 24, so the low 24 bits read
// like the runner's colours (red + 256 * green + 65536 * blue).
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    Image() = default;
    Image(int w, int h, std::uint32_t fill = 0)
        : width(w), height(h), pixels(static_cast<std::size_t>(w) * h, fill) {}
    std::uint32_t at(int px, int py) const {
        return pixels[static_cast<std::size_t>(py) * width + px];
    }
    std::uint32_t& at(int px, int py) { return pixels[static_cast<std::size_t>(py) * width + px]; }
};

enum class MaskKind { Box, Precise };

struct SpriteAsset {
    std::string name;
    int width = 0, height = 0;
    int xorigin = 0, yorigin = 0;
    std::vector<Image> frames;
    MaskKind mask_kind = MaskKind::Box;
    bool separate_masks = false;  // one precise mask per frame instead of one for all
    // Bounding box of the mask within the sprite image, inclusive.
    int bbox_left = 0, bbox_top = 0, bbox_right = -1, bbox_bottom = -1;
    // Precise masks: width * height bytes, non-zero = solid; one entry, or one per frame.
    std::vector<std::vector<std::uint8_t>> masks;
    bool interpolate = false;
};

struct BackgroundAsset {
    std::string name;
    Image image;
    bool interpolate = false;
};

enum class SoundKind { Effect, Music };

struct SoundAsset {
    std::string name;
    SoundKind kind = SoundKind::Effect;
    int sample_rate = 44100;
    int channels = 1;
    std::vector<std::int16_t> samples;  // interleaved
};

// A font asset is drawn from a sprite whose frames are its glyphs.
struct FontAsset {
    std::string name;
    int sprite = -1;
    int first = 32;
    bool proportional = true;
    int separation = 1;
};

struct Assets {
    std::vector<SpriteAsset> sprites;
    std::vector<BackgroundAsset> backgrounds;
    std::vector<SoundAsset> sounds;
    std::vector<FontAsset> fonts;

    const SpriteAsset* sprite(int index) const {
        return index >= 0 && index < static_cast<int>(sprites.size()) ? &sprites[index] : nullptr;
    }
    const BackgroundAsset* background(int index) const {
        return index >= 0 && index < static_cast<int>(backgrounds.size()) ? &backgrounds[index]
                                                                          : nullptr;
    }
    const SoundAsset* sound(int index) const {
        return index >= 0 && index < static_cast<int>(sounds.size()) ? &sounds[index] : nullptr;
    }
    // -1 when no asset has the name.
    int find_sprite(std::string_view name) const;
    int find_background(std::string_view name) const;
    int find_sound(std::string_view name) const;
    int find_font(std::string_view name) const;
};

}  // namespace engine
