// The kinds of data structure (ds_exists takes one).
#pragma once

namespace engine {

enum class DsKind { Map = 1, List = 2, Stack = 3, Queue = 4, Grid = 5, Priority = 6 };
inline constexpr DsKind ds_type_map = DsKind::Map;
inline constexpr DsKind ds_type_list = DsKind::List;
inline constexpr DsKind ds_type_stack = DsKind::Stack;
inline constexpr DsKind ds_type_queue = DsKind::Queue;
inline constexpr DsKind ds_type_grid = DsKind::Grid;
inline constexpr DsKind ds_type_priority = DsKind::Priority;

}  // namespace engine
