/*
 * Maps the collision API onto the collision world of the current runner. The _except and _of forms
 * take and give instance pointers for a given mover. The built-in names below give instance ids
 * (noone for none) and, with notme, leave out the running self. Queries that place the caller's
 * own mask need a running self; without one they find nothing, so place_free and place_empty give
 * true and place_meeting gives false.
 */
#include "engine/api/collision.h"

#include <algorithm>

#include "engine/collision/collision.h"
#include "engine/core/maths.h"
#include "engine/runner/runner.h"

namespace engine {

PixelBox instance_box(const Instance& inst) {
    Runner& r = runner();
    return collision_world(r).box_of(r, inst);
}
// Each bbox_ call computes the whole box again, so reading all four sides costs four box lookups
// where one instance_box call would do.
int bbox_left(const Instance& inst) { return instance_box(inst).left; }
int bbox_top(const Instance& inst) { return instance_box(inst).top; }
int bbox_right(const Instance& inst) { return instance_box(inst).right; }
int bbox_bottom(const Instance& inst) { return instance_box(inst).bottom; }

Instance* collision_rectangle_except(double x1, double y1, double x2, double y2, int obj,
                                     bool precise, const Instance* exclude) {
    Runner& r = runner();
    return collision_world(r).rectangle(r, x1, y1, x2, y2, obj, precise, exclude);
}
void collision_rectangles_except(double x1, double y1, double x2, double y2,
                                 std::span<const int> objs, bool precise, const Instance* exclude,
                                 std::span<Instance*> out) {
    Runner& r = runner();
    collision_world(r).rectangles(r, x1, y1, x2, y2, objs, precise, exclude, out);
}
Instance* instance_place_of(const Instance& inst, double x, double y, int obj) {
    Runner& r = runner();
    return collision_world(r).place(r, inst, x, y, obj);
}

// ---- the runner's names ------------------------------------------------------------------------

namespace {

// A null result becomes noone, the id the built-in names give when nothing is found.
int id_of(const Instance* i) { return i != nullptr ? i->id : noone; }
// Without notme nothing is excluded, so a query can find the calling instance itself.
const Instance* me_if(bool notme) { return notme ? runner().self() : nullptr; }

}  // namespace

int collision_rectangle(double x1, double y1, double x2, double y2, int obj, bool precise,
                        bool notme) {
    Runner& r = runner();
    return id_of(collision_world(r).rectangle(r, x1, y1, x2, y2, obj, precise, me_if(notme)));
}

int collision_point(double x, double y, int obj, bool precise, bool notme) {
    Runner& r = runner();
    return id_of(collision_world(r).point(r, x, y, obj, precise, me_if(notme)));
}

int collision_line(double x1, double y1, double x2, double y2, int obj, bool precise, bool notme) {
    Runner& r = runner();
    return id_of(collision_world(r).line(r, x1, y1, x2, y2, obj, precise, me_if(notme)));
}

int collision_circle(double x, double y, double radius, int obj, bool precise, bool notme) {
    Runner& r = runner();
    return id_of(collision_world(r).circle(r, x, y, radius, obj, precise, me_if(notme)));
}

int instance_place(double x, double y, int obj) {
    Runner& r = runner();
    const Instance* me = r.self();
    // With no running instance there is no mask to place, so nothing is found.
    if (me == nullptr) return noone;
    return id_of(collision_world(r).place(r, *me, x, y, obj));
}

bool place_meeting(double x, double y, int obj) { return instance_place(x, y, obj) != noone; }

// all matches every instance, solid or not; place_free below passes true as well, which counts
// solid ones only.
bool place_empty(double x, double y) { return instance_place(x, y, all) == noone; }

bool place_free(double x, double y) {
    Runner& r = runner();
    const Instance* me = r.self();
    // No running instance means no mask, so the spot counts as free.
    if (me == nullptr) return true;
    return collision_world(r).place(r, *me, x, y, all, true) == nullptr;
}

int instance_position(double x, double y, int obj) {
    // Always precise and never leaving out the caller, so a point inside the caller's own mask
    // finds the caller.
    return collision_point(x, y, obj, true, false);
}

bool position_meeting(double x, double y, int obj) { return instance_position(x, y, obj) != noone; }

void instance_activate_region(double left, double top, double width, double height, bool inside) {
    activate_region(runner(), left, top, width, height, inside);
}

}  // namespace engine
