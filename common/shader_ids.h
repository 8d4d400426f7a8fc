// The game's shaders, beside its other asset ids (common/asset_ids.h): each names the
// renderer kernel it runs.
#pragma once
#include "engine/gfx/shader_kernels.h"

namespace game {

inline constexpr int shd_pal_swapper = engine::kernel_pal_swap;
inline constexpr int shd_radial_blur = engine::kernel_radial_blur;
inline constexpr int sh_better_scaling_5xbrb = engine::kernel_xbr;
inline constexpr int shd_blur = engine::kernel_blur;
inline constexpr int shd_radialblur = engine::kernel_radial_backdrop;
inline constexpr int shd_tunnel = engine::kernel_tunnel;

}  // namespace game
