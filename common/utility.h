// Small general scripts. Only divide and string_zeroes are called by the game; the rest
// belong to its script set and are kept working.
#pragma once
#include "engine/core/value.h"

namespace game {

// a / b, or 0 when b is within 1e-10 of 0.
double divide(double a, double b);
// string(value) with "0"s in front up to `width` characters (a real width, truncated);
// a longer text comes back unchanged.
std::string string_zeroes(const engine::Value& value, const engine::Value& width);
// string(value) with its characters in reverse order.
std::string string_reverse(const engine::Value& value);
// a + (b - a) * t, t not limited to 0..1.
double scrLinearInterpolate(double a, double b, double t);
// A rectangle outline of four lines of the given width.
void draw_rectangle_width(double x1, double y1, double x2, double y2, double width);
// Draws the calling instance (self) as its default drawing would.
void draw_self_fixed();
// Adds a row at the bottom; gives its index.
double ds_grid_add_row(double grid);
// Removes `row`: gives a new grid without it and destroys the given one (a row past the
// end: the given grid, unchanged).
double ds_grid_delete_row(double grid, double row);
// Inserts a copy of `row` below it, moving the rows below down by one.
void ds_grid_insert_row(double grid, double row);

}  // namespace game
