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
#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/collision/pixel_box.h"
#include "engine/core/assets.h"
#include "engine/core/instance.h"
#include "engine/world/world.h"

namespace engine {

// An instance's mask placed at a position.
struct Shape {
    // What a query reads of a box mask first: the box and whether the mask fills it.
    PixelBox box;
    const std::uint8_t* pixels = nullptr;  // precise mask, nullptr for a box mask
    bool rotated = false;
    bool flip_x = false, flip_y = false;
    double x = 0, y = 0;                // the position the mask is placed at
    double l = 0, t = 0, r = 0, b = 0;  // unrotated continuous rectangle it samples
    double cos_a = 1, sin_a = 0;        // rotation (about x, y)
    const SpriteAsset* sprite = nullptr;
    bool precise() const { return pixels != nullptr; }
    // True when the mask covers world pixel (i, j).
    bool covers(int i, int j) const;
    // True when the mask covers a pixel of `area`: covers() of each, an unrotated mask's
    // row looked up once per row.
    bool covers_any(const PixelBox& area) const;

private:
    // The mask's column (row) sampled at px (py), world column i (row j) when unrotated.
    int mask_col(int i, double px) const;
    int mask_row(int j, double py) const;
};

// What of an instance's mask does not depend on where it is placed: its sprite, its edges'
// offsets from the position, its rotation and the precise mask of its frame. It changes only
// with the sprite, mask, scales, angle and (for a precise mask per frame) the image index.
struct MaskForm {
    const SpriteAsset* sprite = nullptr;
    double dl = 0, dr = 0, dt = 0, db = 0;  // edges from the position (from +1 where flipped)
    double cos_a = 1, sin_a = 0;
    bool rotated = false;
    bool flip_x = false, flip_y = false;
    const std::uint8_t* pixels = nullptr;
};

// The form of `inst`'s mask; false when it takes part in no collision. Both write `out` as
// they go: it holds nothing usable after false.
bool make_form(const Assets& assets, const Instance& inst, MaskForm& out);
// A form placed at (x, y); false when the position takes part in no collision.
bool place_form(const MaskForm& form, double x, double y, Shape& out);
// The mask of `inst` placed at (x, y): its form placed there.
bool make_shape(const Assets& assets, const Instance& inst, double x, double y, Shape& out);
// True when two shapes share a covered pixel; each uses its own mask kind.
bool shapes_overlap(const Shape& a, const Shape& b);

// The instance's bounding box now (whole pixels, inclusive). Without a mask: its rounded
// position as a 1 x 1 box.
PixelBox bounding_box(const Assets& assets, const Instance& inst);

// Collision queries over one world. Instances destroyed earlier in the current stage are
// still found; deactivated ones never. A target is an object index (children included), an
// instance id or `all`. Results are the first match in instance-list order, or nullptr.
//
// Broad phase: a uniform grid of 64-pixel cells over the room files every instance under
// the cells its bounding box covers (boxes reaching past the room go into the edge cells;
// boxes covering very many cells are kept in one list, each tested by the queries its
// filed box meets). The grid follows the instances as they move: before a query, an
// instance is filed again wherever its placement
// (position, scale, angle, sprite, mask) has changed since it was filed, for
// - every instance, at the first query of each stage;
// - the self and other of a handler (or `with`), and each instance the runner lent to the
//   running code (lookups by id, self, other or object, instance_get, first<T>, set,
//   create), at the first query after that handler returned.
// While their handler runs, those instances are tested directly by every query, wherever
// they are filed. An instance that has moved is filed under its box grown by 8 pixels, so
// that small moves keep its cells (a move is checked against them without remaking the
// mask). Instances are added and removed one at a time as they are created and removed.
// So a query finds every instance where it is, moved by whichever code, as long as game
// code writes placements only through what the runner gives it (self, other, lookups), not
// through an instance pointer kept from an earlier handler or taken from instance_list()
// and written within the same stage (such a move is seen from the next stage on). With
// World::collision_check on (environment TARNWICK_COLLISION_CHECK=1), every grid query is compared
// with the full scan and a difference stops the program with a message naming the instance; the
// game's tests run that way in CI.
class CollisionWorld : public ListFollower {
public:
    // The grid that narrows queries down; off = scan every instance.
    bool broad_phase = true;

    Instance* rectangle(World& r, double x1, double y1, double x2, double y2, int target,
                        bool precise, const Instance* exclude);
    // rectangle() for several targets over the same rectangle: out[k] is what the query for
    // targets[k] gives, from one gathering of candidates (out is as long as targets).
    void rectangles(World& r, double x1, double y1, double x2, double y2,
                    std::span<const int> targets, bool precise, const Instance* exclude,
                    std::span<Instance*> out);
    Instance* point(World& r, double x, double y, int target, bool precise,
                    const Instance* exclude);
    Instance* line(World& r, double x1, double y1, double x2, double y2, int target, bool precise,
                   const Instance* exclude);
    Instance* circle(World& r, double x, double y, double radius, int target, bool precise,
                     const Instance* exclude);
    // `inst`'s own mask placed at (x, y), inst left out; solid_only skips instances that are
    // not solid (place_free).
    Instance* place(World& r, const Instance& inst, double x, double y, int target,
                    bool solid_only = false);

    // bounding_box(r.assets, inst), from the entry's cached mask when it has one.
    PixelBox box_of(World& r, const Instance& inst);
    // The mask of `inst` where it is now: the entry's cached mask when it has one, else made
    // into `made`; nullptr when it takes part in no collision. Valid until the next query
    // or move.
    const Shape* shape(World& r, const Instance& inst, Shape& made);

    // Every instance whose box may meet `area`, in instance-list order (a superset: the
    // caller tests the shapes). For the collision event stage, which would otherwise pair
    // every instance with every other.
    void candidates(World& r, const PixelBox& area, std::vector<Instance*>& out);
    // The same, only of instances that are one of `objs` (children included): the pairs a
    // collision event could run for.
    void candidates(World& r, const PixelBox& area, std::span<const int> objs,
                    std::vector<Instance*>& out);
    // What a gathering of candidates depends on besides its area and objects: while it stays
    // the same, so does the list candidates() gives. Instances born in the running stage are
    // left out of it (no stage event pairs them). Brings the grid up to date first.
    struct Gathered {
        std::uint64_t filings = 0, list = 0;
        std::size_t lent = 0;
        bool operator==(const Gathered&) const = default;
    };
    Gathered gathered(World& r);

    // The world tells the grid about the instance list (the grid files lazily).
    void added(Instance& inst) override;
    void removed(Instance& inst) override;
    void replaced(Instance& old_inst, Instance& fresh) override;

private:
    // The built-in variables that shape a mask, wherever it is placed.
    struct FormKey {
        double xs = 0, ys = 0, angle = 0;
        int sprite = -1, mask = -1;
        bool operator==(const FormKey&) const = default;
    };
    static FormKey form_key_of(const Instance& i) {
        return {i.image_xscale, i.image_yscale, i.image_angle, i.sprite_index, i.mask_index};
    }
    // The built-in variables that place a mask.
    struct Placement {
        double x = 0, y = 0;
        FormKey form;
        bool operator==(const Placement&) const = default;
    };
    static Placement placement_of(const Instance& i) { return {i.x, i.y, form_key_of(i)}; }
    // placement_of(i) == p, every field compared without a branch between them: the check
    // at each stage's start asks it of nearly every instance, and nearly every answer is yes.
    static bool same_placement(const Instance& i, const Placement& p) {
        return (i.x == p.x) & (i.y == p.y) & (i.image_xscale == p.form.xs) &
               (i.image_yscale == p.form.ys) & (i.image_angle == p.form.angle) &
               (i.sprite_index == p.form.sprite) & (i.mask_index == p.form.mask);
    }
    // Where an entry is filed: not yet (or being refiled), in the cells c0..c1 x r0..r1,
    // in the list every query checks, or nowhere (no mask, or an empty box).
    enum class Where : std::uint8_t { Unfiled, Cells, Direct, Nowhere };
    // One instance; slots ascend in instance-list order (entries are appended as instances
    // are created and only renumbered by a rebuild).
    struct alignas(64) Entry {
        // The first cache line holds what a query reads to know that the cached mask is
        // current, the second the shape's box and kind, then the rest (what the check at
        // each stage's start reads is kept apart, in watch_).
        Instance* inst = nullptr;  // nullptr: removed (a hole until the next rebuild)
        // Cached mask: the form, valid while the instance keeps form_at and, when its sprite
        // has a precise mask per frame, form_frame; the shape, that form placed at
        // (shape_x, shape_y).
        FormKey form_at;
        double shape_x = 0, shape_y = 0;
        bool formed = false, has_form = false, by_frame = false;
        bool shaped = false, has_shape = false;
        Where where = Where::Unfiled;
        bool moves = false;  // has moved since it was first filed: filed with a margin
        Shape shape;
        int obj = -1;
        double form_frame = 0;
        MaskForm form;
        int c0 = 0, r0 = 0, c1 = -1, r1 = -1;
        Placement filed;  // the placement it was filed at, with its box then
        PixelBox box;
    };
    // What every query checks, with the box it was filed at: it is tested only where that
    // box meets the query (an instance moved since is running, or filed again first).
    struct DirectItem {
        int slot;
        int obj;
        PixelBox box;
    };
    static constexpr int kCellShift = 6;
    static constexpr int kCell = 1 << kCellShift;
    static constexpr int kMaxCells = 32;  // larger boxes go to the list every query checks
    static constexpr int kMargin = 8;     // around the boxes of instances that move
    // Families of at most this many objects look up their runs in a cell.
    static constexpr std::size_t kLookUpRuns = 4;
    // Cells of at most this many items (past where a run starts) are stepped through.
    static constexpr std::ptrdiff_t kStepOver = 8;

    template <class Hit>
    Instance* find(World& r, const PixelBox& area, int target, const Instance* exclude,
                   bool solid_only, Hit&& hit);
    template <class Hit>
    Instance* scan(World& r, const PixelBox& area, int target, const Instance* exclude,
                   bool solid_only, Hit& hit);
    // A target whose family has at most kFew instances is tested instance by instance,
    // wherever they are: no cells to walk and no grid to bring up to date (the players).
    static constexpr std::size_t kFew = 4;
    // How many instances a target's family has: none, at most kFew, or more.
    enum class Crowd : std::uint8_t { Many, Few, None };
    Crowd crowd(const World& r, int target);
    Crowd count_crowd(const World& r, int target);  // crowd() when not known for this list
    [[gnu::always_inline]] bool few(const World& r, int target) {
        return crowd(r, target) != Crowd::Many;
    }
    // True when the entries' cached masks were made from these assets.
    bool shapes_fit(const World& r) const;
    template <class Hit>
    Instance* few_find(World& r, const PixelBox& area, int target, const Instance* exclude,
                       bool solid_only, Hit& hit);
    template <class Hit>
    bool test_entry(World& r, int slot, const PixelBox& area, const Instance* exclude,
                    bool solid_only, Hit& hit);
    // Calls visit(instance) for the self and other of each running handler and each
    // instance lent to them (nullptr among them).
    template <class Visit>
    void visit_running(const World& r, Visit&& visit) const;
    // Calls visit(cell) for each cell `area` covers.
    template <class Visit>
    void visit_cells(const PixelBox& area, Visit&& visit) const;
    template <class Hit>
    Instance* grid_find(World& r, const PixelBox& area, int target, const Instance* exclude,
                        bool solid_only, Hit& hit);
    template <class Hit>
    void grid_find_each(World& r, const PixelBox& area, std::span<const int> targets,
                        const Instance* exclude, Hit& hit, std::span<int> best);
    [[noreturn]] void check_failed(World& r, const PixelBox& area, int target, Instance* grid,
                                   Instance* full);
    // Brings the grid up to date for a query: refresh() checks, update() does the work.
    void refresh(World& r);
    void update(World& r);
    bool stale(const World& r) const;  // made for another room or other sprites
    bool sparse() const;               // removed entries worth a rebuild
    void rebuild(World& r);
    void file(const Assets& assets, int slot);
    void unfile(int slot);
    void refile_if_moved(const Assets& assets, const Instance* inst);
    bool within_cells(const Entry& e, const Placement& now) const;
    int slot_of(const Instance* inst) const {
        const int s = inst->rt.grid_slot;
        return s >= 0 && s < static_cast<int>(entries_.size()) && entries_[s].inst == inst ? s : -1;
    }
    const MaskForm* form_of(const Assets& assets, Entry& e);
    void reform(const Assets& assets, Entry& e);  // form_of() when the form is not current
    const Shape* shape_of(const Assets& assets, Entry& e);
    int slot_in(const Entry& e) const { return static_cast<int>(&e - entries_.data()); }
    const Shape* cached_or_made(World& r, const Instance& inst, bool cache_ok, Shape& made);
    const std::vector<DirectItem>& direct_for(const World& r, int target);

    // What the entries were built from.
    bool built_ = false;
    int built_w_ = -1, built_h_ = -1;
    const SpriteAsset* built_sprites_ = nullptr;
    std::size_t built_sprite_count_ = 0;
    // The last stage the whole grid was checked in.
    unsigned checked_serial_ = 0;
    std::uint64_t checked_step_ = ~0ull;

    std::vector<Entry> entries_;
    // What the check at each stage's start reads, by slot, apart from the entries' other
    // cache lines: the instance while it is filed (nullptr when unfiled or removed) and the
    // latest placement known to lie within its cells.
    struct Watch {
        const Instance* inst = nullptr;
        Placement seen;
    };
    std::vector<Watch> watch_;
    // What a grid query reads of a candidate first, by slot, apart from the entries. While
    // `current`, the entry's mask was checked against the instance since the instance could
    // last have been written unseen (it runs or is lent to running code, or a stage has
    // begun since), and `box` is that mask's box (empty without a mask): a candidate it
    // misses is passed over without reading the entry or the instance. What runs is marked
    // not current at every query.
    struct Known {
        PixelBox box;
        bool current = false;
    };
    std::vector<Known> known_;
    int holes_ = 0;
    std::vector<int> unfiled_;  // slots waiting to be filed
    // Counts the changes to the cells and the list every query checks, but for the filing of
    // instances born in the stage being checked.
    std::uint64_t filings_ = 0;
    int cols_ = 0, rows_ = 0;
    struct CellItem {
        int slot;
        int obj;  // the entry's object, so that a query filters without reading the entry
    };
    std::vector<std::vector<CellItem>> cells_;  // by object, then by slot, ascending
    std::vector<DirectItem> direct_;            // checked by every query, ascending slots
    // direct_ filtered by target object (index count() = all), made on first use.
    std::vector<std::vector<DirectItem>> direct_for_;
    std::vector<int> scratch_;  // candidates(): slots gathered
    std::vector<char> direct_for_ok_;
    // few() by target, kept while the instance list keeps the version it was worked out at.
    std::vector<std::uint64_t> few_at_;
    std::vector<Crowd> few_is_;
};

// The collision grid of a world, made on first use.
CollisionWorld& collision_world(World& r);

// instance_activate_region on world r: activates deactivated instances wholly inside (inside =
// true) or wholly outside (inside = false) the region, by bounding box.
void activate_region(World& r, double left, double top, double width, double height, bool inside);
// Outside Room and Intersect Boundary events (after built-in motion).
void run_boundary_events(World& r);
// Collision events between overlapping instances.
void run_collision_events(World& r);

}  // namespace engine
