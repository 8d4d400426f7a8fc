// A box of whole pixels, edges inclusive.
#pragma once

namespace engine {

struct PixelBox {
    int left = 0, top = 0, right = -1, bottom = -1;  // inclusive
    bool empty() const { return right < left || bottom < top; }
    bool operator==(const PixelBox&) const = default;
    // Asked of nearly every candidate of every query.
    [[gnu::always_inline]] bool meets(const PixelBox& o) const {
        return !empty() && !o.empty() && left <= o.right && o.left <= right && top <= o.bottom &&
               o.top <= bottom;
    }
};

}  // namespace engine
