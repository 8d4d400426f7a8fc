// The renderer's shader kernels: fixed CPU programs, each with its own uniforms. A shader
// handle is the kernel it runs; the game names its shaders after them (common/shader_ids.h).
#pragma once

namespace engine {

inline constexpr int kernel_pal_swap = 0;         // palette swap through a palette texture
inline constexpr int kernel_radial_blur = 1;      // blur out from a point, brightened
inline constexpr int kernel_xbr = 2;              // 5xBR upscale
inline constexpr int kernel_blur = 3;             // gaussian blur
inline constexpr int kernel_radial_backdrop = 4;  // moving radial backdrop over a map texture
inline constexpr int kernel_tunnel = 5;           // moving tunnel over a map texture
inline constexpr int kKernelCount = 6;

}  // namespace engine
