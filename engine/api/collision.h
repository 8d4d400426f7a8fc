// The runner's collision functions over the current room's instances; engine/collision/
// collision.h says how masks are placed and what instances a query sees.
#pragma once
#include <span>

#include "engine/collision/pixel_box.h"
#include "engine/core/instance.h"

namespace engine {

// The instance's bounding box now (whole pixels, inclusive), from the collision world's
// cached mask while its placement is the one the mask was made for.
PixelBox instance_box(const Instance& inst);
int bbox_left(const Instance& inst);
int bbox_top(const Instance& inst);
int bbox_right(const Instance& inst);
int bbox_bottom(const Instance& inst);

// Queries on behalf of one mover (the physics probes), which need not be the running `self`:
// `exclude` is left out (nullptr: nobody), `inst`'s own mask is placed for the place query.
Instance* collision_rectangle_except(double x1, double y1, double x2, double y2, int obj,
                                     bool precise, const Instance* exclude);
// collision_rectangle_except for several objects over one rectangle: out[k] is the answer for
// objs[k] (out is as long as objs).
void collision_rectangles_except(double x1, double y1, double x2, double y2,
                                 std::span<const int> objs, bool precise, const Instance* exclude,
                                 std::span<Instance*> out);
Instance* instance_place_of(const Instance& inst, double x, double y, int obj);

// ---- the runner's built-in names, acting on runner() -------------------------------------
int collision_rectangle(double x1, double y1, double x2, double y2, int obj, bool precise,
                        bool notme);
int collision_point(double x, double y, int obj, bool precise, bool notme);
int collision_line(double x1, double y1, double x2, double y2, int obj, bool precise, bool notme);
int collision_circle(double x, double y, double radius, int obj, bool precise, bool notme);
bool place_meeting(double x, double y, int obj);
bool place_free(double x, double y);   // no solid instance at the caller's mask there
bool place_empty(double x, double y);  // no instance at all there
int instance_place(double x, double y, int obj);
bool position_meeting(double x, double y, int obj);
int instance_position(double x, double y, int obj);
// Activates deactivated instances wholly inside (inside = true) or wholly outside
// (inside = false) the region, by bounding box (by x, y without a mask).
void instance_activate_region(double left, double top, double width, double height, bool inside);

}  // namespace engine
