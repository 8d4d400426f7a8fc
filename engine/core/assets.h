// In-memory game assets. Indices are positions in these tables; the content loader fills
// them and game code names assets by those indices.
#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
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

// Where each row of an image is not clear: row y's pixels outside [first[y], last[y]] are all
// clear (first > last: the whole row). Worked out ahead for an image that does not change (a
// background), so that unscaled draws of it skip the clear parts unread.
struct ShownRows {
    std::vector<std::int32_t> first, last;
};
ShownRows shown_rows(const Image& img);

// A sprite's frames, decoded by the content loader.
using SpriteFrames = std::vector<Image>;

enum class MaskKind { Box, Precise };

struct SpriteAsset {
    std::string name;
    int width = 0, height = 0;
    int xorigin = 0, yorigin = 0;
    SpriteFrames frames;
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
    Image image;     // the pixels (the content loader decodes them); set with set_image
    ShownRows rows;  // shown_rows(image)
    bool interpolate = false;

    void set_image(Image img) {
        image = std::move(img);
        rows = shown_rows(image);
    }

    const Image& pixels() const { return image; }
    int width() const { return image.width; }
    int height() const { return image.height; }
};

enum class SoundKind { Effect, Music };

// Where a streamed sound's 16-bit little-endian interleaved samples lie in its file.
struct SoundFile {
    std::string path;
    std::uint64_t offset = 0;
    long long frames = 0;
};

struct SoundAsset {
    std::string name;
    SoundKind kind = SoundKind::Effect;
    int sample_rate = 44100;
    int channels = 1;
    std::vector<std::int16_t> samples;  // interleaved; empty when streamed
    SoundFile stream;                   // streamed sounds play from here (path not empty)

    bool streamed() const { return !stream.path.empty(); }
    long long frame_count() const {
        return streamed() ? stream.frames
                          : static_cast<long long>(samples.size()) / (channels > 0 ? channels : 1);
    }
};

// The sounds by index. Each sound's data is held on its own and shared: a playing copy
// keeps the data it started with, so adding a sound (which grows the table) or replacing
// one never moves or frees samples the mixer is reading. Changed only on the game's thread.
class SoundTable {
    using Slots = std::vector<std::shared_ptr<const SoundAsset>>;

public:
    SoundTable() = default;
    SoundTable(std::vector<SoundAsset> sounds) {  // NOLINT: a loaded list becomes the table
        items_.reserve(sounds.size());
        for (SoundAsset& s : sounds) items_.push_back(std::make_shared<SoundAsset>(std::move(s)));
    }

    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    const SoundAsset& operator[](std::size_t i) const { return *items_[i]; }
    // The sound's data for as long as the caller holds it; null for an index out of range.
    std::shared_ptr<const SoundAsset> share(int index) const {
        return index >= 0 && index < static_cast<int>(items_.size())
                   ? items_[static_cast<std::size_t>(index)]
                   : nullptr;
    }
    // The new sound's index.
    int add(SoundAsset sound) {
        items_.push_back(std::make_shared<SoundAsset>(std::move(sound)));
        return static_cast<int>(items_.size()) - 1;
    }
    // Later plays use the new data; copies playing now finish with the old.
    void replace(std::size_t index, SoundAsset sound) {
        items_[index] = std::make_shared<SoundAsset>(std::move(sound));
    }

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = SoundAsset;
        using difference_type = std::ptrdiff_t;
        using pointer = const SoundAsset*;
        using reference = const SoundAsset&;
        const_iterator() = default;
        explicit const_iterator(Slots::const_iterator it) : it_(it) {}
        reference operator*() const { return **it_; }
        pointer operator->() const { return it_->get(); }
        const_iterator& operator++() {
            ++it_;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator was = *this;
            ++it_;
            return was;
        }
        bool operator==(const const_iterator&) const = default;

    private:
        Slots::const_iterator it_;
    };
    const_iterator begin() const { return const_iterator(items_.begin()); }
    const_iterator end() const { return const_iterator(items_.end()); }

private:
    Slots items_;
};

// Characters lo to hi (Unicode code points), both included.
struct CharRange {
    int lo = 0, hi = 0;
    bool operator==(const CharRange&) const = default;
};

// A font asset is drawn from a sprite whose frames are its glyphs: the characters from
// `first` on, or, when `ranges` is given, the characters of each range in turn.
struct FontAsset {
    std::string name;
    int sprite = -1;
    int first = 32;
    std::vector<CharRange> ranges;
    bool proportional = true;
    int separation = 1;
};

struct Assets {
    std::vector<SpriteAsset> sprites;
    std::vector<BackgroundAsset> backgrounds;
    SoundTable sounds;
    std::vector<FontAsset> fonts;

    const SpriteAsset* sprite(int index) const {
        return index >= 0 && index < static_cast<int>(sprites.size()) ? &sprites[index] : nullptr;
    }
    // A sprite's number of frames; 0 for no sprite.
    int frame_count(int index) const {
        const SpriteAsset* s = sprite(index);
        return s != nullptr ? static_cast<int>(s->frames.size()) : 0;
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
