// The runner's colours: integers red + 256 * green + 65536 * blue. Only the low 24 bits
// count, so -1 (all bits set) reads as white.
#pragma once
#include <cstdint>

namespace engine {

inline constexpr int c_aqua = 16776960;
inline constexpr int c_black = 0;
inline constexpr int c_blue = 16711680;
inline constexpr int c_dkgray = 4210752;
inline constexpr int c_dkgrey = c_dkgray;
inline constexpr int c_fuchsia = 16711935;
inline constexpr int c_gray = 8421504;
inline constexpr int c_grey = c_gray;
inline constexpr int c_green = 32768;
inline constexpr int c_lime = 65280;
inline constexpr int c_ltgray = 12632256;
inline constexpr int c_ltgrey = c_ltgray;
inline constexpr int c_maroon = 128;
inline constexpr int c_navy = 8388608;
inline constexpr int c_olive = 32896;
inline constexpr int c_orange = 4235519;
inline constexpr int c_purple = 8388736;
inline constexpr int c_red = 255;
inline constexpr int c_silver = 12632256;
inline constexpr int c_teal = 8421376;
inline constexpr int c_white = 16777215;
inline constexpr int c_yellow = 65535;

// Keeps the low 24 bits of a colour value.
constexpr int colour_bits(long long c) { return static_cast<int>(c & 0xFFFFFF); }

int make_colour_rgb(double r, double g, double b);
inline int make_color_rgb(double r, double g, double b) { return make_colour_rgb(r, g, b); }
int colour_get_red(int c);
int colour_get_green(int c);
int colour_get_blue(int c);
inline int color_get_red(int c) { return colour_get_red(c); }
inline int color_get_green(int c) { return colour_get_green(c); }
inline int color_get_blue(int c) { return colour_get_blue(c); }

// Per channel c1 * (1 - a) + c2 * a, rounded half to even.
int merge_colour(int c1, int c2, double a);
inline int merge_color(int c1, int c2, double a) { return merge_colour(c1, c2, a); }

// An opaque RGBA pixel (R | G << 8 | B << 16 | A << 24) of a colour value.
constexpr std::uint32_t colour_to_pixel(int c, int alpha255 = 255) {
    return static_cast<std::uint32_t>(colour_bits(c)) |
           (static_cast<std::uint32_t>(alpha255 & 0xFF) << 24);
}

}  // namespace engine
