// Particle shapes, emitter region shapes and distributions, by the runner's names.
#pragma once

namespace engine {

// These numbers index the cached shape images in particles.cpp. pt_shape_snow sizes that table and
// bounds the shapes that can be drawn.
inline constexpr int pt_shape_pixel = 0;
inline constexpr int pt_shape_disk = 1;
inline constexpr int pt_shape_square = 2;
inline constexpr int pt_shape_line = 3;
inline constexpr int pt_shape_star = 4;
inline constexpr int pt_shape_circle = 5;
inline constexpr int pt_shape_ring = 6;
inline constexpr int pt_shape_sphere = 7;
inline constexpr int pt_shape_flare = 8;
inline constexpr int pt_shape_spark = 9;
inline constexpr int pt_shape_explosion = 10;
inline constexpr int pt_shape_cloud = 11;
inline constexpr int pt_shape_smoke = 12;
inline constexpr int pt_shape_snow = 13;

// A region shape not listed here is sampled as a rectangle.
inline constexpr int ps_shape_rectangle = 0;
inline constexpr int ps_shape_ellipse = 1;
inline constexpr int ps_shape_diamond = 2;
inline constexpr int ps_shape_line = 3;
// Emitters store the distribution, but emitting never reads it.
inline constexpr int ps_distr_linear = 0;
inline constexpr int ps_distr_gaussian = 1;
inline constexpr int ps_distr_invgaussian = 2;

}  // namespace engine
