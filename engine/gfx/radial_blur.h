// Row loops of the radial blur's linear reads (RadialBlur in shader.cpp): each tap's read
// of a row of pixels is read()'s arithmetic, split so that a blend along a texel row can
// serve every output row whose tap reads that texel row.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/gfx/sampling.h"

namespace engine::radial {

// Where one tap reads along the columns: texels x0[c] and x1[c], weighted g[c] (1 - f[c],
// as read() works it out) and f[c].
struct TapColumns {
    const std::int32_t* x0;
    const std::int32_t* x1;
    const float* g;
    const float* f;
};

// read()'s `top` of n columns along the texel row `texels` (width texels): x0's texel times
// g plus x1's times f, each channel unpacked as unpack() does. channels: 4, or 3 to leave
// alpha out.
void blend_columns(const std::uint32_t* texels, int width, TapColumns cols, std::size_t n,
                   int channels, sampling::Planes out);

// sum = sum + (top * gy + bottom * fy), channel by channel: one tap added to a row.
void add_tap(sampling::Planes top, sampling::Planes bottom, float gy, float fy, std::size_t n,
             int channels, sampling::Planes sum);

}  // namespace engine::radial
