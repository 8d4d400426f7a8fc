// The order the Draw stage draws its items in.
#pragma once
#include <vector>

#include "engine/gfx/stages.h"

namespace engine {

// Puts the items in drawing order: the greatest depth first; at equal depth by kind, then in
// the order given (the Draw stage gives them kind by kind, instances in list order). `spare`
// is storage the sort may swap with `items`, kept by the caller from step to step.
void sort_draw_list(std::vector<DrawItem>& items, std::vector<DrawItem>& spare);
void sort_draw_list(std::vector<DrawItem>& items);

}  // namespace engine
