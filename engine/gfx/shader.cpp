#include "engine/gfx/shader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace engine {

namespace {

using Uniforms = std::array<std::array<float, 4>, kUniformStride>;

struct UniformDef {
    std::string_view name;
    int size;
};

// Uniform slots of each shader, in slot order; samplers are listed apart.
constexpr UniformDef kPalUniforms[] = {{"texel_size", 2}, {"palette_UVs", 4}, {"palette_index", 1}};
constexpr UniformDef kRadialUniforms[] = {{"radial_blur_offset", 1},
                                          {"resolution", 2},
                                          {"mouse_pos", 2},
                                          {"radial_brightness", 1},
                                          {"time", 1}};
constexpr UniformDef kXbrUniforms[] = {
    {"texel_size", 2}, {"texture_size", 2}, {"color", 4}, {"color_to_make_transparent", 3}};
constexpr UniformDef kBlurUniforms[] = {{"sigma", 1}, {"blurSize", 1}};
constexpr UniformDef kBackdropUniforms[] = {{"time", 1}, {"resolution", 2}, {"mouse", 2}};

std::span<const UniformDef> uniforms_of(int shader) {
    switch (shader) {
        case shd_pal_swapper:
            return kPalUniforms;
        case shd_radial_blur:
            return kRadialUniforms;
        case sh_better_scaling_5xbrb:
            return kXbrUniforms;
        case shd_blur:
            return kBlurUniforms;
        case shd_radialblur:
        case shd_tunnel:
            return kBackdropUniforms;
        default:
            return {};
    }
}

std::string_view sampler_of(int shader) {
    switch (shader) {
        case shd_pal_swapper:
            return "palette_texture";
        case shd_radialblur:
        case shd_tunnel:
            return "map";
        default:
            return {};
    }
}

inline Rgba4 unpack(std::uint32_t p) {
    constexpr float k = 1.0f / 255.0f;
    return {static_cast<float>(p & 0xFF) * k, static_cast<float>((p >> 8) & 0xFF) * k,
            static_cast<float>((p >> 16) & 0xFF) * k, static_cast<float>(p >> 24) * k};
}

inline int wrap(int i, int n) {
    int m = i % n;
    return m < 0 ? m + n : m;
}

inline int fix_index(double x, int n, bool repeat) {
    if (!std::isfinite(x)) return 0;
    x = std::clamp(x, -1e9, 1e9);
    // Floor without a library call (this runs for every tap of every kernel).
    int i = static_cast<int>(x);
    if (x < i) --i;
    return repeat ? wrap(i, n) : std::clamp(i, 0, n - 1);
}

Rgba4 operator+(Rgba4 a, Rgba4 b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
Rgba4 operator*(Rgba4 a, float k) { return {a.r * k, a.g * k, a.b * k, a.a * k}; }
Rgba4 operator*(Rgba4 a, Rgba4 b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// ---- 5xBR 3.7b -----------------------------------------------------------------------
//
// The neighbourhood, by offset from the centre texel E:
//          A1 B1 C1
//       A0  A  B  C C4
//       D0  D  E  F F4
//       G0  G  H  I I4
//          G5 H5 I5
// The filter works on the four corners of E at once; corner 0 is the bottom-right one and
// the others are the same rules turned by quarter turns (top-right, top-left, bottom-left).

constexpr float kThreshold = 15.0f;
constexpr float kCoef = 2.0f;
constexpr float kYWeight = 48.0f;
// The U and V weights (7, 6) of the filter weigh rows the 3.7 comparisons never read.

inline float luma(float r, float g, float b) {
    return kYWeight * (0.299f * r + 0.587f * g + 0.114f * b);
}

struct Off {
    int x, y;
};

// Offset (x, y) as seen by corner k.
constexpr Off turn(Off o, int k) {
    switch (k) {
        case 1:
            return {o.y, -o.x};
        case 2:
            return {-o.x, -o.y};
        case 3:
            return {-o.y, o.x};
        default:
            return o;
    }
}

// Luma of the 5 x 5 neighbourhood, index (x + 2) + (y + 2) * 5 (corners unused).
using Lumas = std::array<float, 25>;
inline float at(const Lumas& l, Off o) { return l[(o.x + 2) + (o.y + 2) * 5]; }

// Per corner: whether the edge rules hold, and which neighbour wins (bit set: F side).
struct XbrRule {
    std::uint8_t edr = 0, left = 0, up = 0, px = 0;
};

XbrRule xbr_rule(const Lumas& l) {
    auto df = [](float a, float b) { return std::abs(a - b); };
    auto eq = [&](float a, float b) { return df(a, b) < kThreshold; };
    XbrRule rule;
    float e = at(l, {0, 0});
    for (int k = 0; k < 4; ++k) {
        float f = at(l, turn({1, 0}, k)), h = at(l, turn({0, 1}, k));
        float i = at(l, turn({1, 1}, k)), g = at(l, turn({-1, 1}, k));
        float c = at(l, turn({1, -1}, k)), d = at(l, turn({-1, 0}, k));
        float b = at(l, turn({0, -1}, k));
        float i4 = at(l, turn({2, 1}, k)), i5 = at(l, turn({1, 2}, k));
        float h5 = at(l, turn({0, 2}, k)), f4 = at(l, turn({2, 0}, k));
        bool lv1 = e != f && e != h &&
                   ((!eq(f, b) && !eq(h, d)) || (eq(e, i) && !eq(f, i4) && !eq(h, i5)) ||
                    eq(e, g) || eq(e, c));
        bool lv2_left = e != g && d != g;
        bool lv2_up = e != c && b != c;
        float wd1 = df(e, c) + df(e, g) + df(i, h5) + df(i, f4) + 4.0f * df(h, f);
        float wd2 = df(h, d) + df(h, i5) + df(f, i4) + df(f, b) + 4.0f * df(e, i);
        std::uint8_t bit = static_cast<std::uint8_t>(1u << k);
        if (wd1 < wd2 && lv1) rule.edr |= bit;
        if (kCoef * df(f, g) <= df(h, c) && lv2_left) rule.left |= bit;
        if (df(f, g) >= kCoef * df(h, c) && lv2_up) rule.up |= bit;
        if (df(e, f) <= df(e, h)) rule.px |= bit;
    }
    return rule;
}

// The neighbour whose colour the pixel at fraction (fx, fy) of E takes.
Off xbr_pick(const XbrRule& rule, float fx, float fy) {
    constexpr float Ao[4] = {1, -1, -1, 1}, Bo[4] = {1, 1, -1, -1},
                    Co[4] = {1.5f, 0.5f, -0.5f, 0.5f};
    constexpr float Ax[4] = {1, -1, -1, 1}, Bx[4] = {0.5f, 2, -0.5f, -2}, Cx[4] = {1, 1, -0.5f, 0};
    constexpr float Ay[4] = {1, -1, -1, 1}, By[4] = {2, 0.5f, -2, -0.5f}, Cy[4] = {2, 0, -1, 0.5f};
    for (int k = 0; k < 4; ++k) {
        std::uint8_t bit = static_cast<std::uint8_t>(1u << k);
        if (!(rule.edr & bit)) continue;
        bool fx0 = Ao[k] * fy + Bo[k] * fx > Co[k];
        bool fx_left = Ax[k] * fy + Bx[k] * fx > Cx[k];
        bool fx_up = Ay[k] * fy + By[k] * fx > Cy[k];
        if (fx0 || ((rule.left & bit) && fx_left) || ((rule.up & bit) && fx_up)) {
            return (rule.px & bit) ? turn({1, 0}, k) : turn({0, 1}, k);
        }
    }
    return {0, 0};
}

// The 21 texels of the neighbourhood: the 5 x 5 square without its corners.
inline bool in_hood(int x, int y) { return std::abs(x) + std::abs(y) < 4; }

// ---- kernels --------------------------------------------------------------------------

struct Kernel : PixelShader {
    const Uniforms* u = nullptr;
    BaseTexture stage1;
    const std::array<float, 4>& v(int slot) const { return (*u)[slot]; }
};

struct PalSwapper final : Kernel {
    Rgba4 shade(const BaseTexture& base, double tu, double tv, const Rgba4& colour) const override {
        Rgba4 s = texture2d(base, tu, tv);
        const auto& texel = v(0);
        const auto& uvs = v(1);
        float index = v(2)[0];
        if (texel[1] > 0) {
            int rows = 0;
            for (float pv = uvs[1]; pv < uvs[3] && rows < 4096; pv += texel[1], ++rows) {
                Rgba4 key = texture2d(stage1, uvs[0], pv);
                float dr = s.r - key.r, dg = s.g - key.g, db = s.b - key.b, da = s.a - key.a;
                if (std::sqrt(dr * dr + dg * dg + db * db + da * da) <= 0.004f) {
                    s = texture2d(stage1, uvs[0] + texel[0] * index, pv);
                    break;
                }
            }
        }
        return s * colour;
    }
};

// 30 taps along the line from the centre (mouse_pos) through the pixel, each tap nearer
// the centre by offset / 29 of the distance.
struct RadialBlur final : Kernel {
    static constexpr int kTaps = 30;

    struct Params {
        float offset, size_x, size_y, ox, oy;
    };
    Params params() const {
        float rx = v(1)[0] > 0 ? v(1)[0] : 1, ry = v(1)[1] > 0 ? v(1)[1] : 1;
        return {v(0)[0], 1.0f / rx * (rx / ry), 1.0f / ry, v(2)[0] / rx, v(2)[1] / ry};
    }
    // The pixel's offset from the centre, along one axis.
    static float from_centre(double t, float size, float centre) {
        return static_cast<float>(t) + size * 0.5f - centre;
    }
    static float tap_scale(const Params& p, int i) {
        return 1.0f - p.offset * static_cast<float>(i) / 29.0f;
    }
    // The texel index of tap i along one axis of an n-texel image (nearest sampling).
    static int tap_index(float d, float k, float centre, int n, bool repeat) {
        return fix_index(static_cast<double>(d * k + centre) * n, n, repeat);
    }
    float scale() const { return 1.0f / 255.0f / 29.0f * v(3)[0]; }

    Rgba4 shade(const BaseTexture& base, double tu, double tv, const Rgba4&) const override {
        Params p = params();
        float ux = from_centre(tu, p.size_x, p.ox), uy = from_centre(tv, p.size_y, p.oy);
        if (base.img == nullptr || base.linear) {
            Rgba4 sum;
            for (int i = 0; i < kTaps; ++i) {
                float k = tap_scale(p, i);
                sum = sum + texture2d(base, ux * k + p.ox, uy * k + p.oy);
            }
            return sum * (1.0f / 29.0f * v(3)[0]);
        }
        // Nearest sampling: whole texels summed as integers.
        const Image& img = *base.img;
        int w = img.width, h = img.height;
        std::uint32_t r = 0, g = 0, b = 0, a = 0;
        for (int i = 0; i < kTaps; ++i) {
            float k = tap_scale(p, i);
            int ix = tap_index(ux, k, p.ox, w, base.repeat);
            int iy = tap_index(uy, k, p.oy, h, base.repeat);
            std::uint32_t t = img.pixels[static_cast<std::size_t>(iy) * w + ix];
            r += t & 0xFF, g += (t >> 8) & 0xFF, b += (t >> 16) & 0xFF, a += t >> 24;
        }
        float sc = scale();
        return {static_cast<float>(r) * sc, static_cast<float>(g) * sc, static_cast<float>(b) * sc,
                static_cast<float>(a) * sc};
    }

    // With nearest sampling, a tap's texel column depends only on the pixel's column and
    // its row only on the pixel's row. The sums of a row are those of the row above plus,
    // for the taps whose texel row changed, the difference of the two texel rows; along a
    // row those differences only change where the tap's texel column does.
    void shade_grid(const BaseTexture& base, std::span<const double> us, std::span<const double> vs,
                    const Rgba4& colour, ShadedRows& out) const override {
        if (base.img == nullptr || base.linear || base.img->width <= 0 || base.img->height <= 0 ||
            us.empty() || vs.empty()) {
            PixelShader::shade_grid(base, us, vs, colour, out);
            return;
        }
        const Image& img = *base.img;
        int w = img.width, h = img.height;
        std::size_t nx = us.size(), ny = vs.size();
        Params p = params();

        // The four channels of every texel in 16-bit lanes (r, b, g, a from the low end):
        // 30 taps of at most 255 never carry into the next lane, and lane-wise sums and
        // differences are plain 64-bit arithmetic.
        std::vector<std::uint64_t> lanes(img.pixels.size());
        for (std::size_t t = 0; t < lanes.size(); ++t) {
            std::uint32_t q = img.pixels[t];
            lanes[t] = (q & 0x00FF00FFu) | static_cast<std::uint64_t>(q & 0xFF00FF00u) << 24;
        }
        // Texel column of tap i for column c, as runs of equal columns; texel row offsets.
        struct Run {
            std::uint32_t start;
            std::uint32_t texel;
        };
        std::vector<std::vector<Run>> runs(kTaps);
        std::vector<std::size_t> row_of(kTaps * ny);
        std::vector<std::uint64_t> sums(nx, 0);
        std::vector<std::uint32_t> row(nx);
        for (int i = 0; i < kTaps; ++i) {
            float k = tap_scale(p, i);
            for (std::size_t c = 0; c < nx; ++c) {
                int ix = tap_index(from_centre(us[c], p.size_x, p.ox), k, p.ox, w, base.repeat);
                if (runs[i].empty() || runs[i].back().texel != static_cast<std::uint32_t>(ix)) {
                    runs[i].push_back(
                        {static_cast<std::uint32_t>(c), static_cast<std::uint32_t>(ix)});
                }
            }
            for (std::size_t j = 0; j < ny; ++j) {
                int iy = tap_index(from_centre(vs[j], p.size_y, p.oy), k, p.oy, h, base.repeat);
                row_of[i * ny + j] = static_cast<std::size_t>(iy) * w;
            }
        }
        // Channel sum -> 8-bit result, as shaded_pixel gives it for the shade() result.
        float sc = scale();
        std::vector<std::uint32_t> to_rgb(kTaps * 255 + 1), to_alpha(kTaps * 255 + 1);
        for (std::size_t n = 0; n < to_rgb.size(); ++n) {
            float f = static_cast<float>(n) * sc;
            to_rgb[n] = shaded_pixel({f, 0, 0, 0});
            to_alpha[n] = shaded_pixel({0, 0, 0, f});
        }

        // Adds, for tap i, row_new - row_old (texel rows) to every column's sum; with
        // row_old null, just row_new.
        std::vector<std::uint64_t> steps(nx + 1);
        auto add_rows = [&](int i, const std::uint64_t* row_new, const std::uint64_t* row_old) {
            std::uint64_t before = 0;
            for (const Run& r : runs[i]) {
                std::uint64_t d = row_new[r.texel] - (row_old ? row_old[r.texel] : 0);
                steps[r.start] += d - before;
                before = d;
            }
        };
        for (std::size_t j = 0; j < ny; ++j) {
            std::fill(steps.begin(), steps.end(), 0);
            for (int i = 0; i < kTaps; ++i) {
                std::size_t now = row_of[i * ny + j];
                if (j == 0) {
                    add_rows(i, lanes.data() + now, nullptr);
                } else if (std::size_t before = row_of[i * ny + j - 1]; before != now) {
                    add_rows(i, lanes.data() + now, lanes.data() + before);
                }
            }
            std::uint64_t step = 0;
            for (std::size_t c = 0; c < nx; ++c) {
                step += steps[c];
                std::uint64_t s = sums[c] += step;
                row[c] = to_rgb[s & 0xFFFF] | to_rgb[(s >> 32) & 0xFFFF] << 8 |
                         to_rgb[(s >> 16) & 0xFFFF] << 16 | to_alpha[s >> 48];
            }
            out.row(j, row.data());
        }
    }
};

struct Xbr final : Kernel {
    Rgba4 shade(const BaseTexture& base, double tu, double tv, const Rgba4&) const override {
        float dx = v(0)[0], dy = v(0)[1];
        Lumas l{};
        std::array<Rgba4, 25> c{};
        for (int y = -2; y <= 2; ++y) {
            for (int x = -2; x <= 2; ++x) {
                if (!in_hood(x, y)) continue;
                Rgba4 s = texture2d(base, tu + x * dx, tv + y * dy);
                c[(x + 2) + (y + 2) * 5] = s;
                l[(x + 2) + (y + 2) * 5] = luma(s.r, s.g, s.b);
            }
        }
        double px = tu * v(1)[0], py = tv * v(1)[1];
        float fx = static_cast<float>(px - std::floor(px));
        float fy = static_cast<float>(py - std::floor(py));
        Off o = xbr_pick(xbr_rule(l), fx, fy);
        Rgba4 res = c[(o.x + 2) + (o.y + 2) * 5];
        const auto& t = v(3);
        res.a = (res.r == t[0] && res.g == t[1] && res.b == t[2]) ? 0.0f : 1.0f;
        const auto& col = v(2);
        return res * Rgba4{col[0], col[1], col[2], col[3]};
    }
};

struct Blur final : Kernel {
    Rgba4 shade(const BaseTexture& base, double tu, double tv, const Rgba4&) const override {
        float sigma = v(0)[0], step = v(1)[0];
        if (!(sigma > 0)) return texture2d(base, tu, tv);
        // Gaussian weights, each from the one before: x = weight, y and z step it along.
        float gx = 1.0f / (std::sqrt(2.0f * std::numbers::pi_v<float>) * sigma);
        float gy = std::exp(-0.5f / (sigma * sigma));
        float gz = gy * gy;
        Rgba4 sum = texture2d(base, tu, tv) * gx;
        float weights = gx;
        gx *= gy, gy *= gz;
        for (int i = 1; i <= 3; ++i) {
            sum = sum + texture2d(base, tu - i * step, tv) * gx;
            sum = sum + texture2d(base, tu + i * step, tv) * gx;
            weights += 2.0f * gx;
            gx *= gy, gy *= gz;
        }
        return sum * (1.0f / weights);
    }
};

inline float smoothstep(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

inline float aspect(const std::array<float, 4>& res) { return res[1] != 0 ? res[0] / res[1] : 1; }

struct RadialBackdrop final : Kernel {
    Rgba4 deform(float t, float qx0, float qy0) const {
        float qx = std::sin(1.1f * t + qx0), qy = std::sin(1.4f * t + qy0);
        float r2 = qx * qx + qy * qy;
        float ux = std::sin(t) + qx0 * std::sqrt(r2 + 1.0f);
        float uy = std::sin(0.6f + 1.1f * t) + qy0 * std::sqrt(r2 + 2.0f);
        return texture2d(stage1, ux * 0.5f, uy * 0.5f);
    }
    Rgba4 shade(const BaseTexture&, double tu, double tv, const Rgba4&) const override {
        float t = v(0)[0];
        float px = (2.0f * static_cast<float>(tu) - 1.0f) * aspect(v(1)) * 2.0f;
        float py = (2.0f * static_cast<float>(tv) - 1.0f) * 2.0f;
        float sx = px, sy = py, w = 1.0f;
        float r = 0, g = 0, b = 0;
        for (int i = 0; i < 40; ++i) {
            Rgba4 d = deform(t, sx, sy);
            r += w * smoothstep(0.1f, 1.0f, d.r * d.r);
            g += w * smoothstep(0.1f, 1.0f, d.g * d.g);
            b += w * smoothstep(0.1f, 1.0f, d.b * d.b);
            w *= 0.99f;
            sx -= px / 40.0f, sy -= py / 40.0f;
        }
        float k = 1.5f / 40.0f / (1.0f + px * px + py * py);
        return {1.0f - r * k, 1.0f - g * k, 1.0f - b * k, 1.0f};
    }
};

struct Tunnel final : Kernel {
    Rgba4 shade(const BaseTexture&, double tu, double tv, const Rgba4&) const override {
        float t = v(0)[0];
        float px = (2.0f * static_cast<float>(tu) - 1.0f) * aspect(v(1));
        float py = 2.0f * static_cast<float>(tv) - 1.0f;
        float a = std::atan2(py, px), r = std::sqrt(px * px + py * py);
        float ux = 1.0f / r, uy = a / 3.1416f;
        float ox = 0.5f - t, oy = 0.5f + t / 8.0f;
        Rgba4 m = texture2d(stage1, (ux - ox) * 4.0f, (uy - oy) * 4.0f);
        float k = r / 1.03125f;
        return {1.0f - m.r * k, 1.0f - m.g * k, 1.0f - m.b * k, 1.0f};
    }
};

}  // namespace

Rgba4 texture2d(const BaseTexture& tex, double u, double v) {
    if (tex.img == nullptr || tex.img->width <= 0 || tex.img->height <= 0) return {1, 1, 1, 1};
    const Image& img = *tex.img;
    double x = u * img.width, y = v * img.height;
    if (!tex.linear) {
        return unpack(
            img.at(fix_index(x, img.width, tex.repeat), fix_index(y, img.height, tex.repeat)));
    }
    double fx = x - 0.5, fy = y - 0.5;
    if (!std::isfinite(fx)) fx = 0;
    if (!std::isfinite(fy)) fy = 0;
    fx = std::clamp(fx, -1e9, 1e9), fy = std::clamp(fy, -1e9, 1e9);
    double x0 = std::floor(fx), y0 = std::floor(fy);
    float ax = static_cast<float>(fx - x0), ay = static_cast<float>(fy - y0);
    int ix0 = fix_index(x0, img.width, tex.repeat), ix1 = fix_index(x0 + 1, img.width, tex.repeat);
    int iy0 = fix_index(y0, img.height, tex.repeat),
        iy1 = fix_index(y0 + 1, img.height, tex.repeat);
    Rgba4 p00 = unpack(img.at(ix0, iy0)), p10 = unpack(img.at(ix1, iy0));
    Rgba4 p01 = unpack(img.at(ix0, iy1)), p11 = unpack(img.at(ix1, iy1));
    Rgba4 top = p00 * (1 - ax) + p10 * ax, bottom = p01 * (1 - ax) + p11 * ax;
    return top * (1 - ay) + bottom * ay;
}

Image upscale_5xbr(const Image& src, int w, int h, Rgba4 colour, std::array<float, 3> transparent) {
    Image out(std::max(w, 0), std::max(h, 0));
    int sw = src.width, sh = src.height;
    if (sw <= 0 || sh <= 0 || w <= 0 || h <= 0) return out;
    // Luma of every texel, then the corner rules of every texel: both depend only on the
    // source, so each output pixel only picks.
    std::vector<float> lum(static_cast<std::size_t>(sw) * sh);
    for (std::size_t i = 0; i < lum.size(); ++i) {
        Rgba4 c = unpack(src.pixels[i]);
        lum[i] = luma(c.r, c.g, c.b);
    }
    // A texel whose four direct neighbours have its own luma has no edge at any corner
    // (each corner's rule needs E to differ from both F and H), so it keeps its colour.
    std::vector<XbrRule> rules(lum.size());
    for (int y = 0; y < sh; ++y) {
        for (int x = 0; x < sw; ++x) {
            std::size_t at_xy = static_cast<std::size_t>(y) * sw + x;
            float e = lum[at_xy];
            auto lum_at = [&](int xx, int yy) {
                return lum[static_cast<std::size_t>(std::clamp(yy, 0, sh - 1)) * sw +
                           std::clamp(xx, 0, sw - 1)];
            };
            if (lum_at(x + 1, y) == e && lum_at(x - 1, y) == e && lum_at(x, y + 1) == e &&
                lum_at(x, y - 1) == e) {
                continue;
            }
            Lumas l{};
            for (int oy = -2; oy <= 2; ++oy) {
                for (int ox = -2; ox <= 2; ++ox) {
                    if (in_hood(ox, oy)) l[(ox + 2) + (oy + 2) * 5] = lum_at(x + ox, y + oy);
                }
            }
            rules[at_xy] = xbr_rule(l);
        }
    }
    // What each texel turns into in the output (colour, transparency).
    auto to8 = [](float f) {
        return static_cast<std::uint32_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    std::vector<std::uint32_t> result(lum.size());
    for (std::size_t i = 0; i < result.size(); ++i) {
        Rgba4 c = unpack(src.pixels[i]);
        float a = (c.r == transparent[0] && c.g == transparent[1] && c.b == transparent[2]) ? 0 : 1;
        result[i] = to8(c.r * colour.r) | to8(c.g * colour.g) << 8 | to8(c.b * colour.b) << 16 |
                    to8(a * colour.a) << 24;
    }
    std::vector<int> col_tx(w);
    std::vector<float> col_fx(w);
    for (int x = 0; x < w; ++x) {
        double u = (x + 0.5) / w * sw;
        col_tx[x] = std::clamp(static_cast<int>(std::floor(u)), 0, sw - 1);
        col_fx[x] = static_cast<float>(u - std::floor(u));
    }
    for (int y = 0; y < h; ++y) {
        double vv = (y + 0.5) / h * sh;
        int ty = std::clamp(static_cast<int>(std::floor(vv)), 0, sh - 1);
        float fy = static_cast<float>(vv - std::floor(vv));
        const XbrRule* rule_row = rules.data() + static_cast<std::size_t>(ty) * sw;
        const std::uint32_t* result_row = result.data() + static_cast<std::size_t>(ty) * sw;
        std::uint32_t* out_row = &out.at(0, y);
        for (int x = 0; x < w; ++x) {
            int tx = col_tx[x];
            const XbrRule& rule = rule_row[tx];
            if (rule.edr == 0) {
                out_row[x] = result_row[tx];
                continue;
            }
            Off o = xbr_pick(rule, col_fx[x], fy);
            int sx = std::clamp(tx + o.x, 0, sw - 1), sy = std::clamp(ty + o.y, 0, sh - 1);
            out_row[x] = result[static_cast<std::size_t>(sy) * sw + sx];
        }
    }
    return out;
}

ShaderState::ShaderState() {
    kernels_[shd_pal_swapper] = std::make_unique<PalSwapper>();
    kernels_[shd_radial_blur] = std::make_unique<RadialBlur>();
    kernels_[sh_better_scaling_5xbrb] = std::make_unique<Xbr>();
    kernels_[shd_blur] = std::make_unique<Blur>();
    kernels_[shd_radialblur] = std::make_unique<RadialBackdrop>();
    kernels_[shd_tunnel] = std::make_unique<Tunnel>();
    for (int s = 0; s < kShaderCount; ++s) static_cast<Kernel&>(*kernels_[s]).u = &values_[s];
}

ShaderState::~ShaderState() = default;

bool ShaderState::set(int shader) {
    if (shader < 0 || shader >= kShaderCount) return false;
    current_ = shader;
    return true;
}

int ShaderState::uniform(int shader, std::string_view name) const {
    auto defs = uniforms_of(shader);
    for (std::size_t i = 0; i < defs.size(); ++i) {
        if (defs[i].name == name) return shader * kUniformStride + static_cast<int>(i);
    }
    return -1;
}

int ShaderState::sampler_index(int shader, std::string_view name) const {
    std::string_view s = sampler_of(shader);
    return !s.empty() && s == name ? 1 : -1;
}

bool ShaderState::set_uniform(int handle, std::span<const double> values) {
    if (handle < 0) return false;
    int shader = handle / kUniformStride, slot = handle % kUniformStride;
    auto defs = uniforms_of(shader);
    if (slot >= static_cast<int>(defs.size())) return false;
    auto& dst = values_[shader][slot];
    std::size_t n = std::min<std::size_t>(values.size(), static_cast<std::size_t>(defs[slot].size));
    for (std::size_t i = 0; i < n; ++i) dst[i] = static_cast<float>(values[i]);
    return true;
}

std::array<float, 4> ShaderState::uniform_value(int handle) const {
    if (handle < 0 || handle / kUniformStride >= kShaderCount) return {};
    return values_[handle / kUniformStride][handle % kUniformStride];
}

const PixelShader* ShaderState::bind(const BaseTexture& stage1) {
    if (current_ < 0) return nullptr;
    auto& k = static_cast<Kernel&>(*kernels_[current_]);
    k.stage1 = stage1;
    return &k;
}

}  // namespace engine
