// Blend modes, text alignments and primitive kinds, by the runner's names, the part of a
// sprite that a list of parts draws, and the area a drawing can reach.
#pragma once
#include "engine/gfx/colour.h"

namespace engine {

inline constexpr int bm_normal = 0;
inline constexpr int bm_add = 1;
inline constexpr int bm_max = 2;
inline constexpr int bm_subtract = 3;

inline constexpr int fa_left = 0;
inline constexpr int fa_center = 1;
inline constexpr int fa_right = 2;
inline constexpr int fa_top = 0;
inline constexpr int fa_middle = 1;
inline constexpr int fa_bottom = 2;

inline constexpr int pr_pointlist = 1;
inline constexpr int pr_linelist = 2;
inline constexpr int pr_linestrip = 3;
inline constexpr int pr_trianglelist = 4;
inline constexpr int pr_trianglestrip = 5;
inline constexpr int pr_trianglefan = 6;

// A rectangle of the coordinates drawing is given in (room units in a view), edges inclusive.
struct DrawArea {
    double left = 0, top = 0, right = 0, bottom = 0;
};

// What draw_sprite_part_ext takes besides the sprite and its subimage: a source rectangle
// (fractional allowed), where it goes, its scale and its colour.
struct SpritePart {
    double left = 0, top = 0, w = 0, h = 0;
    double x = 0, y = 0;
    double xscale = 1, yscale = 1;
    long long colour = c_white;
    double alpha = 1;
};

}  // namespace engine
