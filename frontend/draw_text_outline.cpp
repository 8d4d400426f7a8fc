/*
 * Draws text with an outline: it stamps the text in the outline colour at every whole-pixel offset
 * of a square, then draws it once more on top at the position in the colour that was set before.
 */
#include "frontend/draw_text_outline.h"

#include <array>
#include <vector>

#include "engine/api/draw.h"
#include "engine/core/maths.h"

namespace game {

void draw_text_outline(double x, double y, std::string_view text, double width, double colour) {
    const int saved = engine::draw_get_colour();
    const bool white = engine::req(colour, engine::c_white);
    if (white) {
        engine::d3d_set_fog(true, engine::c_white, 0, 0);
    } else {
        engine::draw_set_colour(static_cast<long long>(colour));
    }
    std::vector<std::array<double, 2>> at;
    // Offsets run from -width to width inclusive, so a width of 2 gives a 5 by 5 grid of 25
    // stamps, and a negative width gives none.
    for (double i = -width; engine::rle(i, width); i += 1) {
        for (double j = -width; engine::rle(j, width); j += 1) at.push_back({x + i, y + j});
    }
    engine::draw_text_copies(at, text);
    if (white) {
        engine::d3d_set_fog(false, engine::c_white, 0, 0);
    } else {
        engine::draw_set_colour(saved);
    }
    // The main text goes last so it covers every stamp. In the white case the draw colour was
    // never changed, so nothing needs restoring.
    engine::draw_text(x, y, text);
}

}  // namespace game
