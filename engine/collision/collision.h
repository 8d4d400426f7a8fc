// Masks, bounding boxes, collision queries and the collision-related step stages.
//
// Pixel rules (every query and event follows them):
// - An instance's mask is sprite `mask_index` when that is >= 0, else `sprite_index`. With
//   neither (or a non-finite position) the instance takes part in no collision.
// - The mask's box within the sprite image spans image columns bl..br. Column c lands on
//   world columns starting at x + (c - xorigin) * xscale; a negative scale mirrors the mask
//   about the origin pixel, so a 10-wide mask with origin 5 covers x-5..x+4, mirrored x-4..x+5.
//   The continuous edges are then rounded to the nearest whole pixel (halves go toward +inf):
//     bbox_left = round(left edge), bbox_right = round(right edge) - 1 (same for rows).
//   So at whole-pixel positions the box is exact, x = 10.5 places the mask as x = 11 and
//   x = 10.49 as x = 10. A scale of 0 gives bbox_right = bbox_left - 1: it meets nothing.
// - A precise mask is sampled at each world pixel's centre, stretched over the box; a box
//   mask covers its whole box.
// - image_angle rotates the box about (x, y): the bbox is the rotated rectangle's bounding
//   box, box tests use that bbox, precise tests sample the rotated pixels.
// - A query rectangle covers pixel (i, j) when the point (i, j) lies in the closed rectangle
//   (columns ceil(min x) .. floor(max x), 1e-9 tolerance), so whole corners keep both edges.
//   A point covers the pixel it lies in (floor). A line covers the pixels its points lie in.
//   A circle covers pixel (i, j) when the point (i, j) is within the radius.
#pragma once
#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/content/assets.h"
#include "engine/core/instance.h"

namespace engine {

class Runner;

struct PixelBox {
    int left = 0, top = 0, right = -1, bottom = -1;  // inclusive
    bool empty() const { return right < left || bottom < top; }
    bool meets(const PixelBox& o) const {
        return !empty() && !o.empty() && left <= o.right && o.left <= right && top <= o.bottom &&
               o.top <= bottom;
    }
};

// An instance's mask placed at a position.
struct Shape {
    PixelBox box;
    double x = 0, y = 0;                // the position the mask is placed at
    double l = 0, t = 0, r = 0, b = 0;  // unrotated continuous rectangle it samples
    double cos_a = 1, sin_a = 0;        // rotation (about x, y)
    bool rotated = false;
    bool flip_x = false, flip_y = false;
    const SpriteAsset* sprite = nullptr;
    const std::uint8_t* pixels = nullptr;  // precise mask, nullptr for a box mask
    bool precise() const { return pixels != nullptr; }
    // True when the mask covers world pixel (i, j).
    bool covers(int i, int j) const;
};

// The mask of `inst` placed at (x, y); false when it takes part in no collision.
bool make_shape(const Assets& assets, const Instance& inst, double x, double y, Shape& out);
// True when two shapes share a covered pixel; each uses its own mask kind.
bool shapes_overlap(const Shape& a, const Shape& b);

// The instance's bounding box now (whole pixels, inclusive). Without a mask: its rounded
// position as a 1 x 1 box.
PixelBox bounding_box(const Assets& assets, const Instance& inst);
int bbox_left(const Instance& inst);
int bbox_top(const Instance& inst);
int bbox_right(const Instance& inst);
int bbox_bottom(const Instance& inst);

// Collision queries over one runner. Instances destroyed earlier in the current stage are
// still found; deactivated ones never. A target is an object index (children included), an
// instance id or `all`. Results are the first match in instance-list order, or nullptr.
//
// Broad phase: a uniform grid holds the instances that have not moved since they were first
// seen; the others ("movers", plus instances partly outside the room or without a mask) are
// checked by every query, after a filter by target object. The grid is checked again at the
// start of every stage (an instance whose placement changed becomes a mover for good) and
// rebuilt when the instance list changes. Masks are cached per instance and remade as soon as
// the instance's placement or frame differs, so whatever a query finds is tested where it is.
// Known gap: an instance that had not moved before and moves during a stage is tested at its
// new place, but it is found there within that stage only when it is the running self or
// other, or when the query also reaches its place at the stage start; from the next stage on
// it is a mover.
class CollisionWorld {
public:
    // The grid that narrows queries down; off = scan every instance.
    bool broad_phase = true;

    Instance* rectangle(Runner& r, double x1, double y1, double x2, double y2, int target,
                        bool precise, const Instance* exclude);
    Instance* point(Runner& r, double x, double y, int target, bool precise,
                    const Instance* exclude);
    Instance* line(Runner& r, double x1, double y1, double x2, double y2, int target, bool precise,
                   const Instance* exclude);
    Instance* circle(Runner& r, double x, double y, double radius, int target, bool precise,
                     const Instance* exclude);
    // `inst`'s own mask placed at (x, y), inst left out; solid_only skips instances that are
    // not solid (place_free).
    Instance* place(Runner& r, const Instance& inst, double x, double y, int target,
                    bool solid_only = false);

    // Every instance that may meet `area`, in instance-list order: those the grid holds in
    // the cells under it and every mover (a superset; the caller tests the shapes). For the
    // collision event stage, which would otherwise pair every instance with every other.
    void candidates(Runner& r, const PixelBox& area, std::vector<Instance*>& out);
    // The instance's mask where it stands now (cached while its placement and frame stay);
    // false without one.
    bool shape(Runner& r, const Instance& inst, Shape& out);
    // Placements are checked again at the next query (an event may have moved instances).
    void recheck() { checked_step_ = ~0ull; }

private:
    // The built-in variables that place a mask.
    struct Placement {
        double x = 0, y = 0, xs = 0, ys = 0, angle = 0;
        int sprite = -1, mask = -1;
        bool operator==(const Placement&) const = default;
    };
    static Placement placement_of(const Instance& i) {
        return {i.x,         i.y, i.image_xscale, i.image_yscale, i.image_angle, i.sprite_index,
                i.mask_index};
    }
    enum class Where : std::uint8_t { Grid, Direct, Nowhere };
    // One slot of the instance list as of the last rebuild.
    struct Entry {
        Instance* inst = nullptr;
        long long order = 0;
        int id = 0, obj = -1;
        Where where = Where::Nowhere;
        bool moved = false;  // seen at two placements: never goes back into the grid
        Placement placed;    // at the last grid check
        // Cached mask: valid while the instance keeps shape_at and shape_frame.
        bool shaped = false, has_shape = false;
        Placement shape_at;
        double shape_frame = 0;
        Shape shape;
    };
    static constexpr int kCell = 64;
    // The grid reaches this far past every room edge: the walls that keep movers in the room
    // stand just outside it, and one pair per mover would otherwise be checked by every query.
    static constexpr int kMargin = 2 * kCell;
    static int cell_of(int p) { return (p + kMargin) / kCell; }  // p >= -kMargin

    template <class Hit>
    Instance* find(Runner& r, const PixelBox& area, int target, const Instance* exclude,
                   bool solid_only, Hit&& hit);
    void refresh(Runner& r);
    void rebuild(Runner& r);
    // Runs fn on each grid cell under `area` (none when it lies wholly off the grid).
    template <class F>
    void for_cells(const PixelBox& area, F&& fn) {
        if (area.right < -kMargin || area.bottom < -kMargin ||
            area.left >= cols_ * kCell - kMargin || area.top >= rows_ * kCell - kMargin) {
            return;
        }
        const int c0 = cell_of(std::max(area.left, -kMargin));
        const int c1 = std::min(cell_of(area.right), cols_ - 1);
        const int r0 = cell_of(std::max(area.top, -kMargin));
        const int r1 = std::min(cell_of(area.bottom), rows_ - 1);
        for (int cy = r0; cy <= r1; ++cy) {
            for (int cx = c0; cx <= c1; ++cx) fn(cells_[static_cast<std::size_t>(cy) * cols_ + cx]);
        }
    }
    const Shape* shape_of(const Assets& assets, Entry& e);
    const std::vector<int>& direct_for(const Runner& r, int target);
    int slot_of(const Instance* inst) const;  // -1 when not in the list

    // What the entries were built from.
    std::uint64_t built_version_ = ~0ull;
    int built_w_ = -1, built_h_ = -1;
    const SpriteAsset* built_sprites_ = nullptr;
    std::size_t built_sprite_count_ = 0;
    unsigned checked_serial_ = 0;
    std::uint64_t checked_step_ = ~0ull;

    std::vector<Entry> entries_;  // instance-list order
    bool sorted_ = true;          // entries ascend by creation order (they always should)
    std::unordered_map<int, int> slot_of_id_;
    int cols_ = 0, rows_ = 0;
    std::vector<std::vector<int>> cells_;  // slots, ascending
    std::vector<int> direct_;              // slots checked by every query, ascending
    // direct_ filtered by target object (index count() = all), made on first use.
    std::vector<std::vector<int>> direct_for_;
    std::vector<char> direct_for_ok_;
    std::vector<int> scratch_;
};

// The collision world of a runner.
CollisionWorld& collision_world(Runner& r);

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

// Outside Room and Intersect Boundary events (after built-in motion).
void run_boundary_events(Runner& r);
// Collision events between overlapping instances.
void run_collision_events(Runner& r);

}  // namespace engine
