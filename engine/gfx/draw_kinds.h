// Blend modes, text alignments and primitive kinds, by the runner's names.
#pragma once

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

}  // namespace engine
