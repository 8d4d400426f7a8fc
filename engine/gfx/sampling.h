// Texture reads of the shader kernels (engine/gfx/shader.h), split by axis so that a row
// loop can work out the columns once and the row once. texture2d is built from the same
// pieces, so a row loop reads exactly the texels and weights that texture2d reads.
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/assets.h"
#include "engine/gfx/raster.h"
#include "engine/gfx/row_pool.h"

// Hot loops get a wider-vector copy for machines that have it (no fused multiply-add, so
// every result stays the same).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define TARNWICK_VECTOR_CLONES [[gnu::target_clones("avx2", "default")]]
#else
#define TARNWICK_VECTOR_CLONES
#endif

namespace engine::sampling {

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

inline Rgba4 operator+(Rgba4 a, Rgba4 b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
inline Rgba4 operator*(Rgba4 a, float k) { return {a.r * k, a.g * k, a.b * k, a.a * k}; }
inline Rgba4 operator*(Rgba4 a, Rgba4 b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// Where a read at coordinate u (0..1) lands along an axis of n texels: texel i0, and for
// linear sampling texel i1 with weight f.
struct AxisTap {
    int i0 = 0, i1 = 0;
    float f = 0;
};

inline AxisTap axis_tap(double u, int n, bool linear, bool repeat) {
    double x = u * n;
    if (!linear) {
        int i = fix_index(x, n, repeat);
        return {i, i, 0};
    }
    double fx = x - 0.5;
    if (!std::isfinite(fx)) fx = 0;
    fx = std::clamp(fx, -1e9, 1e9);
    double x0 = std::floor(fx);
    return {fix_index(x0, n, repeat), fix_index(x0 + 1, n, repeat), static_cast<float>(fx - x0)};
}

// The read at (x, y) of img (which has texels).
inline Rgba4 read(const Image& img, bool linear, AxisTap x, AxisTap y) {
    const std::uint32_t* r0 = img.pixels.data() + static_cast<std::size_t>(y.i0) * img.width;
    if (!linear) return unpack(r0[x.i0]);
    const std::uint32_t* r1 = img.pixels.data() + static_cast<std::size_t>(y.i1) * img.width;
    Rgba4 p00 = unpack(r0[x.i0]), p10 = unpack(r0[x.i1]);
    Rgba4 p01 = unpack(r1[x.i0]), p11 = unpack(r1[x.i1]);
    Rgba4 top = p00 * (1 - x.f) + p10 * x.f, bottom = p01 * (1 - x.f) + p11 * x.f;
    return top * (1 - y.f) + bottom * y.f;
}

inline bool has_texels(const BaseTexture& t) {
    return t.img != nullptr && t.img->width > 0 && t.img->height > 0;
}

// Four channel planes of one row of reads.
struct Planes {
    float* r;
    float* g;
    float* b;
    float* a;
};

// Reads one row: pixel c at (cols[c], row).
void read_row(const Image& img, bool linear, const AxisTap* cols, std::size_t n, AxisTap row,
              Planes out);

// Pixels [start, start + n) of a row whose nearest reads are texels i0, i0 + 1, ...
struct Run {
    std::uint32_t start, n;
    int i0;
};
// The runs of n reads, read c being of texel texel(c).
template <class F>
std::vector<Run> runs_of(std::size_t n, F&& texel) {
    std::vector<Run> runs;
    for (std::size_t c = 0; c < n;) {
        const int first = texel(c);
        std::size_t e = c + 1;
        while (e < n && texel(e) == first + static_cast<int>(e - c)) ++e;
        runs.push_back({static_cast<std::uint32_t>(c), static_cast<std::uint32_t>(e - c), first});
        c = e;
    }
    return runs;
}

// One step of the radial backdrop along a row: the columns' squared sines and positions,
// the row's, the two constant sines and the power-of-two map's size. Bounded: every
// position and sine finite, every read within 2^22 texels, and every position and the two
// constant sines 0 or at least 2^-100 in size (checked once per picture).
struct DeformStep {
    const float* q2_x;
    const float* s_x;
    float q2_y, s_y, st, s6;
    int mw, mh;
    bool repeat;
};

// The texel (index into the map's pixels) that each of n columns of a step reads with
// nearest sampling: exactly the deform's texel. widest (16, 8 or 1): the widest vectors
// to use where the machine has them, only for a bounded step.
void backdrop_texels(const DeformStep& d, std::size_t n, std::int32_t* idx, int widest);

// A map of at most 16 colours as the backdrop reads it: each texel's entry (one byte per
// texel, then three bytes of padding so that a four-byte read of the last stays inside)
// and each entry's smoothstepped red, green and blue.
struct BackdropPalette {
    static constexpr std::size_t kMax = 16;
    std::vector<std::uint8_t> entry;
    // Each texel's distance (the larger of across and down, at most 255) to the nearest
    // texel of another entry: every texel nearer than that has its entry.
    std::vector<std::uint8_t> reach;
    std::array<float, kMax> r{}, g{}, b{};
    bool grey = false;  // every entry's three channels are equal
    // A map of at most 256 x 256 texels and two entries, where each row's texels of the
    // second (`inner`) lie in one run: the run's first and last column per row (first above
    // last where the row has none), so that a read's entry is two comparisons.
    bool spans = false;
    std::uint8_t outer = 0, inner = 0;
    std::array<std::uint8_t, 256> first{}, last{};
};

// p made from the smoothstepped channels of a w x h map's texels, with its spans where it
// has them; false when they have more than 16 colours.
bool backdrop_palette(std::span<const std::array<float, 4>> texels, int w, int h,
                      BackdropPalette& p);

// The backdrop's steps along a row: step i of column c at [i * stride + c] for the
// columns, at [i] for the row; the rest as in DeformStep.
struct DeformRow {
    const float* q2_x;
    const float* s_x;
    std::size_t stride;
    const float* q2_y;
    const float* s_y;
    float st, s6;
    int mw, mh;
    bool repeat;
};

// r, g, b of n columns: the sum over the steps, in step order, of weight * the palette's
// entry of the texel each step reads, rounding as a sum of one product at a time does.
// widest (16, 8 or 1) as for backdrop_texels.
void backdrop_sums(const DeformRow& d, const BackdropPalette& p, std::span<const float, 40> weight,
                   std::size_t n, float* r, float* g, float* b, int widest);

// Every channel times k.
void scale(Planes p, std::size_t n, float k);
// shaded_pixel of each pixel.
void pack_row(Planes p, std::size_t n, std::uint32_t* out);

// Splits rows [0, n) between the pool's threads (all on this thread without a pool); a
// chunk gets at least `grain` rows.
template <class F>
void for_rows(const RowPool* pool, int n, int grain, F&& fn) {
    if (pool != nullptr) {
        pool->for_rows(n, grain, fn);
    } else if (n > 0) {
        fn(0, n);
    }
}

// fn(i) for every texel index i of img, split by rows between the pool's threads.
template <class F>
void for_texels(const RowPool* pool, const Image& img, F&& fn) {
    const std::size_t w = static_cast<std::size_t>(std::max(img.width, 0));
    for_rows(pool, img.height, std::max(1, 16384 / std::max(img.width, 1)), [&](int y0, int y1) {
        for (std::size_t i = y0 * w; i < y1 * w; ++i) fn(i);
    });
}

// Rows per chunk so that a chunk holds about `work` units when a row holds row_work.
inline int grain_for(double row_work, double work = 65536) {
    return std::max(1, static_cast<int>(work / std::max(row_work, 1.0)));
}

}  // namespace engine::sampling
