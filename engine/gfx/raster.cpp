#include "engine/gfx/raster.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define TARNWICK_AVX2_ROWS 1
#endif

#include "engine/gfx/colour.h"
#include "engine/gfx/sampling.h"

namespace engine {

namespace {

// round(x / 255) for x in 0..65025.
inline int div255(int x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// (x * a) / 255 rounded, for the two 8-bit lanes of x & 0xFF00FF at once.
inline std::uint32_t lanes_mul(std::uint32_t x, std::uint32_t a) {
    std::uint32_t v = x * a + 0x00800080u;
    return ((v + ((v >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

// Lane-wise min(x + y, 255) for lanes of at most 255 each.
inline std::uint32_t lanes_add_sat(std::uint32_t x, std::uint32_t y) {
    std::uint32_t sum = x + y;
    std::uint32_t over = sum & 0x01000100u;
    return (sum | (over - (over >> 8))) & 0x00FF00FFu;
}

template <BlendMode M>
[[gnu::always_inline]] inline void blend_m(std::uint32_t& dst, int r, int g, int b, int a) {
    std::uint32_t d = dst;
    if constexpr (M == BlendMode::Normal) {
        // Two channels per operation; alpha rides along as a source channel of 255.
        std::uint32_t ia = 255 - static_cast<std::uint32_t>(a);
        std::uint32_t src_rb = static_cast<std::uint32_t>(r) | static_cast<std::uint32_t>(b) << 16;
        std::uint32_t src_ga = static_cast<std::uint32_t>(g) | 255u << 16;
        std::uint32_t rb = (src_rb * a + (d & 0x00FF00FFu) * ia + 0x00800080u);
        rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
        std::uint32_t ga = (src_ga * a + ((d >> 8) & 0x00FF00FFu) * ia + 0x00800080u);
        ga = ((ga + ((ga >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
        dst = rb | ga << 8;
    } else if constexpr (M == BlendMode::Add) {
        std::uint32_t src_rb = static_cast<std::uint32_t>(r) | static_cast<std::uint32_t>(b) << 16;
        std::uint32_t src_ga = static_cast<std::uint32_t>(g) | 255u << 16;
        std::uint32_t rb = lanes_add_sat(d & 0x00FF00FFu, lanes_mul(src_rb, a));
        std::uint32_t ga = lanes_add_sat((d >> 8) & 0x00FF00FFu, lanes_mul(src_ga, a));
        dst = rb | ga << 8;
    } else {
        int dr = d & 0xFF, dg = (d >> 8) & 0xFF, db = (d >> 16) & 0xFF, da = d >> 24;
        if constexpr (M == BlendMode::Max) {
            dr = div255(r * a + dr * (255 - r));
            dg = div255(g * a + dg * (255 - g));
            db = div255(b * a + db * (255 - b));
            da = a + div255(da * (255 - a));
        } else {
            dr = std::max(0, dr - div255(r * a));
            dg = std::max(0, dg - div255(g * a));
            db = std::max(0, db - div255(b * a));
        }
        dst = static_cast<std::uint32_t>(dr) | static_cast<std::uint32_t>(dg) << 8 |
              static_cast<std::uint32_t>(db) << 16 | static_cast<std::uint32_t>(da) << 24;
    }
}

inline void blend8(std::uint32_t& dst, int r, int g, int b, int a, BlendMode mode) {
    switch (mode) {
        case BlendMode::Normal:
            blend_m<BlendMode::Normal>(dst, r, g, b, a);
            break;
        case BlendMode::Add:
            blend_m<BlendMode::Add>(dst, r, g, b, a);
            break;
        case BlendMode::Max:
            blend_m<BlendMode::Max>(dst, r, g, b, a);
            break;
        case BlendMode::Subtract:
            blend_m<BlendMode::Subtract>(dst, r, g, b, a);
            break;
    }
}

// ---- axis-aligned quads with one tint and nearest sampling ---------------------------------
//
// The row loops below give exactly the pixels of blend_m, only with everything that is the
// same for the whole quad worked out once.

// The four channels of a pixel spread to 16-bit lanes: r, b, g, a from the low end.
constexpr std::uint64_t kLanes = 0x00FF00FF00FF00FFull;
inline std::uint64_t spread(std::uint32_t p) {
    return (p & 0x00FF00FFu) | (static_cast<std::uint64_t>(p & 0xFF00FF00u) << 24);
}
inline std::uint32_t gather(std::uint64_t v) {
    return static_cast<std::uint32_t>(v & 0x00FF00FFu) |
           static_cast<std::uint32_t>((v >> 24) & 0xFF00FF00u);
}
// The normal blend of blend_m on all four lanes at once; src_times_a already holds
// src * a + 128 per lane (source alpha lane 255).
inline std::uint32_t normal_lanes(std::uint64_t src_times_a, std::uint32_t d, std::uint32_t ia) {
    std::uint64_t v = src_times_a + spread(d) * ia;
    return gather((v + ((v >> 8) & kLanes)) >> 8);
}

// What an axis-aligned quad writes per pixel.
enum class Source { Plain, Tinted, Fog };

struct QuadColour {
    int tr, tg, tb, ta;  // tint, 0..255
    int fr, fg, fb;      // fog colour
};

// One row of an untextured quad: the same source pixel everywhere.
template <BlendMode M>
[[gnu::noinline]] void solid_row(std::uint32_t* out, int n, int r, int g, int b, int a) {
    if constexpr (M == BlendMode::Normal) {
        std::uint64_t sa = spread(static_cast<std::uint32_t>(r | g << 8 | b << 16) | 0xFF000000u) *
                               static_cast<std::uint32_t>(a) +
                           0x0080008000800080ull;
        std::uint32_t ia = 255 - static_cast<std::uint32_t>(a);
        for (int i = 0; i < n; ++i) out[i] = normal_lanes(sa, out[i], ia);
    } else if constexpr (M == BlendMode::Add) {
        // Saturating add of a fixed amount to the two lanes pairs.
        std::uint32_t add_rb =
            lanes_mul(static_cast<std::uint32_t>(r | b << 16), static_cast<std::uint32_t>(a));
        std::uint32_t add_ga =
            lanes_mul(static_cast<std::uint32_t>(g) | 255u << 16, static_cast<std::uint32_t>(a));
        for (int i = 0; i < n; ++i) {
            std::uint32_t d = out[i];
            out[i] = lanes_add_sat(d & 0x00FF00FFu, add_rb) |
                     lanes_add_sat((d >> 8) & 0x00FF00FFu, add_ga) << 8;
        }
    } else {
        for (int i = 0; i < n; ++i) blend_m<M>(out[i], r, g, b, a);
    }
}

using U8x16 = std::uint8_t __attribute__((vector_size(16)));
using U16x16 = std::uint16_t __attribute__((vector_size(32)));

// blend_m of four source pixels onto four target pixels, their channels spread to 16-bit lanes
// (r, g, b, alpha per pixel), each lane with its pixel's alpha in a: the same integer
// operations per channel, so the same pixels. Every mode but max. (By reference: a 32-byte
// vector passed by value would take a different ABI with and without AVX.)
template <BlendMode M>
[[gnu::always_inline]] inline void blend_lanes(const U16x16& src, const U16x16& d, const U16x16& a,
                                               U16x16& r) {
    // The alpha lanes: the source's alpha channel counts as 255 (normal, add); the target's
    // alpha stays (subtract).
    constexpr U16x16 kAlphaLane = {0, 0, 0, 0xFFFF, 0, 0, 0, 0xFFFF,
                                   0, 0, 0, 0xFFFF, 0, 0, 0, 0xFFFF};
    static_assert(M != BlendMode::Max);
    U16x16 s = src;
    if constexpr (M == BlendMode::Normal) {
        s |= kAlphaLane & 255;
        const U16x16 v = s * a + d * (255 - a) + 128;
        r = (v + (v >> 8)) >> 8;
    } else {
        if constexpr (M == BlendMode::Add) s |= kAlphaLane & 255;
        U16x16 v = s * a + 128;
        v = (v + (v >> 8)) >> 8;
        if constexpr (M == BlendMode::Add) {
            r = d + v;
            r = r > 255 ? 255 : r;
        } else {
            r = d > v ? d - v : 0;
            r = (kAlphaLane & d) | (~kAlphaLane & r);
        }
    }
}

// Byte K of each of the four pixels in all four of that pixel's bytes (constant indices: the
// one shuffle both g++ and clang have).
template <int K>
[[gnu::always_inline]] inline U8x16 spread_byte(U8x16 v) {
    return __builtin_shufflevector(v, v, K, K, K, K, K + 4, K + 4, K + 4, K + 4, K + 8, K + 8,
                                   K + 8, K + 8, K + 12, K + 12, K + 12, K + 12);
}

// blend_source of four source pixels onto out[0..3], every mode but max.
template <BlendMode M>
[[gnu::always_inline]] inline void blend_sources4(std::uint32_t* out, U8x16 sb) {
    U8x16 db;
    std::memcpy(&db, out, sizeof db);
    U16x16 r;
    blend_lanes<M>(__builtin_convertvector(sb, U16x16), __builtin_convertvector(db, U16x16),
                   __builtin_convertvector(spread_byte<3>(sb), U16x16), r);
    const U8x16 rb = __builtin_convertvector(r, U8x16);
    std::memcpy(out, &rb, sizeof rb);
}

// blend_m of texels, four pixels (sixteen 16-bit lanes) at a time: the same integer
// operations per channel, so the same pixels. The normal blend needs no skip of clear or
// opaque texels (alpha 0 and 255 give back the target and the texel exactly), and alpha 0
// adds and subtracts nothing. Tinted: each colour channel first times the tint's (`tint`
// holds red, green and blue in its low three 16-bit lanes), rounded as the scalar rows do.
template <BlendMode M, bool Tinted = false>
TARNWICK_VECTOR_CLONES void plain_texels4(std::uint32_t* out, const std::uint32_t* src, int n,
                                          int ta, std::uint64_t tint = 0) {
    const std::uint16_t tint_a = static_cast<std::uint16_t>(ta);
    U16x16 tint_lanes{};
    for (int k = 0; k < 16; ++k) tint_lanes[k] = static_cast<std::uint16_t>(tint >> (k % 4 * 16));
    for (int i = 0; i + 4 <= n; i += 4) {
        U8x16 sb, db;
        std::memcpy(&sb, src + i, sizeof sb);
        // Parallax layers are mostly runs of clear or opaque texels: alpha 0 leaves the
        // target as it is, and opaque texels at whole alpha replace it.
        const std::uint32_t any = src[i] | src[i + 1] | src[i + 2] | src[i + 3];
        const std::uint32_t all = src[i] & src[i + 1] & src[i + 2] & src[i + 3];
        if (any >> 24 == 0) continue;
        if (!Tinted && M == BlendMode::Normal && ta == 255 && all >> 24 == 255) {
            std::memcpy(out + i, &sb, sizeof sb);
            continue;
        }
        std::memcpy(&db, out + i, sizeof db);
#if defined(__SSE2__)
        if (!Tinted && ta == 255) {
            const U8x16 alpha = spread_byte<3>(sb);
            const __m128i s128 = std::bit_cast<__m128i>(sb), d128 = std::bit_cast<__m128i>(db);
            if (M == BlendMode::Normal) {
                // Clear texels beside opaque ones (a cave wall's spikes): each pixel is the
                // target's or the texel's, as the blend gives at alpha 0 and 255.
                const auto opaque = reinterpret_cast<U8x16>(alpha == 255);
                const auto clear = reinterpret_cast<U8x16>(alpha == 0);
                if (_mm_movemask_epi8(std::bit_cast<__m128i>(opaque | clear)) == 0xFFFF) {
                    const U8x16 r = (sb & opaque) | (db & ~opaque);
                    std::memcpy(out + i, &r, sizeof r);
                    continue;
                }
            } else if (all >> 24 == 255) {
                // Opaque texels at whole alpha (a light map laid over the picture): the blend
                // adds or takes away each channel whole, saturated; alpha as the blend has it
                // (full when adding, as the texels' is; kept when subtracting).
                const __m128i alphas = _mm_set1_epi32(static_cast<int>(0xFF000000u));
                const __m128i r = M == BlendMode::Add
                                      ? _mm_adds_epu8(d128, s128)
                                      : _mm_subs_epu8(d128, _mm_andnot_si128(alphas, s128));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), r);
                continue;
            }
        }
#endif
        U16x16 s = __builtin_convertvector(sb, U16x16);
        if constexpr (Tinted) {
            s = s * tint_lanes + 128;
            s = (s + (s >> 8)) >> 8;
        }
        const U16x16 d = __builtin_convertvector(db, U16x16);
        U16x16 a = __builtin_convertvector(spread_byte<3>(sb), U16x16);
        if (ta != 255) {
            a = a * tint_a + 128;
            a = (a + (a >> 8)) >> 8;
        }
        U16x16 r;
        blend_lanes<M>(s, d, a, r);
        const U8x16 rb = __builtin_convertvector(r, U8x16);
        std::memcpy(out + i, &rb, sizeof rb);
    }
}

// The texel column of each of the n pixel columns from px0 on, as the per-pixel path picks it
// (the texel under the pixel's centre, s = dsdx * (px + 0.5 - ox), kept within [lo, hi], lo >= 0);
// true when they follow one another from the first. Rows take the same arithmetic down t. The
// same arithmetic in vectors, each column on its own.
TARNWICK_VECTOR_CLONES bool nearest_columns(double dsdx, double ox, double u0, double du, int lo,
                                            int hi, int px0, int n, int* cols) {
    const double dlo = lo, dhi = hi;
    for (int i = 0; i < n; ++i) {
        const double s = dsdx * (px0 + i + 0.5 - ox);
        // Kept within [lo, hi] before the floor, which is the same for whole lo and hi; and
        // from lo >= 0 on the cast is the floor. Two selects and a cast vectorise (a floor
        // does not). NaN (a region given as NaN) keeps to lo rather than overflow the cast.
        double u = u0 + s * du;
        u = u >= dlo ? u : dlo;
        u = u <= dhi ? u : dhi;
        cols[i] = static_cast<int>(u);
    }
    int apart = 0;
    for (int i = 0; i < n; ++i) apart |= cols[i] ^ (cols[0] + i);
    return apart == 0;
}

// Texels in every mode but max, sixteen at a time, as plain_texels4 blends them; returns how
// many it did (a multiple of sixteen). Sixteen clear texels leave the target as it was, and
// under the normal blend at whole alpha sixteen untinted opaque ones replace it: parallax
// layers, tiles and light rays are mostly such runs, so only the sixteens that mix them are
// blended.
template <BlendMode M, bool Tinted = false>
int clear_or_opaque_runs(std::uint32_t* out, const std::uint32_t* src, int n, int ta,
                         std::uint64_t tint = 0) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), ones = _mm_set1_epi32(-1);
    for (; i + 16 <= n; i += 16) {
        const __m128i* in = reinterpret_cast<const __m128i*>(src + i);
        const __m128i a = _mm_loadu_si128(in), b = _mm_loadu_si128(in + 1),
                      c = _mm_loadu_si128(in + 2), d = _mm_loadu_si128(in + 3);
        // The alpha bytes' bits of a byte mask.
        constexpr int kAlphas = 0x8888;
        const __m128i any = _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d));
        if ((_mm_movemask_epi8(_mm_cmpeq_epi8(any, zero)) & kAlphas) == kAlphas) continue;
        if (!Tinted && M == BlendMode::Normal && ta == 255) {
            const __m128i all = _mm_and_si128(_mm_and_si128(a, b), _mm_and_si128(c, d));
            if ((_mm_movemask_epi8(_mm_cmpeq_epi8(all, ones)) & kAlphas) == kAlphas) {
                __m128i* to = reinterpret_cast<__m128i*>(out + i);
                _mm_storeu_si128(to, a), _mm_storeu_si128(to + 1, b);
                _mm_storeu_si128(to + 2, c), _mm_storeu_si128(to + 3, d);
                continue;
            }
        }
        plain_texels4<M, Tinted>(out + i, src + i, 16, ta, tint);
    }
#endif
    return i;
}

#ifdef TARNWICK_AVX2_ROWS
// Untinted texels at whole alpha in every mode but max, eight at a time, as plain_texels4
// blends them; returns how many it did (a multiple of eight). Where every texel of the eight
// is clear or opaque the blend takes the target (alpha 0) or adds, takes away or puts down the
// texel whole (alpha 255), so a byte select or a saturated sum gives its pixels; eights with
// texels in between are blended by plain_texels4. Backdrops, tiles and the light map are
// mostly long runs of clear or opaque texels, which go thirty-two at a time.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i load8(const std::uint32_t* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
[[gnu::target("avx2"), gnu::always_inline]] inline void store8(std::uint32_t* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

template <BlendMode M>
[[gnu::target("avx2")]] int whole_alpha_texels8(std::uint32_t* out, const std::uint32_t* src,
                                                int n) {
    static_assert(M != BlendMode::Max);
    const __m256i alphas = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i one = _mm256_set1_epi32(1), between = _mm256_set1_epi32(0xFE);
    int i = 0;
    while (i + 8 <= n) {
        if (i + 32 <= n) {
            const __m256i a = load8(src + i), b = load8(src + i + 8), c = load8(src + i + 16),
                          d = load8(src + i + 24);
            if (_mm256_testz_si256(_mm256_or_si256(_mm256_or_si256(a, b), _mm256_or_si256(c, d)),
                                   alphas)) {
                i += 32;
                continue;
            }
            if (M == BlendMode::Normal &&
                _mm256_testc_si256(_mm256_and_si256(_mm256_and_si256(a, b), _mm256_and_si256(c, d)),
                                   alphas)) {
                store8(out + i, a), store8(out + i + 8, b);
                store8(out + i + 16, c), store8(out + i + 24, d);
                i += 32;
                continue;
            }
        }
        const __m256i s = load8(src + i);
        if (_mm256_testz_si256(s, alphas)) {
            i += 8;
            continue;
        }
        // Alpha + 1 is 1 or 256 for clear and opaque texels, 2 to 255 for the others.
        if (!_mm256_testz_si256(_mm256_add_epi32(_mm256_srli_epi32(s, 24), one), between)) {
            plain_texels4<M>(out + i, src + i, 8, 255);
            i += 8;
            continue;
        }
        const __m256i opaque = _mm256_srai_epi32(s, 24);  // all ones or none per texel
        const __m256i t = load8(out + i);
        if constexpr (M == BlendMode::Normal) {
            store8(out + i, _mm256_blendv_epi8(t, s, opaque));
        } else if constexpr (M == BlendMode::Add) {
            store8(out + i, _mm256_adds_epu8(t, _mm256_and_si256(s, opaque)));
        } else {
            // Subtracting keeps the target's alpha.
            store8(out + i,
                   _mm256_subs_epu8(t, _mm256_andnot_si256(alphas, _mm256_and_si256(s, opaque))));
        }
        i += 8;
    }
    return i;
}
#endif

// The rows of an axis-aligned draw with nearest sampling: pixel row row + j shows texel row
// rows[j], n pixels from column col. With `shown`, its texels in a row run on from column col0
// (an unscaled draw), and only the part of each row that is not clear is drawn: clear texels
// leave the target as it was in every mode but max.
struct QuadRows {
    Image* target;
    int col, row, n;
    const std::uint32_t* texels;  // texel row 0, from col0 when shown
    std::size_t stride;
    const int* rows;
    int rows_n;
    const ShownRows* shown;
    int col0;
};

// Pixel row j's pixels and texels, from its first pixel drawn, and how many are drawn (when
// none, out and src are left as they were).
inline int row_part(const QuadRows& q, int j, std::uint32_t*& out, const std::uint32_t*& src) {
    const auto r = static_cast<std::size_t>(q.rows[j]);
    int from = 0, to = q.n;
    if (q.shown != nullptr) {
        from = std::max(q.shown->first[r] - q.col0, 0);
        to = std::min(q.shown->last[r] - q.col0 + 1, q.n);
        if (from >= to) return 0;
    }
    out = &q.target->at(q.col + from, q.row + j);
    src = q.texels + r * q.stride + from;
    return to - from;
}

// One row of a textured quad. Contiguous: texel i of the row is src[i] (an unscaled
// draw); otherwise it is src[cols[i]].
template <BlendMode M, Source S, bool Contiguous>
[[gnu::noinline]] void texture_row(std::uint32_t* out, const std::uint32_t* src, const int* cols,
                                   int n, const QuadColour& c) {
    const int ta = c.ta;
    if constexpr (Contiguous && S != Source::Fog && M != BlendMode::Max) {
        constexpr bool kTinted = S == Source::Tinted;
#ifdef TARNWICK_AVX2_ROWS
        static const bool avx2 = __builtin_cpu_supports("avx2");
        if (!kTinted && ta == 255 && avx2) {
            const int done = whole_alpha_texels8<M>(out, src, n);
            out += done, src += done, n -= done;
        }
#endif
        const std::uint64_t tint = static_cast<std::uint64_t>(c.tr) |
                                   static_cast<std::uint64_t>(c.tg) << 16 |
                                   static_cast<std::uint64_t>(c.tb) << 32;
        const int runs = clear_or_opaque_runs<M, kTinted>(out, src, n, ta, tint);
        out += runs, src += runs, n -= runs;
        const int whole = n / 4 * 4;
        plain_texels4<M, kTinted>(out, src, whole, ta, tint);
        out += whole, src += whole, n -= whole;
    }
    if constexpr (M == BlendMode::Normal && S == Source::Plain) {
        if (ta == 255) {
            // Tiles and text: mostly opaque or clear texels.
            for (int i = 0; i < n; ++i) {
                std::uint32_t p = Contiguous ? src[i] : src[cols[i]];
                std::uint32_t a = p >> 24;
                if (a == 255) {
                    out[i] = p;
                } else if (a != 0) {
                    out[i] = normal_lanes(spread(p | 0xFF000000u) * a + 0x0080008000800080ull,
                                          out[i], 255 - a);
                }
            }
        } else {
            // No skip for clear texels: blending with alpha 0 leaves the pixel as it was,
            // so one formula does every pixel.
            for (int i = 0; i < n; ++i) {
                std::uint32_t p = Contiguous ? src[i] : src[cols[i]];
                std::uint32_t a =
                    static_cast<std::uint32_t>(div255(static_cast<int>(p >> 24) * ta));
                out[i] = normal_lanes(spread(p | 0xFF000000u) * a + 0x0080008000800080ull, out[i],
                                      255 - a);
            }
        }
        return;
    }
    for (int i = 0; i < n; ++i) {
        std::uint32_t p = Contiguous ? src[i] : src[cols[i]];
        int a = static_cast<int>(p >> 24);
        if (a == 0) continue;
        if (ta != 255) a = div255(a * ta);
        if constexpr (S == Source::Plain) {
            blend_m<M>(out[i], p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF, a);
        } else if constexpr (S == Source::Fog) {
            blend_m<M>(out[i], c.fr, c.fg, c.fb, a);
        } else {
            blend_m<M>(out[i], div255((p & 0xFF) * c.tr), div255(((p >> 8) & 0xFF) * c.tg),
                       div255(((p >> 16) & 0xFF) * c.tb), a);
        }
    }
}

// The row function for a blend mode, source and column layout, chosen once per quad.
using TextureRow = void (*)(std::uint32_t*, const std::uint32_t*, const int*, int,
                            const QuadColour&);

template <BlendMode M, Source S>
TextureRow texture_row_for(bool contiguous) {
    return contiguous ? &texture_row<M, S, true> : &texture_row<M, S, false>;
}

template <BlendMode M>
TextureRow texture_row_for(Source s, bool contiguous) {
    switch (s) {
        case Source::Plain:
            return texture_row_for<M, Source::Plain>(contiguous);
        case Source::Tinted:
            return texture_row_for<M, Source::Tinted>(contiguous);
        case Source::Fog:
            break;
    }
    return texture_row_for<M, Source::Fog>(contiguous);
}

TextureRow texture_row_for(BlendMode m, Source s, bool contiguous) {
    switch (m) {
        case BlendMode::Normal:
            return texture_row_for<BlendMode::Normal>(s, contiguous);
        case BlendMode::Add:
            return texture_row_for<BlendMode::Add>(s, contiguous);
        case BlendMode::Max:
            return texture_row_for<BlendMode::Max>(s, contiguous);
        case BlendMode::Subtract:
            break;
    }
    return texture_row_for<BlendMode::Subtract>(s, contiguous);
}

#ifdef TARNWICK_AVX2_ROWS
// Every row of an unscaled untinted draw at whole alpha (every mode but max): tiles and
// backdrops, whose rows are short or mostly clear, with no call per row but for a tail of
// fewer than eight.
template <BlendMode M>
[[gnu::target("avx2")]] void whole_alpha_rows(const QuadRows& q, const QuadColour& c) {
    for (int j = 0; j < q.rows_n; ++j) {
        std::uint32_t* out = nullptr;
        const std::uint32_t* src = nullptr;
        const int n = row_part(q, j, out, src);
        if (n <= 0) continue;
        const int done = whole_alpha_texels8<M>(out, src, n);
        if (done < n)
            texture_row<M, Source::Plain, true>(out + done, src + done, nullptr, n - done, c);
    }
}
#endif

struct Rgba {
    float r, g, b, a;  // 0..255
};

inline Rgba unpack(std::uint32_t p) {
    return {static_cast<float>(p & 0xFF), static_cast<float>((p >> 8) & 0xFF),
            static_cast<float>((p >> 16) & 0xFF), static_cast<float>(p >> 24)};
}

inline int wrap(int i, int n) {
    if (i >= 0 && i < n) return i;  // most reads: no division
    int m = i % n;
    return m < 0 ? m + n : m;
}

// Four texels blended by the weights of the right column (ax) and the lower row (ay).
inline Rgba bilinear(std::uint32_t q00, std::uint32_t q10, std::uint32_t q01, std::uint32_t q11,
                     float ax, float ay) {
    Rgba p00 = unpack(q00), p10 = unpack(q10), p01 = unpack(q01), p11 = unpack(q11);
    auto mix = [&](float a, float b, float c, float d) {
        float top = a + (b - a) * ax, bottom = c + (d - c) * ax;
        return top + (bottom - top) * ay;
    };
    return {mix(p00.r, p10.r, p01.r, p11.r), mix(p00.g, p10.g, p01.g, p11.g),
            mix(p00.b, p10.b, p01.b, p11.b), mix(p00.a, p10.a, p01.a, p11.a)};
}

// Where linear_columns puts each column's texel pair and weight.
struct LinearColsOut {
    std::int32_t* i0;
    std::int32_t* i1;
    float* w;
};

// The texel pair and weight a linear sample at texel coordinate tu reads along one axis.
struct LinearTap {
    int i0 = 0, i1 = 0;
    float w = 0;
};
// Within [lo, hi], or wrapped around all n texels when repeating (as sample() reads).
inline LinearTap linear_tap(double tu, int lo, int hi, bool repeat, int n) {
    double f = tu - 0.5;
    double f0 = std::floor(f);
    const int i = static_cast<int>(f0);
    if (repeat) return {wrap(i, n), wrap(i + 1, n), static_cast<float>(f - f0)};
    return {std::clamp(i, lo, hi), std::clamp(i + 1, lo, hi), static_cast<float>(f - f0)};
}

// linear_tap of the columns px0 .. px0 + n - 1 of a clamped draw, at s = s_row + dsdx * (px +
// 0.5) and u0 + s * du, in a loop that vectorises (floor is exact, so the taps are the same).
TARNWICK_VECTOR_CLONES void linear_columns(double s_row, double dsdx, double u0, double du, int lo,
                                           int hi, int px0, int n, LinearColsOut out) {
    for (int k = 0; k < n; ++k) {
        const double s = s_row + dsdx * (px0 + k + 0.5);
        const double f = u0 + s * du - 0.5;
        const double f0 = std::floor(f);
        const int i = static_cast<int>(f0);
        out.i0[k] = std::clamp(i, lo, hi);
        out.i1[k] = std::clamp(i + 1, lo, hi);
        out.w[k] = static_cast<float>(f - f0);
    }
}

// Samples img at texel coordinates (tu, tv) limited to the texel box [lo, hi] (inclusive),
// or wrapped around the whole image when repeating.
Rgba sample(const Image& img, double tu, double tv, int lox, int loy, int hix, int hiy,
            const PaintMode& mode) {
    auto fix = [&](int i, int lo, int hi, int n) {
        return mode.repeat ? wrap(i, n) : std::clamp(i, lo, hi);
    };
    if (!mode.linear) {
        int ix = fix(static_cast<int>(std::floor(tu)), lox, hix, img.width);
        int iy = fix(static_cast<int>(std::floor(tv)), loy, hiy, img.height);
        return unpack(img.at(ix, iy));
    }
    double fx = tu - 0.5, fy = tv - 0.5;
    double x0 = std::floor(fx), y0 = std::floor(fy);
    float ax = static_cast<float>(fx - x0), ay = static_cast<float>(fy - y0);
    int ix0 = fix(static_cast<int>(x0), lox, hix, img.width);
    int ix1 = fix(static_cast<int>(x0) + 1, lox, hix, img.width);
    int iy0 = fix(static_cast<int>(y0), loy, hiy, img.height);
    int iy1 = fix(static_cast<int>(y0) + 1, loy, hiy, img.height);
    return bilinear(img.at(ix0, iy0), img.at(ix1, iy0), img.at(ix0, iy1), img.at(ix1, iy1), ax, ay);
}

// Shades one pixel from a texel (or white) and a tint, then blends it.
inline void shade(std::uint32_t& dst, const Rgba* texel, float r, float g, float b, float a,
                  const PaintMode& mode) {
    double alpha = a;
    if (texel != nullptr) {
        r = r * texel->r / 255.0f;
        g = g * texel->g / 255.0f;
        b = b * texel->b / 255.0f;
        alpha = a * texel->a / 255.0;
    }
    int a8 = alpha_to_255(alpha);
    if (a8 == 0 && mode.blend != BlendMode::Max) return;
    if (mode.fog) {
        blend8(dst, mode.fog_colour & 0xFF, (mode.fog_colour >> 8) & 0xFF,
               (mode.fog_colour >> 16) & 0xFF, a8, mode.blend);
    } else {
        blend8(dst, to8(r), to8(g), to8(b), a8, mode.blend);
    }
}

// ---- axis-aligned quads with one tint and linear sampling ----------------------------------
//
// linear_row gives exactly the pixels of bilinear() and shade() per pixel: the same float
// operations in the same order, four channels at a time, and alpha in double as shade() has
// it. Large backgrounds drawn at fractional positions go through here every frame.

using F4 = float __attribute__((vector_size(16)));
using I4 = std::int32_t __attribute__((vector_size(16)));

inline F4 texel4(std::uint32_t p) {
    const auto q = static_cast<std::int32_t>(p);
    const I4 v = I4{q, q >> 8, q >> 16, static_cast<std::int32_t>(p >> 24)} & 0xFF;
    return __builtin_convertvector(v, F4);
}

// alpha_to_255 without the library call: for 0 < x < 255 the fraction x - trunc(x) is exact,
// so this rounds half away from zero as lround does.
inline int alpha8(double alpha) {
    if (!(alpha > 0)) return 0;
    if (alpha >= 1) return 255;
    const double x = alpha * 255.0;
    const int i = static_cast<int>(x);
    return i + (x - i >= 0.5);
}

// The source pixel shade() blends for a bilinear texel: r, g, b (or the fog colour) and the
// 8-bit alpha in the top byte.
inline std::uint32_t linear_source(F4 t, F4 tint, std::uint32_t fog_rgb, bool fog) {
    const F4 prod = tint * t;
    const int a8 = alpha8(static_cast<double>(prod[3]) / 255.0);
    if (fog) return fog_rgb | static_cast<std::uint32_t>(a8) << 24;
    F4 c = prod / 255.0f;
    // to8: clamped to 0..255, then rounded half up.
    c = c > 0.0f ? c : 0.0f;
    c = c < 255.0f ? c : 255.0f;
    const I4 i = __builtin_convertvector(c + 0.5f, I4);
    return static_cast<std::uint32_t>(i[0]) | static_cast<std::uint32_t>(i[1]) << 8 |
           static_cast<std::uint32_t>(i[2]) << 16 | static_cast<std::uint32_t>(a8) << 24;
}

using F8 = float __attribute__((vector_size(32)));
using I8 = std::int32_t __attribute__((vector_size(32)));
using D4 = double __attribute__((vector_size(32)));

// The columns of an axis-aligned linear draw: texel pair and weight of each, as planes.
struct LinearCols {
    const std::int32_t* i0;
    const std::int32_t* i1;
    const float* w;
};

// The source pixel shade() blends for an untextured colour (r, g, b 0..255, alpha 0..1).
inline std::uint32_t colour_source(F4 v, std::uint32_t fog_rgb, bool fog) {
    const int a8 = alpha8(static_cast<double>(v[3]));
    if (fog) return fog_rgb | static_cast<std::uint32_t>(a8) << 24;
    return static_cast<std::uint32_t>(to8(v[0])) | static_cast<std::uint32_t>(to8(v[1])) << 8 |
           static_cast<std::uint32_t>(to8(v[2])) << 16 | static_cast<std::uint32_t>(a8) << 24;
}

struct LinearRow {
    const std::uint32_t* top;     // texel row ty.i0
    const std::uint32_t* bottom;  // texel row ty.i1
    float ay;
    F4 tint;  // r, g, b 0..255 and alpha
    std::uint32_t fog_rgb;
    bool fog;
    bool keep_clear;  // max blending changes the target even where the texels are clear
};

// Whether any bit of v is set (four 64-bit ORs rather than eight lane extracts).
inline bool any_bits(const I8& v) {
    std::uint64_t w[4];
    std::memcpy(w, &v, sizeof w);
    return ((w[0] | w[1]) | (w[2] | w[3])) != 0;
}

// The texels r[c[0]] .. r[c[7]], built as a whole vector: lanes stored one by one and read
// back as a vector would stall on store forwarding.
[[gnu::always_inline]] inline void gather8(I8& out, const std::uint32_t* r, const std::int32_t* c) {
    out = I8{static_cast<std::int32_t>(r[c[0]]), static_cast<std::int32_t>(r[c[1]]),
             static_cast<std::int32_t>(r[c[2]]), static_cast<std::int32_t>(r[c[3]]),
             static_cast<std::int32_t>(r[c[4]]), static_cast<std::int32_t>(r[c[5]]),
             static_cast<std::int32_t>(r[c[6]]), static_cast<std::int32_t>(r[c[7]])};
}

// Whether eight columns read the texels i0[0] .. i0[0] + 8 side by side.
[[gnu::always_inline]] inline bool side_by_side(const I8& i0, const I8& i1) {
    constexpr I8 kStep{0, 1, 2, 3, 4, 5, 6, 7};
    return !any_bits((i0 - i0[0] - kStep) | (i1 - i0 - 1));
}

enum class Block { clear, flat, varied };

// The last flat block's quad and its source pixel.
struct FlatMemo {
    std::uint64_t key = 0;
    std::uint32_t src = 0;
    bool valid = false;
};

// alpha8 of four tint-by-texel alpha products over 255 in double (as shade() has them), in
// the top byte.
inline I4 alpha4(F4 prod) {
    D4 al = __builtin_convertvector(prod, D4) / 255.0;
    al = al > 0.0 ? al : 0.0;
    al = al < 1.0 ? al : 1.0;
    const D4 x = al * 255.0;
    const I4 i = __builtin_convertvector(x, I4);
    const D4 up = x - __builtin_convertvector(i, D4) >= 0.5 ? 1.0 : 0.0;
    return (i + __builtin_convertvector(up, I4)) << 24;
}

// to8 of eight tint-by-texel colour products over 255 (as linear_source rounds them).
[[gnu::always_inline]] inline void channel8(const F8& prod, I8& out) {
    F8 c = prod / 255.0f;
    c = c > 0.0f ? c : 0.0f;
    c = c < 255.0f ? c : 255.0f;
    out = __builtin_convertvector(c + 0.5f, I8);
}

// alpha4 of eight products, in float. For a product p strictly between 0 and 255, alpha4's
// p / 255 * 255 in double lies within a few double ulps of p, far closer than any float but
// p itself is to the half-way point k + 0.5 between two bytes: both round p half up, which
// the whole part and the exact fraction (p - trunc p) give here. A product that is exactly
// k + 0.5 comes back from the double arithmetic at k + 0.5 or a little above for every k, so
// it rounds up too (every float from 0 to 255 was checked against alpha4). Clear, NaN, and 255
// and above clamp as alpha4 clamps them.
[[gnu::always_inline]] inline void alpha8_lanes(const F8& prod, I8& out) {
    F8 q = prod > 0.0f ? prod : 0.0f;
    q = q < 255.0f ? q : 255.0f;
    const I8 whole = __builtin_convertvector(q, I8);
    const F8 frac = q - __builtin_convertvector(whole, F8);
    out = (whole - (frac >= 0.5f)) << 24;
}

// linear_source of eight mixed texels (one plane per channel), into src.
[[gnu::always_inline]] inline void pack_sources(const F8 mixed[4], const LinearRow& row,
                                                std::uint32_t* src) {
    I8 px, c;
    alpha8_lanes(row.tint[3] * mixed[3], px);
    for (int ch = 0; ch < 3; ++ch) {
        channel8(row.tint[ch] * mixed[ch], c);
        px |= c << (8 * ch);
    }
    if (row.fog)
        px = (px & static_cast<std::int32_t>(0xFF000000u)) | static_cast<std::int32_t>(row.fog_rgb);
    std::memcpy(src, &px, sizeof px);
}

// pack_sources of one mix m in every channel (grey texels): a tint's channel equal to one
// worked out before takes its bytes, and under fog the colour is not worked out at all.
[[gnu::always_inline]] inline void pack_grey(const F8& m, const LinearRow& row, I8& px) {
    alpha8_lanes(row.tint[3] * m, px);
    if (row.fog) {
        px |= static_cast<std::int32_t>(row.fog_rgb);
    } else {
        const F4 t = row.tint;
        I8 r, g, b;
        channel8(t[0] * m, r);
        if (t[1] == t[0]) {
            g = r;
        } else {
            channel8(t[1] * m, g);
        }
        if (t[2] == t[1]) {
            b = g;
        } else if (t[2] == t[0]) {
            b = r;
        } else {
            channel8(t[2] * m, b);
        }
        px |= r | g << 8 | b << 16;
    }
}

// linear_source of eight pixels into src; or, for a flat block, into memo.src; or nothing
// when all eight read clear texels only.
TARNWICK_VECTOR_CLONES Block linear_sources8(const LinearRow& row, const LinearCols& cols,
                                             std::uint32_t* src, FlatMemo& memo) {
    I8 q[4];  // q00, q10, q01, q11
    I8 i0, i1;
    std::memcpy(&i0, cols.i0, sizeof i0);
    std::memcpy(&i1, cols.i1, sizeof i1);
    if (side_by_side(i0, i1)) {
        // Texels i0[0] .. i0[0] + 8 side by side (a background at its own size).
        std::memcpy(&q[0], row.top + i0[0], sizeof(I8));
        std::memcpy(&q[1], row.top + i0[0] + 1, sizeof(I8));
        std::memcpy(&q[2], row.bottom + i0[0], sizeof(I8));
        std::memcpy(&q[3], row.bottom + i0[0] + 1, sizeof(I8));
    } else {
        gather8(q[0], row.top, cols.i0);
        gather8(q[1], row.top, cols.i1);
        gather8(q[2], row.bottom, cols.i0);
        gather8(q[3], row.bottom, cols.i1);
    }
    const I8 any = q[0] | q[1] | q[2] | q[3];
    if (!row.keep_clear) {
        if (!any_bits(any & static_cast<std::int32_t>(0xFF000000u))) return Block::clear;
    }
    // Eight equal quads whose columns agree (q00 == q10, q01 == q11) blend to one texel
    // whatever the column weights: skies and flat fills are shaded once per run.
    const I8 same = (q[0] ^ q[0][0]) | (q[1] ^ q[0]) | (q[2] ^ q[2][0]) | (q[3] ^ q[2]);
    if (!any_bits(same)) {
        const std::uint64_t key = static_cast<std::uint32_t>(q[0][0]) |
                                  std::uint64_t{static_cast<std::uint32_t>(q[2][0])} << 32;
        if (!memo.valid || memo.key != key) {
            const F4 p00 = texel4(static_cast<std::uint32_t>(q[0][0]));
            const F4 p01 = texel4(static_cast<std::uint32_t>(q[2][0]));
            memo = {key, linear_source(p00 + (p01 - p00) * row.ay, row.tint, row.fog_rgb, row.fog),
                    true};
        }
        return Block::flat;
    }
    F8 ax;
    std::memcpy(&ax, cols.w, sizeof ax);
    // The bilinear mix of one channel of the four quads.
    auto mix = [&](F8& out, int shift) {
        const F8 p00 = __builtin_convertvector((q[0] >> shift) & 0xFF, F8);
        const F8 p10 = __builtin_convertvector((q[1] >> shift) & 0xFF, F8);
        const F8 p01 = __builtin_convertvector((q[2] >> shift) & 0xFF, F8);
        const F8 p11 = __builtin_convertvector((q[3] >> shift) & 0xFF, F8);
        const F8 top = p00 + (p10 - p00) * ax, bottom = p01 + (p11 - p01) * ax;
        out = top + (bottom - top) * row.ay;
    };
    // Channels equal in every texel (grey and white text, clear black around it) mix
    // alike, so each is mixed once.
    auto bytes_differ = [&](std::int32_t mask) {
        return any_bits((((q[0] >> 8) ^ q[0]) | ((q[1] >> 8) ^ q[1]) | ((q[2] >> 8) ^ q[2]) |
                         ((q[3] >> 8) ^ q[3])) &
                        mask);
    };
    const bool grey = !bytes_differ(0xFFFF);
    const bool alpha_too = grey && !bytes_differ(0xFFFFFF);
    F8 mixed[4];
    mix(mixed[0], 0);
    for (int ch = 1; ch < 4; ++ch) {
        if (ch < 3 ? grey : alpha_too) {
            mixed[ch] = mixed[0];
        } else {
            mix(mixed[ch], 8 * ch);
        }
    }
    pack_sources(mixed, row, src);
    return Block::varied;
}

template <BlendMode M>
inline void blend_source(std::uint32_t& out, std::uint32_t src) {
    const int a = static_cast<int>(src >> 24);
    if constexpr (M != BlendMode::Max) {
        if (a == 0) return;
    }
    if constexpr (M == BlendMode::Normal) {
        if (a == 255) {
            out = src;
            return;
        }
    }
    blend_m<M>(out, static_cast<int>(src & 0xFF), static_cast<int>((src >> 8) & 0xFF),
               static_cast<int>((src >> 16) & 0xFF), a);
}

// One row of an axis-aligned quad with four corner colours: the colour of column i is
// top[i] + (bottom[i] - top[i]) * ft, as the general path blends it.
template <BlendMode M>
[[gnu::noinline]] void gradient_row(std::uint32_t* out, const F4* top, const F4* bottom, int n,
                                    float ft, std::uint32_t fog_rgb, bool fog) {
    for (int i = 0; i < n; ++i) {
        blend_source<M>(out[i], colour_source(top[i] + (bottom[i] - top[i]) * ft, fog_rgb, fog));
    }
}

// Blends a row of shaded pixels (shaded_pixel form) like shade_program does. Alpha 0
// leaves the target as it was in every mode but max, so the other modes blend the row
// like an untinted texture row (which skips clear texels).
template <BlendMode M>
[[gnu::noinline]] void shaded_row(std::uint32_t* out, const std::uint32_t* src, int n) {
    if constexpr (M == BlendMode::Max) {
        for (int i = 0; i < n; ++i) {
            std::uint32_t p = src[i];
            blend_m<M>(out[i], p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF,
                       static_cast<int>(p >> 24));
        }
    } else {
        texture_row<M, Source::Plain, true>(out, src, nullptr, n,
                                            QuadColour{255, 255, 255, 255, 0, 0, 0});
    }
}

// One row of an axis-aligned linear draw: its source pixels, eight at a time, blended like
// shaded pixels (four at a time). The columns are padded to a whole number of eight (copies
// of the last), so the end of a row goes through the same eight-wide kernel.
template <BlendMode M>
[[gnu::noinline]] void linear_row(std::uint32_t* out, const LinearCols& cols, int n,
                                  const LinearRow& row) {
    constexpr int kChunk = 256;
    std::uint32_t src[kChunk];
    FlatMemo memo;
    for (int start = 0; start < n; start += kChunk) {
        const int m = std::min(kChunk, n - start);
        for (int i = 0; i < m; i += 8) {
            const int j = start + i;
            switch (linear_sources8(row, {cols.i0 + j, cols.i1 + j, cols.w + j}, src + i, memo)) {
                case Block::clear:
                    std::fill(src + i, src + i + 8, 0u);
                    break;
                case Block::flat:
                    std::fill(src + i, src + i + 8, memo.src);
                    break;
                case Block::varied:
                    break;
            }
        }
        shaded_row<M>(out + start, src, m);
    }
}

// ---- smooth draws of grey texels ---------------------------------------------------------
//
// Where every texel has its four channels alike (the fonts), the bilinear mix is one plane, and
// its horizontal half (each column's two texels of one texel row, mixed by the column weight)
// is the same for every pixel row that reads that texel row: it is worked out once per texel
// row and kept while the next pixel rows read it. The mixes are linear_sources8's float
// operations in the same order, so the pixels are the same.

// What an eight of a plane holds: nothing, one mix in every column, or mixes that differ.
// An eight of a row whose two planes are clear mixes nothing; where both are flat, the eight
// mixes alike: the kind of a row's eight is the two kinds or'ed.
enum EightKind : std::uint8_t { kClearEight = 0, kFlatEight = 1, kVariedEight = 2 };

// One texel row's horizontal mixes, over the padded columns (a whole number of eight), and the
// kind of each eight. Eight columns that read texels side by side (a glyph near its own size)
// load them at once.
TARNWICK_VECTOR_CLONES void grey_plane(float* h, std::uint8_t* kinds, const std::uint32_t* texels,
                                       const LinearCols& cols, int n) {
    for (int k = 0; k < n; k += 8) {
        I8 i0, i1, q0, q1;
        std::memcpy(&i0, cols.i0 + k, sizeof i0);
        std::memcpy(&i1, cols.i1 + k, sizeof i1);
        if (side_by_side(i0, i1)) {
            std::memcpy(&q0, texels + i0[0], sizeof q0);
            std::memcpy(&q1, texels + i0[0] + 1, sizeof q1);
        } else {
            gather8(q0, texels, cols.i0 + k);
            gather8(q1, texels, cols.i1 + k);
        }
        F8 w;
        std::memcpy(&w, cols.w + k, sizeof w);
        const F8 p0 = __builtin_convertvector(q0 & 0xFF, F8);
        const F8 p1 = __builtin_convertvector(q1 & 0xFF, F8);
        const F8 mix = p0 + (p1 - p0) * w;
        std::memcpy(h + k, &mix, sizeof mix);
        // The mixes are never below zero, so a clear eight has every bit clear.
        I8 bits;
        std::memcpy(&bits, &mix, sizeof bits);
        kinds[k / 8] = !any_bits(bits)             ? kClearEight
                       : !any_bits(bits ^ bits[0]) ? kFlatEight
                                                   : kVariedEight;
    }
}

// The last flat block's mix and its source pixel.
struct GreyMemo {
    float m = 0;
    std::uint32_t src = 0;
    bool valid = false;
};

using U32x8 = std::uint32_t __attribute__((vector_size(32)));
using U16x16 = std::uint16_t __attribute__((vector_size(32)));

// blend_m's normal blend of eight source pixels onto out[0..7]: its operations, two channels
// to a 32-bit lane, in eight lanes at once. (Alpha 0 gives back the target and alpha 255 the
// source, as blend_source has them.) No channel's sum reaches past 16 bits (c * a + d *
// (255 - a) + 128 <= 65153), so each channel is worked in a 16-bit lane of its own: the same
// numbers, with multiplies half the width.
[[gnu::always_inline]] inline void normal_blend8(const U32x8& s, const U32x8& d, U32x8& out) {
    const U32x8 a32 = s >> 24;
    const auto a = reinterpret_cast<U16x16>(a32 | a32 << 16);
    const U16x16 ia = 255 - a;
    const auto src_rb = reinterpret_cast<U16x16>(s & 0x00FF00FFu);
    const auto src_ga = reinterpret_cast<U16x16>(((s >> 8) & 0xFFu) | 0x00FF0000u);
    U16x16 rb = src_rb * a + reinterpret_cast<U16x16>(d & 0x00FF00FFu) * ia + 0x80;
    rb = (rb + (rb >> 8)) >> 8;
    U16x16 ga = src_ga * a + reinterpret_cast<U16x16>((d >> 8) & 0x00FF00FFu) * ia + 0x80;
    ga = (ga + (ga >> 8)) >> 8;
    out = reinterpret_cast<U32x8>(rb) | reinterpret_cast<U32x8>(ga) << 8;
}

// Blends the rows of a shaded grid into the target, from (x, y) on.
struct BlendRows final : ShadedRows {
    Image& target;
    int x, y, n;
    BlendMode blend;
    BlendRows(Image& t, int x0, int y0, int count, BlendMode b)
        : target(t), x(x0), y(y0), n(count), blend(b) {}
    void row(std::size_t j, const std::uint32_t* src) override {
        std::uint32_t* out = &target.at(x, y + static_cast<int>(j));
        switch (blend) {
            case BlendMode::Normal:
                shaded_row<BlendMode::Normal>(out, src, n);
                break;
            case BlendMode::Add:
                shaded_row<BlendMode::Add>(out, src, n);
                break;
            case BlendMode::Max:
                shaded_row<BlendMode::Max>(out, src, n);
                break;
            case BlendMode::Subtract:
                shaded_row<BlendMode::Subtract>(out, src, n);
                break;
        }
    }
};

// Runs the pixel shader for one pixel and blends its result.
inline void shade_program(std::uint32_t& dst, const PaintMode& mode, const Image* tex, double u,
                          double v, float r, float g, float b, float a) {
    BaseTexture base{tex, mode.linear, mode.repeat};
    Rgba4 out = mode.shader->shade(base, u, v, Rgba4{r / 255.0f, g / 255.0f, b / 255.0f, a});
    int a8 = alpha_to_255(out.a);
    if (a8 == 0 && mode.blend != BlendMode::Max) return;
    blend8(dst, to8(out.r * 255.0f), to8(out.g * 255.0f), to8(out.b * 255.0f), a8, mode.blend);
}

// The columns [c0, c1) of px0..px1 whose centres have s = s_row + dsdx * (px + 0.5) in
// [0, 1): s only grows (or only shrinks) along a row, so they are one run.
std::pair<int, int> column_run(double s_row, double dsdx, int px0, int px1) {
    int c0 = px1, c1 = px0;
    for (int px = px0; px < px1; ++px) {
        const double s = s_row + dsdx * (px + 0.5);
        if (s >= 0 && s < 1) c0 = std::min(c0, px), c1 = px + 1;
    }
    return {c0, c1};
}

// f.template operator()<M>() for blend mode m, so that row loops are made per mode.
template <class F>
void with_blend(BlendMode m, F&& f) {
    switch (m) {
        case BlendMode::Normal:
            f.template operator()<BlendMode::Normal>();
            break;
        case BlendMode::Add:
            f.template operator()<BlendMode::Add>();
            break;
        case BlendMode::Max:
            f.template operator()<BlendMode::Max>();
            break;
        case BlendMode::Subtract:
            f.template operator()<BlendMode::Subtract>();
            break;
    }
}

// Narrows [lo, hi] to the x where 0 <= f0 + k * x < 1 (with a little slack; every pixel
// is checked exactly afterwards).
void narrow(double f0, double k, double& lo, double& hi) {
    constexpr double slack = 1e-6;
    if (k == 0) {
        if (f0 < 0 || f0 >= 1) hi = lo - 1;
        return;
    }
    double a = (0 - f0) / k, b = (1 - f0) / k;
    if (a > b) std::swap(a, b);
    lo = std::max(lo, a - slack);
    hi = std::min(hi, b + slack);
}

// Smooth sampling at one texel per pixel, texel centres on pixel centres, reads every texel
// whole (its neighbours weigh nothing), so it puts down the nearest draw's pixels wherever the
// tint's alpha is whole and clear texels leave the target alike (every mode but max): texture
// interpolation left on costs such draws nothing.
bool reads_whole_texels(const PaintMode& mode, Vec2 o, Vec2 e1, Vec2 e2, const TexRegion* tex,
                        const Tint corners[4]) {
    if (tex == nullptr || mode.repeat || mode.shader != nullptr || mode.blend == BlendMode::Max)
        return false;
    auto whole = [](double v) { return std::floor(v) == v; };
    const bool one_to_one = e1.y == 0 && e2.x == 0 && e1.x == tex->u1 - tex->u0 &&
                            e2.y == tex->v1 - tex->v0 && e1.x > 0 && e2.y > 0;
    if (!one_to_one || !whole(o.x) || !whole(o.y) || !whole(tex->u0) || !whole(tex->v0))
        return false;
    for (int i = 0; i < 4; ++i) {
        const Tint& c = corners[i];
        if (c.a != 1 || c.r != corners[0].r || c.g != corners[0].g || c.b != corners[0].b ||
            !whole(c.r) || !whole(c.g) || !whole(c.b))
            return false;
    }
    return true;
}

// ---- the columns and rows of an axis-aligned linear draw ---------------------------------

// The columns [px0, px1) of a linear draw, at s = s_row + dsdx * (px + 0.5), reading `box`.
struct LinearSpan {
    const TexRegion* tex;
    TexelBox box;
    double s_row, dsdx;
    int px0, px1;
    bool repeat, keep_clear;
};

// The columns a linear draw writes: c0 .. c0 + n - 1, and the texels it shows.
struct LinearRun {
    int c0 = 0, n = 0;
    TexelBox shown{0, 0, -1, -1};
};

// The columns whose centres fall inside, with their texel pairs and weights in out (room for
// px1 - px0 + 8), padded to a whole number of eight with copies of the last. Text and sprites
// are mostly clear around what they show: a pixel whose four texels are all clear changes
// nothing, so columns that read only clear texels are left out. Taps of a clamped region never
// wrap, so i0 <= i1 in every column and the columns that reach the shown texels are one run.
LinearRun linear_run(const LinearSpan& sp, LinearColsOut out) {
    const TexRegion& tex = *sp.tex;
    const Image& img = *tex.img;
    auto [c0, c1] = column_run(sp.s_row, sp.dsdx, sp.px0, sp.px1);
    if (c0 >= c1) return {};
    int n = c1 - c0;
    const double du = tex.u1 - tex.u0;
    std::int32_t* i0 = out.i0;
    std::int32_t* i1 = out.i1;
    float* w = out.w;
    if (sp.repeat) {
        for (int px = c0; px < c1; ++px) {
            const double s = sp.s_row + sp.dsdx * (px + 0.5);
            const LinearTap tap =
                linear_tap(tex.u0 + s * du, sp.box.x0, sp.box.x1, true, img.width);
            i0[px - c0] = tap.i0, i1[px - c0] = tap.i1, w[px - c0] = tap.w;
        }
    } else {
        linear_columns(sp.s_row, sp.dsdx, tex.u0, du, sp.box.x0, sp.box.x1, c0, n, out);
    }
    TexelBox shown = sp.box;
    if (!sp.keep_clear && !sp.repeat) {
        const bool hinted = tex.shown && tex.shown->of == sp.box;
        shown = hinted ? tex.shown->shown : shown_texels(img, shown);
        if (shown.x0 > shown.x1) return {};
        int first = 0, last = n - 1;
        auto reaches = [&](int k) { return i1[k] >= shown.x0 && i0[k] <= shown.x1; };
        while (first <= last && !reaches(first)) ++first;
        while (last >= first && !reaches(last)) --last;
        if (first > last) return {};
        if (first > 0) {
            std::copy(i0 + first, i0 + last + 1, i0);
            std::copy(i1 + first, i1 + last + 1, i1);
            std::copy(w + first, w + last + 1, w);
        }
        c0 += first;
        n = last - first + 1;
    }
    const int padded = (n + 7) / 8 * 8;
    for (int k = n; k < padded; ++k) i0[k] = i0[n - 1], i1[k] = i1[n - 1], w[k] = w[n - 1];
    return {c0, n, shown};
}

// The rows [py0, py1) of a linear draw, at t = dtdy * (py + 0.5 - oy) - tx.
struct LinearRows {
    const TexRegion* tex;
    TexelBox box;
    double dtdy, oy, tx;
    int py0, py1;
    bool repeat;
};

// f(py, tap) for each row whose centre falls inside and whose texel pair reaches the shown
// texel rows.
template <class F>
void linear_rows(const LinearRows& r, const TexelBox& shown, F&& f) {
    const TexRegion& tex = *r.tex;
    const double dv = tex.v1 - tex.v0;
    for (int py = r.py0; py < r.py1; ++py) {
        const double t = r.dtdy * (py + 0.5 - r.oy) - r.tx;
        if (!(t >= 0 && t < 1)) continue;
        const LinearTap ty =
            linear_tap(tex.v0 + t * dv, r.box.y0, r.box.y1, r.repeat, tex.img->height);
        if (ty.i1 < shown.y0 || ty.i0 > shown.y1) continue;
        f(py, ty);
    }
}

struct RowTap {
    int py;
    LinearTap ty;
};

// A grey linear draw's columns, and its planes by texel row as they are first read. An
// outline's line makes a few thousand of these per draw, so each keeps its numbers in three
// blocks, and the planes are left unset until made: a draw reads only the texel rows its
// glyph shows.
class GreyColumns {
public:
    explicit GreyColumns(const LinearSpan& sp) {
        const auto room = static_cast<std::size_t>(sp.px1 - sp.px0 + 8);
        const auto height = static_cast<std::size_t>(sp.tex->img->height);
        taps_ = std::make_unique_for_overwrite<std::int32_t[]>(2 * room);
        floats_ = std::make_unique_for_overwrite<float[]>(room);
        cols_ = {taps_.get(), taps_.get() + room, floats_.get()};
        run = linear_run(sp, {taps_.get(), taps_.get() + room, floats_.get()});
        padded_ = (run.n + 7) / 8 * 8;
        const std::size_t eights = static_cast<std::size_t>(padded_ / 8);
        planes_ = std::make_unique_for_overwrite<float[]>(height * padded_);
        bytes_ = std::make_unique_for_overwrite<std::uint8_t[]>(height * (1 + eights));
        std::fill_n(bytes_.get(), height, std::uint8_t{0});
    }

    LinearRun run;

    // Texel row j's plane and the kinds of its eights.
    struct Plane {
        const float* h;
        const std::uint8_t* kinds;
    };
    Plane plane(const Image& img, int j) {
        const auto row = static_cast<std::size_t>(j);
        const auto height = static_cast<std::size_t>(img.height);
        float* h = planes_.get() + row * padded_;
        std::uint8_t* kinds = bytes_.get() + height + row * (padded_ / 8);
        if (bytes_[row] == 0) {
            grey_plane(h, kinds, img.pixels.data() + row * img.width, cols_, padded_);
            bytes_[row] = 1;
        }
        return {h, kinds};
    }

private:
    int padded_ = 0;
    std::unique_ptr<std::int32_t[]> taps_;  // the columns' first texels, then their second
    std::unique_ptr<float[]> floats_;       // the columns' weights
    LinearCols cols_;
    std::unique_ptr<float[]> planes_;        // padded a texel row
    std::unique_ptr<std::uint8_t[]> bytes_;  // made, one a texel row; then kinds, padded / 8 a row
};

// The eights of a grey linear draw's rows (its taps) that reach the texel rows it shows, from
// the planes of each row's two texel rows: put(out, i, k, s) with the row's first pixel, the
// eight's first column, its columns on the row (8, or fewer at the end) and its source pixels.
// Eights that mix nothing are passed over (the path is not taken for max blending); eights
// that mix alike are shaded once.
template <class Put>
[[gnu::always_inline]] inline void grey_eights(Image& target, GreyColumns& cols, const Image& img,
                                               std::span<const RowTap> taps, LinearRow row,
                                               Put&& put) {
    const int n = cols.run.n;
    GreyMemo memo;
    const TexelBox& shown = cols.run.shown;
    for (const RowTap& r : taps) {
        if (r.ty.i1 < shown.y0 || r.ty.i0 > shown.y1) continue;
        const GreyColumns::Plane top = cols.plane(img, r.ty.i0);
        const GreyColumns::Plane bottom = cols.plane(img, r.ty.i1);
        row.ay = r.ty.w;
        std::uint32_t* out = &target.at(cols.run.c0, r.py);
        for (int i = 0; i < n; i += 8) {
            const int kind = top.kinds[i / 8] | bottom.kinds[i / 8];
            if (kind == kClearEight) continue;
            F8 t, b;
            std::memcpy(&t, top.h + i, sizeof t);
            std::memcpy(&b, bottom.h + i, sizeof b);
            const F8 m = t + (b - t) * row.ay;
            // The sources stay in a register: written out and read back whole, eight lanes
            // stored apart would stall the load.
            U32x8 s;
            if (kind == kFlatEight) {
                if (!memo.valid || memo.m != m[0]) {
                    memo = {
                        m[0],
                        linear_source(F4{m[0], m[0], m[0], m[0]}, row.tint, row.fog_rgb, row.fog),
                        true};
                }
                s = U32x8{} + memo.src;
            } else {
                I8 px;
                pack_grey(m, row, px);
                s = reinterpret_cast<U32x8>(px);
            }
            put(out, i, std::min(8, n - i), s);
        }
    }
}

// Every row of a grey linear draw. No pixel past a row changes.
TARNWICK_VECTOR_CLONES void grey_rows(Image& target, GreyColumns& cols, const Image& img,
                                      std::span<const RowTap> taps, const LinearRow& row,
                                      BlendMode blend) {
    if (blend != BlendMode::Normal) {
        auto shade = [&](std::uint32_t * out, int i, int k, const U32x8& s)
            __attribute__((always_inline)) {
            std::uint32_t src[8];
            std::memcpy(src, &s, sizeof src);
            with_blend(blend, [&]<BlendMode M>() { shaded_row<M>(out + i, src, k); });
        };
        grey_eights(target, cols, img, taps, row, shade);
        return;
    }
    // The normal blend, in its own loop with nothing called.
    const int room = target.width - cols.run.c0;  // columns from the row's first to the right edge
    auto blend_normal = [&](std::uint32_t * out, int i, int k, const U32x8& s)
        __attribute__((always_inline)) {
        constexpr U32x8 kLanes{0, 1, 2, 3, 4, 5, 6, 7};
        U32x8 d, r;
        if (k == 8 || i + 8 <= room) {
            // An eight that ends past the row but within the target's row is blended whole,
            // with the pixels past the row put back as they were (a band of rows is drawn by
            // one thread, so no other draw meets them meanwhile).
            std::memcpy(&d, out + i, sizeof d);
            normal_blend8(s, d, r);
            if (k < 8) r = kLanes < static_cast<std::uint32_t>(k) ? r : d;
            std::memcpy(out + i, &r, sizeof r);
        } else {
            std::uint32_t part[8] = {};
            std::copy(out + i, out + i + k, part);
            std::memcpy(&d, part, sizeof d);
            normal_blend8(s, d, r);
            std::memcpy(part, &r, sizeof r);
            std::copy(part, part + k, out + i);
        }
    };
    grey_eights(target, cols, img, taps, row, blend_normal);
}

// The bits of what a draw's columns or rows are worked out from: equal keys, equal results.
template <std::size_t N>
struct BitsKey {
    std::array<std::uint64_t, N> bits{};
    bool operator==(const BitsKey&) const = default;
    struct Hash {
        // Each word mixed on its own (a chain of one multiply per word would wait on each),
        // then the sum mixed once more.
        std::size_t operator()(const BitsKey& k) const {
            std::uint64_t h = 0;
            std::uint64_t mul = 0x9E3779B97F4A7C15ull;
            for (std::uint64_t b : k.bits) {
                h += (b ^ b >> 29) * mul;
                mul += 0xD1B54A32D192ED02ull;  // even: the multiplier stays odd
            }
            h = (h ^ h >> 32) * 0xFF51AFD7ED558CCDull;
            return static_cast<std::size_t>(h ^ h >> 29);
        }
    };
};

template <class... T>
BitsKey<sizeof...(T)> bits_key(T... v) {
    BitsKey<sizeof...(T)> k;
    std::size_t i = 0;
    auto put = [&](auto x) {
        if constexpr (std::is_same_v<decltype(x), double>) {
            k.bits[i++] = std::bit_cast<std::uint64_t>(x);
        } else if constexpr (std::is_pointer_v<decltype(x)>) {
            k.bits[i++] = reinterpret_cast<std::uintptr_t>(x);
        } else {
            k.bits[i++] = static_cast<std::uint64_t>(static_cast<std::int64_t>(x));
        }
    };
    (put(v), ...);
    return k;
}

std::pair<int, int> centre_run(double k, double origin, int p0, int p1);

// The texel columns of an axis-aligned, nearest-sampled quad: the pixel columns
// [first, first + cols.size()) whose centres fall inside, and the texel column of each.
struct NearestColumns {
    int first = 0;
    bool contiguous = false;  // the texel columns are consecutive
    std::vector<int> cols;
};

// What the quads of one fill_quads call share: the columns of the grey linear draws that read
// alike (copies of a glyph at one x), with their planes, and the rows of those at one y; the
// texel columns of the last nearest quad, kept for the next ones placed alike across (a light
// ray's strips, one pixel row each).
class QuadCache {
public:
    // The columns depend on the image only through the texel box [lox, hix].
    const NearestColumns& nearest(double dsdx, double ox, double u0, double du, int lox, int hix,
                                  int px0, int px1) {
        const auto key = bits_key(dsdx, ox, u0, du, lox, hix, px0, px1);
        if (!(nearest_key_ && *nearest_key_ == key)) {
            nearest_key_ = key;
            const auto [first, last] = centre_run(dsdx, ox, px0, px1);
            NearestColumns& k = nearest_;
            k.first = first;
            k.cols.resize(static_cast<std::size_t>(std::max(last - first + 1, 0)));
            k.contiguous =
                !k.cols.empty() && nearest_columns(dsdx, ox, u0, du, lox, hix, first,
                                                   static_cast<int>(k.cols.size()), k.cols.data());
        }
        return nearest_;
    }

    GreyColumns& columns(const LinearSpan& sp) {
        const TexelBox& b = sp.box;
        const auto key =
            bits_key(sp.tex->img, sp.tex->shown, sp.tex->u0, sp.tex->u1, sp.s_row, sp.dsdx, sp.px0,
                     sp.px1, b.x0, b.y0, b.x1, b.y1, int(sp.repeat) << 1 | int(sp.keep_clear));
        auto it = columns_.find(key);
        if (it == columns_.end()) it = columns_.emplace(key, sp).first;
        return it->second;
    }
    // The rows of every texel row in the box: glyphs of one height placed alike down share
    // them, whatever rows each shows.
    const std::vector<RowTap>& rows(const LinearRows& r) {
        const TexelBox& b = r.box;
        auto [it, fresh] =
            rows_.try_emplace(bits_key(r.tex->img->height, r.tex->v0, r.tex->v1, r.dtdy, r.oy, r.tx,
                                       r.py0, r.py1, b.y0, b.y1, int(r.repeat)));
        if (fresh) {
            std::vector<RowTap>& taps = it->second;  // clang 14 captures no structured binding
            linear_rows(r, b, [&](int py, const LinearTap& ty) { taps.push_back({py, ty}); });
        }
        return it->second;
    }

private:
    std::unordered_map<BitsKey<13>, GreyColumns, BitsKey<13>::Hash> columns_;
    std::unordered_map<BitsKey<11>, std::vector<RowTap>, BitsKey<11>::Hash> rows_;
    std::optional<BitsKey<8>> nearest_key_;
    NearestColumns nearest_;
};

}  // namespace

TARNWICK_VECTOR_CLONES bool opaque_texels(const Image& img, TexelBox box) {
    const int n = box.x1 - box.x0 + 1;
    for (int y = box.y0; y <= box.y1; ++y) {
        const std::uint32_t* row =
            img.pixels.data() + static_cast<std::size_t>(y) * img.width + box.x0;
        int x = 0;
        std::uint32_t all = 0xFFFFFFFFu;
#if defined(__SSE2__)
        const __m128i ones = _mm_set1_epi32(-1);
        __m128i acc = ones;
        for (; x + 16 <= n; x += 16) {
            const __m128i* in = reinterpret_cast<const __m128i*>(row + x);
            acc = _mm_and_si128(
                acc,
                _mm_and_si128(_mm_and_si128(_mm_loadu_si128(in), _mm_loadu_si128(in + 1)),
                              _mm_and_si128(_mm_loadu_si128(in + 2), _mm_loadu_si128(in + 3))));
        }
        // The alpha bytes' bits of a byte mask.
        constexpr int kAlphas = 0x8888;
        if ((_mm_movemask_epi8(_mm_cmpeq_epi8(acc, ones)) & kAlphas) != kAlphas) return false;
#endif
        for (; x < n; ++x) all &= row[x];
        if (all >> 24 != 255) return false;
    }
    return true;
}

TexelBox shown_texels(const Image& img, TexelBox box) {
    auto clear_row = [&](int y) {
        const std::uint32_t* row = img.pixels.data() + static_cast<std::size_t>(y) * img.width;
        std::uint32_t any = 0;
        for (int x = box.x0; x <= box.x1; ++x) any |= row[x];
        return any >> 24 == 0;
    };
    while (box.y0 <= box.y1 && clear_row(box.y0)) ++box.y0;
    if (box.y0 > box.y1) return {0, 0, -1, -1};
    while (clear_row(box.y1)) --box.y1;
    int left = box.x1, right = box.x0;
    for (int y = box.y0; y <= box.y1; ++y) {
        const std::uint32_t* row = img.pixels.data() + static_cast<std::size_t>(y) * img.width;
        for (int x = box.x0; x < left; ++x)
            if (row[x] >> 24 != 0) {
                left = x;
                break;
            }
        for (int x = box.x1; x > right; --x)
            if (row[x] >> 24 != 0) {
                right = x;
                break;
            }
    }
    // A row that is not clear has a texel that is not, so left <= right.
    return {left, box.y0, right, box.y1};
}

bool grey_texels(const Image& img, TexelBox box) {
    for (int y = box.y0; y <= box.y1; ++y) {
        const std::uint32_t* row = img.pixels.data() + static_cast<std::size_t>(y) * img.width;
        for (int x = box.x0; x <= box.x1; ++x) {
            if (row[x] != (row[x] & 0xFF) * 0x01010101u) return false;
        }
    }
    return true;
}

void PixelShader::shade_grid(const BaseTexture& base, std::span<const double> us,
                             std::span<const double> vs, const Rgba4& colour,
                             ShadedRows& out) const {
    std::vector<std::uint32_t> row(us.size());
    for (std::size_t j = 0; j < vs.size(); ++j) {
        for (std::size_t i = 0; i < us.size(); ++i) {
            row[i] = shaded_pixel(shade(base, us[i], vs[j], colour));
        }
        out.row(j, row.data());
    }
}

void blend_pixel(std::uint32_t& dst, int r, int g, int b, double alpha, BlendMode mode) {
    blend8(dst, std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255),
           alpha_to_255(alpha), mode);
}

namespace {

// The pixel box of a quad within the clip, and its determinant; nothing when the quad is flat
// or misses the clip (then no path draws a pixel).
struct QuadBox {
    double det;
    int px0, px1, py0, py1;
};

std::optional<QuadBox> quad_box(const Image& target, const ClipRect& clip, Vec2 o, Vec2 e1,
                                Vec2 e2) {
    const double det = e1.x * e2.y - e1.y * e2.x;
    if (!(std::abs(det) > 1e-12)) return std::nullopt;
    double xs[4] = {o.x, o.x + e1.x, o.x + e2.x, o.x + e1.x + e2.x};
    double ys[4] = {o.y, o.y + e1.y, o.y + e2.y, o.y + e1.y + e2.y};
    double minx = *std::min_element(xs, xs + 4), maxx = *std::max_element(xs, xs + 4);
    double miny = *std::min_element(ys, ys + 4), maxy = *std::max_element(ys, ys + 4);
    int cx0 = std::max({clip.x0, 0}), cx1 = std::min(clip.x1, target.width);
    int cy0 = std::max({clip.y0, 0}), cy1 = std::min(clip.y1, target.height);
    if (!(maxx > cx0 && minx < cx1 && maxy > cy0 && miny < cy1)) return std::nullopt;
    // Clamped before the cast: a shape scaled far past the target must not overflow int.
    return QuadBox{det, static_cast<int>(std::max<double>(cx0, std::floor(minx))),
                   static_cast<int>(std::min<double>(cx1, std::ceil(maxx))),
                   static_cast<int>(std::max<double>(cy0, std::floor(miny))),
                   static_cast<int>(std::min<double>(cy1, std::ceil(maxy)))};
}

// The run [first, last] of p0 .. p1 - 1 whose centres have f = k * (p + 0.5 - origin) in
// [0, 1): f only grows (or only shrinks) along the run, so it is found from its ends. Down an
// axis-aligned quad, t is this f of every path's arithmetic (the other axis adds a zero).
std::pair<int, int> centre_run(double k, double origin, int p0, int p1) {
    auto inside = [&](int p) {
        const double f = k * (p + 0.5 - origin);
        return f >= 0 && f < 1;
    };
    int first = p0, last = p1 - 1;
    while (first <= last && !inside(first)) ++first;
    while (last >= first && !inside(last)) --last;
    return {first, last};
}

}  // namespace

bool quad_reaches_pixels(const Image& target, const ClipRect& clip, Vec2 o, Vec2 e1, Vec2 e2) {
    const std::optional<QuadBox> box = quad_box(target, clip, o, e1, e2);
    if (!box) return false;
    if (e1.y != 0 || e2.x != 0) return true;
    const auto [first, last] = centre_run(e1.x / box->det, o.y, box->py0, box->py1);
    return first <= last;
}

namespace {

void draw_quad(Image& target, const ClipRect& clip, const PaintMode& paint_mode, Vec2 o, Vec2 e1,
               Vec2 e2, const TexRegion* tex, const Tint corners[4], QuadCache* cache) {
    PaintMode mode = paint_mode;
    if (mode.linear && reads_whole_texels(mode, o, e1, e2, tex, corners)) mode.linear = false;
    if (tex != nullptr && (tex->img == nullptr || tex->img->width <= 0 || tex->img->height <= 0))
        return;
    const std::optional<QuadBox> box = quad_box(target, clip, o, e1, e2);
    if (!box) return;
    const double det = box->det;
    const int px0 = box->px0, px1 = box->px1, py0 = box->py0, py1 = box->py1;

    double dsdx = e2.y / det, dsdy = -e2.x / det, dtdx = -e1.y / det, dtdy = e1.x / det;
    bool uniform = true;
    for (int i = 1; i < 4; ++i) {
        uniform = uniform && corners[i].r == corners[0].r && corners[i].g == corners[0].g &&
                  corners[i].b == corners[0].b && corners[i].a == corners[0].a;
    }
    const bool aligned_nearest = e1.y == 0 && e2.x == 0 && uniform &&
                                 (tex == nullptr || (!mode.linear && !mode.repeat)) &&
                                 mode.shader == nullptr;
    // In an axis-aligned quad the pixels whose centres fall inside are one run of columns by
    // one run of rows. The rows first: a strip thinner than a pixel (a light ray's) often
    // covers no centre at all, and then nothing else needs working out.
    int first_row = 0, last_row = -1;
    if (aligned_nearest) {
        std::tie(first_row, last_row) = centre_run(dtdy, o.y, py0, py1);
        if (first_row > last_row) return;
    }

    // Texel box of the region (nearest sampling never leaves it).
    int lox = 0, loy = 0, hix = 0, hiy = 0;
    double du = 0, dv = 0;
    if (tex != nullptr) {
        lox = std::clamp(static_cast<int>(std::floor(tex->u0)), 0, tex->img->width - 1);
        loy = std::clamp(static_cast<int>(std::floor(tex->v0)), 0, tex->img->height - 1);
        hix = std::clamp(static_cast<int>(std::ceil(tex->u1)) - 1, lox, tex->img->width - 1);
        hiy = std::clamp(static_cast<int>(std::ceil(tex->v1)) - 1, loy, tex->img->height - 1);
        du = tex->u1 - tex->u0;
        dv = tex->v1 - tex->v0;
    }

    // Fast path: no rotation, nearest sampling (or no texture, where sampling does not
    // matter), one tint. Texel columns are worked out once.
    if (aligned_nearest) {
        const Tint& tc = corners[0];
        QuadColour c{to8(tc.r),
                     to8(tc.g),
                     to8(tc.b),
                     alpha_to_255(tc.a),
                     mode.fog_colour & 0xFF,
                     (mode.fog_colour >> 8) & 0xFF,
                     (mode.fog_colour >> 16) & 0xFF};
        if (c.ta == 0 && mode.blend != BlendMode::Max) return;
        Source source = mode.fog                                    ? Source::Fog
                        : c.tr == 255 && c.tg == 255 && c.tb == 255 ? Source::Plain
                                                                    : Source::Tinted;
        // Columns whose centres fall inside, and their texels. Sprites and tiles are
        // narrow, so the columns usually fit on the stack; quads drawn together placed alike
        // across share them.
        constexpr int kSmall = 512;
        int small_cols[kSmall];
        std::vector<int> big_cols;
        const int* cols = small_cols;
        int first_col = 0, n = 0;
        bool contiguous = true;
        if (tex != nullptr && cache != nullptr) {
            const NearestColumns& k = cache->nearest(dsdx, o.x, tex->u0, du, lox, hix, px0, px1);
            first_col = k.first, n = static_cast<int>(k.cols.size());
            contiguous = k.contiguous, cols = k.cols.data();
        } else {
            const auto [first, last] = centre_run(dsdx, o.x, px0, px1);
            first_col = first, n = std::max(last - first + 1, 0);
            if (tex != nullptr && n > 0) {
                int* own = small_cols;
                if (n > kSmall) {
                    big_cols.resize(static_cast<std::size_t>(n));
                    own = big_cols.data();
                }
                contiguous = nearest_columns(dsdx, o.x, tex->u0, du, lox, hix, first_col, n, own);
                cols = own;
            }
        }
        if (n == 0) return;
        int sr = mode.fog ? c.fr : c.tr, sg = mode.fog ? c.fg : c.tg, sb = mode.fog ? c.fb : c.tb;
        if (tex == nullptr) {
            for (int py = first_row; py <= last_row; ++py) {
                std::uint32_t* out = &target.at(first_col, py);
                switch (mode.blend) {
                    case BlendMode::Normal:
                        if (c.ta == 255) {
                            std::fill(out, out + n, colour_to_pixel(sr | sg << 8 | sb << 16));
                        } else {
                            solid_row<BlendMode::Normal>(out, n, sr, sg, sb, c.ta);
                        }
                        break;
                    case BlendMode::Add:
                        solid_row<BlendMode::Add>(out, n, sr, sg, sb, c.ta);
                        break;
                    case BlendMode::Max:
                        solid_row<BlendMode::Max>(out, n, sr, sg, sb, c.ta);
                        break;
                    case BlendMode::Subtract:
                        solid_row<BlendMode::Subtract>(out, n, sr, sg, sb, c.ta);
                        break;
                }
            }
            return;
        }
        // The texel row of each pixel row, by the columns' arithmetic down the other axis.
        const int rows_n = last_row - first_row + 1;
        int small_rows[kSmall];
        std::vector<int> big_rows;
        int* rows = small_rows;
        if (rows_n > kSmall) {
            big_rows.resize(static_cast<std::size_t>(rows_n));
            rows = big_rows.data();
        }
        nearest_columns(dtdy, o.y, tex->v0, dv, loy, hiy, first_row, rows_n, rows);
        const bool shown = contiguous && tex->rows != nullptr && mode.blend != BlendMode::Max &&
                           tex->rows->first.size() == static_cast<std::size_t>(tex->img->height);
        const QuadRows q{&target,
                         first_col,
                         first_row,
                         n,
                         tex->img->pixels.data() + (contiguous ? cols[0] : 0),
                         static_cast<std::size_t>(tex->img->width),
                         rows,
                         rows_n,
                         shown ? tex->rows : nullptr,
                         cols[0]};
#ifdef TARNWICK_AVX2_ROWS
        static const bool avx2 = __builtin_cpu_supports("avx2");
        if (avx2 && contiguous && source == Source::Plain && c.ta == 255 &&
            mode.blend != BlendMode::Max) {
            with_blend(mode.blend, [&]<BlendMode M>() {
                if constexpr (M != BlendMode::Max) whole_alpha_rows<M>(q, c);
            });
            return;
        }
#endif
        const TextureRow row = texture_row_for(mode.blend, source, contiguous);
        for (int j = 0; j < rows_n; ++j) {
            std::uint32_t* out = nullptr;
            const std::uint32_t* src = nullptr;
            const int k = row_part(q, j, out, src);
            if (k > 0) row(out, src, cols, k, c);
        }
        return;
    }

    // Linear sampling without rotation, one tint: the general path below pixel for pixel,
    // with each column's texel pair and weight worked out once (s does not change down a
    // column, nor t along a row, when the quad is axis-aligned) and clear texel quads
    // skipped, since alpha 0 leaves the target as it was in every mode but max. Particle
    // shapes are mostly clear.
    if (tex != nullptr && mode.linear && mode.shader == nullptr && e1.y == 0 && e2.x == 0 &&
        uniform) {
        const Image& img = *tex->img;
        const Tint& c = corners[0];
        const bool keep_clear = mode.blend == BlendMode::Max;
        if (!keep_clear && !(c.a > 0)) return;
        const double s_row = dsdy * (py0 + 0.5 - o.y) - dsdx * o.x;
        const TexelBox box{lox, loy, hix, hiy};
        const bool hinted = tex->shown && tex->shown->of == box;
        const bool grey = hinted && tex->shown->grey && !keep_clear && !mode.repeat;
        const LinearSpan span{tex, box, s_row, dsdx, px0, px1, mode.repeat, keep_clear};
        const LinearRows rows{tex, box, dtdy, o.y, dtdx * o.x, py0, py1, mode.repeat};
        LinearRow row{nullptr,
                      nullptr,
                      0,
                      F4{c.r, c.g, c.b, c.a},
                      static_cast<std::uint32_t>(mode.fog_colour & 0xFFFFFF),
                      mode.fog,
                      keep_clear};
        if (grey) {
            std::optional<QuadCache> own;  // for a quad drawn alone
            QuadCache& shared = cache != nullptr ? *cache : own.emplace();
            GreyColumns& cols = shared.columns(span);
            if (cols.run.n == 0) return;
            grey_rows(target, cols, img, shared.rows(rows), row, mode.blend);
            return;
        }
        // Room for the padding of the last eight.
        constexpr int kSmall = 512;
        std::int32_t small_i0[kSmall + 8], small_i1[kSmall + 8];
        float small_w[kSmall + 8];
        std::vector<std::int32_t> big_i;
        std::vector<float> big_w;
        std::int32_t* i0 = small_i0;
        std::int32_t* i1 = small_i1;
        float* w = small_w;
        if (px1 - px0 > kSmall) {
            const auto padded = static_cast<std::size_t>(px1 - px0 + 8);
            big_i.resize(2 * padded);
            big_w.resize(padded);
            i0 = big_i.data(), i1 = big_i.data() + padded, w = big_w.data();
        }
        const LinearRun run = linear_run(span, {i0, i1, w});
        if (run.n == 0) return;
        const int n = run.n, c0 = run.c0;
        const LinearCols cols{i0, i1, w};
        linear_rows(rows, run.shown, [&](int py, const LinearTap& ty) {
            row.top = img.pixels.data() + static_cast<std::size_t>(ty.i0) * img.width;
            row.bottom = img.pixels.data() + static_cast<std::size_t>(ty.i1) * img.width;
            row.ay = ty.w;
            std::uint32_t* out = &target.at(c0, py);
            with_blend(mode.blend, [&]<BlendMode M>() { linear_row<M>(out, cols, n, row); });
        });
        return;
    }

    // Untextured and axis-aligned with corner colours (gradients): the general path below
    // pixel for pixel, with each column's blend along s worked out once.
    if (tex == nullptr && mode.shader == nullptr && e1.y == 0 && e2.x == 0 && !uniform) {
        const double s_row = dsdy * (py0 + 0.5 - o.y) - dsdx * o.x;
        const auto [c0, c1] = column_run(s_row, dsdx, px0, px1);
        if (c0 >= c1) return;
        const int n = c1 - c0;
        constexpr int kSmall = 512;
        F4 small_top[kSmall], small_bottom[kSmall];
        std::vector<F4> big;
        F4* top = small_top;
        F4* bottom = small_bottom;
        if (n > kSmall) {
            big.resize(2 * static_cast<std::size_t>(n));
            top = big.data(), bottom = big.data() + n;
        }
        const F4 k0{corners[0].r, corners[0].g, corners[0].b, corners[0].a};
        const F4 k1{corners[1].r, corners[1].g, corners[1].b, corners[1].a};
        const F4 k2{corners[2].r, corners[2].g, corners[2].b, corners[2].a};
        const F4 k3{corners[3].r, corners[3].g, corners[3].b, corners[3].a};
        for (int px = c0; px < c1; ++px) {
            const float fs = static_cast<float>(s_row + dsdx * (px + 0.5));
            top[px - c0] = k0 + (k1 - k0) * fs;
            bottom[px - c0] = k3 + (k2 - k3) * fs;
        }
        const auto fog_rgb = static_cast<std::uint32_t>(mode.fog_colour & 0xFFFFFF);
        // A vertical gradient (left and right corners alike) has one colour per row: every
        // column's blend gives the corner's colour exactly, so it is worked out once.
        auto same = [](const F4& a, const F4& b) {
            return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3];
        };
        const bool vertical = same(k0, k1) && same(k3, k2);
        for (int py = py0; py < py1; ++py) {
            const double t = dtdy * (py + 0.5 - o.y) - dtdx * o.x;
            if (!(t >= 0 && t < 1)) continue;
            const float ft = static_cast<float>(t);
            std::uint32_t* out = &target.at(c0, py);
            with_blend(mode.blend, [&]<BlendMode M>() {
                if (vertical) {
                    const std::uint32_t src =
                        colour_source(top[0] + (bottom[0] - top[0]) * ft, fog_rgb, mode.fog);
                    for (int i = 0; i < n; ++i) blend_source<M>(out[i], src);
                } else {
                    gradient_row<M>(out, top, bottom, n, ft, fog_rgb, mode.fog);
                }
            });
        }
        return;
    }

    // Shader over an axis-aligned quad with one tint: the kernel shades the whole grid at
    // once. Texture coordinates are worked out as the general path below does.
    if (mode.shader != nullptr && e1.y == 0 && e2.x == 0 && uniform) {
        const Image* img = tex != nullptr ? tex->img : nullptr;
        double s_row = dsdy * (py0 + 0.5 - o.y) - dsdx * o.x;
        // Sprites fit the stack; a whole picture takes the heap.
        constexpr std::size_t kSmall = 256;
        double small_us[kSmall], small_vs[kSmall];
        std::vector<double> big_us, big_vs;
        double* us = small_us;
        double* vs = small_vs;
        if (static_cast<std::size_t>(px1 - px0) > kSmall) {
            big_us.resize(static_cast<std::size_t>(px1 - px0));
            us = big_us.data();
        }
        if (static_cast<std::size_t>(py1 - py0) > kSmall) {
            big_vs.resize(static_cast<std::size_t>(py1 - py0));
            vs = big_vs.data();
        }
        std::size_t nu = 0, nv = 0;
        int first_col = px1;
        for (int px = px0; px < px1; ++px) {
            double s = s_row + dsdx * (px + 0.5);
            if (!(s >= 0 && s < 1)) continue;
            if (nu == 0) first_col = px;
            us[nu++] = img ? (tex->u0 + s * du) / img->width : 0;
        }
        int first_row = py1;
        for (int py = py0; py < py1; ++py) {
            double t = dtdy * (py + 0.5 - o.y) - dtdx * o.x;
            if (!(t >= 0 && t < 1)) continue;
            if (nv == 0) first_row = py;
            vs[nv++] = img ? (tex->v0 + t * dv) / img->height : 0;
        }
        if (nu == 0 || nv == 0) return;
        const Tint& c = corners[0];
        Rgba4 colour{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a};
        BaseTexture base{img, mode.linear, mode.repeat};
        BlendRows rows(target, first_col, first_row, static_cast<int>(nu), mode.blend);
        mode.shader->shade_grid(base, {us, nu}, {vs, nv}, colour, rows);
        return;
    }

    // General path: any parallelogram, per-pixel tint and sampling.
    for (int py = py0; py < py1; ++py) {
        double cy = py + 0.5 - o.y;
        double s_row = dsdy * cy - dsdx * o.x, t_row = dtdy * cy - dtdx * o.x;
        double lo = px0 + 0.5, hi = px1 - 0.5;
        narrow(s_row, dsdx, lo, hi);
        narrow(t_row, dtdx, lo, hi);
        if (lo > hi) continue;
        int a0 = std::max(px0, static_cast<int>(std::floor(lo - 0.5)));
        int a1 = std::min(px1 - 1, static_cast<int>(std::ceil(hi - 0.5)));
        for (int px = a0; px <= a1; ++px) {
            double cx = px + 0.5;
            double s = s_row + dsdx * cx, t = t_row + dtdx * cx;
            if (!(s >= 0 && s < 1 && t >= 0 && t < 1)) continue;
            float r = corners[0].r, g = corners[0].g, b = corners[0].b, a = corners[0].a;
            if (!uniform) {
                float fs = static_cast<float>(s), ft = static_cast<float>(t);
                auto bil = [&](float c0, float c1, float c2, float c3) {
                    float top = c0 + (c1 - c0) * fs, bottom = c3 + (c2 - c3) * fs;
                    return top + (bottom - top) * ft;
                };
                r = bil(corners[0].r, corners[1].r, corners[2].r, corners[3].r);
                g = bil(corners[0].g, corners[1].g, corners[2].g, corners[3].g);
                b = bil(corners[0].b, corners[1].b, corners[2].b, corners[3].b);
                a = bil(corners[0].a, corners[1].a, corners[2].a, corners[3].a);
            }
            if (mode.shader != nullptr) {
                const Image* img = tex != nullptr ? tex->img : nullptr;
                double u = img ? (tex->u0 + s * du) / img->width : 0;
                double v = img ? (tex->v0 + t * dv) / img->height : 0;
                shade_program(target.at(px, py), mode, img, u, v, r, g, b, a);
            } else if (tex != nullptr) {
                Rgba texel =
                    sample(*tex->img, tex->u0 + s * du, tex->v0 + t * dv, lox, loy, hix, hiy, mode);
                shade(target.at(px, py), &texel, r, g, b, a, mode);
            } else {
                shade(target.at(px, py), nullptr, r, g, b, a, mode);
            }
        }
    }
}

}  // namespace

void fill_quad(Image& target, const ClipRect& clip, const PaintMode& mode, Vec2 o, Vec2 e1, Vec2 e2,
               const TexRegion* tex, const Tint corners[4]) {
    draw_quad(target, clip, mode, o, e1, e2, tex, corners, nullptr);
}

void fill_quads(Image& target, const ClipRect& clip, const PaintMode& mode,
                std::span<const QuadDraw> quads, const RowPool* pool) {
    auto draw_all = [&](const ClipRect& within) {
        QuadCache cache;
        for (const QuadDraw& q : quads)
            draw_quad(target, within, mode, q.origin, q.e1, q.e2, &q.tex, q.corners, &cache);
    };
    // Many pixels in quads no taller than a band (a light ray's strips): bands of rows share
    // out between the pool's threads, each band drawing every quad in turn within it, so that
    // each pixel meets the quads in the same order as on one thread. No path works out a pixel
    // from the rows its clip lets through, only from its own centre. Taller quads (an outlined
    // line of text) stay on one thread, where their columns, rows and planes are worked out
    // once rather than again in every band they cross. Shaders are left to one thread: their
    // kernels split their own rows through the pool.
    constexpr double kPooledPixels = 65536;
    constexpr int kBandRows = 8;
    const int y0 = std::max(clip.y0, 0), y1 = std::min(clip.y1, target.height);
    if (pool == nullptr || pool->threads() <= 1 || mode.shader != nullptr ||
        y1 - y0 < 2 * kBandRows) {
        draw_all(clip);
        return;
    }
    double pixels = 0;
    bool thin = true;
    for (const QuadDraw& q : quads) {
        pixels += std::abs(q.e1.x * q.e2.y - q.e1.y * q.e2.x);
        thin = thin && std::abs(q.e1.y) + std::abs(q.e2.y) <= kBandRows;
    }
    if (!thin || !(pixels >= kPooledPixels)) {
        draw_all(clip);
        return;
    }
    pool->for_rows(y1 - y0, kBandRows, [&](int b, int e) {
        draw_all(ClipRect{clip.x0, y0 + b, clip.x1, y0 + e});
    });
}

namespace {

// An untextured triangle's pixels along one row: the per-pixel loop of triangle() four
// pixels at a time, with the same operations in the same order (so the same colours), and
// what is the same for the whole row worked out once.
// What the corner blend of an untextured triangle needs per channel (r, g, b, alpha), worked
// out once per triangle. A corner value of zero adds exactly nothing to the blend, so its term
// is left out (a gradient to black blends one term, not three); a channel equal at all three
// corners comes out as one 8-bit value wherever the blend's rounding error (bounded by the
// triangle's size against its area) cannot reach the next 8-bit step; under fog the colour
// is not read at all.
struct ChannelPlan {
    int terms[4] = {7, 7, 7, 7};      // bit j: corner j's term is added
    int fixed[4] = {-1, -1, -1, -1};  // the channel's 8-bit value, or -1: blended per pixel
    int weights = 7;                  // bit j: some channel reads corner j's weight
    // A colour channel blended from the same terms of the same corner values as an earlier
    // one comes out the same: it is worked out once.
    int same_as[3] = {0, 1, 2};
    // The corner j whose term is the only one of every blended channel when alpha is fixed
    // (a gradient to black), else -1: the common light, with its own short loop.
    int single = -1;
    // For single: the pixel's fixed channels and alpha (base), and each distinct blended
    // channel's corner value with the channels it is spread to (times spread[d]).
    std::int32_t base = 0;
    int distinct = 0;
    double value[3] = {};
    std::int32_t spread[3] = {};
};

// The 8-bit colour and alpha that untextured_row makes of a blended value.
inline int colour8_of(double v) {
    float c = static_cast<float>(v);
    c = c > 0.0f ? c : 0.0f;
    c = c < 255.0f ? c : 255.0f;
    return static_cast<int>(c + 0.5f);
}
inline int alpha8_of(double v) {
    double al = static_cast<float>(v);
    al = al > 0.0 ? al : 0.0;
    al = al < 1.0 ? al : 1.0;
    const double x = al * 255.0;
    const int i = static_cast<int>(x);
    return i + (x - i >= 0.5 ? 1 : 0);
}

// How far the barycentric weights of a pixel in the triangle's box may sum from 1: each edge
// function is off by at most a few ulps of d * d, and so is the area. Infinite for NaN or
// infinite corners.
double weight_error(const Vertex& v0, const Vertex& v1, const Vertex& v2, double area) {
    const double xs[3] = {v0.x, v1.x, v2.x}, ys[3] = {v0.y, v1.y, v2.y};
    for (int j = 0; j < 3; ++j) {
        if (!std::isfinite(xs[j]) || !std::isfinite(ys[j]))
            return std::numeric_limits<double>::infinity();
    }
    const double d = std::max(std::max({xs[0], xs[1], xs[2]}) - std::min({xs[0], xs[1], xs[2]}),
                              std::max({ys[0], ys[1], ys[2]}) - std::min({ys[0], ys[1], ys[2]})) +
                     2;
    constexpr double u = std::numeric_limits<double>::epsilon() / 2;
    return 64 * u * d * d / area + 16 * u;
}

ChannelPlan plan_channels(const Vertex& v0, const Vertex& v1, const Vertex& v2, double area,
                          bool fog) {
    ChannelPlan p;
    const double eta = weight_error(v0, v1, v2, area);
    // Weights of NaN or infinite corners stay as they are: every term, as pixel by pixel.
    if (std::isinf(eta)) return p;
    const double c[4][3] = {
        {v0.r, v1.r, v2.r}, {v0.g, v1.g, v2.g}, {v0.b, v1.b, v2.b}, {v0.a, v1.a, v2.a}};
    p.weights = 0;
    for (int k = 0; k < 4; ++k) {
        if (k < 3 && fog) {
            p.terms[k] = 0;
            p.fixed[k] = 0;
            continue;
        }
        if (c[k][0] == c[k][1] && c[k][1] == c[k][2] && eta < 1e-6) {
            // Both 8-bit conversions only grow with the value: equal at both ends of the
            // error bound, equal for every value between.
            const double v = c[k][0], lo = v - std::abs(v) * eta, hi = v + std::abs(v) * eta;
            const int at_lo = k < 3 ? colour8_of(lo) : alpha8_of(lo);
            const int at_hi = k < 3 ? colour8_of(hi) : alpha8_of(hi);
            if (at_lo == at_hi) {
                p.terms[k] = 0;
                p.fixed[k] = at_lo;
                continue;
            }
        }
        p.terms[k] = (c[k][0] != 0 ? 1 : 0) | (c[k][1] != 0 ? 2 : 0) | (c[k][2] != 0 ? 4 : 0);
        p.weights |= p.terms[k];
    }
    for (int k = 1; k < 3; ++k) {
        for (int j = 0; j < k; ++j) {
            if (p.fixed[k] < 0 && p.fixed[j] < 0 && p.terms[k] == p.terms[j] &&
                c[k][0] == c[j][0] && c[k][1] == c[j][1] && c[k][2] == c[j][2]) {
                p.same_as[k] = p.same_as[j];
                break;
            }
        }
    }
    if (p.fixed[3] >= 0 && !fog && (p.weights == 1 || p.weights == 2 || p.weights == 4)) {
        bool one = true;
        for (int k = 0; k < 3; ++k) one = one && (p.fixed[k] >= 0 || p.terms[k] == p.weights);
        if (one) p.single = std::countr_zero(static_cast<unsigned>(p.weights));
    }
    if (p.single >= 0) {
        p.base = static_cast<std::int32_t>(static_cast<std::uint32_t>(p.fixed[3]) << 24);
        for (int k = 0; k < 3; ++k) {
            if (p.fixed[k] >= 0) {
                p.base |= p.fixed[k] << (8 * k);
            } else if (p.same_as[k] == k) {
                p.value[p.distinct] = c[k][p.single];
                for (int m = k; m < 3; ++m) {
                    if (p.fixed[m] < 0 && p.same_as[m] == k) p.spread[p.distinct] |= 1 << (8 * m);
                }
                ++p.distinct;
            }
        }
    }
    return p;
}

struct TriangleRow {
    double a[3], b[3], x[3];  // edge k at column centre cx: a[k] - b[k] * (cx - x[k])
    bool own[3];
    double area;
    double c[4][3];  // channel, vertex
    const ChannelPlan* plan;
    // Whether the pixel centre cx is in the triangle: the test of the per-pixel path.
    bool covers(double cx) const {
        for (int e = 0; e < 3; ++e) {
            const double w = a[e] - b[e] * (cx - x[e]);
            // A NaN weight is not below zero, so it is drawn, as pixel by pixel.
            if (w < 0 || (w == 0 && !own[e])) return false;
        }
        return true;
    }
};

#if defined(__SSE2__)
inline bool any_lane(I4 m) { return _mm_movemask_ps(reinterpret_cast<__m128>(m)) != 0; }
#else
inline bool any_lane(I4 m) { return (m[0] | m[1] | m[2] | m[3]) != 0; }
#endif

// to8 of four blended colour values: clamped to 0..255 (NaN to 0), then rounded half up
// (the value plus a half, which to8 truncates).
inline F4 half_up(F4 c) {
#if defined(__SSE2__)
    // maxps and minps give their second operand unless the first is greater (less): the
    // selects below exactly.
    c = reinterpret_cast<F4>(_mm_max_ps(reinterpret_cast<__m128>(c), _mm_set1_ps(0.0f)));
    c = reinterpret_cast<F4>(_mm_min_ps(reinterpret_cast<__m128>(c), _mm_set1_ps(255.0f)));
#else
    c = c > 0.0f ? c : 0.0f;
    c = c < 255.0f ? c : 255.0f;
#endif
    return c + 0.5f;
}
inline I4 colour8(F4 c) { return __builtin_convertvector(half_up(c), I4); }

// Byte-wise saturating d + s and d - s.
inline I4 add_bytes(I4 d, I4 s) {
#if defined(__SSE2__)
    return reinterpret_cast<I4>(
        _mm_adds_epu8(reinterpret_cast<__m128i>(d), reinterpret_cast<__m128i>(s)));
#else
    const U8x16 db = reinterpret_cast<U8x16>(d), sum = db + reinterpret_cast<U8x16>(s);
    return reinterpret_cast<I4>(sum < db ? 255 : sum);
#endif
}
inline I4 sub_bytes(I4 d, I4 s) {
#if defined(__SSE2__)
    return reinterpret_cast<I4>(
        _mm_subs_epu8(reinterpret_cast<__m128i>(d), reinterpret_cast<__m128i>(s)));
#else
    const U8x16 db = reinterpret_cast<U8x16>(d), sb = reinterpret_cast<U8x16>(s);
    return reinterpret_cast<I4>(db > sb ? db - sb : 0);
#endif
}

// blend_source of four source pixels onto out[0..3] where every source alpha is 255 or 0
// (where it is 0, the whole pixel is), every mode but max: at alpha 255 the blend's products
// by 255 / 255 are exact, leaving a byte-wise saturating add or subtract, or a copy.
template <BlendMode M>
[[gnu::always_inline]] inline void blend_opaque4(std::uint32_t* out, I4 px) {
    static_assert(M != BlendMode::Max);
    I4 d;
    std::memcpy(&d, out, sizeof d);
    if constexpr (M == BlendMode::Normal) {
        d = px != 0 ? px : d;
    } else if constexpr (M == BlendMode::Add) {
        d = add_bytes(d, px);  // the alpha channel adds 255: it ends at 255, as the source's
    } else {
        d = sub_bytes(d, px & 0x00FFFFFF);  // subtract leaves the target's alpha
    }
    std::memcpy(out, &d, sizeof d);
}

// Blends the source pixels px (0 where nothing is drawn) onto out[i .. i + 3] of a row of
// width pixels; opaque: every source alpha is 255 or 0.
template <BlendMode M>
[[gnu::always_inline]] inline void blend_group(std::uint32_t* out, int i, int width, I4 px,
                                               bool opaque) {
    if (M == BlendMode::Max || i + 4 > width) {
        // Pixel by pixel: max blends a clear source too, and a group of four would pass the
        // row. A zero source changes no pixel in any mode.
        for (int k = 0; k < 4; ++k) {
            if (px[k] != 0) blend_source<M>(out[i + k], static_cast<std::uint32_t>(px[k]));
        }
    } else if constexpr (M != BlendMode::Max) {
        if (opaque) {
            blend_opaque4<M>(out + i, px);
        } else {
            blend_sources4<M>(out + i, reinterpret_cast<U8x16>(px));
        }
    }
}

// Blends the pixels of the row `out` (width pixels) that an untextured triangle covers among
// [c0, c1), in the per-pixel path's colours: its test and its operations in the same order,
// four pixels at a time, with what is the same for the whole triangle worked out once. A pixel
// it does not cover gets a clear source, which leaves it as it was in every mode but max
// (where it is not blended). The groups of four start at columns divisible by four, so that a
// group read again by the next slice is read as it was written, whole.
template <BlendMode M>
[[gnu::always_inline]] inline void untextured_row(const TriangleRow& t, int c0, int c1, int width,
                                                  std::uint32_t fog_rgb, bool fog,
                                                  std::uint32_t* out) {
    const ChannelPlan& plan = *t.plan;
    const int* same_as = plan.same_as;
    // Outside an edge: its weight below zero, or zero where the edge is not the triangle's
    // own (nothing lies between zero and the least positive double). A NaN weight is not
    // below, so it is drawn, as pixel by pixel.
    const double below[3] = {t.own[0] ? 0.0 : std::numeric_limits<double>::denorm_min(),
                             t.own[1] ? 0.0 : std::numeric_limits<double>::denorm_min(),
                             t.own[2] ? 0.0 : std::numeric_limits<double>::denorm_min()};
    // The source pixels of columns i .. i + 3: 0 where not covered or not in lanes.
    auto sources = [&](int i, I4 lanes) __attribute__((always_inline)) {
        const D4 cx = D4{0.5, 1.5, 2.5, 3.5} + static_cast<double>(i);
        using L4 = long long __attribute__((vector_size(32)));
        L4 outside{};
        D4 w[3];
        for (int e = 0; e < 3; ++e) {
            w[e] = t.a[e] - t.b[e] * (cx - t.x[e]);
            outside |= w[e] < below[e];
        }
        // The low halves of the 64-bit lanes: one shuffle, where a conversion takes several.
        const I4 covered =
            lanes & ~__builtin_shufflevector(reinterpret_cast<I8>(outside),
                                             reinterpret_cast<I8>(outside), 0, 2, 4, 6);
        D4 l[3] = {};
        for (int j = 0; j < 3; ++j) {
            if (plan.weights >> j & 1) l[j] = w[j] / t.area;
        }
        // The terms in the order c0 * l0 + c1 * l1 + c2 * l2 adds them; a left-out term is an
        // exact zero, which changes no sum.
        auto blend = [&](int k) __attribute__((always_inline)) {
            D4 sum{};
            bool any = false;
            for (int j = 0; j < 3; ++j) {
                if (!(plan.terms[k] >> j & 1)) continue;
                const D4 term = t.c[k][j] * l[j];
                sum = any ? sum + term : term;
                any = true;
            }
            return __builtin_convertvector(sum, F4);
        };
        I4 px;
        if (plan.fixed[3] >= 0) {
            px = I4{} + static_cast<std::int32_t>(static_cast<std::uint32_t>(plan.fixed[3]) << 24);
        } else {
            // alpha8 of the alpha in double, and to8 of each colour channel.
            D4 al = __builtin_convertvector(blend(3), D4);
            al = al > 0.0 ? al : 0.0;
            al = al < 1.0 ? al : 1.0;
            const D4 x = al * 255.0;
            const I4 whole = __builtin_convertvector(x, I4);
            const D4 up = x - __builtin_convertvector(whole, D4) >= 0.5 ? 1.0 : 0.0;
            px = (whole + __builtin_convertvector(up, I4)) << 24;
        }
        if (fog) {
            px |= static_cast<std::int32_t>(fog_rgb);
        } else {
            I4 c8[3] = {};
            for (int k = 0; k < 3; ++k) {
                if (plan.fixed[k] >= 0) {
                    px |= plan.fixed[k] << (8 * k);
                    continue;
                }
                if (same_as[k] != k) {
                    c8[k] = c8[same_as[k]];
                } else {
                    c8[k] = colour8(blend(k));
                }
                px |= c8[k] << (8 * k);
            }
        }
        return px & covered;
    };
    const bool opaque = plan.fixed[3] == 255;
    for (int i = c0 & ~3; i < c1; i += 4) {
        const I4 at = I4{0, 1, 2, 3} + i;
        blend_group<M>(out, i, width, sources(i, at >= c0 && at < c1), opaque);
    }
}

// A triangle made ready for its rows: corners in drawing order, the pixels it may touch and
// where each edge crosses a row.
struct PreparedTriangle {
    // Each edge function is linear along a row: solving it for the row's columns keeps a
    // wide, thin triangle (a circle's slice) from testing its whole box. The edge's x moves by
    // a fixed step per row: one division per edge, not per row (the rounding of the product
    // stays far inside the two pixels the span is widened by).
    struct EdgeSpan {
        const Vertex* a;
        double dx, slope;
        double step;  // x per unit of y along the edge
    };
    const Vertex* v0;
    const Vertex* v1;
    const Vertex* v2;
    double area;
    int px0, px1, py0, py1;
    bool own0, own1, own2;
    EdgeSpan spans[3];

    // The columns [row0, row1) of the row through cy that the pixel test must look at: where
    // the edges leave the triangle, widened by two pixels for rounding (the test decides).
    struct Candidates {
        int row0 = 0, row1 = 0;
        double lo = 0, hi = 0;  // the crossings, unwidened
    };
    Candidates candidates(double cy) const {
        double lo = px0, hi = px1;
        for (const EdgeSpan& e : spans) {
            if (e.slope == 0) {
                // The pixel test gives exactly this sign on the row.
                if (e.dx * (cy - e.a->y) < 0) hi = -1e300;
                continue;
            }
            const double at = e.a->x + (cy - e.a->y) * e.step;  // where the edge function is 0
            if (!std::isfinite(at)) continue;
            if (e.slope > 0) {
                hi = std::min(hi, at);
            } else {
                lo = std::max(lo, at);
            }
        }
        if (lo - 2 > hi + 2) return {};
        return {static_cast<int>(std::max<double>(px0, std::floor(lo - 0.5) - 2)),
                static_cast<int>(std::min<double>(px1, std::ceil(hi - 0.5) + 3)), lo, hi};
    }

    // The row through cy: only a[] depends on it (see set_row).
    TriangleRow row(double cy, const ChannelPlan& plan) const {
        return {{(v2->x - v1->x) * (cy - v1->y), (v0->x - v2->x) * (cy - v2->y),
                 (v1->x - v0->x) * (cy - v0->y)},
                {v2->y - v1->y, v0->y - v2->y, v1->y - v0->y},
                {v1->x, v2->x, v0->x},
                {own0, own1, own2},
                area,
                {{v0->r, v1->r, v2->r},
                 {v0->g, v1->g, v2->g},
                 {v0->b, v1->b, v2->b},
                 {v0->a, v1->a, v2->a}},
                &plan};
    }
    void set_row(TriangleRow& t, double cy) const {
        t.a[0] = (v2->x - v1->x) * (cy - v1->y);
        t.a[1] = (v0->x - v2->x) * (cy - v2->y);
        t.a[2] = (v1->x - v0->x) * (cy - v0->y);
    }
};

inline double edge_fn(double ax, double ay, double bx, double by, double px, double py) {
    return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

// False when the triangle has no area or lies outside the clip and the target.
bool prepare_triangle(const Image& target, const ClipRect& clip, const Vertex& v0,
                      const Vertex& in1, const Vertex& in2, PreparedTriangle& p) {
    double area = edge_fn(v0.x, v0.y, in1.x, in1.y, in2.x, in2.y);
    if (!(std::abs(area) > 1e-12)) return false;
    const Vertex& v1 = area > 0 ? in1 : in2;
    const Vertex& v2 = area > 0 ? in2 : in1;
    p.v0 = &v0, p.v1 = &v1, p.v2 = &v2;
    p.area = std::abs(area);
    int cx0 = std::max(clip.x0, 0), cx1 = std::min(clip.x1, target.width);
    int cy0 = std::max(clip.y0, 0), cy1 = std::min(clip.y1, target.height);
    double minx = std::min({v0.x, v1.x, v2.x}), maxx = std::max({v0.x, v1.x, v2.x});
    double miny = std::min({v0.y, v1.y, v2.y}), maxy = std::max({v0.y, v1.y, v2.y});
    if (!(maxx > cx0 && minx < cx1 && maxy > cy0 && miny < cy1)) return false;
    // Clamped before the cast: a shape scaled far past the target must not overflow int.
    p.px0 = static_cast<int>(std::max<double>(cx0, std::floor(minx)));
    p.px1 = static_cast<int>(std::min<double>(cx1, std::ceil(maxx)));
    p.py0 = static_cast<int>(std::max<double>(cy0, std::floor(miny)));
    p.py1 = static_cast<int>(std::min<double>(cy1, std::ceil(maxy)));
    // Top-left rule for pixel centres exactly on an edge.
    auto owns = [](const Vertex& a, const Vertex& b) {
        double dx = b.x - a.x, dy = b.y - a.y;
        return dy < 0 || (dy == 0 && dx > 0);
    };
    p.own0 = owns(v1, v2), p.own1 = owns(v2, v0), p.own2 = owns(v0, v1);
    auto edge_span = [](const Vertex& a, const Vertex& b) {
        const double dx = b.x - a.x, slope = b.y - a.y;
        return PreparedTriangle::EdgeSpan{&a, dx, slope, slope == 0 ? 0 : dx / slope};
    };
    p.spans[0] = edge_span(v1, v2);
    p.spans[1] = edge_span(v2, v0);
    p.spans[2] = edge_span(v0, v1);
    return true;
}

// An untextured triangle without a shader, ready for its rows.
struct Slice {
    PreparedTriangle p;
    ChannelPlan plan;
    // Every corner within a million pixels: the edges' crossings are then off by far less
    // than half a pixel, so a covered pixel's centre lies within one pixel of them.
    bool near = false;
    // For a near slice whose edges all cross rows at a finite step: the edges that bound a
    // row on the left (lo) and on the right (hi), two of each, a bound at infinity where there
    // are fewer. A row's window is then worked out without a branch, from the same crossings
    // as candidates(); a horizontal edge bounds no window (the pixel test rejects the rows
    // outside it).
    bool bounded = false;
    struct Bound {
        double x[2], y[2], step[2];
        double at(int k, double cy) const { return x[k] + (cy - y[k]) * step[k]; }
    };
    Bound lo, hi;
    // Edge e's function at column centre cx on a row: a[e] - b[e] * (cx - x[e]) (a[] from
    // the row, see row_edges); a pixel is outside it below below[e]. Along a row the
    // function rises (b < 0: bit e of rising), falls (falling) or stays (level).
    double b[3], x[3], below[3];
    int rising = 0, falling = 0, level = 0;

    // The edge functions' row terms a[] on the row through cy, as set_row has them.
    [[gnu::always_inline]] void row_edges(double cy, double a[3]) const {
        a[0] = (p.v2->x - p.v1->x) * (cy - p.v1->y);
        a[1] = (p.v0->x - p.v2->x) * (cy - p.v2->y);
        a[2] = (p.v1->x - p.v0->x) * (cy - p.v0->y);
    }
    // The pixels [r0, r1) the triangle covers among [c0, c1) on a row (a[] from row_edges):
    // one run (see runs_hold), found with the pixel test at its ends. Each end needs only the
    // edges that can close it: left of the run a rising edge is outside, right of it a
    // falling one; a level edge is the same all along the row.
    [[gnu::always_inline]] std::pair<int, int> run(const double a[3], int c0, int c1) const {
        auto outside = [&](int edges, int col) {
            bool out = false;
            for (int e = 0; e < 3; ++e) {
                if (edges >> e & 1) out = out || a[e] - b[e] * ((col + 0.5) - x[e]) < below[e];
            }
            return out;
        };
        if (c0 >= c1 || outside(level, c0)) return {c0, c0};
        while (c0 < c1 && outside(rising, c0)) ++c0;
        while (c1 > c0 && outside(falling, c1 - 1)) --c1;
        return {c0, c1};
    }

    // The columns [c0, c1) of the row through cy that the pixel test must look at.
    [[gnu::always_inline]] std::pair<int, int> window(double cy) const {
        if (bounded) {
            const double lo_x = std::max(lo.at(0, cy), lo.at(1, cy));
            const double hi_x = std::min(hi.at(0, cy), hi.at(1, cy));
            const double x0 = p.px0, x1 = p.px1;
            return {static_cast<int>(std::clamp(std::ceil(lo_x - 0.5) - 1, x0, x1)),
                    static_cast<int>(std::clamp(std::floor(hi_x - 0.5) + 2, x0, x1))};
        }
        const auto c = p.candidates(cy);
        int c0 = c.row0, c1 = c.row1;
        if (near && c0 < c1) {
            c0 = std::max(c0, static_cast<int>(std::ceil(c.lo - 0.5)) - 1);
            c1 = std::min(c1, static_cast<int>(std::floor(c.hi - 0.5)) + 2);
        }
        return {c0, c1};
    }
};

bool near(const Vertex& v) { return std::abs(v.x) < 1e6 && std::abs(v.y) < 1e6; }
Slice make_slice(const PreparedTriangle& p, bool fog) {
    Slice s{};
    s.p = p;
    s.plan = plan_channels(*p.v0, *p.v1, *p.v2, p.area, fog);
    s.near = near(*p.v0) && near(*p.v1) && near(*p.v2);
    const Vertex* const from[3] = {p.v1, p.v2, p.v0};
    const bool own[3] = {p.own0, p.own1, p.own2};
    for (int e = 0; e < 3; ++e) {
        s.b[e] = p.spans[e].slope;
        s.x[e] = from[e]->x;
        // Below zero, or at zero where the edge is not the triangle's own (nothing lies
        // between zero and the least positive double).
        s.below[e] = own[e] ? 0.0 : std::numeric_limits<double>::denorm_min();
        (s.b[e] < 0 ? s.rising : s.b[e] > 0 ? s.falling : s.level) |= 1 << e;
    }
    if (!s.near) return s;
    s.lo = {{-1e300, -1e300}, {0, 0}, {0, 0}};
    s.hi = {{1e300, 1e300}, {0, 0}, {0, 0}};
    int nlo = 0, nhi = 0;
    for (const PreparedTriangle::EdgeSpan& e : p.spans) {
        if (e.slope == 0) continue;
        if (!(std::abs(e.step) < 1e200)) return s;
        Slice::Bound& b = e.slope > 0 ? s.hi : s.lo;
        int& n = e.slope > 0 ? nhi : nlo;
        if (n == 2) return s;  // a triangle has no three edges on one side; kept safe
        b.x[n] = e.a->x, b.y[n] = e.a->y, b.step[n] = e.step;
        ++n;
    }
    s.bounded = true;
    return s;
}

// Whether the row path may draw the triangle: with every corner finite and far from overflow,
// each edge function only grows (or only shrinks) along a row, so the pixels a row covers are
// one run, found by testing its ends.
bool runs_hold(const Vertex& v) { return std::abs(v.x) < 1e100 && std::abs(v.y) < 1e100; }

// The one source pixel of every pixel a slice covers, if it has one (a water body's colour).
std::optional<std::int32_t> uniform_source(const ChannelPlan& q, bool fog, std::uint32_t fog_rgb) {
    if (q.fixed[3] < 0) return std::nullopt;
    std::uint32_t px = static_cast<std::uint32_t>(q.fixed[3]) << 24;
    if (fog) return static_cast<std::int32_t>(px | fog_rgb);
    for (int k = 0; k < 3; ++k) {
        if (q.fixed[k] < 0) return std::nullopt;
        px |= static_cast<std::uint32_t>(q.fixed[k]) << (8 * k);
    }
    return static_cast<std::int32_t>(px);
}

// Draws the slices one after the other, as pixel by pixel, row by row: each row's pixels are
// found with the per-pixel test over a window round its edges' crossings. A slice of one
// source pixel (a water body) or of a light from one corner (a circle's slice, its rim black)
// tests only the ends of each row's run; other slices test each pixel (untextured_row).
template <BlendMode M>
TARNWICK_VECTOR_CLONES void slice_rows(Image& target, const PaintMode& mode,
                                       std::span<const Slice> slices) {
    const std::uint32_t fog_rgb = static_cast<std::uint32_t>(mode.fog_colour & 0xFFFFFF);
    const int width = target.width;
    for (const Slice& s : slices) {
        const ChannelPlan& plan = s.plan;
        const auto uniform = uniform_source(plan, mode.fog, fog_rgb);
        if (uniform || plan.single >= 0) {
            // One source pixel, or a light from one corner: the covered run is found at its
            // ends, and inside it each pixel needs only the lit corner's weight.
            const int lit = plan.single >= 0 ? plan.single : 0;
            const double b = s.b[lit], x = s.x[lit], area = s.p.area;
            const std::int32_t base = uniform ? *uniform : plan.base;
            const int distinct = uniform ? 0 : plan.distinct;
            const double value[3] = {plan.value[0], plan.value[1], plan.value[2]};
            const std::int32_t spread[3] = {plan.spread[0], plan.spread[1], plan.spread[2]};
            const bool opaque = static_cast<std::uint32_t>(base) >> 24 == 255;
            const I4 spread_mask[3] = {I4{} + spread[0] * 0xFF, I4{} + spread[1] * 0xFF,
                                       I4{} + spread[2] * 0xFF};
            for (int py = s.p.py0; py < s.p.py1; ++py) {
                const double cy = py + 0.5;
                const auto [c0, c1] = s.window(cy);
                if (c1 <= c0) continue;
                double a[3];
                s.row_edges(cy, a);
                const auto [r0, r1] = s.run(a, c0, c1);
                std::uint32_t* const out = &target.at(0, py);
                for (int i = r0 & ~3; i < r1; i += 4) {
                    const I4 at = I4{0, 1, 2, 3} + i;
                    I4 px = I4{} + base;
                    if (distinct > 0) {
                        // untextured_row's light.
                        const D4 cx = D4{0.5, 1.5, 2.5, 3.5} + static_cast<double>(i);
                        const D4 l = (a[lit] - b * (cx - x)) / area;
                        for (int d = 0; d < distinct; ++d) {
                            // A byte (0..255) times spread: the byte in each channel spread
                            // picks.
                            const I4 c8 = colour8(__builtin_convertvector(value[d] * l, F4));
                            px |=
                                reinterpret_cast<I4>(spread_byte<0>(reinterpret_cast<U8x16>(c8))) &
                                spread_mask[d];
                        }
                    }
                    blend_group<M>(out, i, width, px & (at >= r0 && at < r1), opaque);
                }
            }
            continue;
        }
        TriangleRow t = s.p.row(0, s.plan);
        for (int py = s.p.py0; py < s.p.py1; ++py) {
            const double cy = py + 0.5;
            auto [c0, c1] = s.window(cy);
            if (c1 <= c0) continue;
            s.p.set_row(t, cy);
            // The window's end pixels are there for rounding and mostly not covered; where
            // one alone would cost a group of four, the pixel test drops it (the covered
            // pixels are one run, so all of them stay in the window).
            c0 += (c0 & 3) == 3 && !t.covers(c0 + 0.5);
            c1 -= ((c1 - 1) & 3) == 0 && !t.covers(c1 - 0.5);
            if (c1 <= c0) continue;
            untextured_row<M>(t, c0, c1, width, fog_rgb, mode.fog, &target.at(0, py));
        }
    }
}

void draw_slices(Image& target, const PaintMode& mode, std::span<const Slice> slices) {
    if (slices.empty()) return;
    with_blend(mode.blend, [&]<BlendMode M>() { slice_rows<M>(target, mode, slices); });
}

// floor of four doubles, exactly: whole values (and NaN, and the infinities) are their own
// floor; below 2^52 adding and taking away 2^52 rounds to a whole value, put right by one
// where it rounded up. Signed zeros stay as they are. (Through references: a 32-byte vector
// returned by value would take a different ABI with and without AVX.)
[[gnu::always_inline]] inline void floor4(const D4& x, D4& out) {
    constexpr double kWhole = 4503599627370496.0;  // 2^52
    const D4 mag = x < 0.0 ? -x : x;
    D4 r = (mag + kWhole) - kWhole;
    r = x < 0.0 ? -r : r;
    r = r > x ? r - 1.0 : r;
    out = mag < kWhole && x != 0.0 ? r : x;
}

// The texel indices sample() reads along one axis for four whole texel coordinates:
// clamped to [0, n - 1] or wrapped around n.
inline I4 texel_index4(I4 i, int n, bool repeat) {
    if (!repeat) {
        i = i < 0 ? 0 : i;
        return i > n - 1 ? n - 1 : i;
    }
    // One turn either way without a division (a pixel just outside the run reads a little
    // past the texture).
    I4 w = i < 0 ? i + n : i;
    w = w >= n ? w - n : w;
    if (any_lane(w < 0 || w >= n)) {
        for (int k = 0; k < 4; ++k) w[k] = wrap(i[k], n);
    }
    return w;
}

// The channel `shift` of four packed texels, 0..255.
inline F4 channel4(I4 q, int shift) { return __builtin_convertvector((q >> shift) & 0xFF, F4); }

// What a textured triangle reads per pixel, the same for all its rows.
struct TexturedCorners {
    double c[4][3];  // r, g, b, alpha at each corner, in drawing order
    double u[3], v[3];
    const Image* tex;
    // The corners whose terms the texel coordinates add (bit j: corner j): a corner value of
    // zero adds a zero of either sign, which moves no texel or weight. An axis nearest
    // sampling reads one texel along adds none: its index is 0 whatever the coordinate.
    int u_terms = 7, v_terms = 7;
    int weights = 7;  // bit j: corner j's weight is read
    // White at whole alpha everywhere, within rounding, and nearest sampling: shading gives
    // back the texel itself.
    bool plain = false;
};

// Blends the pixels [c0, c1) of the row `out` (width pixels), a run a textured triangle
// covers, as the per-pixel path draws them: the same barycentric weights, tint, texel
// coordinates, sampling and shading, operation for operation, four pixels at a time. A lane
// outside the run gets a clear source, which leaves its pixel as it was in every mode but
// max (where it is not blended).
template <BlendMode M>
[[gnu::always_inline]] inline void textured_row(const TriangleRow& t, const TexturedCorners& k,
                                                const PaintMode& mode, int c0, int c1, int width,
                                                std::uint32_t* out) {
    const Image& tex = *k.tex;
    const int tw = tex.width, th = tex.height;
    const std::uint32_t* texels = tex.pixels.data();
    const std::uint32_t fog_rgb = static_cast<std::uint32_t>(mode.fog_colour & 0xFFFFFF);
    auto sources = [&](int i, I4 lanes) __attribute__((always_inline)) {
        const D4 cx = D4{0.5, 1.5, 2.5, 3.5} + static_cast<double>(i);
        D4 l[3] = {};
        for (int e = 0; e < 3; ++e) {
            if (k.weights >> e & 1) l[e] = (t.a[e] - t.b[e] * (cx - t.x[e])) / t.area;
        }
        // The corner values' blend c0 * l0 + c1 * l1 + c2 * l2, its terms in that order
        // (through a reference, as floor4).
        auto mix = [&](const double* c, int terms, D4& out) __attribute__((always_inline)) {
            out = D4{};
            bool any = false;
            for (int j = 0; j < 3; ++j) {
                if (!(terms >> j & 1)) continue;
                const D4 term = c[j] * l[j];
                out = any ? out + term : term;
                any = true;
            }
        };
        D4 tu, tv;
        mix(k.u, k.u_terms, tu);
        mix(k.v, k.v_terms, tv);
        tu *= static_cast<double>(tw);
        tv *= static_cast<double>(th);
        // sample(), nearest: the texel under the coordinates, its index clamped or wrapped.
        auto nearest = [&]() __attribute__((always_inline)) {
            I4 at{};
            if (k.u_terms != 0) {
                D4 f;
                floor4(tu, f);
                at = texel_index4(__builtin_convertvector(f, I4), tw, mode.repeat);
            }
            if (k.v_terms != 0) {
                D4 f;
                floor4(tv, f);
                at += texel_index4(__builtin_convertvector(f, I4), th, mode.repeat) * tw;
            }
            return I4{
                static_cast<std::int32_t>(texels[at[0]]), static_cast<std::int32_t>(texels[at[1]]),
                static_cast<std::int32_t>(texels[at[2]]), static_cast<std::int32_t>(texels[at[3]])};
        };
        if (k.plain) {
            I4 q = nearest();
            if (mode.fog) {
                q = (q & static_cast<std::int32_t>(0xFF000000u)) |
                    static_cast<std::int32_t>(fog_rgb);
            }
            return q & lanes;
        }
        F4 texel[4];  // r, g, b, alpha of the sample, 0..255
        if (!mode.linear) {
            const I4 q = nearest();
            for (int ch = 0; ch < 4; ++ch) texel[ch] = channel4(q, 8 * ch);
        } else {
            const D4 fx = tu - 0.5, fy = tv - 0.5;
            D4 x0, y0;
            floor4(fx, x0);
            floor4(fy, y0);
            const F4 ax = __builtin_convertvector(fx - x0, F4);
            const F4 ay = __builtin_convertvector(fy - y0, F4);
            const I4 jx = __builtin_convertvector(x0, I4), jy = __builtin_convertvector(y0, I4);
            const I4 ix0 = texel_index4(jx, tw, mode.repeat);
            const I4 ix1 = texel_index4(jx + 1, tw, mode.repeat);
            const I4 row0 = texel_index4(jy, th, mode.repeat) * tw;
            const I4 row1 = texel_index4(jy + 1, th, mode.repeat) * tw;
            auto gather = [&](I4 row, I4 col) __attribute__((always_inline)) {
                const I4 at = row + col;
                return I4{static_cast<std::int32_t>(texels[at[0]]),
                          static_cast<std::int32_t>(texels[at[1]]),
                          static_cast<std::int32_t>(texels[at[2]]),
                          static_cast<std::int32_t>(texels[at[3]])};
            };
            const I4 q00 = gather(row0, ix0), q10 = gather(row0, ix1);
            const I4 q01 = gather(row1, ix0), q11 = gather(row1, ix1);
            // bilinear(), channel by channel.
            for (int ch = 0; ch < 4; ++ch) {
                const F4 p00 = channel4(q00, 8 * ch), p10 = channel4(q10, 8 * ch);
                const F4 p01 = channel4(q01, 8 * ch), p11 = channel4(q11, 8 * ch);
                const F4 top = p00 + (p10 - p00) * ax, bottom = p01 + (p11 - p01) * ax;
                texel[ch] = top + (bottom - top) * ay;
            }
        }
        // shade(): alpha from the float product in double, the colour channels in float.
        D4 tint;
        mix(k.c[3], 7, tint);
        I4 px = alpha4(__builtin_convertvector(tint, F4) * texel[3]);
        if (mode.fog) {
            px |= static_cast<std::int32_t>(fog_rgb);
        } else {
            for (int ch = 0; ch < 3; ++ch) {
                mix(k.c[ch], 7, tint);
                const F4 prod = __builtin_convertvector(tint, F4) * texel[ch];
                px |= colour8(prod / 255.0f) << (8 * ch);
            }
        }
        return px & lanes;
    };
    for (int i = c0 & ~3; i < c1; i += 4) {
        const I4 at = I4{0, 1, 2, 3} + i;
        const I4 px = sources(i, at >= c0 && at < c1);
        if (M == BlendMode::Max || i + 4 > width) {
            for (int j = 0; j < 4; ++j) {
                if (px[j] != 0) blend_source<M>(out[i + j], static_cast<std::uint32_t>(px[j]));
            }
        } else if constexpr (M != BlendMode::Max) {
            blend_sources4<M>(out + i, reinterpret_cast<U8x16>(px));
        }
    }
}

// A textured triangle without a shader, row by row: each row's covered pixels are one run
// (see runs_hold), found with the pixel test at its ends.
template <BlendMode M>
TARNWICK_VECTOR_CLONES void textured_rows(Image& target, const PaintMode& mode,
                                          const PreparedTriangle& p, const TexturedCorners& k) {
    const ChannelPlan plan;
    TriangleRow t = p.row(0, plan);
    for (int py = p.py0; py < p.py1; ++py) {
        const double cy = py + 0.5;
        auto [c0, c1, lo, hi] = p.candidates(cy);
        p.set_row(t, cy);
        while (c0 < c1 && !t.covers(c0 + 0.5)) ++c0;
        while (c1 > c0 && !t.covers(c1 - 0.5)) --c1;
        if (c0 < c1) textured_row<M>(t, k, mode, c0, c1, target.width, &target.at(0, py));
    }
}

void draw_textured_rows(Image& target, const PaintMode& mode, const PreparedTriangle& p,
                        const Image& tex) {
    const Vertex &v0 = *p.v0, &v1 = *p.v1, &v2 = *p.v2;
    TexturedCorners k{
        {{v0.r, v1.r, v2.r}, {v0.g, v1.g, v2.g}, {v0.b, v1.b, v2.b}, {v0.a, v1.a, v2.a}},
        {v0.u, v1.u, v2.u},
        {v0.v, v1.v, v2.v},
        &tex};
    auto terms = [&](const double* c, int n) {
        if (n == 1 && !mode.linear) return 0;
        return (c[0] != 0 ? 1 : 0) | (c[1] != 0 ? 2 : 0) | (c[2] != 0 ? 4 : 0);
    };
    k.u_terms = terms(k.u, tex.width);
    k.v_terms = terms(k.v, tex.height);
    auto white = [](const Vertex& v) { return v.r == 255 && v.g == 255 && v.b == 255 && v.a == 1; };
    k.plain = !mode.linear && white(v0) && white(v1) && white(v2) &&
              weight_error(v0, v1, v2, p.area) < 1e-6;
    // A plain draw reads only the weights its coordinates add; a tint reads all three.
    k.weights = k.plain ? k.u_terms | k.v_terms : 7;
    with_blend(mode.blend, [&]<BlendMode M>() { textured_rows<M>(target, mode, p, k); });
}

// rows: triangles without a shader take slice_rows (untextured) or textured_rows.
void triangle(Image& target, const ClipRect& clip, const PaintMode& mode, const Vertex& in0,
              const Vertex& in1, const Vertex& in2, const Image* tex, bool rows) {
    if (tex != nullptr && (tex->width <= 0 || tex->height <= 0)) return;
    PreparedTriangle p;
    if (!prepare_triangle(target, clip, in0, in1, in2, p)) return;
    const Vertex &v0 = *p.v0, &v1 = *p.v1, &v2 = *p.v2;
    const double area = p.area;
    if (rows && mode.shader == nullptr && runs_hold(v0) && runs_hold(v1) && runs_hold(v2)) {
        if (tex != nullptr) {
            draw_textured_rows(target, mode, p, *tex);
            return;
        }
        const Slice slice = make_slice(p, mode.fog);
        draw_slices(target, mode, {&slice, 1});
        return;
    }
    int lox = 0, loy = 0, hix = 0, hiy = 0;
    if (tex != nullptr) {
        hix = tex->width - 1;
        hiy = tex->height - 1;
    }
    // One covered pixel, from its edge functions' values.
    auto pixel = [&](int px, int py, double w0, double w1, double w2) {
        double l0 = w0 / area, l1 = w1 / area, l2 = w2 / area;
        auto mix = [&](double a, double b, double c) { return a * l0 + b * l1 + c * l2; };
        float r = static_cast<float>(mix(v0.r, v1.r, v2.r));
        float g = static_cast<float>(mix(v0.g, v1.g, v2.g));
        float b = static_cast<float>(mix(v0.b, v1.b, v2.b));
        float a = static_cast<float>(mix(v0.a, v1.a, v2.a));
        if (mode.shader != nullptr) {
            shade_program(target.at(px, py), mode, tex, mix(v0.u, v1.u, v2.u),
                          mix(v0.v, v1.v, v2.v), r, g, b, a);
        } else if (tex != nullptr) {
            double u = mix(v0.u, v1.u, v2.u) * tex->width;
            double v = mix(v0.v, v1.v, v2.v) * tex->height;
            Rgba texel = sample(*tex, u, v, lox, loy, hix, hiy, mode);
            shade(target.at(px, py), &texel, r, g, b, a, mode);
        } else {
            shade(target.at(px, py), nullptr, r, g, b, a, mode);
        }
    };
    for (int py = p.py0; py < p.py1; ++py) {
        double cy = py + 0.5;
        const auto [row0, row1, lo, hi] = p.candidates(cy);
        for (int px = row0; px < row1; ++px) {
            double cx = px + 0.5;
            double w0 = edge_fn(v1.x, v1.y, v2.x, v2.y, cx, cy);
            double w1 = edge_fn(v2.x, v2.y, v0.x, v0.y, cx, cy);
            double w2 = edge_fn(v0.x, v0.y, v1.x, v1.y, cx, cy);
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            if ((w0 == 0 && !p.own0) || (w1 == 0 && !p.own1) || (w2 == 0 && !p.own2)) continue;
            pixel(px, py, w0, w1, w2);
        }
    }
}

}  // namespace

void fill_triangle(Image& target, const ClipRect& clip, const PaintMode& mode, const Vertex& v0,
                   const Vertex& v1, const Vertex& v2, const Image* tex) {
    triangle(target, clip, mode, v0, v1, v2, tex, true);
}

namespace {

// The triangles corner(i) for i < count, in order, as one shape (see fill_mesh).
template <class Corners>
void fill_shape(Image& target, const ClipRect& clip, const PaintMode& mode, std::size_t count,
                std::span<const Vertex> all, Corners corners) {
    bool rows = mode.shader == nullptr;
    for (const Vertex& v : all) rows = rows && runs_hold(v);
    if (!rows) {
        for (std::size_t i = 0; i < count; ++i) {
            const auto [a, b, c] = corners(i);
            fill_triangle(target, clip, mode, *a, *b, *c, nullptr);
        }
        return;
    }
    // A circle's slices at any precision fit on the stack: no allocation per shape. Slices are
    // made in place (uninitialised room: their plans are not filled twice).
    constexpr std::size_t kOnStack = 64;
    static_assert(std::is_trivially_destructible_v<Slice>);
    alignas(Slice) std::byte local[kOnStack * sizeof(Slice)];
    std::unique_ptr<std::byte[]> heap;
    std::byte* room = local;
    if (count > kOnStack) {
        heap = std::make_unique_for_overwrite<std::byte[]>(count * sizeof(Slice));
        room = heap.get();
    }
    Slice* const slices = reinterpret_cast<Slice*>(room);
    std::size_t made = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const auto [a, b, c] = corners(i);
        PreparedTriangle p;
        if (prepare_triangle(target, clip, *a, *b, *c, p))
            std::construct_at(slices + made++, make_slice(p, mode.fog));
    }
    draw_slices(target, mode, {slices, made});
}

}  // namespace

void fill_fan(Image& target, const ClipRect& clip, const PaintMode& mode, const Vertex& centre,
              std::span<const Vertex> rim) {
    if (rim.size() < 2) return;
    if (!runs_hold(centre)) {
        for (std::size_t i = 0; i + 1 < rim.size(); ++i)
            fill_triangle(target, clip, mode, centre, rim[i], rim[i + 1], nullptr);
        return;
    }
    fill_shape(target, clip, mode, rim.size() - 1, rim, [&](std::size_t i) {
        return std::array<const Vertex*, 3>{&centre, &rim[i], &rim[i + 1]};
    });
}

void fill_mesh(Image& target, const ClipRect& clip, const PaintMode& mode,
               std::span<const Vertex> v, Mesh mesh) {
    if (v.size() < 3) return;
    const std::size_t n = v.size();
    const std::size_t count = mesh == Mesh::List ? n / 3 : n - 2;
    fill_shape(target, clip, mode, count, v, [&](std::size_t i) {
        const std::size_t first = mesh == Mesh::List ? 3 * i : mesh == Mesh::Strip ? i : 0;
        const std::size_t next = mesh == Mesh::List ? 3 * i + 1 : i + 1;
        return std::array<const Vertex*, 3>{&v[first], &v[next], &v[next + 1]};
    });
}

void fill_triangle_per_pixel(Image& target, const ClipRect& clip, const PaintMode& mode,
                             const Vertex& v0, const Vertex& v1, const Vertex& v2,
                             const Image* tex) {
    triangle(target, clip, mode, v0, v1, v2, tex, false);
}

void scale_nearest(const Image& src, Image& dst, int w, int h) {
    if (dst.width != w || dst.height != h) dst = Image(std::max(w, 0), std::max(h, 0));
    if (src.width <= 0 || src.height <= 0 || w <= 0 || h <= 0) return;
    std::vector<int> cols(static_cast<std::size_t>(w));
    for (int x = 0; x < w; ++x) {
        cols[x] = static_cast<int>((static_cast<long long>(x) * 2 + 1) * src.width / (2LL * w));
    }
    int prev = -1;
    for (int y = 0; y < h; ++y) {
        int sy = static_cast<int>((static_cast<long long>(y) * 2 + 1) * src.height / (2LL * h));
        std::uint32_t* out = &dst.at(0, y);
        if (sy == prev) {
            std::copy(out - w, out, out);
            continue;
        }
        const std::uint32_t* in = src.pixels.data() + static_cast<std::size_t>(sy) * src.width;
        for (int x = 0; x < w; ++x) out[x] = in[cols[x]];
        prev = sy;
    }
}

}  // namespace engine
