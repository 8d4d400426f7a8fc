// A small drawing kit for placeholder art: RGBA canvases, filled and outlined shapes,
// gradients, dark outlines around shapes and a shared palette.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace art {

using Colour = std::uint32_t;  // R | G << 8 | B << 16 | A << 24, like engine::Image

constexpr Colour rgb(int r, int g, int b, int a = 255) {
    return Colour(r) | Colour(g) << 8 | Colour(b) << 16 | Colour(a) << 24;
}
inline int red(Colour c) { return c & 0xFF; }
inline int green(Colour c) { return (c >> 8) & 0xFF; }
inline int blue(Colour c) { return (c >> 16) & 0xFF; }
inline int alpha(Colour c) { return c >> 24; }
Colour mix(Colour a, Colour b, double t);  // t = 0 gives a
inline Colour darker(Colour c, double t = 0.35) { return mix(c, rgb(0, 0, 0, alpha(c)), t); }
inline Colour lighter(Colour c, double t = 0.35) { return mix(c, rgb(255, 255, 255, alpha(c)), t); }
Colour hsv(double h, double s, double v);  // h in turns (0..1)

// The shared palette: every sprite picks from these so the art looks like one game.
namespace pal {
constexpr Colour clear = 0;
constexpr Colour ink = rgb(24, 20, 37);  // outlines
constexpr Colour white = rgb(255, 255, 255);
constexpr Colour grey = rgb(139, 155, 180);
constexpr Colour dark = rgb(58, 68, 102);
constexpr Colour red = rgb(228, 59, 68);
constexpr Colour orange = rgb(247, 118, 34);
constexpr Colour yellow = rgb(254, 231, 97);
constexpr Colour gold = rgb(254, 174, 52);
constexpr Colour green = rgb(99, 199, 77);
constexpr Colour leaf = rgb(62, 137, 72);
constexpr Colour teal = rgb(44, 232, 245);
constexpr Colour blue = rgb(0, 149, 233);
constexpr Colour navy = rgb(18, 78, 137);
constexpr Colour purple = rgb(104, 56, 108);
constexpr Colour pink = rgb(246, 117, 122);
constexpr Colour brown = rgb(184, 111, 80);
constexpr Colour wood = rgb(116, 63, 57);
constexpr Colour sand = rgb(234, 212, 170);
constexpr Colour skin = rgb(232, 183, 150);
constexpr Colour sky = rgb(124, 196, 255);
constexpr Colour ice = rgb(192, 236, 255);
}  // namespace pal

class Canvas {
public:
    Canvas() = default;
    Canvas(int w, int h, Colour fill = 0) : w_(w), h_(h), px_(static_cast<size_t>(w) * h, fill) {}
    int width() const { return w_; }
    int height() const { return h_; }
    Colour get(int x, int y) const { return inside(x, y) ? px_[idx(x, y)] : 0; }
    void set(int x, int y, Colour c) {
        if (inside(x, y)) px_[idx(x, y)] = c;
    }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
    const std::vector<Colour>& pixels() const { return px_; }

    // Inclusive rectangles.
    void fill_rect(int x0, int y0, int x1, int y1, Colour c);
    void rect(int x0, int y0, int x1, int y1, Colour c);
    void fill_ellipse(double cx, double cy, double rx, double ry, Colour c);
    void ellipse(double cx, double cy, double rx, double ry, Colour c);  // one-pixel ring
    void line(double x0, double y0, double x1, double y1, Colour c);
    void fill_poly(const std::vector<std::pair<double, double>>& pts, Colour c);
    void star(double cx, double cy, double r_out, double r_in, double turn, Colour c);
    void vgradient(int x0, int y0, int x1, int y1, Colour top, Colour bottom);
    // Dark ring on every transparent pixel next to an opaque one (4-neighbours).
    void outline(Colour c = pal::ink);
    // Darkens opaque pixels whose lower-right neighbour is transparent, and lightens
    // those whose upper-left neighbour is: cheap light from the top left.
    void shade(double amount = 0.25);
    void blit(const Canvas& src, int dx, int dy, bool mirror = false);
    Canvas mirrored() const;

private:
    size_t idx(int x, int y) const { return static_cast<size_t>(y) * w_ + x; }
    int w_ = 0, h_ = 0;
    std::vector<Colour> px_;
};

// Frames side by side, as the sprite manifest expects.
Canvas strip(const std::vector<Canvas>& frames);
void save_png(const std::string& path, const Canvas& c);

}  // namespace art
