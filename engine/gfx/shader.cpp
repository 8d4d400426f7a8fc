#include "engine/gfx/shader.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numbers>
#include <optional>
#include <unordered_map>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TARNWICK_AVX2_PATHS 1
#endif

#include "engine/gfx/radial_blur.h"
#include "engine/gfx/sampling.h"
#include "engine/gfx/xbr.h"

namespace engine {

using namespace sampling;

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
        case kernel_pal_swap:
            return kPalUniforms;
        case kernel_radial_blur:
            return kRadialUniforms;
        case kernel_xbr:
            return kXbrUniforms;
        case kernel_blur:
            return kBlurUniforms;
        case kernel_radial_backdrop:
        case kernel_tunnel:
            return kBackdropUniforms;
        default:
            return {};
    }
}

std::string_view sampler_of(int shader) {
    switch (shader) {
        case kernel_pal_swap:
            return "palette_texture";
        case kernel_radial_backdrop:
        case kernel_tunnel:
            return "map";
        default:
            return {};
    }
}

// A small array on the stack, or on the heap when n is larger.
template <class T, std::size_t N>
class SmallBuf {
public:
    explicit SmallBuf(std::size_t n) {
        if (n > N) {
            big_.resize(n);
            p_ = big_.data();
        }
    }
    T* data() { return p_; }
    T& operator[](std::size_t i) { return p_[i]; }

private:
    T small_[N];
    std::vector<T> big_;
    T* p_ = small_;
};

// Per-chunk scratch of the row loops.
struct RowScratch {
    std::size_t next_row = static_cast<std::size_t>(-1);  // the row after the last one made
    std::vector<std::uint32_t> row, texels;
    std::vector<float> f;
    std::vector<std::uint64_t> u;
    float* planes(std::size_t count, std::size_t n) {
        if (f.size() < count * n) f.resize(count * n);
        return f.data();
    }
};

// Hands every row of an ny-row grid to `out`, fill(j, pixels, scratch) making each row;
// rows are split between the pool's threads. row_work: the cost of one row, in pixels.
template <class F>
void shade_rows(const RowPool* pool, std::size_t nx, std::size_t ny, double row_work,
                ShadedRows& out, F&& fill) {
    for_rows(pool, static_cast<int>(ny), grain_for(row_work), [&](int j0, int j1) {
        RowScratch scratch;
        scratch.row.resize(nx);
        for (int j = j0; j < j1; ++j) {
            std::uint32_t* row = out.row_memory(static_cast<std::size_t>(j));
            if (row == nullptr) row = scratch.row.data();
            fill(static_cast<std::size_t>(j), row, scratch);
            if (row == scratch.row.data()) out.row(static_cast<std::size_t>(j), row);
        }
    });
}

// Where texture2d reads for each coordinate of a grid axis.
std::vector<AxisTap> axis_taps(std::span<const double> coords, int n, const BaseTexture& t) {
    std::vector<AxisTap> taps(coords.size());
    for (std::size_t i = 0; i < coords.size(); ++i)
        taps[i] = axis_tap(coords[i], n, t.linear, t.repeat);
    return taps;
}

// Eight lanes, whatever vectors the machine has.
using F8 = float __attribute__((vector_size(32)));
using I8 = std::int32_t __attribute__((vector_size(32)));
using D8 = double __attribute__((vector_size(64)));

// shaded_pixel eight pixels at a time: a channel v * 255 above 0 (NaN is not), at most
// 255, plus a half, truncated; the alpha the same way in double, where a * 255 + 0.5 is
// exact, as lround needs.

TARNWICK_VECTOR_CLONES void pack_planes(const float* r, const float* g, const float* b,
                                        const float* a, std::size_t n, std::uint32_t* out) {
    std::size_t c = 0;
    for (; c + 8 <= n; c += 8) {
        F8 v[4];
        std::memcpy(v, r + c, sizeof(F8));
        std::memcpy(v + 1, g + c, sizeof(F8));
        std::memcpy(v + 2, b + c, sizeof(F8));
        std::memcpy(v + 3, a + c, sizeof(F8));
        I8 px{};
        for (int ch = 0; ch < 3; ++ch) {
            F8 x = v[ch] * 255.0f;
            x = x > 0.0f ? x : 0.0f;
            x = x < 255.0f ? x : 255.0f;
            px |= __builtin_convertvector(x + 0.5f, I8) << (8 * ch);
        }
        F8 al = v[3] > 0.0f ? v[3] : 0.0f;
        al = al < 1.0f ? al : 1.0f;
        px |= __builtin_convertvector(__builtin_convertvector(al, D8) * 255.0 + 0.5, I8) << 24;
        std::memcpy(out + c, &px, sizeof px);
    }
    for (; c < n; ++c) out[c] = shaded_pixel(r[c], g[c], b[c], a[c]);
}

// The radial blur's sums of n pixels of a row, each channel in 16 bits and two channels to
// a sum: red and blue in rb, green and alpha in ga. Eight pixels at a time in registers:
// tap i of pixel c reads src[i][cols[i * n + c]], and whole[i * blocks + b] says that
// block b's eight reads of tap i are consecutive texels.
TARNWICK_VECTOR_CLONES void radial_sums(const std::uint32_t* const* src, int taps, const int* cols,
                                        const unsigned char* whole, std::size_t n,
                                        std::uint32_t* rb, std::uint32_t* ga) {
    using U8 = std::uint32_t __attribute__((vector_size(32)));
    const std::size_t blocks = n / 8;
    for (std::size_t b = 0; b < blocks; ++b) {
        U8 sum_rb{}, sum_ga{};
        for (int i = 0; i < taps; ++i) {
            const int* at = cols + i * n + b * 8;
            U8 v;
            if (whole[i * blocks + b]) {
                std::memcpy(&v, src[i] + at[0], sizeof v);
            } else {
                for (int k = 0; k < 8; ++k) v[k] = src[i][at[k]];
            }
            sum_rb += v & 0x00FF00FFu;
            sum_ga += (v >> 8) & 0x00FF00FFu;
        }
        std::memcpy(rb + b * 8, &sum_rb, sizeof sum_rb);
        std::memcpy(ga + b * 8, &sum_ga, sizeof sum_ga);
    }
    for (std::size_t c = blocks * 8; c < n; ++c) {
        std::uint32_t r = 0, g = 0;
        for (int i = 0; i < taps; ++i) {
            const std::uint32_t v = src[i][cols[i * n + c]];
            r += v & 0x00FF00FFu, g += (v >> 8) & 0x00FF00FFu;
        }
        rb[c] = r, ga[c] = g;
    }
}

// Channel sums (in pairs, as radial_sums makes them) times k, packed as
// shaded_pixel packs them.
TARNWICK_VECTOR_CLONES void pack_channel_pairs(const std::uint32_t* rb, const std::uint32_t* ga,
                                               std::size_t n, float k, std::uint32_t* out) {
    float planes[4][64];
    for (std::size_t c0 = 0; c0 < n; c0 += 64) {
        const std::size_t m = std::min<std::size_t>(64, n - c0);
        for (std::size_t c = 0; c < m; ++c) {
            planes[0][c] = static_cast<float>(rb[c0 + c] & 0xFFFF) * k;
            planes[1][c] = static_cast<float>(ga[c0 + c] & 0xFFFF) * k;
            planes[2][c] = static_cast<float>(rb[c0 + c] >> 16) * k;
            planes[3][c] = static_cast<float>(ga[c0 + c] >> 16) * k;
        }
        pack_planes(planes[0], planes[1], planes[2], planes[3], m, out + c0);
    }
}

// Texel row y of img, unpacked to four planes of floats as unpack() gives them.
TARNWICK_VECTOR_CLONES void unpack_texels(const std::uint32_t* __restrict p, std::size_t n,
                                          float* __restrict r, float* __restrict g,
                                          float* __restrict b, float* __restrict a) {
    constexpr float k = 1.0f / 255.0f;
    for (std::size_t c = 0; c < n; ++c) {
        r[c] = static_cast<float>(p[c] & 0xFF) * k;
        g[c] = static_cast<float>((p[c] >> 8) & 0xFF) * k;
        b[c] = static_cast<float>((p[c] >> 16) & 0xFF) * k;
        a[c] = static_cast<float>(p[c] >> 24) * k;
    }
}

void unpack_row(const Image& img, int y, Planes out) {
    unpack_texels(img.pixels.data() + static_cast<std::size_t>(y) * img.width,
                  static_cast<std::size_t>(img.width), out.r, out.g, out.b, out.a);
}

// sum = x * w (first) or sum + x * w for n pixels, x being the read: a nearest texel
// (lo), a blend of two along the row (lo * g + hi * f), or that blend on two rows by fy.
TARNWICK_VECTOR_CLONES void weigh_nearest(const float* __restrict lo, std::size_t n, float w,
                                          bool first, float* __restrict sum) {
    if (first) {
        for (std::size_t c = 0; c < n; ++c) sum[c] = lo[c] * w;
    } else {
        for (std::size_t c = 0; c < n; ++c) sum[c] = sum[c] + lo[c] * w;
    }
}

TARNWICK_VECTOR_CLONES void weigh_linear(const float* __restrict lo, const float* __restrict hi,
                                         const float* __restrict g, const float* __restrict f,
                                         std::size_t n, float w, bool first,
                                         float* __restrict sum) {
    for (std::size_t c = 0; c < n; ++c) {
        float x = lo[c] * g[c] + hi[c] * f[c];
        sum[c] = first ? x * w : sum[c] + x * w;
    }
}

TARNWICK_VECTOR_CLONES void weigh_bilinear(const float* __restrict lo, const float* __restrict hi,
                                           const float* __restrict lo2, const float* __restrict hi2,
                                           const float* __restrict g, const float* __restrict f,
                                           std::size_t n, float fy, float w, bool first,
                                           float* __restrict sum) {
    const float gy = 1 - fy;
    for (std::size_t c = 0; c < n; ++c) {
        float top = lo[c] * g[c] + hi[c] * f[c], bottom = lo2[c] * g[c] + hi2[c] * f[c];
        float x = top * gy + bottom * fy;
        sum[c] = first ? x * w : sum[c] + x * w;
    }
}

// The seven blur taps of n pixels summed in shade()'s order and normalised, for one
// channel, when tap t of pixel c reads texel c + shift[t] (and, linear, the one after it
// with weight f[t][c]) of a texel row unpacked to `row`.
TARNWICK_VECTOR_CLONES void blur_shifted(const float* row, const int* shift, const float* w,
                                         std::size_t n, float norm, float* __restrict out) {
    const float *t0 = row + shift[0], *t1 = row + shift[1], *t2 = row + shift[2],
                *t3 = row + shift[3], *t4 = row + shift[4], *t5 = row + shift[5],
                *t6 = row + shift[6];
    for (std::size_t c = 0; c < n; ++c) {
        float x = t0[c] * w[0];
        x = x + t1[c] * w[1];
        x = x + t2[c] * w[2];
        x = x + t3[c] * w[3];
        x = x + t4[c] * w[4];
        x = x + t5[c] * w[5];
        x = x + t6[c] * w[6];
        out[c] = x * norm;
    }
}

// The same for linear reads, four channels at a time: tap t of pixel c reads texels
// c + shift[t] + 0, 1 (and 2 where wide[t]) with weights k[t][0..2][c], one of three being
// 0 (the read is lo * g + hi * f, and the added 0 leaves it as it is); with a row below,
// the two rows' reads blend by fy.
struct LinearTaps {
    const int* shift;
    const unsigned char* wide;
    const float* w;
    const float* k;
    std::size_t n;
    float norm;
};

// Vectors pass between functions inlined within this file only, so their calling
// convention never meets code built for other vector widths.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
template <class V>
[[gnu::always_inline]] inline V load_as(const float* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class V>
[[gnu::always_inline]] inline void blur_linear_at(const LinearTaps& b, Planes top,
                                                  const Planes* below, float fy, std::size_t c,
                                                  Planes out) {
    float* Planes::*const channels[] = {&Planes::r, &Planes::g, &Planes::b, &Planes::a};
    const float gy = 1 - fy;
    V x[4];
    for (int t = 0; t < 7; ++t) {
        const float* kt = b.k + 3 * t * b.n + c;
        const V k0 = load_as<V>(kt), k1 = load_as<V>(kt + b.n);
        const V k2 = b.wide[t] ? load_as<V>(kt + 2 * b.n) : V{};
        for (int ch = 0; ch < 4; ++ch) {
            const std::size_t at = static_cast<std::size_t>(b.shift[t]) + c;
            const float* p = top.*channels[ch] + at;
            V v = load_as<V>(p) * k0 + load_as<V>(p + 1) * k1;
            if (b.wide[t]) v = v + load_as<V>(p + 2) * k2;
            if (below != nullptr) {
                const float* q = (*below).*channels[ch] + at;
                V u = load_as<V>(q) * k0 + load_as<V>(q + 1) * k1;
                if (b.wide[t]) u = u + load_as<V>(q + 2) * k2;
                v = v * gy + u * fy;
            }
            x[ch] = t == 0 ? v * b.w[0] : x[ch] + v * b.w[t];
        }
    }
    for (int ch = 0; ch < 4; ++ch) {
        V v = x[ch] * b.norm;
        std::memcpy(out.*channels[ch] + c, &v, sizeof v);
    }
}

TARNWICK_VECTOR_CLONES void blur_linear(const LinearTaps& b, Planes top, const Planes* below,
                                        float fy, Planes out) {
    std::size_t c = 0;
    for (; c + 8 <= b.n; c += 8) blur_linear_at<F8>(b, top, below, fy, c, out);
    for (; c < b.n; ++c) blur_linear_at<float>(b, top, below, fy, c, out);
}
#pragma GCC diagnostic pop

// Where each tap of a row of reads (taps rows of n reads in `cols`) reads texel c + shift
// of column c (linear: that texel and the next, or the one before and that one), the
// texels of a row, padded with those its edges read, serve every tap as whole vectors.
// Nothing when some tap does not.
struct Shifts {
    std::array<int, 7> shift{};
    std::array<unsigned char, 7> wide{};
    std::vector<int> texels;  // the texel of each column of the padded row
    std::vector<float> k;     // linear: the weights of the three texels, per tap and column
    static std::optional<Shifts> of(std::span<const AxisTap> cols, int taps, std::size_t n,
                                    int width, bool linear, bool repeat) {
        if (taps != 7 || n == 0) return std::nullopt;
        auto edge = [&](int i) { return repeat ? wrap(i, width) : std::clamp(i, 0, width - 1); };
        Shifts s;
        if (linear) s.k.assign(static_cast<std::size_t>(taps) * 3 * n, 0.0f);
        int lo = 0, hi = 0;
        const std::size_t m = n / 2;
        // Whether tap t's reads lie in the texels from c + d on (linear: the two from
        // there, or either pair of the three from there where wide), with their weights.
        auto fits = [&](int t, int d, bool wide) {
            const AxisTap* c = cols.data() + t * n;
            for (std::size_t i = 0; i < n; ++i) {
                const int x = static_cast<int>(i) + d;
                if (!linear) {
                    if (c[i].i0 != edge(x)) return false;
                    continue;
                }
                float* k = s.k.data() + 3 * t * n + i;
                if (c[i].i0 == edge(x) && c[i].i1 == edge(x + 1)) {
                    k[0] = 1 - c[i].f, k[n] = c[i].f, k[2 * n] = 0;
                } else if (wide && c[i].i0 == edge(x + 1) && c[i].i1 == edge(x + 2)) {
                    k[0] = 0, k[n] = 1 - c[i].f, k[2 * n] = c[i].f;
                } else {
                    return false;
                }
            }
            return true;
        };
        for (int t = 0; t < taps; ++t) {
            // Linear reads step one texel at a time from c + d; reads on texel centres may
            // land on either side of them, and take a window from c + d - 1 of three.
            const int d = cols[t * n + m].i0 - static_cast<int>(m);
            int start = d;
            s.wide[t] = linear && !fits(t, d, false);
            if (s.wide[t]) start = fits(t, d - 1, true) ? d - 1 : d;
            if (s.wide[t] && !fits(t, start, true)) return std::nullopt;
            if (!linear && !fits(t, d, false)) return std::nullopt;
            s.shift[t] = start;
            lo = std::min(lo, start), hi = std::max(hi, static_cast<int>(n) + start + 2);
        }
        if (hi - lo > width + 512) return std::nullopt;
        for (int& d : s.shift) d -= lo;
        s.texels.resize(static_cast<std::size_t>(hi - lo));
        for (int i = 0; i < hi - lo; ++i) s.texels[i] = edge(i + lo);
        return s;
    }
};

// One tap of a row of reads along x, as runs of pixels whose reads step one texel at a
// time, so that each run reads unpacked texel rows as whole vectors.
class TapReads {
public:
    TapReads() = default;
    TapReads(std::span<const AxisTap> cols, bool linear) : linear_(linear) {
        const std::size_t n = cols.size();
        for (std::size_t c = 0; c < n;) {
            std::size_t e = c + 1;
            while (e < n && cols[e].i0 == cols[c].i0 + static_cast<int>(e - c) &&
                   (!linear || cols[e].i1 == cols[c].i1 + static_cast<int>(e - c))) {
                ++e;
            }
            runs_.push_back({static_cast<std::uint32_t>(c), static_cast<std::uint32_t>(e - c),
                             cols[c].i0, cols[c].i1});
            c = e;
        }
        if (linear) {
            f_.resize(n), g_.resize(n);
            for (std::size_t c = 0; c < n; ++c) f_[c] = cols[c].f, g_[c] = 1 - cols[c].f;
        }
    }
    // sum = read * w (first) or sum + read * w per channel. top: the unpacked texel row of
    // the reads; bottom (linear reads off a row's centre): the row below, weighing fy.
    void add(Planes top, const Planes* bottom, float fy, float w, bool first, Planes sum) const {
        float* Planes::*const channels[] = {&Planes::r, &Planes::g, &Planes::b, &Planes::a};
        for (auto ch : channels) {
            const float* t = top.*ch;
            float* out = sum.*ch;
            for (const Run& r : runs_) {
                if (!linear_) {
                    weigh_nearest(t + r.i0, r.n, w, first, out + r.start);
                } else if (bottom == nullptr) {
                    weigh_linear(t + r.i0, t + r.i1, g_.data() + r.start, f_.data() + r.start, r.n,
                                 w, first, out + r.start);
                } else {
                    const float* b = (*bottom).*ch;
                    weigh_bilinear(t + r.i0, t + r.i1, b + r.i0, b + r.i1, g_.data() + r.start,
                                   f_.data() + r.start, r.n, fy, w, first, out + r.start);
                }
            }
        }
    }

private:
    struct Run {
        std::uint32_t start, n;
        int i0, i1;
    };
    bool linear_ = false;
    std::vector<Run> runs_;
    std::vector<float> f_, g_;  // linear: the weights of texels i1 and i0 per pixel
};

// ---- kernels --------------------------------------------------------------------------

struct Kernel : PixelShader {
    const Uniforms* u = nullptr;
    BaseTexture stage1;
    const RowPool* pool = nullptr;
    const std::array<float, 4>& v(int slot) const { return (*u)[slot]; }
};

// The palette swap finds the texel's colour in column palette_UVs.x of the palette (one
// row per texel_size.y) and takes the colour palette_index columns to the right. Its
// result depends only on the texel's colour, so whole frames are swapped once and kept:
// each kept frame remembers the pixels it was made from, of the frame and the palette, and
// is made again when they or the uniforms differ.
struct PalSwapper final : Kernel {
    // Calls f(pv) for the palette's rows in the order they are searched, until it gives true.
    template <class F>
    void each_row(F&& f) const {
        const auto& texel = v(0);
        const auto& uvs = v(1);
        if (!(texel[1] > 0)) return;
        int rows = 0;
        for (float pv = uvs[1]; pv < uvs[3] && rows < 4096; pv += texel[1], ++rows) {
            if (f(pv)) return;
        }
    }
    Rgba4 key_at(float pv) const { return texture2d(stage1, v(1)[0], pv); }
    Rgba4 to_at(float pv) const { return texture2d(stage1, v(1)[0] + v(0)[0] * v(2)[0], pv); }
    static bool matches(Rgba4 s, Rgba4 key) {
        float dr = s.r - key.r, dg = s.g - key.g, db = s.b - key.b, da = s.a - key.a;
        return std::sqrt(dr * dr + dg * dg + db * db + da * da) <= 0.004f;
    }
    Rgba4 swap(Rgba4 s) const {
        Rgba4 out = s;
        each_row([&](float pv) {
            if (!matches(s, key_at(pv))) return false;
            out = to_at(pv);
            return true;
        });
        return out;
    }

    // One palette row read once for a whole draw: the colour searched for and the colour
    // that replaces it.
    struct Entry {
        Rgba4 key, to;
    };
    std::vector<Entry> entries() const {
        std::vector<Entry> list;
        each_row([&](float pv) {
            list.push_back({key_at(pv), to_at(pv)});
            return false;
        });
        return list;
    }
    static Rgba4 swap(Rgba4 s, const std::vector<Entry>& list) {
        for (const Entry& e : list) {
            if (matches(s, e.key)) return e.to;
        }
        return s;
    }

    Rgba4 shade(const BaseTexture& base, double tu, double tv, const Rgba4& colour) const override {
        return swap(texture2d(base, tu, tv)) * colour;
    }

    void shade_grid(const BaseTexture& base, std::span<const double> us, std::span<const double> vs,
                    const Rgba4& colour, ShadedRows& out) const override {
        if (!has_texels(base)) {
            PixelShader::shade_grid(base, us, vs, colour, out);
            return;
        }
        if (base.linear) {
            shade_linear(base, us, vs, colour, out);
            return;
        }
        const Image& img = *base.img;
        const int w = img.width, h = img.height;
        const std::size_t nx = us.size();
        SmallBuf<int, 256> cols(nx);
        bool ahead = true, back = true;  // texels left to right, or right to left
        for (std::size_t c = 0; c < nx; ++c) {
            cols[c] = fix_index(us[c] * w, w, base.repeat);
            ahead = ahead && cols[c] == cols[0] + static_cast<int>(c);
            back = back && cols[c] == cols[0] - static_cast<int>(c);
        }
        // A mirrored draw reads the kept frame's mirror image left to right.
        const bool mirrored = back && !ahead;
        const std::uint32_t* swapped = frames_.shaded(*this, img, colour, mirrored);
        const int first = mirrored ? w - 1 - cols[0] : cols[0];
        // Rows of kept pixels go to the target as they are; other draws gather them.
        for_rows(pool, static_cast<int>(vs.size()), grain_for(static_cast<double>(nx)),
                 [&](int j0, int j1) {
                     SmallBuf<std::uint32_t, 256> gathered(ahead || back ? 0 : nx);
                     for (int j = j0; j < j1; ++j) {
                         const std::uint32_t* src =
                             swapped +
                             static_cast<std::size_t>(fix_index(vs[j] * h, h, base.repeat)) * w;
                         if (ahead || back) {
                             out.row(static_cast<std::size_t>(j), src + first);
                             continue;
                         }
                         for (std::size_t c = 0; c < nx; ++c) gathered[c] = src[cols[c]];
                         out.row(static_cast<std::size_t>(j), gathered.data());
                     }
                 });
    }

    // Linear reads blend texels before the swap, so no kept frame serves them: each pixel is
    // read and searched for, with the palette read once and each column's taps worked out
    // once. Neighbouring pixels often read the same colour (clear or flat parts), which is
    // searched for once.
    void shade_linear(const BaseTexture& base, std::span<const double> us,
                      std::span<const double> vs, const Rgba4& colour, ShadedRows& out) const {
        const Image& img = *base.img;
        const std::vector<Entry> list = entries();
        const std::vector<AxisTap> cols = axis_taps(us, img.width, base);
        std::vector<std::uint32_t> row(us.size());
        for (std::size_t j = 0; j < vs.size(); ++j) {
            const AxisTap ty = axis_tap(vs[j], img.height, true, base.repeat);
            Rgba4 last{-1, -1, -1, -1};
            std::uint32_t last_pixel = 0;
            for (std::size_t i = 0; i < us.size(); ++i) {
                const Rgba4 s = read(img, true, cols[i], ty);
                if (s.r != last.r || s.g != last.g || s.b != last.b || s.a != last.a) {
                    last = s;
                    last_pixel = shaded_pixel(swap(s, list) * colour);
                }
                row[i] = last_pixel;
            }
            out.row(j, row.data());
        }
    }

    class Frames {
    public:
        // At most this many frames are kept; the one used longest ago makes room.
        static constexpr std::size_t kFrames = 48;
        // Vertex colours kept per frame (fading after-images draw one frame in several).
        static constexpr std::size_t kColours = 4;
        // Frames of at most this many texels are kept (a 64 x 64 sprite).
        static constexpr std::size_t kFrameTexels = 64 * 64;

        // The shaded pixels (row by row, one per texel) of img through the swap with the
        // kernel's current uniforms and stage-1 texture, times colour.
        // mirrored: each row right to left.
        const std::uint32_t* shaded(const PalSwapper& k, const Image& img, const Rgba4& colour,
                                    bool mirrored) {
            Frame& f = frame(k, img);
            const std::array<float, 4> c{colour.r, colour.g, colour.b, colour.a};
            Shaded* slot = nullptr;
            for (Shaded& s : f.shaded) {
                if (s.made && same_bits(s.colour, c)) slot = &s;
            }
            if (slot == nullptr) {
                slot = &*std::min_element(
                    f.shaded.begin(), f.shaded.end(),
                    [](const Shaded& a, const Shaded& b) { return a.used < b.used; });
                slot->colour = c;
                slot->made = true;
                slot->mirror.clear();
                slot->pixels.resize(f.swapped.size());
                for (std::size_t i = 0; i < f.swapped.size(); ++i) {
                    slot->pixels[i] = shaded_pixel(f.swapped[i] * colour);
                }
            }
            slot->used = ++tick_;
            if (!mirrored) return slot->pixels.data();
            if (slot->mirror.empty()) {
                slot->mirror = slot->pixels;
                for (int y = 0; y < f.h; ++y) {
                    auto row = slot->mirror.begin() + static_cast<std::ptrdiff_t>(y) * f.w;
                    std::reverse(row, row + f.w);
                }
            }
            return slot->mirror.data();
        }

    private:
        struct Key {
            const Image* img = nullptr;
            const Image* palette = nullptr;
            bool linear = false, repeat = false;
            std::array<float, 7> uniforms{};
        };
        struct Shaded {
            std::array<float, 4> colour{};
            bool made = false;
            std::uint64_t used = 0;
            std::vector<std::uint32_t> pixels, mirror;  // mirror: made on first use
        };
        struct Frame {
            Key key;
            int w = 0, h = 0, pw = 0, ph = 0;
            std::vector<std::uint32_t> source, palette;  // the pixels it was made from
            std::vector<Rgba4> swapped;                  // per texel, before the colour
            std::array<Shaded, kColours> shaded;
            std::uint64_t used = 0;
        };

        template <std::size_t N>
        static bool same_bits(const std::array<float, N>& a, const std::array<float, N>& b) {
            return std::memcmp(a.data(), b.data(), sizeof(float) * N) == 0;
        }
        static bool same_key(const Key& a, const Key& b) {
            return a.img == b.img && a.palette == b.palette && a.linear == b.linear &&
                   a.repeat == b.repeat && same_bits(a.uniforms, b.uniforms);
        }
        static bool same_pixels(const Image* img, int w, int h,
                                const std::vector<std::uint32_t>& kept) {
            if (img == nullptr) return w == 0 && h == 0;
            return img->width == w && img->height == h && img->pixels == kept;
        }

        Frame& frame(const PalSwapper& k, const Image& img) {
            Key key{&img, k.stage1.img, k.stage1.linear, k.stage1.repeat, {}};
            std::copy_n(k.v(0).begin(), 2, key.uniforms.begin());
            std::copy_n(k.v(1).begin(), 4, key.uniforms.begin() + 2);
            key.uniforms[6] = k.v(2)[0];
            Frame* f = nullptr;
            // Bigger pictures than sprites share one place, so that the memory kept stays
            // small.
            const bool big = img.pixels.size() > kFrameTexels;
            if (big) {
                f = &big_;
            } else {
                for (Frame& c : frames_) {
                    if (same_key(c.key, key)) f = &c;
                }
            }
            if (f != nullptr && !same_key(f->key, key)) {
                make(k, img, key, *f);
                return *f;
            }
            if (f != nullptr && same_pixels(&img, f->w, f->h, f->source) &&
                same_pixels(key.palette, f->pw, f->ph, f->palette)) {
                f->used = ++tick_;
                return *f;
            }
            if (f == nullptr) {
                if (frames_.size() < kFrames) {
                    f = &frames_.emplace_back();
                } else {
                    f = &*std::min_element(
                        frames_.begin(), frames_.end(),
                        [](const Frame& a, const Frame& b) { return a.used < b.used; });
                }
            }
            make(k, img, key, *f);
            f->used = ++tick_;
            return *f;
        }

        static void make(const PalSwapper& k, const Image& img, const Key& key, Frame& f) {
            f.key = key;
            f.w = img.width, f.h = img.height;
            f.source = img.pixels;
            f.pw = key.palette ? key.palette->width : 0;
            f.ph = key.palette ? key.palette->height : 0;
            if (key.palette) {
                f.palette = key.palette->pixels;
            } else {
                f.palette.clear();
            }
            for (Shaded& s : f.shaded) s.made = false;
            // Sprites hold few colours: each is looked up in the palette once.
            std::unordered_map<std::uint32_t, Rgba4> seen;
            const std::vector<Entry> list = k.entries();
            f.swapped.resize(img.pixels.size());
            for (std::size_t i = 0; i < img.pixels.size(); ++i) {
                auto [it, added] = seen.try_emplace(img.pixels[i]);
                if (added) it->second = swap(unpack(img.pixels[i]), list);
                f.swapped[i] = it->second;
            }
        }

        std::vector<Frame> frames_;
        Frame big_;
        std::uint64_t tick_ = 0;
    };
    // Kept frames change while drawing, which does not change the kernel.
    mutable Frames frames_;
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

    // A tap's texel column depends only on the pixel's column and its row only on the
    // pixel's row: both are worked out once, and each row sums its taps.
    void shade_grid(const BaseTexture& base, std::span<const double> us, std::span<const double> vs,
                    const Rgba4& colour, ShadedRows& out) const override {
        if (!has_texels(base) || us.empty() || vs.empty()) {
            PixelShader::shade_grid(base, us, vs, colour, out);
            return;
        }
        if (base.linear) {
            shade_linear(base, us, vs, out);
            return;
        }
        const Image& img = *base.img;
        const int w = img.width, h = img.height;
        const std::size_t nx = us.size(), ny = vs.size();
        const Params p = params();
        std::vector<int> cols(kTaps * nx);
        std::vector<std::size_t> rows(kTaps * ny);
        for (int i = 0; i < kTaps; ++i) {
            float k = tap_scale(p, i);
            for (std::size_t c = 0; c < nx; ++c) {
                cols[i * nx + c] =
                    tap_index(from_centre(us[c], p.size_x, p.ox), k, p.ox, w, base.repeat);
            }
            for (std::size_t j = 0; j < ny; ++j) {
                int iy = tap_index(from_centre(vs[j], p.size_y, p.oy), k, p.oy, h, base.repeat);
                rows[i * ny + j] = static_cast<std::size_t>(iy) * w;
            }
        }
        const float sc = scale();
        // Near the centre's scale a tap reads consecutive texels for long runs of pixels:
        // eight pixels' reads of a tap are mostly one vector.
        std::size_t run_count = 0;
        for (int i = 0; i < kTaps; ++i) {
            run_count += runs_of(nx, [&](std::size_t c) { return cols[i * nx + c]; }).size();
        }
        const bool by_runs = run_count * 4 <= nx * kTaps;
        const std::size_t blocks = nx / 8;
        std::vector<unsigned char> whole(by_runs ? kTaps * blocks : 0);
        for (std::size_t k = 0; k < whole.size(); ++k) {
            const int* at = cols.data() + (k / blocks) * nx + (k % blocks) * 8;
            bool steps = true;
            for (int i = 1; i < 8; ++i) steps = steps && at[i] == at[0] + i;
            whole[k] = steps;
        }
        // Otherwise (a draw larger than the picture) the taps read each texel for several
        // pixels: a row's sums are the row above's plus, for the taps whose texel row
        // changed, the difference of the two texel rows, added where the tap's texel column
        // changes and carried along the row. The first row of each chunk starts afresh.
        // These sums hold the four channels of every texel in 16-bit lanes (r, b, g, a from
        // the low end): 30 taps of at most 255 never carry into the next lane.
        std::vector<std::uint64_t> lanes;
        if (!by_runs) {
            lanes.resize(img.pixels.size());
            for_texels(pool, img, [&](std::size_t t) {
                std::uint32_t px = img.pixels[t];
                lanes[t] = (px & 0x00FF00FFu) | static_cast<std::uint64_t>(px & 0xFF00FF00u) << 24;
            });
        }
        struct Change {
            std::uint32_t start, texel;
        };
        std::vector<std::vector<Change>> changes(by_runs ? 0 : kTaps);
        for (std::size_t i = 0; i < changes.size(); ++i) {
            for (std::size_t c = 0; c < nx; ++c) {
                auto texel = static_cast<std::uint32_t>(cols[i * nx + c]);
                if (changes[i].empty() || changes[i].back().texel != texel) {
                    changes[i].push_back({static_cast<std::uint32_t>(c), texel});
                }
            }
        }
        shade_rows(pool, nx, ny, static_cast<double>(nx * kTaps), out,
                   [&](std::size_t j, std::uint32_t* row, RowScratch& s) {
                       if (by_runs) {
                           // Red and blue, green and alpha: two channels in each 32-bit sum.
                           s.texels.resize(2 * nx);
                           std::uint32_t *rb = s.texels.data(), *ga = rb + nx;
                           std::array<const std::uint32_t*, kTaps> src;
                           for (int i = 0; i < kTaps; ++i) {
                               src[i] = img.pixels.data() + rows[i * ny + j];
                           }
                           radial_sums(src.data(), kTaps, cols.data(), whole.data(), nx, rb, ga);
                           pack_channel_pairs(rb, ga, nx, sc, row);
                           return;
                       }
                       if (s.u.size() < 2 * nx + 1) s.u.resize(2 * nx + 1);
                       std::uint64_t* sums = s.u.data();
                       std::uint64_t* steps = sums + nx;
                       const bool fresh = j != s.next_row;
                       s.next_row = j + 1;
                       if (fresh) std::fill(sums, sums + nx, 0);
                       std::fill(steps, steps + nx + 1, 0);
                       for (int i = 0; i < kTaps; ++i) {
                           const std::size_t now = rows[i * ny + j];
                           const std::size_t before = fresh ? now : rows[i * ny + j - 1];
                           if (!fresh && before == now) continue;
                           const std::uint64_t* row_new = lanes.data() + now;
                           const std::uint64_t* row_old = fresh ? nullptr : lanes.data() + before;
                           std::uint64_t last = 0;
                           for (const Change& ch : changes[i]) {
                               std::uint64_t d =
                                   row_new[ch.texel] - (row_old ? row_old[ch.texel] : 0);
                               steps[ch.start] += d - last;
                               last = d;
                           }
                       }
                       std::uint64_t step = 0;
                       s.texels.resize(2 * nx);
                       std::uint32_t *rb = s.texels.data(), *ga = rb + nx;
                       for (std::size_t c = 0; c < nx; ++c) {
                           step += steps[c];
                           sums[c] += step;
                           const std::uint64_t v = sums[c];
                           rb[c] = static_cast<std::uint32_t>(v & 0xFFFFFFFFu);
                           ga[c] = static_cast<std::uint32_t>(v >> 32);
                       }
                       pack_channel_pairs(rb, ga, nx, sc, row);
                   });
    }

    // Linear sampling: the taps' reads summed in float, as shade() sums them. Rows go in
    // blocks, tap by tap: a tap's blend along a texel row (read()'s top or bottom) depends
    // on the texel row alone, so the rows of a block that read the same texel rows (most of
    // them in a magnified draw) share it.
    void shade_linear(const BaseTexture& base, std::span<const double> us,
                      std::span<const double> vs, ShadedRows& out) const {
        const Image& img = *base.img;
        const std::size_t nx = us.size(), ny = vs.size();
        const Params p = params();
        std::vector<std::int32_t> x0(kTaps * nx), x1(kTaps * nx);
        std::vector<float> gx(kTaps * nx), fx(kTaps * nx);
        std::vector<AxisTap> rows(kTaps * ny);
        for (int i = 0; i < kTaps; ++i) {
            float k = tap_scale(p, i);
            for (std::size_t c = 0; c < nx; ++c) {
                float ux = from_centre(us[c], p.size_x, p.ox);
                AxisTap t = axis_tap(ux * k + p.ox, img.width, true, base.repeat);
                x0[i * nx + c] = t.i0, x1[i * nx + c] = t.i1;
                gx[i * nx + c] = 1 - t.f, fx[i * nx + c] = t.f;
            }
            for (std::size_t j = 0; j < ny; ++j) {
                float uy = from_centre(vs[j], p.size_y, p.oy);
                rows[i * ny + j] = axis_tap(uy * k + p.oy, img.height, true, base.repeat);
            }
        }
        const float sc = 1.0f / 29.0f * v(3)[0];
        // An opaque picture's taps each read an alpha within a few float steps of 1: with
        // a brightness that takes 30 of them past 1 by far more than that, every alpha is
        // 255, and the sums leave alpha out.
        const bool opaque = v(3)[0] * (30.0f / 29.0f) > 1.001f &&
                            std::all_of(img.pixels.begin(), img.pixels.end(),
                                        [](std::uint32_t px) { return px >> 24 == 255; });
        const int channels = opaque ? 3 : 4;
        constexpr int kBlock = 16;
        const auto planes_at = [nx](float* f) { return Planes{f, f + nx, f + 2 * nx, f + 3 * nx}; };
        // A thread's rows come in whole blocks, so that the blends are shared.
        const int grain = std::max(kBlock, grain_for(static_cast<double>(nx * kTaps * 4)));
        for_rows(
            pool, static_cast<int>(ny), (grain + kBlock - 1) / kBlock * kBlock,
            [&](int j0, int j1) {
                // Four planes for each row of a block, then the two kept blends.
                std::vector<float> f((kBlock + 2) * 4 * nx);
                std::vector<std::uint32_t> spare(nx);
                float* kept = f.data() + kBlock * 4 * nx;
                for (int b = j0; b < j1; b += kBlock) {
                    const int e = std::min(b + kBlock, j1);
                    std::fill(f.begin(), f.begin() + (e - b) * 4 * nx, 0.0f);
                    for (int i = 0; i < kTaps; ++i) {
                        const radial::TapColumns cols{x0.data() + i * nx, x1.data() + i * nx,
                                                      gx.data() + i * nx, fx.data() + i * nx};
                        int key[2] = {-1, -1};
                        // The slot holding texel row y's blend, made in a slot other
                        // than `keep` when neither holds it.
                        auto blend = [&](int y, int keep) {
                            for (int s = 0; s < 2; ++s) {
                                if (key[s] == y) return s;
                            }
                            const int s = keep == 0 ? 1 : 0;
                            radial::blend_columns(
                                img.pixels.data() + static_cast<std::size_t>(y) * img.width,
                                img.width, cols, nx, channels, planes_at(kept + s * 4 * nx));
                            key[s] = y;
                            return s;
                        };
                        for (int j = b; j < e; ++j) {
                            const AxisTap y = rows[i * ny + j];
                            // Keep the bottom row's blend when it is already made.
                            const int bottom_kept = key[0] == y.i1 ? 0 : key[1] == y.i1 ? 1 : -1;
                            const int top = blend(y.i0, bottom_kept);
                            const int bottom = blend(y.i1, top);
                            radial::add_tap(planes_at(kept + top * 4 * nx),
                                            planes_at(kept + bottom * 4 * nx), 1 - y.f, y.f, nx,
                                            channels, planes_at(f.data() + (j - b) * 4 * nx));
                        }
                    }
                    for (int j = b; j < e; ++j) {
                        const Planes sum = planes_at(f.data() + (j - b) * 4 * nx);
                        if (opaque) std::fill(sum.a, sum.a + nx, 30.0f);
                        sampling::scale(sum, nx, sc);
                        std::uint32_t* row = out.row_memory(static_cast<std::size_t>(j));
                        if (row == nullptr) row = spare.data();
                        pack_row(sum, nx, row);
                        if (row == spare.data()) out.row(static_cast<std::size_t>(j), row);
                    }
                }
            });
    }
};

struct Xbr final : Kernel {
    Rgba4 shade(const BaseTexture& base, double tu, double tv, const Rgba4&) const override {
        float dx = v(0)[0], dy = v(0)[1];
        std::array<float, 25> l{};
        std::array<Rgba4, 25> c{};
        for (int y = -2; y <= 2; ++y) {
            for (int x = -2; x <= 2; ++x) {
                if (std::abs(x) + std::abs(y) >= 4) continue;  // outside the 21 texels
                Rgba4 s = texture2d(base, tu + x * dx, tv + y * dy);
                c[(x + 2) + (y + 2) * 5] = s;
                l[(x + 2) + (y + 2) * 5] = xbr::luma(s.r, s.g, s.b);
            }
        }
        double px = tu * v(1)[0], py = tv * v(1)[1];
        float fx = static_cast<float>(px - std::floor(px));
        float fy = static_cast<float>(py - std::floor(py));
        int p = xbr::pick(xbr::rule_of(l), fx, fy);
        return result(c[(xbr::kPickX[p] + 2) + (xbr::kPickY[p] + 2) * 5]);
    }

    // The output colour of a texel colour.
    Rgba4 result(Rgba4 res) const {
        const auto& t = v(3);
        res.a = (res.r == t[0] && res.g == t[1] && res.b == t[2]) ? 0.0f : 1.0f;
        const auto& col = v(2);
        return res * Rgba4{col[0], col[1], col[2], col[3]};
    }

    // The whole-picture path: when each pixel's 21 reads are its texel and that texel's
    // neighbours (a draw of the whole texture, nearest sampling), the rules are worked out
    // once per texel.
    void shade_grid(const BaseTexture& base, std::span<const double> us, std::span<const double> vs,
                    const Rgba4& colour, ShadedRows& out) const override {
        if (!has_texels(base) || base.linear || us.empty() || vs.empty()) {
            PixelShader::shade_grid(base, us, vs, colour, out);
            return;
        }
        const Image& img = *base.img;
        std::vector<int> col_tx, row_ty;
        std::vector<float> col_fx, row_fy;
        if (!axis(us, v(0)[0], v(1)[0], img.width, base.repeat, col_tx, col_fx) ||
            !axis(vs, v(0)[1], v(1)[1], img.height, base.repeat, row_ty, row_fy)) {
            PixelShader::shade_grid(base, us, vs, colour, out);
            return;
        }
        std::vector<xbr::Rule> rules;
        xbr::rules(img, base.repeat, rules, pool);
        std::vector<std::uint32_t> table(img.pixels.size());
        for_texels(pool, img,
                   [&](std::size_t i) { table[i] = shaded_pixel(result(unpack(img.pixels[i]))); });
        xbr::render(img.width, img.height, rules, table.data(), base.repeat,
                    {col_tx, col_fx, row_ty, row_fy}, out, pool);
    }

    // The texel and fraction of each coordinate along one axis, as shade() reads them;
    // false when some read is not the texel's own neighbour.
    static bool axis(std::span<const double> coords, float step, float size, int n, bool repeat,
                     std::vector<int>& tx, std::vector<float>& frac) {
        tx.resize(coords.size());
        frac.resize(coords.size());
        for (std::size_t i = 0; i < coords.size(); ++i) {
            tx[i] = fix_index(coords[i] * n, n, repeat);
            for (int d = -2; d <= 2; ++d) {
                int want = repeat ? wrap(tx[i] + d, n) : std::clamp(tx[i] + d, 0, n - 1);
                if (fix_index((coords[i] + d * step) * n, n, repeat) != want) return false;
            }
            double p = coords[i] * size;
            frac[i] = static_cast<float>(p - std::floor(p));
        }
        return true;
    }
};

// A 7-tap horizontal Gaussian blur.
struct Blur final : Kernel {
    // Gaussian weights, each from the one before: x = weight, y and z step it along. The
    // weights of taps 0..3 and their total.
    std::array<float, 5> weights() const {
        float sigma = v(0)[0];
        float gx = 1.0f / (std::sqrt(2.0f * std::numbers::pi_v<float>) * sigma);
        float gy = std::exp(-0.5f / (sigma * sigma));
        float gz = gy * gy;
        std::array<float, 5> w{};
        w[0] = gx;
        float total = gx;
        gx *= gy, gy *= gz;
        for (int i = 1; i <= 3; ++i) {
            w[i] = gx;
            total += 2.0f * gx;
            gx *= gy, gy *= gz;
        }
        w[4] = total;
        return w;
    }

    Rgba4 shade(const BaseTexture& base, double tu, double tv, const Rgba4&) const override {
        float sigma = v(0)[0], step = v(1)[0];
        if (!(sigma > 0)) return texture2d(base, tu, tv);
        auto w = weights();
        Rgba4 sum = texture2d(base, tu, tv) * w[0];
        for (int i = 1; i <= 3; ++i) {
            sum = sum + texture2d(base, tu - i * step, tv) * w[i];
            sum = sum + texture2d(base, tu + i * step, tv) * w[i];
        }
        return sum * (1.0f / w[4]);
    }

    // Taps in shade()'s order, each a row of reads; the row of every read is the pixel's.
    // Each texel row a pixel row reads is unpacked to float once. Where every tap reads
    // that row shifted (a draw at one pixel per texel) the seven taps are summed in one
    // vector pass; otherwise tap by tap, along runs of consecutive texels.
    void shade_grid(const BaseTexture& base, std::span<const double> us, std::span<const double> vs,
                    const Rgba4& colour, ShadedRows& out) const override {
        if (!has_texels(base) || us.empty() || vs.empty()) {
            PixelShader::shade_grid(base, us, vs, colour, out);
            return;
        }
        const Image& img = *base.img;
        const std::size_t nx = us.size(), ny = vs.size(), tw = static_cast<std::size_t>(img.width);
        const float sigma = v(0)[0], step = v(1)[0];
        const bool blur = sigma > 0;
        const int taps = blur ? 7 : 1;
        std::array<float, 7> tap_weight{};
        auto w = weights();
        std::vector<AxisTap> cols(taps * nx);
        for (int t = 0; t < taps; ++t) {
            // Tap 0 is the pixel, then left and right of it at 1, 2 and 3 steps.
            int i = (t + 1) / 2;
            float off = static_cast<float>(i) * step;
            tap_weight[t] = blur ? w[i] : 1.0f;
            for (std::size_t c = 0; c < nx; ++c) {
                double u = t == 0 ? us[c] : t % 2 == 1 ? us[c] - off : us[c] + off;
                cols[t * nx + c] = axis_tap(u, img.width, base.linear, base.repeat);
            }
        }
        const std::optional<Shifts> shifted =
            Shifts::of(cols, taps, nx, img.width, base.linear, base.repeat);
        const std::vector<AxisTap> rows = axis_taps(vs, img.height, base);
        std::vector<TapReads> reads;
        for (int t = 0; t < taps && !shifted; ++t) {
            reads.emplace_back(std::span<const AxisTap>(cols).subspan(t * nx, nx), base.linear);
        }
        const float norm = 1.0f / w[4];
        const std::size_t stride = std::max({nx, tw, shifted ? shifted->texels.size() : 0});
        shade_rows(pool, nx, ny, static_cast<double>(nx * taps * 2), out,
                   [&](std::size_t j, std::uint32_t* row, RowScratch& s) {
                       float* f = s.planes(4 + 8, stride);
                       auto plane = [&](int k) { return f + k * stride; };
                       Planes sum{plane(0), plane(1), plane(2), plane(3)};
                       Planes top{plane(4), plane(5), plane(6), plane(7)};
                       Planes bottom{plane(8), plane(9), plane(10), plane(11)};
                       const AxisTap y = rows[j];
                       // A read on a texel row's centre takes that row alone: top * 1 +
                       // bottom * 0 is top.
                       const bool two_rows = base.linear && y.f != 0;
                       if (shifted) {
                           // The padded texel rows, unpacked.
                           auto padded = [&](int ty, Planes into) {
                               const std::uint32_t* src =
                                   img.pixels.data() + static_cast<std::size_t>(ty) * tw;
                               s.texels.resize(shifted->texels.size());
                               for (std::size_t k = 0; k < s.texels.size(); ++k) {
                                   s.texels[k] = src[shifted->texels[k]];
                               }
                               unpack_texels(s.texels.data(), s.texels.size(), into.r, into.g,
                                             into.b, into.a);
                           };
                           padded(y.i0, top);
                           if (two_rows) padded(y.i1, bottom);
                           if (base.linear) {
                               const LinearTaps taps_of_row{shifted->shift.data(),
                                                            shifted->wide.data(),
                                                            tap_weight.data(),
                                                            shifted->k.data(),
                                                            nx,
                                                            norm};
                               blur_linear(taps_of_row, top, two_rows ? &bottom : nullptr, y.f,
                                           sum);
                           } else {
                               for (float* Planes::*ch :
                                    {&Planes::r, &Planes::g, &Planes::b, &Planes::a}) {
                                   blur_shifted(top.*ch, shifted->shift.data(), tap_weight.data(),
                                                nx, norm, sum.*ch);
                               }
                           }
                           pack_row(sum, nx, row);
                           return;
                       }
                       unpack_row(img, y.i0, top);
                       if (two_rows) unpack_row(img, y.i1, bottom);
                       for (int t = 0; t < taps; ++t) {
                           reads[t].add(top, two_rows ? &bottom : nullptr, y.f, tap_weight[t],
                                        t == 0, sum);
                       }
                       if (blur) scale(sum, nx, norm);
                       pack_row(sum, nx, row);
                   });
    }
};

inline float smoothstep(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

inline float aspect(const std::array<float, 4>& res) { return res[1] != 0 ? res[0] / res[1] : 1; }

// The pixel's position on the backdrop (-1..1 across, scaled by the aspect) along one
// axis, from its texture coordinate.
inline float backdrop_pos(double t, float scale) {
    return (2.0f * static_cast<float>(t) - 1.0f) * scale;
}

// A map read with nearest sampling from a power-of-two texture: u * size is exact in float.
inline bool pow2_nearest(const BaseTexture& t) {
    return has_texels(t) && !t.linear && std::has_single_bit(static_cast<unsigned>(t.img->width)) &&
           std::has_single_bit(static_cast<unsigned>(t.img->height));
}

// fix_index(u * n) for a power-of-two n, in float where that is exact.
inline int pow2_index(float u, int n, bool repeat) {
    float x = u * static_cast<float>(n);
    if (!(std::abs(x) < 1e9f)) return fix_index(static_cast<double>(u) * n, n, repeat);
    int i = static_cast<int>(x);
    if (x < static_cast<float>(i)) --i;
    return repeat ? (i & (n - 1)) : std::clamp(i, 0, n - 1);
}

// The texel index of columns [from, n) of a step: the same operations as the deform, in
// the same order, so each root and product rounds as there.
void deform_texels(const DeformStep& d, std::size_t from, std::size_t n, std::int32_t* idx) {
    const int shift = std::countr_zero(static_cast<unsigned>(d.mw));
    for (std::size_t c = from; c < n; ++c) {
        const float r2 = d.q2_x[c] + d.q2_y;
        const float u = (d.st + d.s_x[c] * std::sqrt(r2 + 1.0f)) * 0.5f;
        const float v = (d.s6 + d.s_y * std::sqrt(r2 + 2.0f)) * 0.5f;
        idx[c] = (pow2_index(v, d.mh, d.repeat) << shift) + pow2_index(u, d.mw, d.repeat);
    }
}

// The entries of n texels of a step, scalar.
void palette_step(const DeformStep& d, const BackdropPalette& p, float w, std::size_t n,
                  std::int32_t* idx, float* r, float* g, float* b) {
    deform_texels(d, 0, n, idx);
    for (std::size_t c = 0; c < n; ++c) {
        const std::uint8_t e = p.entry[static_cast<std::size_t>(idx[c])];
        r[c] += w * p.r[e], g[c] += w * p.g[e], b[c] += w * p.b[e];
    }
}

#ifdef TARNWICK_AVX2_PATHS
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
#ifndef __clang__
// GCC's own 512-bit conversions start from an undefined vector.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
// AVX-512 brings fused multiply-add, which must not join a product and a sum here (clang
// does not join separate intrinsics by default).
#define TARNWICK_NO_CONTRACT gnu::optimize("fp-contract=off"),
#else
#define TARNWICK_NO_CONTRACT
#endif
// The texel of eight and sixteen positions of a bounded step, where floor is exact.
[[gnu::target("avx2")]] inline __m256i bounded_texel8(__m256 x, int size, bool repeat) {
    const __m256i i = _mm256_cvttps_epi32(_mm256_floor_ps(x));
    if (repeat) return _mm256_and_si256(i, _mm256_set1_epi32(size - 1));
    return _mm256_min_epi32(_mm256_max_epi32(i, _mm256_setzero_si256()),
                            _mm256_set1_epi32(size - 1));
}

[[gnu::target("avx512f")]] inline __m512i bounded_texel16(__m512 x, int size, bool repeat) {
    const __m512i i = _mm512_cvt_roundps_epi32(x, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC);
    if (repeat) return _mm512_and_si512(i, _mm512_set1_epi32(size - 1));
    return _mm512_min_epi32(_mm512_max_epi32(i, _mm512_setzero_si512()),
                            _mm512_set1_epi32(size - 1));
}

// What the vectors take of a step: its constant sines, the map's size and half of it.
struct StepScale {
    float st, s6, half_w, half_h;
    int mw, mh;
    bool repeat;
    template <class Deform>
    explicit StepScale(const Deform& d)
        : st(d.st),
          s6(d.s6),
          half_w(0.5f * static_cast<float>(d.mw)),
          half_h(0.5f * static_cast<float>(d.mh)),
          mw(d.mw),
          mh(d.mh),
          repeat(d.repeat) {}
};

// The texel column and row that eight and sixteen columns of a bounded step read (the
// columns' squared sines and positions at q2_x and s_x), by deform_texels' operations.
// (x * 0.5) * size is x * (size / 2) here: both scale by a power of two, exactly, as a
// bounded step's sums are 0 or normal numbers of at least 2^-123 in size.
[[gnu::target("avx2"), gnu::always_inline]] inline void step_texels8(const StepScale& k,
                                                                     const float* q2_x,
                                                                     const float* s_x, float q2_y,
                                                                     float s_y, __m256i& ix,
                                                                     __m256i& iy) {
    const __m256 r2 = _mm256_add_ps(_mm256_loadu_ps(q2_x), _mm256_set1_ps(q2_y));
    const __m256 a = _mm256_sqrt_ps(_mm256_add_ps(r2, _mm256_set1_ps(1.0f)));
    const __m256 b = _mm256_sqrt_ps(_mm256_add_ps(r2, _mm256_set1_ps(2.0f)));
    const __m256 u = _mm256_add_ps(_mm256_set1_ps(k.st), _mm256_mul_ps(_mm256_loadu_ps(s_x), a));
    const __m256 v = _mm256_add_ps(_mm256_set1_ps(k.s6), _mm256_mul_ps(_mm256_set1_ps(s_y), b));
    iy = bounded_texel8(_mm256_mul_ps(v, _mm256_set1_ps(k.half_h)), k.mh, k.repeat);
    ix = bounded_texel8(_mm256_mul_ps(u, _mm256_set1_ps(k.half_w)), k.mw, k.repeat);
}

[[ TARNWICK_NO_CONTRACT gnu::target("avx512f"), gnu::always_inline ]] inline void step_texels16(
    const StepScale& k, const float* q2_x, const float* s_x, float q2_y, float s_y, __m512i& ix,
    __m512i& iy) {
    const __m512 r2 = _mm512_add_ps(_mm512_loadu_ps(q2_x), _mm512_set1_ps(q2_y));
    const __m512 a = _mm512_sqrt_ps(_mm512_add_ps(r2, _mm512_set1_ps(1.0f)));
    const __m512 b = _mm512_sqrt_ps(_mm512_add_ps(r2, _mm512_set1_ps(2.0f)));
    const __m512 u = _mm512_add_ps(_mm512_set1_ps(k.st), _mm512_mul_ps(_mm512_loadu_ps(s_x), a));
    const __m512 v = _mm512_add_ps(_mm512_set1_ps(k.s6), _mm512_mul_ps(_mm512_set1_ps(s_y), b));
    iy = bounded_texel16(_mm512_mul_ps(v, _mm512_set1_ps(k.half_h)), k.mh, k.repeat);
    ix = bounded_texel16(_mm512_mul_ps(u, _mm512_set1_ps(k.half_w)), k.mw, k.repeat);
}

// deform_texels of a bounded step eight and sixteen columns at a time from column c,
// while a whole vector is left; returns the first column not done.
[[gnu::target("avx2")]] std::size_t bounded_texels8(const DeformStep& d, std::size_t c,
                                                    std::size_t n, std::int32_t* idx) {
    const int shift = std::countr_zero(static_cast<unsigned>(d.mw));
    const StepScale k(d);
    for (; c + 8 <= n; c += 8) {
        __m256i ix, iy;
        step_texels8(k, d.q2_x + c, d.s_x + c, d.q2_y, d.s_y, ix, iy);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(idx + c),
                            _mm256_add_epi32(_mm256_slli_epi32(iy, shift), ix));
    }
    return c;
}

[[TARNWICK_NO_CONTRACT gnu::target("avx512f")]] std::size_t bounded_texels16(const DeformStep& d,
                                                                             std::size_t c,
                                                                             std::size_t n,
                                                                             std::int32_t* idx) {
    const unsigned shift = static_cast<unsigned>(std::countr_zero(static_cast<unsigned>(d.mw)));
    const StepScale k(d);
    for (; c + 16 <= n; c += 16) {
        __m512i ix, iy;
        step_texels16(k, d.q2_x + c, d.s_x + c, d.q2_y, d.s_y, ix, iy);
        _mm512_storeu_si512(idx + c, _mm512_add_epi32(_mm512_slli_epi32(iy, shift), ix));
    }
    return c;
}

// backdrop_sums of the 16 or 8 columns from c. A step's lanes whose texels all lie nearer
// the middle lane's than any texel of another entry read its entry (as they mostly do on a
// map of patches); otherwise each lane's entry is read four bytes at a time (the low byte
// kept) and its channels picked from the palette held in registers.
template <bool Grey>
[[TARNWICK_NO_CONTRACT gnu::target("avx512f")]] void palette_sums16(const DeformRow& d,
                                                                    const BackdropPalette& p,
                                                                    const float* weight,
                                                                    std::size_t c, float* r,
                                                                    float* g, float* b) {
    const unsigned shift = static_cast<unsigned>(std::countr_zero(static_cast<unsigned>(d.mw)));
    const int mask_x = d.mw - 1;
    const __m512 pr = _mm512_loadu_ps(p.r.data()), pg = _mm512_loadu_ps(p.g.data()),
                 pb = _mm512_loadu_ps(p.b.data());
    __m512 ar = _mm512_setzero_ps(), ag = ar, ab = ar;
    const StepScale k(d);
    for (int i = 0; i < 40; ++i) {
        const std::size_t at = static_cast<std::size_t>(i) * d.stride + c;
        __m512i ix, iy;
        step_texels16(k, d.q2_x + at, d.s_x + at, d.q2_y[i], d.s_y[i], ix, iy);
        const __m512i idx = _mm512_add_epi32(_mm512_slli_epi32(iy, shift), ix);
        const int t0 = _mm_cvtsi128_si32(_mm512_extracti32x4_epi32(idx, 2));
        const __m512i near = _mm512_set1_epi32(p.reach[static_cast<std::size_t>(t0)]);
        const __m512i dx = _mm512_abs_epi32(_mm512_sub_epi32(ix, _mm512_set1_epi32(t0 & mask_x)));
        const __m512i dy = _mm512_abs_epi32(_mm512_sub_epi32(iy, _mm512_set1_epi32(t0 >> shift)));
        __m512 vr, vg, vb;
        if (_mm512_mask_cmplt_epi32_mask(_mm512_cmplt_epi32_mask(dx, near), dy, near) == 0xFFFF) {
            const std::uint8_t e0 = p.entry[static_cast<std::size_t>(t0)];
            vr = _mm512_set1_ps(p.r[e0]), vg = _mm512_set1_ps(p.g[e0]),
            vb = _mm512_set1_ps(p.b[e0]);
        } else {
            const __m512i e = _mm512_and_si512(_mm512_i32gather_epi32(idx, p.entry.data(), 1),
                                               _mm512_set1_epi32(0xFF));
            vr = _mm512_permutexvar_ps(e, pr), vg = _mm512_permutexvar_ps(e, pg),
            vb = _mm512_permutexvar_ps(e, pb);
        }
        const __m512 w = _mm512_set1_ps(weight[i]);
        ar = _mm512_add_ps(ar, _mm512_mul_ps(w, vr));
        if constexpr (!Grey) {
            ag = _mm512_add_ps(ag, _mm512_mul_ps(w, vg));
            ab = _mm512_add_ps(ab, _mm512_mul_ps(w, vb));
        }
    }
    _mm512_storeu_ps(r + c, ar);
    if constexpr (!Grey) _mm512_storeu_ps(g + c, ag), _mm512_storeu_ps(b + c, ab);
}

// Byte iy (0..255) of a 256-byte table in four vectors, in each lane's low byte and zeros
// above. low, high: the low bytes of the lanes whose iy is below 128, and the others'.
[[gnu::target("avx512f,avx512bw,avx512vbmi"), gnu::always_inline]] inline __m512i row_byte(
    __m512i iy, const __m512i (&table)[4], __mmask64 low, __mmask64 high) {
    return _mm512_or_si512(_mm512_maskz_permutex2var_epi8(low, table[0], iy, table[1]),
                           _mm512_maskz_permutex2var_epi8(high, table[2], iy, table[3]));
}

// Each step's weight times the inner and the outer entry's channels: what a read adds.
struct SpanSteps {
    std::array<std::array<float, 40>, 3> in, out;
    SpanSteps(const BackdropPalette& p, const float* weight) {
        const std::array<float, BackdropPalette::kMax>* channels[] = {&p.r, &p.g, &p.b};
        for (std::size_t ch = 0; ch < 3; ++ch) {
            for (std::size_t i = 0; i < 40; ++i) {
                in[ch][i] = weight[i] * (*channels[ch])[p.inner];
                out[ch][i] = weight[i] * (*channels[ch])[p.outer];
            }
        }
    }
};

// A channel's sum plus step i's inner or outer value, per lane as in says. (A named function:
// clang gives a lambda no target of its own.)
[[gnu::target("avx512f"), gnu::always_inline]] inline __m512 add_step(__m512 sum, __mmask16 in,
                                                                      const SpanSteps& steps,
                                                                      std::size_t ch,
                                                                      std::size_t i) {
    return _mm512_add_ps(sum, _mm512_mask_blend_ps(in, _mm512_set1_ps(steps.out[ch][i]),
                                                   _mm512_set1_ps(steps.in[ch][i])));
}

// backdrop_sums of the 16 columns from c over a map with spans: each read is inside its
// row's run or not, which the rows' first and last columns held in registers tell.
template <bool Grey>
[[TARNWICK_NO_CONTRACT gnu::target("avx512f,avx512bw,avx512vbmi")]] void span_sums16(
    const DeformRow& d, const BackdropPalette& p, const SpanSteps& steps, std::size_t c, float* r,
    float* g, float* b) {
    __m512i first[4], last[4];
    for (std::size_t k = 0; k < 4; ++k) {
        first[k] = _mm512_loadu_si512(p.first.data() + 64 * k);
        last[k] = _mm512_loadu_si512(p.last.data() + 64 * k);
    }
    const __mmask64 low_bytes = 0x1111111111111111ull;
    __m512 ar = _mm512_setzero_ps(), ag = ar, ab = ar;
    const StepScale k(d);
    for (std::size_t i = 0; i < 40; ++i) {
        const std::size_t at = i * d.stride + c;
        __m512i ix, iy;
        step_texels16(k, d.q2_x + at, d.s_x + at, d.q2_y[i], d.s_y[i], ix, iy);
        // iy is below 256: bit 7 of its low byte is the only one set.
        const __mmask64 high = _mm512_movepi8_mask(iy), low = _kandn_mask64(high, low_bytes);
        const __mmask16 in = _mm512_mask_cmple_epi32_mask(
            _mm512_cmpge_epi32_mask(ix, row_byte(iy, first, low, high)), ix,
            row_byte(iy, last, low, high));
        ar = add_step(ar, in, steps, 0, i);
        if constexpr (!Grey) ag = add_step(ag, in, steps, 1, i), ab = add_step(ab, in, steps, 2, i);
    }
    _mm512_storeu_ps(r + c, ar);
    if constexpr (!Grey) _mm512_storeu_ps(g + c, ag), _mm512_storeu_ps(b + c, ab);
}

// One of the 16 entries of a palette split into its low and high eight.
[[gnu::target("avx2")]] inline __m256 palette_pick8(__m256 lo, __m256 hi, __m256i e) {
    const __m256 high = _mm256_castsi256_ps(_mm256_slli_epi32(e, 28));
    return _mm256_blendv_ps(_mm256_permutevar8x32_ps(lo, e), _mm256_permutevar8x32_ps(hi, e), high);
}

template <bool Grey>
[[gnu::target("avx2")]] void palette_sums8(const DeformRow& d, const BackdropPalette& p,
                                           const float* weight, std::size_t c, float* r, float* g,
                                           float* b) {
    const int shift = std::countr_zero(static_cast<unsigned>(d.mw));
    const int mask_x = d.mw - 1;
    const __m256 pr0 = _mm256_loadu_ps(p.r.data()), pr1 = _mm256_loadu_ps(p.r.data() + 8),
                 pg0 = _mm256_loadu_ps(p.g.data()), pg1 = _mm256_loadu_ps(p.g.data() + 8),
                 pb0 = _mm256_loadu_ps(p.b.data()), pb1 = _mm256_loadu_ps(p.b.data() + 8);
    const auto* entries = reinterpret_cast<const int*>(p.entry.data());
    __m256 ar = _mm256_setzero_ps(), ag = ar, ab = ar;
    const StepScale k(d);
    for (int i = 0; i < 40; ++i) {
        const std::size_t at = static_cast<std::size_t>(i) * d.stride + c;
        __m256i ix, iy;
        step_texels8(k, d.q2_x + at, d.s_x + at, d.q2_y[i], d.s_y[i], ix, iy);
        const __m256i idx = _mm256_add_epi32(_mm256_slli_epi32(iy, shift), ix);
        const int t0 = _mm_cvtsi128_si32(_mm256_extracti128_si256(idx, 1));
        const __m256i near = _mm256_set1_epi32(p.reach[static_cast<std::size_t>(t0)]);
        const __m256i dx = _mm256_abs_epi32(_mm256_sub_epi32(ix, _mm256_set1_epi32(t0 & mask_x)));
        const __m256i dy = _mm256_abs_epi32(_mm256_sub_epi32(iy, _mm256_set1_epi32(t0 >> shift)));
        const __m256i in =
            _mm256_and_si256(_mm256_cmpgt_epi32(near, dx), _mm256_cmpgt_epi32(near, dy));
        __m256 vr, vg, vb;
        if (_mm256_movemask_epi8(in) == -1) {
            const std::uint8_t e0 = p.entry[static_cast<std::size_t>(t0)];
            vr = _mm256_set1_ps(p.r[e0]), vg = _mm256_set1_ps(p.g[e0]),
            vb = _mm256_set1_ps(p.b[e0]);
        } else {
            const __m256i e =
                _mm256_and_si256(_mm256_i32gather_epi32(entries, idx, 1), _mm256_set1_epi32(0xFF));
            vr = palette_pick8(pr0, pr1, e), vg = palette_pick8(pg0, pg1, e),
            vb = palette_pick8(pb0, pb1, e);
        }
        const __m256 w = _mm256_set1_ps(weight[i]);
        ar = _mm256_add_ps(ar, _mm256_mul_ps(w, vr));
        if constexpr (!Grey) {
            ag = _mm256_add_ps(ag, _mm256_mul_ps(w, vg));
            ab = _mm256_add_ps(ab, _mm256_mul_ps(w, vb));
        }
    }
    _mm256_storeu_ps(r + c, ar);
    if constexpr (!Grey) _mm256_storeu_ps(g + c, ag), _mm256_storeu_ps(b + c, ab);
}

using PaletteSums = void (*)(const DeformRow&, const BackdropPalette&, const float*, std::size_t,
                             float*, float*, float*);
#undef TARNWICK_NO_CONTRACT
#pragma GCC diagnostic pop
#endif

}  // namespace

void sampling::backdrop_texels(const DeformStep& d, std::size_t n, std::int32_t* idx, int widest) {
    std::size_t c = 0;
#ifdef TARNWICK_AVX2_PATHS
    static const bool avx512 = __builtin_cpu_supports("avx512f");
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx512 && widest >= 16) c = bounded_texels16(d, c, n, idx);
    if (avx2 && widest >= 8) c = bounded_texels8(d, c, n, idx);
#endif
    (void)widest;
    deform_texels(d, c, n, idx);
}

namespace {

// p's spans of a width x height map whose entries are set; false when it has none.
bool backdrop_spans(BackdropPalette& p, std::size_t width, std::size_t height) {
    if (width > 256 || height > 256) return false;
    // The outer entry is the first texel's; the inner one the first other entry met.
    p.outer = p.entry[0];
    int inner = -1;
    for (std::size_t y = 0; y < height; ++y) {
        const std::uint8_t* row = p.entry.data() + y * width;
        int first = -1, last = -1;
        for (std::size_t x = 0; x < width; ++x) {
            if (row[x] == p.outer) continue;
            if (inner < 0) inner = row[x];
            if (row[x] != inner || (last >= 0 && last != static_cast<int>(x) - 1)) return false;
            if (first < 0) first = static_cast<int>(x);
            last = static_cast<int>(x);
        }
        p.first[y] = static_cast<std::uint8_t>(first < 0 ? 255 : first);
        p.last[y] = static_cast<std::uint8_t>(first < 0 ? 0 : last);
    }
    p.inner = static_cast<std::uint8_t>(inner < 0 ? p.outer : inner);
    return true;
}

}  // namespace

bool sampling::backdrop_palette(std::span<const std::array<float, 4>> texels, int w, int h,
                                BackdropPalette& p) {
    const std::size_t n = texels.size(), width = static_cast<std::size_t>(std::max(w, 0));
    if (width == 0 || n % width != 0 || n / width != static_cast<std::size_t>(std::max(h, 0)))
        return false;
    p.entry.assign(n + 3, 0);
    std::size_t size = 0;
    for (std::size_t t = 0; t < n; ++t) {
        const std::array<float, 4>& c = texels[t];
        std::size_t e = 0;
        while (e < size && (p.r[e] != c[0] || p.g[e] != c[1] || p.b[e] != c[2])) ++e;
        if (e == size) {
            if (size == BackdropPalette::kMax) return false;
            p.r[e] = c[0], p.g[e] = c[1], p.b[e] = c[2], ++size;
        }
        p.entry[t] = static_cast<std::uint8_t>(e);
    }
    p.grey = true;
    for (std::size_t e = 0; e < size; ++e) p.grey = p.grey && p.r[e] == p.g[e] && p.r[e] == p.b[e];
    const std::size_t height = n / width;
    p.spans = backdrop_spans(p, width, height);
    // Reach: 1 next to another entry, then one more per step away, forwards and backwards.
    p.reach.assign(n, 255);
    auto at = [&](std::size_t x, std::size_t y) { return y * width + x; };
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            for (std::size_t ny = y - (y > 0); ny <= std::min(y + 1, height - 1); ++ny) {
                for (std::size_t nx = x - (x > 0); nx <= std::min(x + 1, width - 1); ++nx) {
                    if (p.entry[at(nx, ny)] != p.entry[at(x, y)]) p.reach[at(x, y)] = 1;
                }
            }
        }
    }
    auto relax = [&](std::size_t x, std::size_t y, std::size_t nx, std::size_t ny) {
        std::uint8_t& r = p.reach[at(x, y)];
        r = static_cast<std::uint8_t>(std::min<int>(r, p.reach[at(nx, ny)] + 1));
    };
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            if (x > 0) relax(x, y, x - 1, y);
            if (y > 0) {
                for (std::size_t nx = x - (x > 0); nx <= std::min(x + 1, width - 1); ++nx)
                    relax(x, y, nx, y - 1);
            }
        }
    }
    for (std::size_t y = height; y-- > 0;) {
        for (std::size_t x = width; x-- > 0;) {
            if (x + 1 < width) relax(x, y, x + 1, y);
            if (y + 1 < height) {
                for (std::size_t nx = x - (x > 0); nx <= std::min(x + 1, width - 1); ++nx)
                    relax(x, y, nx, y + 1);
            }
        }
    }
    return true;
}

void sampling::backdrop_sums(const DeformRow& d, const BackdropPalette& p,
                             std::span<const float, 40> weight, std::size_t n, float* r, float* g,
                             float* b, int widest) {
#ifdef TARNWICK_AVX2_PATHS
    std::size_t c = 0;
    static const bool avx512 = __builtin_cpu_supports("avx512f");
    static const bool avx2 = __builtin_cpu_supports("avx2");
    static const bool vbmi =
        __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
    int lanes = 0;
    PaletteSums sums = nullptr;
    std::optional<SpanSteps> steps;
    if (avx512 && vbmi && widest >= 16 && p.spans) {
        steps.emplace(p, weight.data());
        lanes = 16;
    } else if (avx512 && widest >= 16) {
        lanes = 16, sums = p.grey ? palette_sums16<true> : palette_sums16<false>;
    } else if (avx2 && widest >= 8) {
        lanes = 8, sums = p.grey ? palette_sums8<true> : palette_sums8<false>;
    }
    auto run = [&](const DeformRow& row, std::size_t at, float* rr, float* gg, float* bb) {
        if (!steps) {
            sums(row, p, weight.data(), at, rr, gg, bb);
        } else if (p.grey) {
            span_sums16<true>(row, p, *steps, at, rr, gg, bb);
        } else {
            span_sums16<false>(row, p, *steps, at, rr, gg, bb);
        }
    };
    if (lanes > 0) {
        const std::size_t w = static_cast<std::size_t>(lanes);
        for (; c + w <= n; c += w) run(d, c, r, g, b);
        if (c < n) {
            // The last columns through a zero-padded copy of their steps: a zero position
            // and sine read within bounds.
            constexpr std::size_t kMax = 16;
            const std::size_t m = n - c;
            float q2[40 * kMax] = {}, s[40 * kMax] = {}, tr[kMax], tg[kMax], tb[kMax];
            for (std::size_t i = 0; i < 40; ++i) {
                std::copy_n(d.q2_x + i * d.stride + c, m, q2 + i * w);
                std::copy_n(d.s_x + i * d.stride + c, m, s + i * w);
            }
            DeformRow tail = d;
            tail.q2_x = q2, tail.s_x = s, tail.stride = w;
            run(tail, 0, tr, tg, tb);
            std::copy_n(tr, m, r + c);
            if (!p.grey) std::copy_n(tg, m, g + c), std::copy_n(tb, m, b + c);
        }
        if (p.grey) std::copy_n(r, n, g), std::copy_n(r, n, b);
        return;
    }
#endif
    (void)widest;
    SmallBuf<std::int32_t, 512> idx(n);
    std::fill(r, r + n, 0.0f), std::fill(g, g + n, 0.0f), std::fill(b, b + n, 0.0f);
    for (std::size_t i = 0; i < 40; ++i) {
        const std::size_t at = i * d.stride;
        palette_step(
            {d.q2_x + at, d.s_x + at, d.q2_y[i], d.s_y[i], d.st, d.s6, d.mw, d.mh, d.repeat}, p,
            weight[i], n, idx.data(), r, g, b);
    }
}

namespace {

// r, g, b of n pixels = the sum over the steps of weight * the texel's smoothsteps, in
// step order; idx[i * stride + c]: the texel of pixel c at step i, and up to the next
// multiple of four a texel whose sum is dropped. Four pixels at a time, so that their sums
// do not wait on one another.
void sum_steps(const std::array<float, 4>* table, const std::int32_t* idx, std::size_t stride,
               std::span<const float, 40> weight, std::size_t n, float* r, float* g, float* b) {
    constexpr std::size_t kLanes = 4;
    for (std::size_t c0 = 0; c0 < n; c0 += kLanes) {
        const std::size_t m = std::min(kLanes, n - c0);
#ifdef __SSE2__
        __m128 sum[kLanes] = {};
        for (std::size_t i = 0; i < weight.size(); ++i) {
            const __m128 w = _mm_set1_ps(weight[i]);
            const std::int32_t* at = idx + i * stride + c0;
            for (std::size_t k = 0; k < kLanes; ++k) {
                sum[k] = _mm_add_ps(sum[k], _mm_mul_ps(w, _mm_loadu_ps(table[at[k]].data())));
            }
        }
        for (std::size_t k = 0; k < m; ++k) {
            alignas(16) float out[4];
            _mm_store_ps(out, sum[k]);
            r[c0 + k] = out[0], g[c0 + k] = out[1], b[c0 + k] = out[2];
        }
#else
        for (std::size_t k = 0; k < m; ++k) {
            float sr = 0, sg = 0, sb = 0;
            for (std::size_t i = 0; i < weight.size(); ++i) {
                const std::array<float, 4>& t = table[idx[i * stride + c0 + k]];
                sr += weight[i] * t[0], sg += weight[i] * t[1], sb += weight[i] * t[2];
            }
            r[c0 + k] = sr, g[c0 + k] = sg, b[c0 + k] = sb;
        }
#endif
    }
}

// The smoothsteps of each texel's red, green and blue of a map, kept while its pixels stay
// the same.
class SmoothMap {
public:
    const std::array<float, 4>* of(const Image& map, const std::array<float, 256>& smooth) {
        if (map.pixels != source_) {
            source_ = map.pixels;
            table_.resize(source_.size());
            for (std::size_t t = 0; t < source_.size(); ++t) {
                const std::uint32_t p = source_[t];
                table_[t] = {smooth[p & 0xFF], smooth[(p >> 8) & 0xFF], smooth[(p >> 16) & 0xFF],
                             0};
            }
            few_ = backdrop_palette(table_, map.width, map.height, palette_);
        }
        return table_.data();
    }
    // The map as a palette, while of() was last asked for a map of at most 16 colours.
    const BackdropPalette* palette() const { return few_ ? &palette_ : nullptr; }

private:
    std::vector<std::uint32_t> source_;
    std::vector<std::array<float, 4>> table_;
    BackdropPalette palette_;
    bool few_ = false;
};

// Values below this size, but not 0, make the backdrop's vectors give way to its plain
// arithmetic.
constexpr float kTiny = 0x1p-100f;

// The largest size among n values, and whether one is not finite or is smaller than `tiny`
// but not 0 (odd).
struct Sizes {
    float largest = 0;
    bool odd = false;
};
TARNWICK_VECTOR_CLONES Sizes sizes_of(const float* x, std::size_t n, float tiny) {
    constexpr float kMax = std::numeric_limits<float>::max();
    F8 largest{};
    I8 odd{};
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        F8 v;
        std::memcpy(&v, x + i, sizeof v);
        const F8 a = v < 0 ? -v : v;
        largest = a > largest ? a : largest;
        odd |= ~(a <= kMax) | ((a != 0) & (a < tiny));
    }
    Sizes s;
    for (int l = 0; l < 8; ++l) s.largest = std::max(s.largest, largest[l]), s.odd |= odd[l] != 0;
    for (; i < n; ++i) {
        const float a = std::abs(x[i]);
        s.largest = std::max(s.largest, a);
        s.odd |= !(a <= kMax) || (a != 0 && a < tiny);
    }
    return s;
}

// The backdrop's colours of n pixels of a row from their sums (in place) and positions.
TARNWICK_VECTOR_CLONES void backdrop_colours(const float* __restrict px, float py, std::size_t n,
                                             float* __restrict r, float* __restrict g,
                                             float* __restrict b, float* __restrict a) {
    for (std::size_t c = 0; c < n; ++c) {
        const float k = 1.5f / 40.0f / (1.0f + px[c] * px[c] + py * py);
        r[c] = 1.0f - r[c] * k, g[c] = 1.0f - g[c] * k, b[c] = 1.0f - b[c] * k;
        a[c] = 1.0f;
    }
}

struct RadialBackdrop final : Kernel {
    static constexpr int kSteps = 40;

    Rgba4 deform(float t, float qx0, float qy0) const {
        float qx = std::sin(1.1f * t + qx0), qy = std::sin(1.4f * t + qy0);
        float r2 = qx * qx + qy * qy;
        float ux = std::sin(t) + qx0 * std::sqrt(r2 + 1.0f);
        float uy = std::sin(0.6f + 1.1f * t) + qy0 * std::sqrt(r2 + 2.0f);
        return texture2d(stage1, ux * 0.5f, uy * 0.5f);
    }
    Rgba4 shade(const BaseTexture&, double tu, double tv, const Rgba4&) const override {
        float t = v(0)[0];
        float px = backdrop_pos(tu, aspect(v(1))) * 2.0f;
        float py = backdrop_pos(tv, 1.0f) * 2.0f;
        float sx = px, sy = py, w = 1.0f;
        float r = 0, g = 0, b = 0;
        for (int i = 0; i < kSteps; ++i) {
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

    // One axis of the deform steps: the position at each step and the sine the deform
    // takes of it (1.1 t for columns, 1.4 t for rows), per coordinate.
    static void steps(std::span<const double> coords, float scale, float t, float speed,
                      const RowPool* pool, std::vector<float>& pos, std::vector<float>& q,
                      std::vector<float>& q2, std::vector<float>& start) {
        const std::size_t n = coords.size();
        pos.resize(kSteps * n), q.resize(kSteps * n), q2.resize(kSteps * n), start.resize(n);
        // The sines cost as much as a few rows of reads: the pool shares them too.
        for_rows(pool, static_cast<int>(n), grain_for(kSteps * 32.0), [&](int c0, int c1) {
            for (std::size_t c = c0; c < static_cast<std::size_t>(c1); ++c) {
                float p = backdrop_pos(coords[c], scale) * 2.0f, s = p;
                start[c] = p;
                for (int i = 0; i < kSteps; ++i) {
                    const float sine = std::sin(speed * t + s);
                    pos[i * n + c] = s;
                    q[i * n + c] = sine, q2[i * n + c] = sine * sine;
                    s -= p / 40.0f;
                }
            }
        });
    }

    // The sines along each axis depend on the column or the row alone; each pixel still
    // takes its 40 reads of the map.
    void shade_grid(const BaseTexture& base, std::span<const double> us, std::span<const double> vs,
                    const Rgba4& colour, ShadedRows& out) const override {
        if (us.empty() || vs.empty()) return;
        const float t = v(0)[0];
        const std::size_t nx = us.size(), ny = vs.size();
        std::vector<float> sx, qx, q2x, px, sy, qy, q2y, py;
        steps(us, aspect(v(1)), t, 1.1f, pool, sx, qx, q2x, px);
        steps(vs, 1.0f, t, 1.4f, pool, sy, qy, q2y, py);
        const float st = std::sin(t), s6 = std::sin(0.6f + 1.1f * t);
        std::array<float, kSteps> weight{};
        for (float w = 1.0f; float& x : weight) x = w, w *= 0.99f;
        // A nearest read of a power-of-two map: its texel index is exact in float, and
        // each channel's smoothstep is one of 256 values.
        const Image* map = stage1.img;
        const bool fast = pow2_nearest(stage1);
        std::array<float, 256> smooth{};
        for (int i = 0; i < 256; ++i) {
            float d = unpack(static_cast<std::uint32_t>(i)).r;
            smooth[i] = smoothstep(0.1f, 1.0f, d * d);
        }
        (void)base, (void)colour;
        const std::array<float, 4>* table = fast ? smooth_.of(*map, smooth) : nullptr;
        // A map of few colours: the sums pick each read's channels from registers.
        const BackdropPalette* palette = fast ? smooth_.palette() : nullptr;
        // Reads within float's exact integers go in vectors.
        const int widest = fast && bounded(sx, qx, sy, qy, st, s6, *map) ? 16 : 1;
        shade_rows(pool, nx, ny, static_cast<double>(nx * kSteps * 4), out,
                   [&](std::size_t j, std::uint32_t* row, RowScratch& s) {
                       float* f = s.planes(5, nx);
                       float *r = f, *g = f + nx, *b = f + 2 * nx, *fu = f + 3 * nx,
                             *fv = f + 4 * nx;
                       if (palette != nullptr) {
                           std::array<float, kSteps> row_q2, row_s;
                           for (std::size_t i = 0; i < kSteps; ++i)
                               row_q2[i] = q2y[i * ny + j], row_s[i] = sy[i * ny + j];
                           backdrop_sums({q2x.data(), sx.data(), nx, row_q2.data(), row_s.data(),
                                          st, s6, map->width, map->height, stage1.repeat},
                                         *palette, weight, nx, r, g, b, widest);
                       } else {
                           std::fill(f, f + 3 * nx, 0.0f);
                       }
                       if (fast && palette == nullptr) {
                           // Blocks of columns: every step's reads, then each pixel's sum of them.
                           constexpr std::size_t kBlock = 64;
                           // Columns past the last block's read texel 0 (or the block before's).
                           s.texels.resize(kSteps * kBlock, 0);
                           auto* idx = reinterpret_cast<std::int32_t*>(s.texels.data());
                           for (std::size_t c0 = 0; c0 < nx; c0 += kBlock) {
                               const std::size_t m = std::min(kBlock, nx - c0);
                               for (int i = 0; i < kSteps; ++i) {
                                   const std::size_t at = i * nx + c0, row_at = i * ny + j;
                                   backdrop_texels(
                                       {q2x.data() + at, sx.data() + at, q2y[row_at], sy[row_at],
                                        st, s6, map->width, map->height, stage1.repeat},
                                       m, idx + i * kBlock, widest);
                               }
                               sum_steps(table, idx, kBlock, weight, m, r + c0, g + c0, b + c0);
                           }
                       }
                       for (int i = 0; i < kSteps && !fast; ++i) {
                           const float q_y = qy[i * ny + j], s_y = sy[i * ny + j];
                           const float* q_x = qx.data() + i * nx;
                           const float* s_x = sx.data() + i * nx;
                           const float w = weight[i];
                           for (std::size_t c = 0; c < nx; ++c) {
                               float r2 = q_x[c] * q_x[c] + q_y * q_y;
                               fu[c] = (st + s_x[c] * std::sqrt(r2 + 1.0f)) * 0.5f;
                               fv[c] = (s6 + s_y * std::sqrt(r2 + 2.0f)) * 0.5f;
                           }
                           for (std::size_t c = 0; c < nx; ++c) {
                               Rgba4 d = texture2d(stage1, fu[c], fv[c]);
                               r[c] += w * smoothstep(0.1f, 1.0f, d.r * d.r);
                               g[c] += w * smoothstep(0.1f, 1.0f, d.g * d.g);
                               b[c] += w * smoothstep(0.1f, 1.0f, d.b * d.b);
                           }
                       }
                       // The colours as planes (the reads are done with fu), packed eight at a
                       // time.
                       float* a = fu;
                       backdrop_colours(px.data(), py[j], nx, r, g, b, a);
                       pack_row({r, g, b, a}, nx, row);
                   });
    }

    // The map's smoothsteps, kept between draws (which does not change the kernel).
    mutable SmoothMap smooth_;

    // Whether every step's read lands well within float's exact integers (positions and
    // sines finite, |x| < 2^22 texels), where floor needs no guard, and the positions and
    // constant sines are 0 or not tiny (the vectors' scaling is exact).
    static bool bounded(std::span<const float> sx, std::span<const float> qx,
                        std::span<const float> sy, std::span<const float> qy, float st, float s6,
                        const Image& map) {
        // Sums of products of tiny numbers could be subnormal, where halving rounds.
        auto tiny = [](float x) { return x != 0 && std::abs(x) < kTiny; };
        bool finite = std::isfinite(st) && std::isfinite(s6) && !tiny(st) && !tiny(s6);
        float reach = 0;
        for (std::span<const float> a : {sx, sy, qx, qy}) {
            const bool position = a.data() == sx.data() || a.data() == sy.data();
            const Sizes s = sizes_of(a.data(), a.size(), position ? kTiny : 0.0f);
            finite = finite && !s.odd;
            if (position) reach = std::max(reach, s.largest);
        }
        // sqrt(r2 + 1) and sqrt(r2 + 2) stay below 2.01 for sines within 1.
        const double size = std::max(map.width, map.height);
        return finite && (1.0 + static_cast<double>(reach) * 2.01) * 0.5 * size < 4194304.0;
    }
};

// The tunnel's reads of a power-of-two map with nearest sampling, row by row.
struct TunnelMap {
    float ox, oy;
    int mw, mh;
    bool repeat;
    // A pixel whose read is to be worked out one at a time.
    static constexpr std::uint32_t kRedo = ~0u;
};

// The radius of each pixel of a row and where 1 / radius lands across the map, in texels.
void tunnel_radii(const float* __restrict px, float py, std::size_t n, const TunnelMap& m,
                  float* __restrict radius, float* __restrict xu) {
    const float fmw = static_cast<float>(m.mw), ox = m.ox, py2 = py * py;
    std::size_t c = 0;
#ifdef __SSE2__
    // sqrtps rounds as std::sqrt does (which a vectorised loop would call for errno).
    const __m128 vpy2 = _mm_set1_ps(py2), one = _mm_set1_ps(1.0f), vox = _mm_set1_ps(ox),
                 four = _mm_set1_ps(4.0f), vmw = _mm_set1_ps(fmw);
    for (; c + 4 <= n; c += 4) {
        __m128 x = _mm_loadu_ps(px + c);
        __m128 r = _mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(x, x), vpy2));
        _mm_storeu_ps(radius + c, r);
        __m128 u = _mm_mul_ps(_mm_mul_ps(_mm_sub_ps(_mm_div_ps(one, r), vox), four), vmw);
        _mm_storeu_ps(xu + c, u);
    }
#endif
    for (; c < n; ++c) {
        float r = std::sqrt(px[c] * px[c] + py2);
        radius[c] = r;
        xu[c] = ((1.0f / r - ox) * 4.0f) * fmw;
    }
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
// The texel each pixel of a row reads (its index into the map's pixels), or kRedo. The
// angle comes from a polynomial within 2.4e-7 of atan2 (4e-6 allowed), so atan2's angle /
// 3.1416 lies within 2e-6 of this one's (that, its rounding and the quotient's); every
// step from there to the map row rounds monotonically, so when the values 2e-6 either side
// fall in one map row, atan2's does too. Pixels on an axis, and reads out of float's
// reach, are left to the caller.
TARNWICK_VECTOR_CLONES void tunnel_reads(const float* px, float py, const float* xu, std::size_t n,
                                         const TunnelMap& m, std::uint32_t* idx) {
    constexpr float kSpread = 2e-6f, kFar = 1e9f;
    const float ay = std::abs(py), fmh = static_cast<float>(m.mh);
    const int shift = std::countr_zero(static_cast<unsigned>(m.mw));
    // i = the texel at x along an axis of `size`; ok stays set where x is within reach.
    auto texel = [&](const F8& x, int size, I8& ok, I8& i) {
        ok &= (x < kFar) & (x > -kFar);
        // Out-of-reach reads are redone by the caller; bounded here so the floor cannot overflow.
        const F8 near = x < -kFar ? -kFar : (x > kFar ? kFar : x);
        i = __builtin_convertvector(near, I8);
        i += near < __builtin_convertvector(i, F8);  // floor: -1 where truncation went up
        if (m.repeat) {
            i &= size - 1;
        } else {
            i = i < 0 ? 0 : i;
            i = i > size - 1 ? size - 1 : i;
        }
    };
    std::size_t c = 0;
    for (; c + 8 <= n; c += 8) {
        F8 x, u;
        std::memcpy(&x, px + c, sizeof x);
        std::memcpy(&u, xu + c, sizeof u);
        const F8 ax = x < 0 ? -x : x;
        const F8 hi = ax > ay ? ax : ay, lo = ax > ay ? ay : ax;
        const F8 t = lo / hi, s = t * t;
        F8 p = s * 0.0028662257f - 0.0161657367f;
        p = p * s + 0.0429096138f;
        p = p * s - 0.0752896400f;
        p = p * s + 0.1065626393f;
        p = p * s - 0.1420889944f;
        p = p * s + 0.1999355085f;
        p = p * s - 0.3333314528f;
        F8 a = t + t * s * p;
        a = ay > ax ? 1.57079637f - a : a;
        a = x < 0 ? 3.14159274f - a : a;
        if (py < 0) a = -a;
        I8 ok = (x != 0) & (py != 0);
        const F8 uy = a / 3.1416f;
        I8 below, above, col;
        texel(((uy - kSpread - m.oy) * 4.0f) * fmh, m.mh, ok, below);
        texel(((uy + kSpread - m.oy) * 4.0f) * fmh, m.mh, ok, above);
        texel(u, m.mw, ok, col);
        ok &= below == above;
        const I8 at = ok ? (below << shift) + col : static_cast<std::int32_t>(TunnelMap::kRedo);
        std::memcpy(idx + c, &at, sizeof at);
    }
    for (; c < n; ++c) idx[c] = TunnelMap::kRedo;
}
#pragma GCC diagnostic pop

// The tunnel's colour of each pixel from its map texel and radius.
TARNWICK_VECTOR_CLONES void tunnel_colours(const std::uint32_t* __restrict map,
                                           const std::uint32_t* __restrict idx,
                                           const float* __restrict radius, std::size_t n,
                                           Planes out) {
    constexpr float k255 = 1.0f / 255.0f;
    for (std::size_t c = 0; c < n; ++c) {
        const std::uint32_t p = map[idx[c]];
        const float k = radius[c] / 1.03125f;
        out.r[c] = 1.0f - static_cast<float>(p & 0xFF) * k255 * k;
        out.g[c] = 1.0f - static_cast<float>((p >> 8) & 0xFF) * k255 * k;
        out.b[c] = 1.0f - static_cast<float>((p >> 16) & 0xFF) * k255 * k;
        out.a[c] = 1.0f;
    }
}

struct Tunnel final : Kernel {
    struct Params {
        float t, ox, oy;
    };
    Params params() const {
        float t = v(0)[0];
        return {t, 0.5f - t, 0.5f + t / 8.0f};
    }
    static Rgba4 at(const BaseTexture& map, const Params& p, float px, float py) {
        float a = std::atan2(py, px), r = std::sqrt(px * px + py * py);
        float ux = 1.0f / r, uy = a / 3.1416f;
        Rgba4 m = texture2d(map, (ux - p.ox) * 4.0f, (uy - p.oy) * 4.0f);
        float k = r / 1.03125f;
        return {1.0f - m.r * k, 1.0f - m.g * k, 1.0f - m.b * k, 1.0f};
    }
    Rgba4 shade(const BaseTexture&, double tu, double tv, const Rgba4&) const override {
        return at(stage1, params(), backdrop_pos(tu, aspect(v(1))), backdrop_pos(tv, 1.0f));
    }
    void shade_grid(const BaseTexture&, std::span<const double> us, std::span<const double> vs,
                    const Rgba4&, ShadedRows& out) const override {
        const std::size_t nx = us.size(), ny = vs.size();
        const Params p = params();
        std::vector<float> px(nx);
        for (std::size_t c = 0; c < nx; ++c) px[c] = backdrop_pos(us[c], aspect(v(1)));
        const Image* map = stage1.img;
        const bool fast = pow2_nearest(stage1);
        shade_rows(pool, nx, ny, static_cast<double>(nx * 8), out,
                   [&](std::size_t j, std::uint32_t* row, RowScratch& s) {
                       const float py = backdrop_pos(vs[j], 1.0f);
                       if (!fast) {
                           for (std::size_t c = 0; c < nx; ++c) {
                               row[c] = shaded_pixel(at(stage1, p, px[c], py));
                           }
                           return;
                       }
                       // at() in vectors: the radius and the map column exactly, the
                       // map row from an angle near atan2's where that settles it;
                       // other pixels as at() works them out.
                       float* f = s.planes(6, nx);
                       Planes out_planes{f, f + nx, f + 2 * nx, f + 3 * nx};
                       float *radius = f + 4 * nx, *xu = f + 5 * nx;
                       const int mw = map->width, mh = map->height;
                       const TunnelMap m{p.ox, p.oy, mw, mh, stage1.repeat};
                       s.texels.resize(nx);
                       std::uint32_t* idx = s.texels.data();
                       tunnel_radii(px.data(), py, nx, m, radius, xu);
                       tunnel_reads(px.data(), py, xu, nx, m, idx);
                       for (std::size_t c = 0; c < nx; ++c) {
                           if (idx[c] != TunnelMap::kRedo) continue;
                           float a = std::atan2(py, px[c]);
                           float ux = 1.0f / radius[c], uy = a / 3.1416f;
                           int ix = pow2_index((ux - p.ox) * 4.0f, mw, stage1.repeat);
                           int iy = pow2_index((uy - p.oy) * 4.0f, mh, stage1.repeat);
                           idx[c] = static_cast<std::uint32_t>(iy * mw + ix);
                       }
                       tunnel_colours(map->pixels.data(), idx, radius, nx, out_planes);
                       pack_row(out_planes, nx, row);
                   });
    }
};

}  // namespace

Rgba4 texture2d(const BaseTexture& tex, double u, double v) {
    if (!has_texels(tex)) return {1, 1, 1, 1};
    const Image& img = *tex.img;
    return read(img, tex.linear, axis_tap(u, img.width, tex.linear, tex.repeat),
                axis_tap(v, img.height, tex.linear, tex.repeat));
}

void sampling::read_row(const Image& img, bool linear, const AxisTap* cols, std::size_t n,
                        AxisTap row, Planes out) {
    if (!linear) {
        constexpr float k = 1.0f / 255.0f;
        const std::uint32_t* src = img.pixels.data() + static_cast<std::size_t>(row.i0) * img.width;
        for (std::size_t c = 0; c < n; ++c) {
            std::uint32_t p = src[cols[c].i0];
            out.r[c] = static_cast<float>(p & 0xFF) * k;
            out.g[c] = static_cast<float>((p >> 8) & 0xFF) * k;
            out.b[c] = static_cast<float>((p >> 16) & 0xFF) * k;
            out.a[c] = static_cast<float>(p >> 24) * k;
        }
        return;
    }
    for (std::size_t c = 0; c < n; ++c) {
        Rgba4 s = read(img, true, cols[c], row);
        out.r[c] = s.r, out.g[c] = s.g, out.b[c] = s.b, out.a[c] = s.a;
    }
}

namespace {

TARNWICK_VECTOR_CLONES void scale_plane(float* __restrict x, std::size_t n, float k) {
    for (std::size_t c = 0; c < n; ++c) x[c] = x[c] * k;
}

}  // namespace

void sampling::scale(Planes p, std::size_t n, float k) {
    for (float* ch : {p.r, p.g, p.b, p.a}) scale_plane(ch, n, k);
}

void sampling::pack_row(Planes p, std::size_t n, std::uint32_t* out) {
    pack_planes(p.r, p.g, p.b, p.a, n, out);
}

namespace {

// The upscale's output pixel for each of n texels: the texel's colour times `colour`,
// opaque unless its colour is `transparent`, each channel clamped and rounded.
TARNWICK_VECTOR_CLONES void xbr_colours(const std::uint32_t* src, std::size_t n, Rgba4 colour,
                                        std::array<float, 3> transparent, std::uint32_t* out) {
    auto to8 = [](float f) {
        return static_cast<std::uint32_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    auto one = [&](std::uint32_t p) {
        Rgba4 c = unpack(p);
        float a = (c.r == transparent[0] && c.g == transparent[1] && c.b == transparent[2]) ? 0 : 1;
        return to8(c.r * colour.r) | to8(c.g * colour.g) << 8 | to8(c.b * colour.b) << 16 |
               to8(a * colour.a) << 24;
    };
    std::size_t i = 0;
    // The same eight at a time: unpack, compare, multiply, clamp, round.
    const float mul[4] = {colour.r, colour.g, colour.b, colour.a};
    for (; i + 8 <= n; i += 8) {
        I8 p;
        std::memcpy(&p, src + i, sizeof p);
        I8 clear = I8{} - 1, px{};
        F8 ch[3];
        for (int k = 0; k < 3; ++k) {
            ch[k] = __builtin_convertvector((p >> (8 * k)) & 0xFF, F8) * (1.0f / 255.0f);
            clear &= ch[k] == transparent[k];
        }
        F8 alpha = clear ? F8{} : F8{} + 1.0f;
        for (int k = 0; k < 4; ++k) {
            F8 f = (k < 3 ? ch[k] : alpha) * mul[k];
            f = f < 0.0f ? 0.0f : f;
            f = 1.0f < f ? 1.0f : f;
            px |= __builtin_convertvector(f * 255.0f + 0.5f, I8) << (8 * k);
        }
        std::memcpy(out + i, &px, sizeof px);
    }
    for (; i < n; ++i) out[i] = one(src[i]);
}

}  // namespace

// What an output pixel of the upscale is for each texel (colour, transparency).
Image upscale_5xbr(const Image& src, int w, int h, Rgba4 colour, std::array<float, 3> transparent,
                   const RowPool* pool) {
    Image out;
    upscale_5xbr(src, out, w, h, colour, transparent, pool);
    return out;
}

void upscale_5xbr(const Image& src, Image& out, int w, int h, Rgba4 colour,
                  std::array<float, 3> transparent, const RowPool* pool) {
    w = std::max(w, 0), h = std::max(h, 0);
    if (out.width != w || out.height != h) out = Image(w, h);
    int sw = src.width, sh = src.height;
    if (sw <= 0 || sh <= 0 || w <= 0 || h <= 0) {
        std::fill(out.pixels.begin(), out.pixels.end(), 0u);
        return;
    }
    std::vector<xbr::Rule> rules;
    xbr::rules(src, false, rules, pool);
    std::vector<std::uint32_t> result(src.pixels.size());
    const std::size_t tw = static_cast<std::size_t>(sw);
    for_rows(pool, sh, grain_for(sw * 4.0), [&](int y0, int y1) {
        xbr_colours(src.pixels.data() + y0 * tw, (y1 - y0) * tw, colour, transparent,
                    result.data() + y0 * tw);
    });
    std::vector<int> col_tx(w), row_ty(h);
    std::vector<float> col_fx(w), row_fy(h);
    for (int x = 0; x < w; ++x) xbr::place(x, w, sw, col_tx[x], col_fx[x]);
    for (int y = 0; y < h; ++y) xbr::place(y, h, sh, row_ty[y], row_fy[y]);
    struct Into final : ShadedRows {
        Image& img;
        explicit Into(Image& i) : img(i) {}
        void row(std::size_t j, const std::uint32_t* px) override {
            std::copy(px, px + img.width, &img.at(0, static_cast<int>(j)));
        }
        std::uint32_t* row_memory(std::size_t j) override {
            return &img.at(0, static_cast<int>(j));
        }
    } into(out);
    xbr::render(sw, sh, rules, result.data(), false, {col_tx, col_fx, row_ty, row_fy}, into, pool);
}

ShaderState::ShaderState() {
    kernels_[kernel_pal_swap] = std::make_unique<PalSwapper>();
    kernels_[kernel_radial_blur] = std::make_unique<RadialBlur>();
    kernels_[kernel_xbr] = std::make_unique<Xbr>();
    kernels_[kernel_blur] = std::make_unique<Blur>();
    kernels_[kernel_radial_backdrop] = std::make_unique<RadialBackdrop>();
    kernels_[kernel_tunnel] = std::make_unique<Tunnel>();
    for (int s = 0; s < kKernelCount; ++s) static_cast<Kernel&>(*kernels_[s]).u = &values_[s];
}

ShaderState::~ShaderState() = default;

bool ShaderState::set(int shader) {
    if (shader < 0 || shader >= kKernelCount) return false;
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
    if (handle < 0 || handle / kUniformStride >= kKernelCount) return {};
    return values_[handle / kUniformStride][handle % kUniformStride];
}

const PixelShader* ShaderState::bind(const BaseTexture& stage1) {
    if (current_ < 0) return nullptr;
    auto& k = static_cast<Kernel&>(*kernels_[current_]);
    k.stage1 = stage1;
    k.pool = pool_;
    return &k;
}

}  // namespace engine
