#include "engine/gfx/radial_blur.h"

#include <cstring>

namespace engine::radial {

namespace {

// Eight lanes, written out: the loops below must vectorise at any optimisation level.
using F8 = float __attribute__((vector_size(32)));
using U8 = std::uint32_t __attribute__((vector_size(32)));
using I8 = std::int32_t __attribute__((vector_size(32)));

// Vectors pass only between functions inlined here, never across differently built code.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
template <class V, class T>
[[gnu::always_inline]] inline V load8(const T* p) {
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class V, class T>
[[gnu::always_inline]] inline void store8(T* p, V v) {
    std::memcpy(p, &v, sizeof v);
}

// Lane l of `out` is lane d[l] of the sixteen lanes a, b. (References: vector arguments and
// results by value would change the calling convention without AVX.)
template <class V>
[[gnu::always_inline]] inline void pick16(const V& a, const V& b, const V& d, V& out) {
#if defined(__clang__)
    for (int l = 0; l < 8; ++l) out[l] = d[l] < 8 ? a[d[l]] : b[d[l] - 8];  // no run-time shuffle
#else
    out = __builtin_shuffle(a, b, d);
#endif
}

TARNWICK_VECTOR_CLONES void blend_all(const std::uint32_t* __restrict texels, int width,
                                      TapColumns cols, std::size_t n, int channels,
                                      sampling::Planes out) {
    constexpr float k = 1.0f / 255.0f;
    float* const planes[4] = {out.r, out.g, out.b, out.a};
    std::size_t c = 0;
    for (; c + 8 <= n; c += 8) {
        const I8 i0 = load8<I8>(cols.x0 + c), i1 = load8<I8>(cols.x1 + c);
        // Eight columns of a draw at least as large as the picture read within sixteen
        // texels from the first one's: two loads and two shuffles.
        const int first = i0[0];
        const U8 d0 = __builtin_convertvector(i0 - first, U8);
        const U8 d1 = __builtin_convertvector(i1 - first, U8);
        const U8 out_of_reach = (d0 | d1) >= 16u;
        bool near = first >= 0 && first <= width - 16;
        for (int l = 0; l < 8; ++l) near = near && out_of_reach[l] == 0;
        U8 lo, hi;
        if (near) {
            const U8 run0 = load8<U8>(texels + first), run1 = load8<U8>(texels + first + 8);
            pick16(run0, run1, d0, lo);
            pick16(run0, run1, d1, hi);
        } else {
            for (int l = 0; l < 8; ++l) lo[l] = texels[i0[l]], hi[l] = texels[i1[l]];
        }
        const F8 g = load8<F8>(cols.g + c), f = load8<F8>(cols.f + c);
        for (int ch = 0; ch < channels; ++ch) {
            // Bytes convert as signed values: a plain conversion, unlike an unsigned one.
            const F8 a = __builtin_convertvector(I8((lo >> (8 * ch)) & 0xFF), F8) * k;
            const F8 b = __builtin_convertvector(I8((hi >> (8 * ch)) & 0xFF), F8) * k;
            store8(planes[ch] + c, a * g + b * f);
        }
    }
    for (; c < n; ++c) {
        const std::uint32_t lo = texels[cols.x0[c]], hi = texels[cols.x1[c]];
        for (int ch = 0; ch < channels; ++ch) {
            const float a = static_cast<float>((lo >> (8 * ch)) & 0xFF) * k;
            const float b = static_cast<float>((hi >> (8 * ch)) & 0xFF) * k;
            planes[ch][c] = a * cols.g[c] + b * cols.f[c];
        }
    }
}

TARNWICK_VECTOR_CLONES void add_all(sampling::Planes top, sampling::Planes bottom, float gy,
                                    float fy, std::size_t n, int channels, sampling::Planes sum) {
    const float* const t[4] = {top.r, top.g, top.b, top.a};
    const float* const b[4] = {bottom.r, bottom.g, bottom.b, bottom.a};
    float* const s[4] = {sum.r, sum.g, sum.b, sum.a};
    for (int ch = 0; ch < channels; ++ch) {
        std::size_t c = 0;
        for (; c + 8 <= n; c += 8) {
            const F8 x = load8<F8>(t[ch] + c) * gy + load8<F8>(b[ch] + c) * fy;
            store8(s[ch] + c, load8<F8>(s[ch] + c) + x);
        }
        for (; c < n; ++c) s[ch][c] = s[ch][c] + (t[ch][c] * gy + b[ch][c] * fy);
    }
}
#pragma GCC diagnostic pop

}  // namespace

void blend_columns(const std::uint32_t* texels, int width, TapColumns cols, std::size_t n,
                   int channels, sampling::Planes out) {
    blend_all(texels, width, cols, n, channels, out);
}

void add_tap(sampling::Planes top, sampling::Planes bottom, float gy, float fy, std::size_t n,
             int channels, sampling::Planes sum) {
    add_all(top, bottom, gy, fy, n, channels, sum);
}

}  // namespace engine::radial
