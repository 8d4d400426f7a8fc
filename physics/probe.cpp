/*
 * Implements Probe's tests by turning each probe into a rectangle around the mover's bounding box
 * and passing it to the runner's collision queries. box() works the box out again only when the
 * mover's position, scale, angle, frame, sprite or mask has changed, so the many probes of one
 * step share a single box. rise_out_of_slopes and walk_downhill move self_ directly, and the next
 * box() call picks up the change.
 */
#include "physics/probe.h"

#include <algorithm>
#include <array>

#include "common/object_ids.h"
#include "engine/api/collision.h"
#include "engine/core/maths.h"

namespace game {

Probe::Probe(engine::Instance& self) : self_(self) {}

Probe::Placed Probe::placed() const {
    const engine::Instance& i = self_;
    return {i.x,           i.y,           i.image_xscale, i.image_yscale,
            i.image_angle, i.image_index, i.sprite_index, i.mask_index};
}

engine::PixelBox Probe::box() const {
    const Placed now = placed();
    // boxed_ covers the first call, when box_at_ is still default and could equal a mover whose
    // fields are all zero.
    if (!boxed_ || !(now == box_at_)) {
        box_ = engine::instance_box(self_);
        box_at_ = now;
        boxed_ = true;
    }
    return box_;
}

engine::Instance* Probe::rect(double x1, double y1, double x2, double y2, int obj, bool precise,
                              bool notme) const {
    return engine::collision_rectangle_except(x1, y1, x2, y2, obj, precise,
                                              notme ? &self_ : nullptr);
}

bool Probe::place(double x, double y, int obj) const {
    return engine::instance_place_of(self_, x, y, obj) != nullptr;
}

engine::Instance* Probe::zone(int obj) const {
    const engine::PixelBox b = box();
    return rect(b.left, b.top, b.right, b.bottom, obj, false, false);
}

void Probe::rects(double x1, double y1, double x2, double y2, std::span<const int> objs,
                  std::span<engine::Instance*> out, bool notme) const {
    engine::collision_rectangles_except(x1, y1, x2, y2, objs, true, notme ? &self_ : nullptr, out);
}

bool Probe::any(const Rect& q, std::span<const int> objs) const {
    std::array<engine::Instance*, 8> hits{};
    // The gathering buffer holds eight targets, so out is cut to min(count, 8). With eleven
    // targets, eight are gathered at once and the loop below asks for the other three one at a
    // time.
    const std::span<engine::Instance*> out(hits.data(), std::min(objs.size(), hits.size()));
    rects(q.x1, q.y1, q.x2, q.y2, objs.first(out.size()), out);
    for (std::size_t k = out.size(); k < objs.size(); ++k) {
        if (rect(q, objs[k]) != nullptr) return true;
    }
    return std::any_of(out.begin(), out.end(), [](engine::Instance* i) { return i != nullptr; });
}

Probe::Rect Probe::floor_rect(const engine::PixelBox& b) {
    // For example, a box spanning columns 0 to 15 with bottom 15 tests columns 1 to 14 and rows 15
    // to 16.
    return {b.left + 1.0, static_cast<double>(b.bottom), b.right - 1.0, b.bottom + 1.0};
}

Probe::Rect Probe::wall_left_rect(const engine::PixelBox& b, double xspeed, int skip_top,
                                  int skip_bottom) {
    // For example, with left 10 and xspeed -2, the rectangle runs from column 7 to column 10.
    return {b.left - 1 + xspeed, static_cast<double>(b.top + skip_top), static_cast<double>(b.left),
            static_cast<double>(b.bottom - skip_bottom)};
}

Probe::Rect Probe::wall_right_rect(const engine::PixelBox& b, double xspeed, int skip_top,
                                   int skip_bottom) {
    // For example, with right 20 and xspeed 2, the rectangle runs from column 20 to column 23.
    return {static_cast<double>(b.right), static_cast<double>(b.top + skip_top),
            b.right + 1 + xspeed, static_cast<double>(b.bottom - skip_bottom)};
}

engine::Instance* Probe::floor(int obj) const { return rect(floor_rect(box()), obj); }

void Probe::floors(std::span<const int> objs, std::span<engine::Instance*> out) const {
    const Rect q = floor_rect(box());
    rects(q.x1, q.y1, q.x2, q.y2, objs, out);
}

engine::Instance* Probe::wall_left(const engine::PixelBox& b, double xspeed, int skip_top,
                                   int skip_bottom, int obj) const {
    return rect(wall_left_rect(b, xspeed, skip_top, skip_bottom), obj);
}

engine::Instance* Probe::wall_right(const engine::PixelBox& b, double xspeed, int skip_top,
                                    int skip_bottom, int obj) const {
    return rect(wall_right_rect(b, xspeed, skip_top, skip_bottom), obj);
}

bool Probe::any_wall_left(const engine::PixelBox& b, double xspeed, int skip_top, int skip_bottom,
                          std::span<const int> objs) const {
    return any(wall_left_rect(b, xspeed, skip_top, skip_bottom), objs);
}

bool Probe::any_wall_right(const engine::PixelBox& b, double xspeed, int skip_top, int skip_bottom,
                           std::span<const int> objs) const {
    return any(wall_right_rect(b, xspeed, skip_top, skip_bottom), objs);
}

engine::Instance* Probe::ceiling(const engine::PixelBox& b, int inset, int obj) const {
    return rect(b.left + inset, b.top - 1, b.right - inset, b.top - 1, obj);
}

void Probe::rise_out_of_slopes() const {
    // Each pass reads box() again after y has moved, so the cached box is worked out anew. The
    // loop ends as soon as the low rows are clear, or after kMaxRise passes.
    for (int rows = 0; rows < kMaxRise; ++rows) {
        const engine::PixelBox b = box();
        if (!meets(b.left + 1, b.bottom - 12, b.right - 1, b.bottom - 1, ids::par_slope)) return;
        self_.y -= 1;
    }
}

void Probe::walk_downhill(double xspeed, double yspeed, std::span<const Downhill> slopes) const {
    const engine::PixelBox b = box();
    // The head test is shifted by twice the speed; for example, xspeed 1.5 tests the two rows at
    // the top 3 columns ahead.
    if (meets(b.left + 2 * xspeed, b.top - 1, b.right + 2 * xspeed, b.top, ids::obj_solidtop) ||
        !engine::rge(yspeed, 0)) {
        return;
    }
    const bool right = engine::rgt(xspeed, 0), left = engine::rlt(xspeed, 0);
    for (const Downhill& s : slopes) {
        if ((right && place(self_.x, self_.y + 4, s.going_right)) ||
            (left && place(self_.x, self_.y + 4, s.going_left))) {
            // Pairs add up: a later pair is tested from the y that earlier pairs have already
            // lowered. For example, xspeed 2 over a pair with drop 0.5 moves the mover down one
            // row.
            self_.y += engine::abs(xspeed) * s.drop;
        }
    }
}

}  // namespace game
