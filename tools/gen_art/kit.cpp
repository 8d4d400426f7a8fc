/*
 * Implements the drawing kit. Colour blending and HSV conversion come first. Shape rasterisers
 * follow, and they write through set(), which drops out-of-bounds pixels, so shapes may hang over
 * the canvas edges. outline and shade read the current pixels but write into a copy, so every
 * decision sees the unmodified image. strip then places frames side by side, and save_png packs
 * the pixels as RGBA bytes for stb_image_write.
 */
#include "kit.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace art {

Colour mix(Colour a, Colour b, double t) {
    // Each channel is interpolated and rounded on its own, alpha included. For example, red going
    // from 100 to 200 at t = 0.25 gives 125.
    auto m = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return rgb(m(red(a), red(b)), m(green(a), green(b)), m(blue(a), blue(b)),
               m(alpha(a), alpha(b)));
}

Colour hsv(double h, double s, double v) {
    // Wraps the hue into [0,1) and scales it to six sectors; for example, h = 1.25 becomes 1.5,
    // which gives sector 1 with f = 0.5. The % 6 folds a value that rounds up to 6 back to sector
    // 0.
    h = (h - std::floor(h)) * 6;
    const int i = static_cast<int>(h) % 6;
    const double f = h - std::floor(h), p = v * (1 - s), q = v * (1 - s * f),
                 t = v * (1 - s * (1 - f));
    double r = 0, g = 0, b = 0;
    switch (i) {
        case 0:
            r = v, g = t, b = p;
            break;
        case 1:
            r = q, g = v, b = p;
            break;
        case 2:
            r = p, g = v, b = t;
            break;
        case 3:
            r = p, g = q, b = v;
            break;
        case 4:
            r = t, g = p, b = v;
            break;
        default:
            r = v, g = p, b = q;
            break;
    }
    // Adding 0.5 before truncating rounds to the nearest value; alpha keeps rgb's default of 255.
    return rgb(int(r * 255 + 0.5), int(g * 255 + 0.5), int(b * 255 + 0.5));
}

void Canvas::fill_rect(int x0, int y0, int x1, int y1, Colour c) {
    // The corners may come in either order, and both ends are inclusive.
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
        for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) set(x, y, c);
}

void Canvas::rect(int x0, int y0, int x1, int y1, Colour c) {
    // Unlike fill_rect, this needs x0 <= x1 and y0 <= y1, or the loops draw nothing.
    for (int x = x0; x <= x1; ++x) set(x, y0, c), set(x, y1, c);
    for (int y = y0; y <= y1; ++y) set(x0, y, c), set(x1, y, c);
}

void Canvas::fill_ellipse(double cx, double cy, double rx, double ry, Colour c) {
    if (rx <= 0 || ry <= 0) return;
    // Scans the bounding box and keeps pixels whose centre lies inside the normalised ellipse.
    // With cx = 4 and rx = 2, x runs from 2 to 6, and x = 5 gives dx = 0.75.
    for (int y = int(std::floor(cy - ry)); y <= int(std::ceil(cy + ry)); ++y)
        for (int x = int(std::floor(cx - rx)); x <= int(std::ceil(cx + rx)); ++x) {
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) set(x, y, c);
        }
}

void Canvas::ellipse(double cx, double cy, double rx, double ry, Colour c) {
    // Rasterises the fill into a scratch mask of colour 1. It then keeps mask pixels that have an
    // unfilled 4-neighbour or lie on the canvas border, which yields the one-pixel ring at the
    // cost of a full w*h pass.
    Canvas tmp(w_, h_);
    tmp.fill_ellipse(cx, cy, rx, ry, 1);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            if (tmp.get(x, y) &&
                (!tmp.get(x - 1, y) || !tmp.get(x + 1, y) || !tmp.get(x, y - 1) ||
                 !tmp.get(x, y + 1) || x == 0 || y == 0 || x == w_ - 1 || y == h_ - 1))
                set(x, y, c);
}

void Canvas::line(double x0, double y0, double x1, double y1, Colour c) {
    // Takes one step more than the longer axis span, so consecutive samples move at most one
    // pixel. For example, (0,0) to (3,1) gives n = 4 and steps t by quarters.
    const int n = int(std::ceil(std::max(std::abs(x1 - x0), std::abs(y1 - y0)))) + 1;
    for (int i = 0; i <= n; ++i) {
        const double t = n == 0 ? 0 : double(i) / n;
        set(int(std::floor(x0 + (x1 - x0) * t)), int(std::floor(y0 + (y1 - y0) * t)), c);
    }
}

void Canvas::fill_poly(const std::vector<std::pair<double, double>>& pts, Colour c) {
    // Even-odd scanline fill sampled at pixel centres.
    for (int y = 0; y < h_; ++y) {
        const double sy = y + 0.5;
        std::vector<double> xs;
        // Each edge that crosses the scanline adds its intersection x. The half-open test counts a
        // vertex lying on the line only once.
        for (size_t i = 0; i < pts.size(); ++i) {
            auto [ax, ay] = pts[i];
            auto [bx, by] = pts[(i + 1) % pts.size()];
            if ((ay <= sy && by > sy) || (by <= sy && ay > sy))
                xs.push_back(ax + (sy - ay) / (by - ay) * (bx - ax));
        }
        std::sort(xs.begin(), xs.end());
        // Fills between pairs of crossings, covering pixels whose centre is in [xs[i], xs[i+1]).
        // Crossings at 1.2 and 4.0 fill x = 1 to 3.
        for (size_t i = 0; i + 1 < xs.size(); i += 2)
            for (int x = int(std::ceil(xs[i] - 0.5)); x + 0.5 < xs[i + 1]; ++x) set(x, y, c);
    }
}

void Canvas::star(double cx, double cy, double r_out, double r_in, double turn, Colour c) {
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i < 10; ++i) {
        // Ten points alternate between the outer and inner radius. turn is measured in turns, and
        // the -π/2 puts point 0, an outer point, straight up in y-down coordinates.
        const double a = (turn + i / 10.0) * 2 * M_PI - M_PI / 2;
        const double r = i % 2 ? r_in : r_out;
        pts.emplace_back(cx + std::cos(a) * r, cy + std::sin(a) * r);
    }
    fill_poly(pts, c);
}

void Canvas::vgradient(int x0, int y0, int x1, int y1, Colour top, Colour bottom) {
    for (int y = y0; y <= y1; ++y) {
        // Each row is blended from top at y0 to bottom at y1; a single-row gradient uses top.
        const Colour c = mix(top, bottom, y1 == y0 ? 0.0 : double(y - y0) / (y1 - y0));
        for (int x = x0; x <= x1; ++x) set(x, y, c);
    }
}

void Canvas::outline(Colour c) {
    // The copy keeps freshly outlined pixels from counting as opaque neighbours. Reads off the
    // canvas return 0, which counts as transparent.
    std::vector<Colour> out = px_;
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            if (alpha(get(x, y)) == 0 && (alpha(get(x - 1, y)) || alpha(get(x + 1, y)) ||
                                          alpha(get(x, y - 1)) || alpha(get(x, y + 1))))
                out[idx(x, y)] = c;
    px_ = std::move(out);
}

void Canvas::shade(double amount) {
    std::vector<Colour> out = px_;
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            const Colour p = get(x, y);
            // Transparent and ink pixels count as edges, so shading stops at outlines. When both
            // sides touch an edge, the darkening of the right and bottom wins.
            if (alpha(p) == 0 || p == pal::ink) continue;
            auto edge = [&](int nx, int ny) {
                const Colour n = get(nx, ny);
                return alpha(n) == 0 || n == pal::ink;
            };
            if (edge(x + 1, y) || edge(x, y + 1))
                out[idx(x, y)] = darker(p, amount);
            else if (edge(x - 1, y) || edge(x, y - 1))
                out[idx(x, y)] = lighter(p, amount);
        }
    px_ = std::move(out);
}

void Canvas::blit(const Canvas& src, int dx, int dy, bool mirror) {
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            // mirror flips horizontally within the source. Only pixels with nonzero alpha are
            // copied, and they overwrite rather than blend.
            const Colour c = src.get(mirror ? src.width() - 1 - x : x, y);
            if (alpha(c)) set(dx + x, dy + y, c);
        }
}

Canvas Canvas::mirrored() const {
    Canvas m(w_, h_);
    m.blit(*this, 0, 0, true);
    return m;
}

Canvas strip(const std::vector<Canvas>& frames) {
    if (frames.empty()) throw std::runtime_error("strip without frames");
    // Every frame is taken to share frame 0's size, and frame i lands at x = i * width.
    Canvas out(frames[0].width() * int(frames.size()), frames[0].height());
    for (size_t i = 0; i < frames.size(); ++i) out.blit(frames[i], int(i) * frames[0].width(), 0);
    return out;
}

void save_png(const std::string& path, const Canvas& c) {
    // Unpacks each Colour into R, G, B, A bytes with a row stride of width * 4. A failed write
    // throws.
    std::vector<unsigned char> bytes(c.pixels().size() * 4);
    for (size_t i = 0; i < c.pixels().size(); ++i) {
        const Colour p = c.pixels()[i];
        bytes[4 * i] = red(p), bytes[4 * i + 1] = green(p), bytes[4 * i + 2] = blue(p);
        bytes[4 * i + 3] = alpha(p);
    }
    if (!stbi_write_png(path.c_str(), c.width(), c.height(), 4, bytes.data(), c.width() * 4))
        throw std::runtime_error("cannot write " + path);
}

}  // namespace art
