// Text with a solid outline: the text stamped in the outline colour at every offset of a
// square around the position, then drawn on top in the caller's colour.
#pragma once
#include <string_view>

namespace game {

// `width`: the outline's reach in pixels (below 0: no outline). A white outline (16777215)
// is drawn through fog, so it comes out white whatever the glyphs' own colours; any other
// outline colour tints the glyphs through the draw colour. Font, alignment, alpha, transform
// and draw colour are as the caller left them afterwards.
void draw_text_outline(double x, double y, std::string_view text, double width, double colour);

}  // namespace game
