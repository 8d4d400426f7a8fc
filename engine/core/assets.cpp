/*
 * Works out, for each row of an image, the span of pixels that are not fully clear, and finds
 * assets by name. Name lookups are linear scans over the asset tables, and the first match wins.
 */
#include "engine/core/assets.h"

#include <algorithm>

namespace engine {

namespace {
// Works for both plain vectors and SoundTable, since it uses only size() and operator[] with a
// .name member. With duplicate names the lowest index wins; no match returns -1.
template <class List>
int find_named(const List& v, std::string_view name) {
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i].name == name) return static_cast<int>(i);
    }
    return -1;
}
}  // namespace

// A pixel is clear when its top byte, the alpha, is 0. A width-5 row with alphas 0,0,9,0,0 gives
// first 2 and last 2. An all-clear row of width 5 ends with first 5 and last 4. A width of 0 gives
// first 0 and last -1.
ShownRows shown_rows(const Image& img) {
    ShownRows rows;
    // A negative height yields empty vectors and no rows. Each row starts at 0 and -1, meaning
    // clear.
    rows.first.assign(static_cast<std::size_t>(std::max(img.height, 0)), 0);
    rows.last.assign(rows.first.size(), -1);
    for (int y = 0; y < img.height; ++y) {
        const std::uint32_t* row = img.pixels.data() + static_cast<std::size_t>(y) * img.width;
        int first = 0, last = img.width - 1;
        while (first <= last && row[first] >> 24 == 0) ++first;
        while (last >= first && row[last] >> 24 == 0) --last;
        rows.first[static_cast<std::size_t>(y)] = first;
        rows.last[static_cast<std::size_t>(y)] = last;
    }
    return rows;
}

int Assets::find_sprite(std::string_view name) const { return find_named(sprites, name); }
int Assets::find_background(std::string_view name) const { return find_named(backgrounds, name); }
int Assets::find_sound(std::string_view name) const { return find_named(sounds, name); }
int Assets::find_font(std::string_view name) const { return find_named(fonts, name); }

}  // namespace engine
