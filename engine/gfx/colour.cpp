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
    auto mix = [a](int x, int y) { return channel(x * (1 - a) + y * a); };
    return make_colour_rgb(mix(colour_get_red(c1), colour_get_red(c2)),
                           mix(colour_get_green(c1), colour_get_green(c2)),
                           mix(colour_get_blue(c1), colour_get_blue(c2)));
}

}  // namespace engine
