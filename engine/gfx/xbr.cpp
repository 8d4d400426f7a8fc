#include "engine/gfx/xbr.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/gfx/sampling.h"

namespace engine::xbr {

namespace {

// The neighbourhood, by offset from the centre texel E:
//          A1 B1 C1
//       A0  A  B  C C4
//       D0  D  E  F F4
//       G0  G  H  I I4
//          G5 H5 I5
constexpr float kThreshold = 15.0f;
constexpr float kCoef = 2.0f;
constexpr float kYWeight = 48.0f;
// The U and V weights (7, 6) of the filter weigh rows the 3.7 comparisons never read.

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

// Corner K's rule bits of n texels in a row. rows[dy + 2][x + 2] is the luma at offset
// (x, dy) from texel 0 of the row; the bits are or-ed into out.
template <int K>
[[gnu::always_inline]] inline void corner(const float* const rows[5], int n, Rule* out) {
    auto at = [&](Off o) {
        Off t = turn(o, K);
        return rows[t.y + 2] + 2 + t.x;
    };
    const float* E = rows[2] + 2;
    const float *F = at({1, 0}), *H = at({0, 1}), *I = at({1, 1}), *G = at({-1, 1});
    const float *C = at({1, -1}), *D = at({-1, 0}), *B = at({0, -1});
    const float *I4 = at({2, 1}), *I5 = at({1, 2}), *H5 = at({0, 2}), *F4 = at({2, 0});
    for (int x = 0; x < n; ++x) {
        float e = E[x], f = F[x], h = H[x], i = I[x], g = G[x], c = C[x], d = D[x], b = B[x];
        float i4 = I4[x], i5 = I5[x], h5 = H5[x], f4 = F4[x];
        auto df = [](float p, float q) { return std::abs(p - q); };
        auto eq = [&](float p, float q) { return df(p, q) < kThreshold; };
        // Bitwise operators: every lane does the same work, so the loop vectorises.
        bool lv1 =
            (e != f) & (e != h) &
            ((!eq(f, b) & !eq(h, d)) | (eq(e, i) & !eq(f, i4) & !eq(h, i5)) | eq(e, g) | eq(e, c));
        bool lv2_left = (e != g) & (d != g);
        bool lv2_up = (e != c) & (b != c);
        float wd1 = df(e, c) + df(e, g) + df(i, h5) + df(i, f4) + 4.0f * df(h, f);
        float wd2 = df(h, d) + df(h, i5) + df(f, i4) + df(f, b) + 4.0f * df(e, i);
        unsigned edr = (wd1 < wd2) & lv1;
        unsigned left = (kCoef * df(f, g) <= df(h, c)) & lv2_left;
        unsigned up = (df(f, g) >= kCoef * df(h, c)) & lv2_up;
        unsigned px = df(e, f) <= df(e, h);
        out[x] =
            static_cast<Rule>(out[x] | edr << K | left << (4 + K) | up << (8 + K) | px << (12 + K));
    }
}

// The rules of n texels of a row (see corner), kept only for corners with an edge: pick()
// reads no other bits, and texels without any edge get rule 0. A texel that equals, for
// every corner, one of the corner's two direct neighbours has no edge; blocks of such
// texels (flat areas, rows of one colour) skip the corners' work. The corners inline
// here, so that each copy of this loop has their vectors' width.
TARNWICK_VECTOR_CLONES void row_rules(const float* const rows[5], int n, Rule* out) {
    constexpr int kBlock = 32;
    const float *up = rows[1] + 2, *mid = rows[2] + 2, *down = rows[3] + 2;
    for (int x0 = 0; x0 < n; x0 += kBlock) {
        const int m = std::min(kBlock, n - x0);
        Rule* o = out + x0;
        unsigned edges = 0;
        for (int x = x0; x < x0 + m; ++x) {
            const float e = mid[x];
            const bool r = e == mid[x + 1], l = e == mid[x - 1], u = e == up[x], d = e == down[x];
            edges |= !((r | d) & (u | r) & (l | u) & (d | l));
        }
        std::fill(o, o + m, Rule{0});
        if (edges == 0) continue;
        const float* block[5];
        for (int k = 0; k < 5; ++k) block[k] = rows[k] + x0;
        corner<0>(block, m, o);
        corner<1>(block, m, o);
        corner<2>(block, m, o);
        corner<3>(block, m, o);
        for (int x = 0; x < m; ++x) o[x] = static_cast<Rule>(o[x] & (o[x] & 0xFu) * 0x1111u);
    }
}

// The fraction tests of pick(), 4 bits each: fx0 | fx_left << 4 | fx_up << 8.
unsigned fraction_bits(float fx, float fy) {
    constexpr float Ao[4] = {1, -1, -1, 1}, Bo[4] = {1, 1, -1, -1},
                    Co[4] = {1.5f, 0.5f, -0.5f, 0.5f};
    constexpr float Ax[4] = {1, -1, -1, 1}, Bx[4] = {0.5f, 2, -0.5f, -2}, Cx[4] = {1, 1, -0.5f, 0};
    constexpr float Ay[4] = {1, -1, -1, 1}, By[4] = {2, 0.5f, -2, -0.5f}, Cy[4] = {2, 0, -1, 0.5f};
    unsigned bits = 0;
    for (int k = 0; k < 4; ++k) {
        bits |= static_cast<unsigned>(Ao[k] * fy + Bo[k] * fx > Co[k]) << k;
        bits |= static_cast<unsigned>(Ax[k] * fy + Bx[k] * fx > Cx[k]) << (4 + k);
        bits |= static_cast<unsigned>(Ay[k] * fy + By[k] * fx > Cy[k]) << (8 + k);
    }
    return bits;
}

// Which neighbour corner k takes, by its px bit: H (0) or F (1), as pick() numbers them.
// F of corner k is (1, 0) turned k times: right, above, left, below; H is (0, 1) turned:
// below, right, above, left.
// No corner hit counts as corner 4, which keeps the texel's own colour.
constexpr int kTake[5][2] = {{2, 1}, {1, 4}, {4, 3}, {3, 2}, {0, 0}};

inline int pick_bits(Rule rule, unsigned fraction) {
    unsigned edr = rule & 0xFu;
    unsigned hit = edr & ((fraction & 0xFu) | ((rule >> 4) & (fraction >> 4) & 0xFu) |
                          ((rule >> 8) & (fraction >> 8) & 0xFu));
    int k = std::countr_zero(hit | 0x10u);
    return kTake[k][(static_cast<unsigned>(rule) >> (12 + k)) & 1u];
}

// The colour each texel of a row gives a pixel at one fraction (its tests' bits), for
// texels [from, to): pick_bits and the neighbour it names, without branches, so that the
// loop vectorises. The texels must have both row neighbours.
TARNWICK_VECTOR_CLONES void pick_row(const Rule* __restrict rules,
                                     const std::uint32_t* __restrict here,
                                     const std::uint32_t* __restrict below,
                                     const std::uint32_t* __restrict above, unsigned fraction,
                                     int from, int to, std::uint32_t* __restrict out) {
    const unsigned f0 = fraction & 0xFu, f1 = (fraction >> 4) & 0xFu, f2 = (fraction >> 8) & 0xFu;
    // kTake, three bits an entry, at entry k * 2 + px bit.
    constexpr unsigned kTakes = [] {
        unsigned t = 0;
        for (unsigned k = 0; k < 5; ++k) {
            for (unsigned b = 0; b < 2; ++b)
                t |= static_cast<unsigned>(kTake[k][b]) << (3 * (2 * k + b));
        }
        return t;
    }();
    for (int tx = from; tx < to; ++tx) {
        const unsigned rule = rules[tx];
        const unsigned hit = rule & 0xFu & (f0 | ((rule >> 4) & f1) | ((rule >> 8) & f2));
        // The first corner hit (4: none), as countr_zero(hit | 0x10).
        const unsigned low = hit & (0u - hit);
        const unsigned k = ((low & 0xAu) != 0) + 2u * ((low & 0xCu) != 0) + 4u * (low == 0);
        const unsigned bit = (rule >> (12u + k)) & 1u;  // 0 for k = 4: rules have 16 bits
        const unsigned take = (kTakes >> (3u * (2u * k + bit))) & 7u;
        auto is = [&](unsigned t) { return 0u - static_cast<unsigned>(take == t); };
        out[tx] = (here[tx] & is(0)) | (here[tx + 1] & is(1)) | (below[tx] & is(2)) |
                  (here[tx - 1] & is(3)) | (above[tx] & is(4));
    }
}

inline int edge(int i, int n, bool wrap) {
    return wrap ? sampling::wrap(i, n) : std::clamp(i, 0, n - 1);
}

}  // namespace

float luma(float r, float g, float b) { return kYWeight * (0.299f * r + 0.587f * g + 0.114f * b); }

Rule rule_of(const std::array<float, 25>& lumas) {
    const float* rows[5];
    for (int y = 0; y < 5; ++y) rows[y] = lumas.data() + y * 5;
    Rule r = 0;
    row_rules(rows, 1, &r);
    return r;
}

int pick(Rule rule, float fx, float fy) {
    if ((rule & 0xFu) == 0) return 0;
    return pick_bits(rule, fraction_bits(fx, fy));
}

void rules(const Image& src, bool wrap, std::vector<Rule>& out, const RowPool* pool) {
    const int sw = src.width, sh = src.height;
    out.assign(static_cast<std::size_t>(std::max(sw, 0)) * std::max(sh, 0), 0);
    if (sw <= 0 || sh <= 0) return;
    // Luma rows padded by two texels on each side with the texels the edges read.
    const int pw = sw + 4;
    std::vector<float> lum(static_cast<std::size_t>(pw) * sh);
    sampling::for_rows(pool, sh, sampling::grain_for(sw * 4.0), [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const std::uint32_t* in = src.pixels.data() + static_cast<std::size_t>(y) * sw;
            float* row = lum.data() + static_cast<std::size_t>(y) * pw;
            for (int x = 0; x < sw; ++x) {
                Rgba4 c = sampling::unpack(in[x]);
                row[x + 2] = luma(c.r, c.g, c.b);
            }
            for (int x : {-2, -1, sw, sw + 1}) row[x + 2] = row[edge(x, sw, wrap) + 2];
        }
    });
    sampling::for_rows(pool, sh, sampling::grain_for(sw * 40.0), [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const float* rows[5];
            for (int dy = -2; dy <= 2; ++dy) {
                rows[dy + 2] = lum.data() + static_cast<std::size_t>(edge(y + dy, sh, wrap)) * pw;
            }
            row_rules(rows, sw, out.data() + static_cast<std::size_t>(y) * sw);
        }
    });
}

void render(int sw, int sh, std::span<const Rule> rules, const std::uint32_t* table, bool wrap,
            const Grid& grid, ShadedRows& out, const RowPool* pool) {
    const std::size_t w = grid.col_tx.size(), h = grid.row_ty.size();
    if (w == 0 || h == 0 || sw <= 0 || sh <= 0) return;
    // Columns fall into few fractions (three for a threefold scale): the fraction tests are
    // worked out once per row and fraction.
    std::vector<float> fractions(grid.col_fx.begin(), grid.col_fx.end());
    std::sort(fractions.begin(), fractions.end());
    fractions.erase(std::unique(fractions.begin(), fractions.end()), fractions.end());
    std::vector<int> col_class(w);
    for (std::size_t c = 0; c < w; ++c) {
        col_class[c] =
            static_cast<int>(std::lower_bound(fractions.begin(), fractions.end(), grid.col_fx[c]) -
                             fractions.begin());
    }
    // Neighbouring columns in one texel share its rule and its neighbours' colours.
    struct Span {
        std::size_t start, end;
        int tx, left, right;
    };
    std::vector<Span> spans;
    for (std::size_t c = 0; c < w;) {
        std::size_t e = c + 1;
        const int tx = grid.col_tx[c];
        while (e < w && grid.col_tx[e] == tx) ++e;
        spans.push_back({c, e, tx, edge(tx - 1, sw, wrap), edge(tx + 1, sw, wrap)});
        c = e;
    }
    // With few fractions (a whole scale), each row's picks are worked out per texel and
    // fraction, then placed: the same work on any picture. Texel rows of mostly flat
    // texels fill them instead.
    const bool by_texel = fractions.size() * static_cast<std::size_t>(sw) <= 2 * w;
    std::vector<int> col_at(by_texel ? w : 0);  // a column's entry in a row's picks
    for (std::size_t c = 0; c < col_at.size(); ++c) col_at[c] = col_class[c] * sw + grid.col_tx[c];
    std::vector<unsigned char> busy(by_texel ? sh : 0);
    for (std::size_t ty = 0; ty < busy.size(); ++ty) {
        const Rule* r = rules.data() + ty * sw;
        busy[ty] = 4 * std::count_if(r, r + sw, [](Rule x) { return (x & 0xFu) != 0; }) > sw;
    }
    sampling::for_rows(
        pool, static_cast<int>(h), sampling::grain_for(w * 3.0), [&](int j0, int j1) {
            std::vector<std::uint32_t> scratch(w);
            std::vector<std::uint32_t> picks(by_texel ? fractions.size() * sw : 0);
            std::vector<unsigned> bits(fractions.size());
            // Fills row j of the grid.
            auto make_row = [&](int j, std::uint32_t* row) {
                const int ty = grid.row_ty[j];
                for (std::size_t f = 0; f < fractions.size(); ++f) {
                    bits[f] = fraction_bits(fractions[f], grid.row_fy[j]);
                }
                const Rule* rule_row = rules.data() + static_cast<std::size_t>(ty) * sw;
                const std::uint32_t* here = table + static_cast<std::size_t>(ty) * sw;
                const std::uint32_t* below =
                    table + static_cast<std::size_t>(edge(ty + 1, sh, wrap)) * sw;
                const std::uint32_t* above =
                    table + static_cast<std::size_t>(edge(ty - 1, sh, wrap)) * sw;
                if (by_texel && busy[ty]) {
                    for (std::size_t f = 0; f < fractions.size(); ++f) {
                        std::uint32_t* p = picks.data() + f * sw;
                        // The edge texels, whose neighbours may wrap or repeat them.
                        for (int tx : {0, sw - 1}) {
                            const int pk = pick_bits(rule_row[tx], bits[f]);
                            const int at = edge(tx + kPickX[pk], sw, wrap);
                            p[tx] = (pk == 2 ? below : pk == 4 ? above : here)[at];
                        }
                        pick_row(rule_row, here, below, above, bits[f], 1, sw - 1, p);
                    }
                    for (std::size_t c = 0; c < w; ++c) row[c] = picks[col_at[c]];
                    return;
                }
                for (const Span& sp : spans) {
                    const Rule rule = rule_row[sp.tx];
                    if ((rule & 0xFu) == 0) {
                        std::fill(row + sp.start, row + sp.end, here[sp.tx]);
                        continue;
                    }
                    // Indexed instead of branched: on busy pictures the picks follow no
                    // pattern.
                    const std::uint32_t candidates[5] = {here[sp.tx], here[sp.right], below[sp.tx],
                                                         here[sp.left], above[sp.tx]};
                    for (std::size_t c = sp.start; c < sp.end; ++c) {
                        row[c] = candidates[pick_bits(rule, bits[col_class[c]])];
                    }
                }
            };
            const std::uint32_t* prev = nullptr;
            for (int j = j0; j < j1; ++j) {
                std::uint32_t* row = out.row_memory(static_cast<std::size_t>(j));
                if (row == nullptr) row = scratch.data();
                // A grid scaled past the filter's own rows repeats rows: copied, not redone.
                if (prev != nullptr && grid.row_ty[j] == grid.row_ty[j - 1] &&
                    grid.row_fy[j] == grid.row_fy[j - 1]) {
                    if (row != prev) std::copy(prev, prev + w, row);
                } else {
                    make_row(j, row);
                }
                if (row == scratch.data()) out.row(static_cast<std::size_t>(j), row);
                prev = row;
            }
        });
}

void place(int i, int n, int size, int& texel, float& frac) {
    const double u = (i + 0.5) / n * size;
    texel = std::clamp(static_cast<int>(std::floor(u)), 0, size - 1);
    frac = static_cast<float>(u - std::floor(u));
}

void present(const Image& src, int w, int h, const WindowPixels& dst, const RowPool* pool) {
    const int sw = src.width, sh = src.height;
    const FitRect& r = dst.rect;
    if (sw <= 0 || sh <= 0 || w <= 0 || h <= 0 || r.w <= 0 || r.h <= 0) return;
    std::vector<Rule> rule_list;
    rules(src, false, rule_list, pool);
    // The opaque picture's colours, already in the window's layout.
    std::vector<std::uint32_t> table(src.pixels.size());
    sampling::for_rows(pool, sh, sampling::grain_for(sw), [&](int y0, int y1) {
        const std::size_t a = static_cast<std::size_t>(y0) * sw,
                          b = static_cast<std::size_t>(y1) * sw;
        for (std::size_t i = a; i < b; ++i)
            table[i] = dst.xrgb ? xrgb_of(src.pixels[i]) : src.pixels[i] | 0xFF000000u;
    });
    // Window pixel x shows pixel nearest_source(x) of the w x h upscale, which is the
    // filter's sample at that pixel's place in the source.
    std::vector<int> col_tx(r.w), row_ty(r.h);
    std::vector<float> col_fx(r.w), row_fy(r.h);
    for (int x = 0; x < r.w; ++x) place(nearest_source(x, r.w, w), w, sw, col_tx[x], col_fx[x]);
    for (int y = 0; y < r.h; ++y) place(nearest_source(y, r.h, h), h, sh, row_ty[y], row_fy[y]);
    struct Into final : ShadedRows {
        const WindowPixels& px;
        explicit Into(const WindowPixels& p) : px(p) {}
        void row(std::size_t, const std::uint32_t*) override {}
        std::uint32_t* row_memory(std::size_t j) override {
            return px.pixels + (static_cast<std::size_t>(px.rect.y) + j) * px.stride + px.rect.x;
        }
    } into(dst);
    render(sw, sh, rule_list, table.data(), false, {col_tx, col_fx, row_ty, row_fy}, into, pool);
}

}  // namespace engine::xbr
