/*
 * Small stand-alone helpers over the engine's string, drawing and ds_grid calls; none keeps state
 * between calls. The grid row helpers work by resizing a grid and copying regions of it onto
 * itself, and ds_grid_delete_row hands back a different handle that the caller has to adopt.
 */
#include "common/utility.h"

#include <cmath>

#include "engine/api/draw.h"
#include "engine/api/ds.h"
#include "engine/api/instances.h"
#include "engine/core/maths.h"
#include "engine/core/strings.h"

namespace game {

using engine::rgt;

double divide(double a, double b) {
    // Near-zero divisors count as zero too, not only an exact 0: divide(5, 1e-12) gives 0.
    if (std::abs(b) <= engine::kEpsilon) return 0;
    return a / b;
}

std::string string_zeroes(const engine::Value& value, const engine::Value& width) {
    std::string s;
    std::string t = engine::string(value);
    if (width.is_real()) {
        double len = engine::string_length(t);
        if (rgt(width.real(), len)) {
            // A fractional width is truncated: value 42 with width 5 gives len 2 and 3 zeros,
            // "00042"; width 4.7 gives 2 zeros, "0042".
            double zeros = std::trunc(width.real() - len);
            for (double i = 0; i < zeros; ++i) s += "0";
        }
    }
    return s + t;
}

std::string string_reverse(const engine::Value& value) {
    std::string s = engine::string(value);
    double n = engine::string_length(s);
    double i = 1;
    for (double k = 0; k < n; ++k) {
        // Each pass takes the current last character and inserts it at 1-based position i, which
        // grows by one, so "abc" becomes "cab", then "cba", and the last pass leaves "cba".
        std::string c = engine::string_char_at(s, n);
        s = engine::string_delete(s, n, 1);
        s = engine::string_insert(c, s, i);
        i += 1;
    }
    return s;
}

double scrLinearInterpolate(double a, double b, double t) { return (b - a) * t + a; }

void draw_rectangle_width(double x1, double y1, double x2, double y2, double width) {
    engine::draw_line_width(x1, y1, x2, y1, width);
    engine::draw_line_width(x1, y1, x1, y2, width);
    engine::draw_line_width(x2, y1, x2, y2, width);
    engine::draw_line_width(x1, y2, x2, y2, width);
}

void draw_self_fixed() {
    engine::Instance* s = engine::self_instance();
    if (s == nullptr) return;
    engine::draw_sprite_ext(s->sprite_index, s->image_index, s->x, s->y, s->image_xscale,
                            s->image_yscale, s->image_angle, s->image_blend, s->image_alpha);
}

double ds_grid_add_row(double grid) {
    engine::ds_grid_resize(grid, engine::ds_grid_width(grid), engine::ds_grid_height(grid) + 1);
    // After the resize the new bottom row has index height - 1: a 3-row grid grows to 4 and gives
    // 3.
    return engine::ds_grid_height(grid) - 1;
}

// A deletion gives a new grid and destroys the given one, so the caller keeps only the
// result. (Leaving a one-row grid alive beside its empty replacement, as the script once
// did, leaked it: callers overwrite their handle with the result.) A row past the end
// changes nothing.
double ds_grid_delete_row(double grid, double row) {
    double w = engine::ds_grid_width(grid);
    double h = engine::ds_grid_height(grid);
    // Only a row below the last is rejected here; the check does not look at negative rows.
    if (rgt(row, h - 1)) return grid;
    if (rgt(h, 1)) {
        double g = engine::ds_grid_create(w, h);
        engine::ds_grid_copy(g, grid);
        engine::ds_grid_destroy(grid);
        // The removed row is cleared, then rows row+1..h-1 are copied one up over it, and the
        // resize drops the now-duplicate last row: h 4, row 1 copies rows 2..3 to 1..2 and keeps 3
        // rows.
        engine::ds_grid_set_region(g, 0, row, w - 1, row, 0);
        engine::ds_grid_set_grid_region(g, g, 0, row + 1, w - 1, h - 1, 0, row);
        engine::ds_grid_resize(g, w, h - 1);
        return g;
    }
    // A grid of one row or none becomes an empty grid of the same width.
    engine::ds_grid_destroy(grid);
    return engine::ds_grid_create(w, 0);
}

void ds_grid_insert_row(double grid, double row) {
    double w = engine::ds_grid_width(grid);
    double h = engine::ds_grid_height(grid);
    engine::ds_grid_resize(grid, w, h + 1);
    // Rows row..h-1 are copied one down into the grown grid while row itself keeps its contents,
    // so rows row and row+1 hold the same values.
    engine::ds_grid_set_grid_region(grid, grid, 0, row, w - 1, h - 1, 0, row + 1);
}

}  // namespace game
