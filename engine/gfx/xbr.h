// The 5xBR 3.7b ("semi-rounded") filter in two steps: the corner rules of every texel,
// which depend only on the source, and the output pixels, each of which picks the texel
// (its own or a direct neighbour) whose colour it takes. Both the per-pixel kernel and the
// whole-picture paths of engine/gfx/shader.cpp use these, so they agree exactly.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/assets.h"
#include "engine/gfx/raster.h"
#include "engine/gfx/row_pool.h"
#include "engine/platform/window.h"

namespace engine::xbr {

// Luma of a colour (channels 0..1), weighted as the filter weighs it.
float luma(float r, float g, float b);

// The rules of one texel, for its four corners (bit k: corner k): edr | left << 4 |
// up << 8 | px << 12, the last three only for corners with edr. Corner 0 is the
// bottom-right one; the others are quarter turns.
using Rule = std::uint16_t;

// The rule of the texel at the centre of a 5 x 5 neighbourhood of lumas (index
// (x + 2) + (y + 2) * 5; the four corners are not read).
Rule rule_of(const std::array<float, 25>& lumas);

// Which neighbour the pixel at fraction (fx, fy) of a texel takes: 0 itself, 1 right,
// 2 below, 3 left, 4 above.
int pick(Rule rule, float fx, float fy);
// The neighbour offset of a pick.
inline constexpr int kPickX[5] = {0, 1, 0, -1, 0};
inline constexpr int kPickY[5] = {0, 0, 1, 0, -1};

// Rules of every texel of src; neighbours past the edges are the edge texels, or wrap
// around with `wrap`.
void rules(const Image& src, bool wrap, std::vector<Rule>& out, const RowPool* pool);

// An output grid: column c lies in texel column col_tx[c] at fraction col_fx[c], row j in
// texel row row_ty[j] at fraction row_fy[j].
struct Grid {
    std::span<const int> col_tx;
    std::span<const float> col_fx;
    std::span<const int> row_ty;
    std::span<const float> row_fy;
};

// Where pixel i of n output pixels samples a source of `size` texels: its texel and the
// fraction inside it (pixel centres, clamped at the edges).
void place(int i, int n, int size, int& texel, float& frac);

// Hands every row of the grid to `out`: each pixel is table[t] of the texel t it picks
// (table has one entry per texel of a sw x sh source).
void render(int sw, int sh, std::span<const Rule> rules, const std::uint32_t* table, bool wrap,
            const Grid& grid, ShadedRows& out, const RowPool* pool);

// The opaque upscale of src to w x h (upscale_5xbr's), scaled into the window's pixels as
// the window scales a w x h picture: both scalings in one pass, the same pixels.
void present(const Image& src, int w, int h, const WindowPixels& dst, const RowPool* pool);

}  // namespace engine::xbr
