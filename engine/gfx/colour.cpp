#include "engine/gfx/colour.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
int channel(double v) {
    // Channels are whole numbers 0..255; halves go to even like the runner's round().
    double r = std::nearbyint(v);  // default rounding mode: half to even
    return static_cast<int>(std::clamp(r, 0.0, 255.0));
}
}  // namespace

int make_colour_rgb(double r, double g, double b) {
    return channel(r) | channel(g) << 8 | channel(b) << 16;
}

int colour_get_red(int c) { return colour_bits(c) & 0xFF; }
int colour_get_green(int c) { return (colour_bits(c) >> 8) & 0xFF; }
int colour_get_blue(int c) { return (colour_bits(c) >> 16) & 0xFF; }

int merge_colour(int c1, int c2, double a) {
    // channel() without the library call (game code merges colours per strip of a light
    // ray): adding and taking away 1.5 * 2^52 rounds a value below 2^51 to a whole number by
    // the default rounding, half to even, as nearbyint does. A NaN mix gives 0.
    auto mix = [a](int x, int y) {
        const double v = x * (1 - a) + y * a;
        if (!(v > 0)) return 0;
        if (v >= 255) return 255;
        constexpr double kRound = 6755399441055744.0;
        return static_cast<int>((v + kRound) - kRound);
    };
    const int b1 = colour_bits(c1), b2 = colour_bits(c2);
    return mix(b1 & 0xFF, b2 & 0xFF) | mix((b1 >> 8) & 0xFF, (b2 >> 8) & 0xFF) << 8 |
           mix(b1 >> 16, b2 >> 16) << 16;
}

}  // namespace engine
