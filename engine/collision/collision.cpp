#include "engine/collision/collision.h"

#include <emmintrin.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

namespace engine {

namespace {

constexpr double kEps = 1e-9;
constexpr double kPi = 3.14159265358979323846;

// How far a shape reaches at most: a box of any finite scale keeps its int arithmetic (edges,
// widths, the -1 of a right edge) far from overflowing.
constexpr double kFar = 1 << 29;

// Floor and ceiling of a value within the int range, as ints: every query takes several,
// and the library's, made for any double, cost more than the query's own work.
int floor_int(double v) {
    const int t = static_cast<int>(v);  // toward zero
    return t - (v < t);
}
int ceil_int(double v) {
    const int t = static_cast<int>(v);
    return t + (v > t);
}

// Bounds a value that is not NaN to +-kFar, without branches (std::clamp's compile to jumps
// that every query's edges take several of).
double to_far(double v) { return std::min(std::max(v, -kFar), kFar); }

int round_px(double v) { return floor_int(to_far(v) + 0.5); }

// Pixel range a closed interval of points covers; coordinates a script passes may be any
// size, so they are bounded before becoming ints (NaN has been turned away by the callers).
int first_px(double v) { return ceil_int(to_far(v) - kEps); }
int last_px(double v) { return floor_int(to_far(v) + kEps); }
bool any_nan(std::initializer_list<double> vs) {
    return std::any_of(vs.begin(), vs.end(), [](double v) { return std::isnan(v); });
}

bool finite_pos(double v) { return std::isfinite(v) && std::fabs(v) < 1e8; }

// True when the image index picks which precise mask a sprite's instances collide with.
bool mask_per_frame(const SpriteAsset& s) {
    return s.mask_kind == MaskKind::Precise && s.separate_masks && s.masks.size() > 1;
}

int mask_sprite(const Instance& inst) {
    return inst.mask_index >= 0 ? inst.mask_index : inst.sprite_index;
}

// Clips a segment to the half-open box [l, r) x [t, b); false when it misses.
bool clip_segment(double& x1, double& y1, double& x2, double& y2, double l, double t, double r,
                  double b) {
    double t0 = 0, t1 = 1;
    const double dx = x2 - x1, dy = y2 - y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - l, (r - kEps) - x1, y1 - t, (b - kEps) - y1};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0) return false;
            continue;
        }
        const double u = q[k] / p[k];
        if (p[k] < 0) {
            t0 = std::max(t0, u);
        } else {
            t1 = std::min(t1, u);
        }
        if (t0 > t1) return false;
    }
    const double ax = x1 + t0 * dx, ay = y1 + t0 * dy;
    x2 = x1 + t1 * dx;
    y2 = y1 + t1 * dy;
    x1 = ax;
    y1 = ay;
    return true;
}

}  // namespace

// ---- shapes ------------------------------------------------------------------------------------

bool Shape::covers(int i, int j) const {
    if (i < box.left || i > box.right || j < box.top || j > box.bottom) return false;
    if (!rotated && pixels == nullptr) return true;
    double px = i + 0.5, py = j + 0.5;
    if (rotated) {
        const double dx = px - x, dy = py - y;
        px = x + dx * cos_a - dy * sin_a;
        py = y + dx * sin_a + dy * cos_a;
        if (px < l || px >= r || py < t || py >= b) return false;
    }
    if (pixels == nullptr) return true;
    return pixels[static_cast<std::size_t>(mask_row(j, py)) * sprite->width + mask_col(i, px)] != 0;
}

int Shape::mask_col(int i, double px) const {
    const int bw = sprite->bbox_right - sprite->bbox_left + 1;
    // Along an unscaled, unrotated axis pixel centres fall one to one on mask pixels: the
    // quotient below is then k + 0.5 within far less than half a pixel, so it floors to k.
    int u = !rotated && r - l == bw ? i - box.left
                                    : static_cast<int>(std::floor((px - l) / (r - l) * bw));
    u = std::clamp(u, 0, bw - 1);
    return flip_x ? sprite->bbox_right - u : sprite->bbox_left + u;
}

int Shape::mask_row(int j, double py) const {
    const int bh = sprite->bbox_bottom - sprite->bbox_top + 1;
    int v = !rotated && b - t == bh ? j - box.top
                                    : static_cast<int>(std::floor((py - t) / (b - t) * bh));
    v = std::clamp(v, 0, bh - 1);
    return flip_y ? sprite->bbox_bottom - v : sprite->bbox_top + v;
}

bool Shape::covers_any(const PixelBox& area) const {
    const int l0 = std::max(area.left, box.left), r0 = std::min(area.right, box.right);
    const int t0 = std::max(area.top, box.top), b0 = std::min(area.bottom, box.bottom);
    if (l0 > r0 || t0 > b0) return false;
    if (!rotated && pixels == nullptr) return true;
    if (rotated) {
        for (int j = t0; j <= b0; ++j) {
            for (int i = l0; i <= r0; ++i) {
                if (covers(i, j)) return true;
            }
        }
        return false;
    }
    // A mask stretched to at least its own size gives a run of world rows (columns) one mask
    // row (column), and a span of world rows reaches every mask row between those of its
    // ends: each of those is read once, so a mask scaled far beyond the area costs what it
    // holds there. A shrunk mask is read at each world pixel, fewer than it holds.
    const bool every_row = b - t >= sprite->bbox_bottom - sprite->bbox_top + 1;
    const bool every_col = r - l >= sprite->bbox_right - sprite->bbox_left + 1;
    const auto cols = std::minmax({mask_col(l0, l0 + 0.5), mask_col(r0, r0 + 0.5)});
    const int c0 = cols.first, c1 = cols.second;
    auto row_covers = [&](int row) {
        const std::uint8_t* p = pixels + static_cast<std::size_t>(row) * sprite->width;
        if (every_col)
            return std::any_of(p + c0, p + c1 + 1, [](std::uint8_t v) { return v != 0; });
        for (int i = l0; i <= r0; ++i) {
            if (p[mask_col(i, i + 0.5)] != 0) return true;
        }
        return false;
    };
    if (every_row) {
        const auto [v0, v1] = std::minmax({mask_row(t0, t0 + 0.5), mask_row(b0, b0 + 0.5)});
        for (int v = v0; v <= v1; ++v) {
            if (row_covers(v)) return true;
        }
        return false;
    }
    for (int j = t0; j <= b0; ++j) {
        if (row_covers(mask_row(j, j + 0.5))) return true;
    }
    return false;
}

bool make_form(const Assets& assets, const Instance& inst, MaskForm& out) {
    const SpriteAsset* s = assets.sprite(mask_sprite(inst));
    if (s == nullptr || s->bbox_right < s->bbox_left || s->bbox_bottom < s->bbox_top) return false;
    const double sx = inst.image_xscale, sy = inst.image_yscale;
    if (!std::isfinite(sx) || !std::isfinite(sy)) return false;
    // Written in place (callers read `out` only on success): every query of the full scan
    // makes one per instance.
    MaskForm& f = out;
    f.sprite = s;
    f.flip_x = sx < 0;
    f.flip_y = sy < 0;
    // A negative scale mirrors pixel columns about the origin pixel: placed from x + 1.
    if (sx >= 0) {
        f.dl = (s->bbox_left - s->xorigin) * sx;
        f.dr = (s->bbox_right + 1 - s->xorigin) * sx;
    } else {
        f.dl = (s->bbox_right + 1 - s->xorigin) * sx;
        f.dr = (s->bbox_left - s->xorigin) * sx;
    }
    if (sy >= 0) {
        f.dt = (s->bbox_top - s->yorigin) * sy;
        f.db = (s->bbox_bottom + 1 - s->yorigin) * sy;
    } else {
        f.dt = (s->bbox_bottom + 1 - s->yorigin) * sy;
        f.db = (s->bbox_top - s->yorigin) * sy;
    }
    const double angle = std::fmod(inst.image_angle, 360.0);
    f.rotated = std::isfinite(angle) && angle != 0;
    f.cos_a = 1;
    f.sin_a = 0;
    if (f.rotated) {
        const double a = angle * kPi / 180;
        f.cos_a = std::cos(a);
        f.sin_a = std::sin(a);
    }
    f.pixels = nullptr;
    if (s->mask_kind == MaskKind::Precise && !s->masks.empty()) {
        std::size_t frame = 0;
        if (mask_per_frame(*s)) {
            const double fl = std::floor(inst.image_index);
            const auto n = static_cast<long long>(s->masks.size());
            long long k = std::isfinite(fl) ? static_cast<long long>(std::fmod(fl, n)) : 0;
            if (k < 0) k += n;
            frame = static_cast<std::size_t>(k);
        }
        const auto& m = s->masks[frame];
        if (m.size() >= static_cast<std::size_t>(s->width) * s->height) f.pixels = m.data();
    }
    return true;
}

bool place_form(const MaskForm& f, double x, double y, Shape& out) {
    if (!finite_pos(x) || !finite_pos(y)) return false;
    Shape& sh = out;  // as make_form: read only on success
    sh.x = x;
    sh.y = y;
    sh.sprite = f.sprite;
    sh.flip_x = f.flip_x;
    sh.flip_y = f.flip_y;
    sh.pixels = f.pixels;
    sh.l = f.flip_x ? x + 1 + f.dl : x + f.dl;
    sh.r = f.flip_x ? x + 1 + f.dr : x + f.dr;
    sh.t = f.flip_y ? y + 1 + f.dt : y + f.dt;
    sh.b = f.flip_y ? y + 1 + f.db : y + f.db;
    for (double* edge : {&sh.l, &sh.r, &sh.t, &sh.b}) *edge = to_far(*edge);
    sh.rotated = f.rotated;
    sh.cos_a = f.cos_a;
    sh.sin_a = f.sin_a;
    if (f.rotated) {
        double minx = 1e300, maxx = -1e300, miny = 1e300, maxy = -1e300;
        for (double cx : {sh.l, sh.r}) {
            for (double cy : {sh.t, sh.b}) {
                const double dx = cx - x, dy = cy - y;
                const double wx = x + dx * sh.cos_a + dy * sh.sin_a;
                const double wy = y - dx * sh.sin_a + dy * sh.cos_a;
                minx = std::min(minx, wx);
                maxx = std::max(maxx, wx);
                miny = std::min(miny, wy);
                maxy = std::max(maxy, wy);
            }
        }
        sh.box = {round_px(minx), round_px(miny), round_px(maxx) - 1, round_px(maxy) - 1};
    } else {
        sh.box = {round_px(sh.l), round_px(sh.t), round_px(sh.r) - 1, round_px(sh.b) - 1};
        // Sample over the whole pixels the box ended up on.
        sh.l = sh.box.left;
        sh.r = sh.box.right + 1;
        sh.t = sh.box.top;
        sh.b = sh.box.bottom + 1;
    }
    return true;
}

bool make_shape(const Assets& assets, const Instance& inst, double x, double y, Shape& out) {
    MaskForm f;
    return make_form(assets, inst, f) && place_form(f, x, y, out);
}

bool shapes_overlap(const Shape& a, const Shape& b) {
    if (!a.box.meets(b.box)) return false;
    const bool a_full = !a.precise() && !a.rotated, b_full = !b.precise() && !b.rotated;
    if (a_full && b_full) return true;
    const int l = std::max(a.box.left, b.box.left), r = std::min(a.box.right, b.box.right);
    const int t = std::max(a.box.top, b.box.top), bt = std::min(a.box.bottom, b.box.bottom);
    for (int j = t; j <= bt; ++j) {
        for (int i = l; i <= r; ++i) {
            if (a.covers(i, j) && b.covers(i, j)) return true;
        }
    }
    return false;
}

PixelBox bounding_box(const Assets& assets, const Instance& inst) {
    Shape sh;
    if (make_shape(assets, inst, inst.x, inst.y, sh)) return sh.box;
    const int px = finite_pos(inst.x) ? round_px(inst.x) : 0;
    const int py = finite_pos(inst.y) ? round_px(inst.y) : 0;
    return {px, py, px, py};
}

namespace {

bool matches(const World& r, const Instance& inst, int target) {
    if (target == all) return true;
    if (target >= kFirstInstanceId) return inst.id == target;
    if (target >= 0) return r.objects.is_a(inst.object_index, target);
    return false;
}

}  // namespace

// ---- the broad phase ---------------------------------------------------------------------------

namespace {

// The cell holding pixel px, for cells of 1 << shift pixels (the shift floors negative
// pixels too), clamped to the grid's n cells (a box past the grid's edges is filed in the
// edge cells, and a query there looks in them).
int cell_of(int px, int shift, int n) { return std::clamp(px >> shift, 0, n - 1); }

template <class Item>
void insert_item(std::vector<Item>& v, Item item) {
    if (v.empty() || v.back().slot < item.slot) {
        v.push_back(item);
    } else {
        v.insert(std::lower_bound(v.begin(), v.end(), item.slot,
                                  [](const Item& a, int s) { return a.slot < s; }),
                 item);
    }
}

template <class Item>
void erase_item(std::vector<Item>& v, int s) {
    const auto it = std::lower_bound(v.begin(), v.end(), s,
                                     [](const Item& a, int slot) { return a.slot < slot; });
    if (it != v.end() && it->slot == s) v.erase(it);
}

// A cell keeps its items by object, then by slot: a query passes over the run of an object
// it does not look for as a whole, so a crowd of one object (coins packed into a screen)
// costs only the queries that look for that object.
template <class Item>
bool cell_order(const Item& a, const Item& b) {
    return a.obj != b.obj ? a.obj < b.obj : a.slot < b.slot;
}

template <class Item>
void cell_insert(std::vector<Item>& v, Item item) {
    if (v.empty() || cell_order(v.back(), item)) {
        v.push_back(item);
    } else {
        v.insert(std::lower_bound(v.begin(), v.end(), item, cell_order<Item>), item);
    }
}

template <class Item>
void cell_erase(std::vector<Item>& v, Item item) {
    const auto it = std::lower_bound(v.begin(), v.end(), item, cell_order<Item>);
    if (it != v.end() && it->slot == item.slot && it->obj == item.obj) v.erase(it);
}

// Past the last item of `it`'s object.
template <class It>
It run_end(It it, It end) {
    return std::upper_bound(it, end, it->obj, [](int obj, const auto& c) { return obj < c.obj; });
}

}  // namespace

[[gnu::always_inline]] inline const MaskForm* CollisionWorld::form_of(const Assets& assets,
                                                                      Entry& e) {
    const Instance& i = *e.inst;
    // The frame only picks a precise mask: most masks stay as they are while animations run.
    if (!e.formed || !(form_key_of(i) == e.form_at) ||
        (e.by_frame && !(i.image_index == e.form_frame))) {
        reform(assets, e);
    }
    return e.has_form ? &e.form : nullptr;
}

void CollisionWorld::reform(const Assets& assets, Entry& e) {
    const Instance& i = *e.inst;
    e.has_form = make_form(assets, i, e.form);
    e.form_at = form_key_of(i);
    e.form_frame = i.image_index;
    e.by_frame = e.has_form && mask_per_frame(*e.form.sprite);
    e.formed = true;
    e.shaped = false;
    known_[slot_in(e)].current = false;
}

[[gnu::always_inline]] inline const Shape* CollisionWorld::shape_of(const Assets& assets,
                                                                    Entry& e) {
    const MaskForm* f = form_of(assets, e);
    if (f == nullptr) return nullptr;
    const Instance& i = *e.inst;
    // A move places the same form again.
    if (!e.shaped || !(i.x == e.shape_x) || !(i.y == e.shape_y)) {
        e.has_shape = place_form(*f, i.x, i.y, e.shape);
        e.shape_x = i.x;
        e.shape_y = i.y;
        e.shaped = true;
    }
    // A mask chosen by the frame also follows the image index, which no check follows.
    known_[slot_in(e)] = Known{e.has_shape ? e.shape.box : PixelBox{}, !e.by_frame};
    return e.has_shape ? &e.shape : nullptr;
}

void CollisionWorld::file(const Assets& assets, int slot) {
    Entry& e = entries_[slot];
    if (e.inst->rt.born_stage != checked_serial_) ++filings_;
    e.filed = placement_of(*e.inst);
    watch_[slot] = Watch{e.inst, e.filed};
    e.obj = e.inst->object_index;
    const Shape* sh = shape_of(assets, e);
    if (sh == nullptr || sh->box.empty()) {
        e.where = Where::Nowhere;  // found nowhere until its placement changes
        return;
    }
    const PixelBox& b = sh->box;
    e.box = b;
    // An instance that moves is filed with a margin, so that small moves keep its cells.
    const int m = e.moves ? kMargin : 0;
    e.c0 = cell_of(b.left - m, kCellShift, cols_);
    e.c1 = cell_of(b.right + m, kCellShift, cols_);
    e.r0 = cell_of(b.top - m, kCellShift, rows_);
    e.r1 = cell_of(b.bottom + m, kCellShift, rows_);
    if ((e.c1 - e.c0 + 1) * (e.r1 - e.r0 + 1) > kMaxCells) {
        e.where = Where::Direct;
        insert_item(direct_, DirectItem{slot, e.obj, b});
        std::fill(direct_for_ok_.begin(), direct_for_ok_.end(), 0);
        return;
    }
    e.where = Where::Cells;
    for (int cy = e.r0; cy <= e.r1; ++cy) {
        for (int cx = e.c0; cx <= e.c1; ++cx) {
            cell_insert(cells_[static_cast<std::size_t>(cy) * cols_ + cx], CellItem{slot, e.obj});
        }
    }
}

void CollisionWorld::unfile(int slot) {
    Entry& e = entries_[slot];
    if ((e.where == Where::Cells || e.where == Where::Direct) &&
        e.inst->rt.born_stage != checked_serial_)
        ++filings_;
    if (e.where == Where::Cells) {
        for (int cy = e.r0; cy <= e.r1; ++cy) {
            for (int cx = e.c0; cx <= e.c1; ++cx) {
                // Filed under e.obj: an entry's object changes only while it is unfiled.
                cell_erase(cells_[static_cast<std::size_t>(cy) * cols_ + cx],
                           CellItem{slot, e.obj});
            }
        }
    } else if (e.where == Where::Direct) {
        erase_item(direct_, slot);
        std::fill(direct_for_ok_.begin(), direct_for_ok_.end(), 0);
    }
    e.where = Where::Unfiled;
    watch_[slot].inst = nullptr;
}

// True when an instance filed in cells, only moved (no other placement change) from where
// it was filed, still has its box within those cells. Moving by d shifts each box edge by
// floor(d) or floor(d) + 1 (rounding to pixels); one more pixel each way covers the
// floating-point error of the edge sums.
bool CollisionWorld::within_cells(const Entry& e, const Placement& now) const {
    if (e.where != Where::Cells || !(now.form == e.filed.form)) {
        return false;
    }
    const double dx = now.x - e.filed.x, dy = now.y - e.filed.y;
    if (!(std::fabs(dx) < 1e6 && std::fabs(dy) < 1e6)) return false;
    const int fx = floor_int(dx), fy = floor_int(dy);
    const int l = e.box.left + fx - 1, r = e.box.right + fx + 2;
    const int t = e.box.top + fy - 1, b = e.box.bottom + fy + 2;
    return cell_of(l, kCellShift, cols_) >= e.c0 && cell_of(r, kCellShift, cols_) <= e.c1 &&
           cell_of(t, kCellShift, rows_) >= e.r0 && cell_of(b, kCellShift, rows_) <= e.r1;
}

void CollisionWorld::refile_if_moved(const Assets& assets, const Instance* inst) {
    if (inst == nullptr) return;
    const int s = slot_of(inst);
    if (s < 0) return;
    // It ran, or its placement changed: its shape is checked at its next test.
    known_[s].current = false;
    Watch& w = watch_[s];
    if (w.inst == nullptr) return;  // unfiled
    if (same_placement(*inst, w.seen)) return;
    const Placement now = placement_of(*inst);
    Entry& e = entries_[s];
    if (within_cells(e, now)) {
        w.seen = now;
        return;
    }
    e.moves = true;
    unfile(s);
    file(assets, s);
}

void CollisionWorld::added(Instance& inst) {
    if (!built_) return;  // the first query builds the grid from the list
    inst.rt.grid_slot = static_cast<int>(entries_.size());
    Entry e;
    e.inst = &inst;
    e.obj = inst.object_index;
    entries_.push_back(e);
    watch_.emplace_back();
    known_.emplace_back();
    unfiled_.push_back(inst.rt.grid_slot);
}

void CollisionWorld::removed(Instance& inst) {
    const int s = slot_of(&inst);
    if (s < 0) return;
    unfile(s);
    entries_[s] = Entry{};
    known_[s] = Known{};
    inst.rt.grid_slot = -1;
    ++holes_;
}

void CollisionWorld::replaced(Instance& old_inst, Instance& fresh) {
    const int s = slot_of(&old_inst);
    if (s < 0) return;
    unfile(s);
    Entry& e = entries_[s];
    e.inst = &fresh;
    e.obj = fresh.object_index;
    e.formed = e.shaped = false;
    known_[s].current = false;
    fresh.rt.grid_slot = s;
    unfiled_.push_back(s);
}

void CollisionWorld::rebuild(World& r) {
    const auto& list = r.instance_list();
    ++filings_;
    entries_.clear();
    entries_.reserve(list.size());
    holes_ = 0;
    unfiled_.clear();
    for (const auto& p : list) {
        Instance* inst = p.get();
        inst->rt.grid_slot = static_cast<int>(entries_.size());
        Entry e;
        e.inst = inst;
        e.obj = inst->object_index;
        entries_.push_back(e);
    }
    watch_.assign(entries_.size(), Watch{});
    known_.assign(entries_.size(), Known{});
    built_ = true;
    built_w_ = r.room.width;
    built_h_ = r.room.height;
    built_sprites_ = r.assets.sprites.data();
    built_sprite_count_ = r.assets.sprites.size();

    cols_ = std::max(1, (r.room.width + kCell - 1) / kCell);
    rows_ = std::max(1, (r.room.height + kCell - 1) / kCell);
    cells_.resize(static_cast<std::size_t>(cols_) * rows_);
    for (auto& c : cells_) c.clear();
    direct_.clear();
    std::fill(direct_for_ok_.begin(), direct_for_ok_.end(), 0);
    for (int s = 0; s < static_cast<int>(entries_.size()); ++s) file(r.assets, s);
}

bool CollisionWorld::stale(const World& r) const {
    return !built_ || built_w_ != r.room.width || built_h_ != r.room.height ||
           built_sprites_ != r.assets.sprites.data() ||
           built_sprite_count_ != r.assets.sprites.size();
}

bool CollisionWorld::sparse() const {
    return holes_ > 64 && holes_ * 2 > static_cast<int>(entries_.size());
}

[[gnu::always_inline]] inline void CollisionWorld::refresh(World& r) {
    // Most queries follow one of the same stage, with nothing new to file.
    if (checked_serial_ == r.stage_serial() && checked_step_ == r.step_count &&
        r.settled_.empty() && unfiled_.empty() && !stale(r) && !sparse()) {
        return;
    }
    update(r);
}

void CollisionWorld::update(World& r) {
    const bool stale = this->stale(r), sparse = this->sparse();
    const bool new_stage = checked_serial_ != r.stage_serial() || checked_step_ != r.step_count;
    if (stale || sparse || new_stage) {
        if (stale || sparse) {
            rebuild(r);
        } else {
            // A new stage: file again whatever moved since it was filed.
            for (const Watch& w : watch_) {
                if (w.inst != nullptr && !same_placement(*w.inst, w.seen))
                    refile_if_moved(r.assets, w.inst);
            }
        }
        checked_serial_ = r.stage_serial();
        checked_step_ = r.step_count;
        r.settled_.clear();  // looked at just now
    }
    if (!unfiled_.empty()) {
        for (int s : unfiled_) {
            if (entries_[s].inst != nullptr && entries_[s].where == Where::Unfiled)
                file(r.assets, s);
        }
        unfiled_.clear();
    }
    // Handlers that returned since the last query: what they may have moved.
    if (!r.settled_.empty()) {
        for (const Instance* i : r.settled_) refile_if_moved(r.assets, i);
        r.settled_.clear();
    }
}

const std::vector<CollisionWorld::DirectItem>& CollisionWorld::direct_for(const World& r,
                                                                          int target) {
    const int n = r.objects.count();
    if (direct_for_.size() != static_cast<std::size_t>(n) + 1) {
        direct_for_.assign(static_cast<std::size_t>(n) + 1, {});
        direct_for_ok_.assign(static_cast<std::size_t>(n) + 1, 0);
    }
    const std::size_t k = target == all ? static_cast<std::size_t>(n) : target;
    if (!direct_for_ok_[k]) {
        auto& v = direct_for_[k];
        v.clear();
        for (const DirectItem& d : direct_) {
            if (target == all || r.objects.is_a(d.obj, target)) v.push_back(d);
        }
        direct_for_ok_[k] = 1;
    }
    return direct_for_[k];
}

template <class Hit>
Instance* CollisionWorld::scan(World& r, const PixelBox& area, int target, const Instance* exclude,
                               bool solid_only, Hit& hit) {
    for (const auto& p : r.instance_list()) {
        Instance* inst = p.get();
        if (inst == exclude || !inst->rt.active || (solid_only && !inst->solid)) continue;
        if (!matches(r, *inst, target)) continue;
        Shape sh;
        if (!make_shape(r.assets, *inst, inst->x, inst->y, sh) || !sh.box.meets(area)) continue;
        if (hit(sh)) return inst;
    }
    return nullptr;
}

bool CollisionWorld::shapes_fit(const World& r) const {
    return built_ && built_sprites_ == r.assets.sprites.data() &&
           built_sprite_count_ == r.assets.sprites.size();
}

[[gnu::always_inline]] inline CollisionWorld::Crowd CollisionWorld::crowd(const World& r,
                                                                          int target) {
    // Asked for every target of every query; the answer only changes with the list. Version
    // 0 is never cached: the list starts there, so a fresh slot is never taken.
    const std::size_t k = static_cast<std::size_t>(target);
    const std::uint64_t now = r.list_version() + 1;
    if (few_at_.size() == static_cast<std::size_t>(r.objects.count()) && few_at_[k] == now)
        return few_is_[k];
    return count_crowd(r, target);
}

CollisionWorld::Crowd CollisionWorld::count_crowd(const World& r, int target) {
    const std::size_t k = static_cast<std::size_t>(target);
    if (few_at_.size() != static_cast<std::size_t>(r.objects.count())) {
        few_at_.assign(static_cast<std::size_t>(r.objects.count()), 0);
        few_is_.assign(few_at_.size(), Crowd::Many);
    }
    const std::uint64_t now = r.list_version() + 1;
    std::size_t n = 0;
    for (int obj : r.family(target)) {
        n += r.members(obj).size();
        if (n > kFew) break;
    }
    few_at_[k] = now;
    few_is_[k] = n == 0 ? Crowd::None : n <= kFew ? Crowd::Few : Crowd::Many;
    return few_is_[k];
}

template <class Hit>
Instance* CollisionWorld::few_find(World& r, const PixelBox& area, int target,
                                   const Instance* exclude, bool solid_only, Hit& hit) {
    if (crowd(r, target) == Crowd::None) return nullptr;
    Instance* best = nullptr;
    const bool cache_ok = shapes_fit(r);
    for (int obj : r.family(target)) {
        // Each object's instances ascend in list order: its first hit is its earliest.
        for (Instance* i : r.members(obj)) {
            if (best != nullptr && i->rt.order > best->rt.order) break;
            if (i == exclude || !i->rt.active || (solid_only && !i->solid)) continue;
            Shape made;
            const Shape* sh = cached_or_made(r, *i, cache_ok, made);
            if (sh == nullptr || !sh->box.meets(area) || !hit(*sh)) continue;
            best = i;
            break;
        }
    }
    return best;
}

template <class Hit>
[[gnu::always_inline]] inline bool CollisionWorld::test_entry(World& r, int slot,
                                                              const PixelBox& area,
                                                              const Instance* exclude,
                                                              bool solid_only, Hit& hit) {
    // The box first: most candidates miss it, and a current mask's box is known without
    // reading the entry or the instance.
    const Known& k = known_[slot];
    if (k.current && !k.box.meets(area)) return false;
    Entry& e = entries_[slot];
    const Instance* i = e.inst;
    if (i == exclude) return false;
    const Shape* sh = k.current ? &e.shape : shape_of(r.assets, e);
    return sh != nullptr && sh->box.meets(area) && i->rt.active && (!solid_only || i->solid) &&
           hit(*sh);
}

template <class Visit>
void CollisionWorld::visit_running(const World& r, Visit&& visit) const {
    // The bottom frame has no self.
    for (std::size_t k = 1; k < r.frames_.size(); ++k) {
        const Frame& f = r.frames_[k];
        visit(f.self);
        if (f.other != f.self) visit(f.other);
    }
    for (const World::Lent& l : r.lent_) visit(l.inst);
}

template <class Visit>
void CollisionWorld::visit_cells(const PixelBox& area, Visit&& visit) const {
    const int c0 = cell_of(area.left, kCellShift, cols_),
              c1 = cell_of(area.right, kCellShift, cols_);
    const int r0 = cell_of(area.top, kCellShift, rows_),
              r1 = cell_of(area.bottom, kCellShift, rows_);
    for (int cy = r0; cy <= r1; ++cy) {
        for (int cx = c0; cx <= c1; ++cx) visit(cells_[static_cast<std::size_t>(cy) * cols_ + cx]);
    }
}

template <class Hit>
Instance* CollisionWorld::grid_find(World& r, const PixelBox& area, int target,
                                    const Instance* exclude, bool solid_only, Hit& hit) {
    auto test = [&](int s) { return test_entry(r, s, area, exclude, solid_only, hit); };
    if (target >= kFirstInstanceId) {
        Instance* i = r.find_any(target);
        if (i == nullptr) return nullptr;
        const int s = slot_of(i);
        if (s >= 0) {
            known_[s].current = false;  // it may be running
            return test(s) ? i : nullptr;
        }
        Shape sh;
        return i != exclude && i->rt.active && (!solid_only || i->solid) &&
                       make_shape(r.assets, *i, i->x, i->y, sh) && sh.box.meets(area) && hit(sh)
                   ? i
                   : nullptr;
    }
    // The best slot so far: every source is walked in slot order and stops at it.
    int best = static_cast<int>(entries_.size());
    // What the running code may be moving right now is tested wherever it is filed: the
    // self and other of the running handlers and what the runner lent to them.
    visit_running(r, [&](const Instance* i) {
        // The excluded instance (most often the running self) is never found.
        if (i == nullptr || i == exclude) return;
        const int s = slot_of(i);
        if (s < 0) return;
        known_[s].current = false;  // running code may have moved it since its last test
        if (s >= best) return;
        if ((target == all || r.objects.is_a(entries_[s].obj, target)) && test(s)) best = s;
    });
    for (const DirectItem& d : direct_.empty() ? direct_ : direct_for(r, target)) {
        if (d.slot >= best) break;
        if (d.box.meets(area) && test(d.slot)) {
            best = d.slot;
            break;
        }
    }
    // A run of items of one object: tested until a hit or past the best slot.
    auto walk = [&](auto it, auto end) {
        for (; it != end && it->slot < best; ++it) {
            if (test(it->slot)) {
                best = it->slot;
                break;
            }
        }
    };
    // A small family (most targets are one object) looks up its objects' runs; a large one,
    // or all, passes over the runs of the objects it holds.
    const std::vector<int>* fam = target == all ? nullptr : &r.family(target);
    if (fam != nullptr && fam->size() <= kLookUpRuns) {
        visit_cells(area, [&](const std::vector<CellItem>& cell) {
            auto it = cell.begin();
            const auto end = cell.end();
            for (int obj : *fam) {
                // Most cells hold a few items: stepping over them costs less than a search,
                // which a crowded cell still gets.
                if (end - it > kStepOver) {
                    it = std::lower_bound(it, end, obj,
                                          [](const CellItem& c, int o) { return c.obj < o; });
                } else {
                    while (it != end && it->obj < obj) ++it;
                }
                // The run ends at the first item of another object; the next object's
                // search starts wherever this walk stopped.
                for (; it != end && it->obj == obj && it->slot < best; ++it) {
                    if (test(it->slot)) {
                        best = it->slot;
                        break;
                    }
                }
            }
        });
    } else {
        visit_cells(area, [&](const std::vector<CellItem>& cell) {
            for (auto it = cell.begin(); it != cell.end();) {
                const auto end = run_end(it, cell.end());
                if (target == all || r.objects.is_a(it->obj, target)) walk(it, end);
                it = end;
            }
        });
    }
    return best < static_cast<int>(entries_.size()) ? entries_[best].inst : nullptr;
}

template <class Hit>
void CollisionWorld::grid_find_each(World& r, const PixelBox& area, std::span<const int> targets,
                                    const Instance* exclude, Hit& hit, std::span<int> best) {
    const int none = static_cast<int>(entries_.size());
    std::fill(best.begin(), best.end(), none);
    // The latest slot any target still looks at: every source is walked in slot order.
    int reach = none;
    auto wants = [&](std::size_t k, int s, int obj) {
        return s < best[k] && (targets[k] == all || r.objects.is_a(obj, targets[k]));
    };
    // One candidate of object `obj`: its shape is tested once, for every target still
    // looking that it is. The cells keep their items in runs by object: the runs of objects
    // no target looks for are passed over whole.
    // True when it is found (each target that it is has found its best).
    auto visit = [&](int s, int obj) {
        bool wanted = false;
        for (std::size_t k = 0; k < targets.size() && !wanted; ++k) wanted = wants(k, s, obj);
        if (!wanted || !test_entry(r, s, area, exclude, false, hit)) return false;
        reach = 0;
        for (std::size_t k = 0; k < targets.size(); ++k) {
            if (wants(k, s, obj)) best[k] = s;
            reach = std::max(reach, best[k]);
        }
        return true;
    };
    visit_running(r, [&](const Instance* i) {
        const int s = i != nullptr ? slot_of(i) : -1;
        if (s < 0) return;
        known_[s].current = false;  // running code may have moved it since its last test
        if (s < reach) visit(s, entries_[s].obj);
    });
    for (const DirectItem& d : direct_) {
        if (d.slot >= reach) break;
        if (d.box.meets(area)) visit(d.slot, d.obj);
    }
    visit_cells(area, [&](const std::vector<CellItem>& cell) {
        for (auto it = cell.begin(); it != cell.end();) {
            const auto end = run_end(it, cell.end());
            // The run matters up to the latest best of the targets its object is; past its
            // first hit no later item of it can better any of them (a crowd of one object
            // whose first item is found costs one test, not one look at each item).
            int run_reach = -1;
            for (std::size_t k = 0; k < targets.size(); ++k) {
                if (targets[k] == all || r.objects.is_a(it->obj, targets[k]))
                    run_reach = std::max(run_reach, best[k]);
            }
            for (; it != end && it->slot < run_reach; ++it) {
                if (visit(it->slot, it->obj)) break;
            }
            it = end;
        }
    });
}

const Shape* CollisionWorld::cached_or_made(World& r, const Instance& inst, bool cache_ok,
                                            Shape& made) {
    // The grid's cached mask when it has one for these assets (the same shape).
    const int s = cache_ok ? slot_of(&inst) : -1;
    if (s >= 0) return shape_of(r.assets, entries_[s]);
    return make_shape(r.assets, inst, inst.x, inst.y, made) ? &made : nullptr;
}

PixelBox CollisionWorld::box_of(World& r, const Instance& inst) {
    Shape made;
    const Shape* sh = shape(r, inst, made);
    return sh != nullptr ? sh->box : bounding_box(r.assets, inst);
}

CollisionWorld::Gathered CollisionWorld::gathered(World& r) {
    if (!broad_phase) return {0, r.list_version(), 0};
    refresh(r);
    return {filings_, 0, r.lent_.size()};
}

void CollisionWorld::candidates(World& r, const PixelBox& area, std::vector<Instance*>& out) {
    const int every[] = {all};
    candidates(r, area, every, out);
}

void CollisionWorld::candidates(World& r, const PixelBox& area, std::span<const int> objs,
                                std::vector<Instance*>& out) {
    out.clear();
    if (area.empty()) return;
    auto wanted = [&](int obj) {
        return std::any_of(objs.begin(), objs.end(),
                           [&](int t) { return t == all || r.objects.is_a(obj, t); });
    };
    if (!broad_phase) {
        for (const auto& p : r.instance_list()) {
            if (wanted(p->object_index)) out.push_back(p.get());
        }
        return;
    }
    refresh(r);
    // Slots, gathered from the same sources a query walks, then put in list order. The
    // cells keep their items in runs by object: runs of other objects are passed over whole.
    scratch_.clear();
    auto add = [&](int s, int obj) {
        if (wanted(obj)) scratch_.push_back(s);
    };
    visit_running(r, [&](const Instance* i) {
        const int s = i != nullptr ? slot_of(i) : -1;
        if (s >= 0) add(s, entries_[s].obj);
    });
    for (const DirectItem& d : direct_) {
        if (d.box.meets(area)) add(d.slot, d.obj);
    }
    visit_cells(area, [&](const std::vector<CellItem>& cell) {
        for (auto it = cell.begin(); it != cell.end();) {
            const auto end = run_end(it, cell.end());
            if (wanted(it->obj)) {
                for (; it != end; ++it) scratch_.push_back(it->slot);
            }
            it = end;
        }
    });
    std::sort(scratch_.begin(), scratch_.end());
    scratch_.erase(std::unique(scratch_.begin(), scratch_.end()), scratch_.end());
    for (int s : scratch_) {
        if (entries_[s].inst != nullptr) out.push_back(entries_[s].inst);
    }
    if (r.collision_check) {
        for (const auto& p : r.instance_list()) {
            if (!wanted(p->object_index)) continue;
            Shape sh;
            if (!make_shape(r.assets, *p, p->x, p->y, sh) || !sh.box.meets(area)) continue;
            if (std::find(out.begin(), out.end(), p.get()) == out.end())
                check_failed(r, area, all, nullptr, p.get());
        }
    }
}

namespace {

std::string describe(const World& r, const Instance* i) {
    if (i == nullptr) return "nothing";
    std::ostringstream m;
    m << "instance " << i->id << " ("
      << (r.objects.exists(i->object_index) ? r.objects.get(i->object_index).name : "?") << ") at "
      << i->x << ", " << i->y;
    const PixelBox b = bounding_box(r.assets, *i);
    m << ", box " << b.left << "," << b.top << " .. " << b.right << "," << b.bottom;
    if (i->rt.destroyed) m << ", destroyed in this stage";
    return m.str();
}

}  // namespace

void CollisionWorld::check_failed(World& r, const PixelBox& area, int target, Instance* grid,
                                  Instance* full) {
    std::ostringstream m;
    m << "collision check failed: a grid query disagrees with the full scan\n"
      << "  query box " << area.left << "," << area.top << " .. " << area.right << ","
      << area.bottom << ", target " << target << ", step " << r.step_count << ", stage "
      << r.stage_serial() << "\n"
      << "  running: " << describe(r, r.self()) << "\n"
      << "  grid found: " << describe(r, grid) << "\n"
      << "  full scan found: " << describe(r, full) << "\n";
    for (const Instance* i : {grid, full}) {
        if (i == nullptr) continue;
        const int s = slot_of(i);
        if (s < 0) continue;
        const Entry& e = entries_[s];
        m << "  instance " << i->id << " is filed at " << e.filed.x << ", " << e.filed.y
          << " (cells " << e.c0 << ".." << e.c1 << " x " << e.r0 << ".." << e.r1 << ")\n";
    }
    m << "  An instance was moved within this stage through a pointer the runner did not lend "
         "to the running code (kept from an earlier handler, or taken from instance_list()). "
         "Reach it through its id, self, other or with, or call Runner::lend on it.\n";
    std::cerr << m.str() << std::flush;
    std::abort();
}

namespace {

bool same_shape(const Shape& a, const Shape& b) {
    return a.box == b.box && a.x == b.x && a.y == b.y && a.l == b.l && a.t == b.t && a.r == b.r &&
           a.b == b.b && a.cos_a == b.cos_a && a.sin_a == b.sin_a && a.rotated == b.rotated &&
           a.flip_x == b.flip_x && a.flip_y == b.flip_y && a.sprite == b.sprite &&
           a.pixels == b.pixels;
}

}  // namespace

const Shape* CollisionWorld::shape(World& r, const Instance& inst, Shape& made) {
    const Shape* sh = cached_or_made(r, inst, broad_phase && shapes_fit(r), made);
    if (r.collision_check && sh != &made) {
        Shape fresh;
        const bool has = make_shape(r.assets, inst, inst.x, inst.y, fresh);
        if (has != (sh != nullptr) || (has && !same_shape(*sh, fresh))) {
            std::cerr << "collision check failed: the cached mask of " << describe(r, &inst)
                      << " is not the mask made where it is now\n"
                      << std::flush;
            std::abort();
        }
    }
    return sh;
}

template <class Hit>
Instance* CollisionWorld::find(World& r, const PixelBox& area, int target, const Instance* exclude,
                               bool solid_only, Hit&& hit) {
    if (area.empty()) return nullptr;
    const bool by_id = target >= kFirstInstanceId;
    if (!by_id && target != all && (target < 0 || target >= r.objects.count())) return nullptr;
    if (!broad_phase) return scan(r, area, target, exclude, solid_only, hit);
    Instance* got = nullptr;
    if (!by_id && target != all && few(r, target)) {
        got = few_find(r, area, target, exclude, solid_only, hit);
    } else {
        refresh(r);
        got = grid_find(r, area, target, exclude, solid_only, hit);
    }
    if (r.collision_check) {
        Instance* want = scan(r, area, target, exclude, solid_only, hit);
        if (want != got) check_failed(r, area, target, got, want);
    }
    return got;
}

// ---- queries -----------------------------------------------------------------------------------

namespace {

// Calls visit(i, j) for each pixel the points of the segment lie in (floor of each point),
// column by column; true as soon as visit returns true.
template <class Visit>
bool walk_segment(double x1, double y1, double x2, double y2, Visit&& visit) {
    const double dx = x2 - x1;
    const int i0 = static_cast<int>(std::floor(x1)), i1 = static_cast<int>(std::floor(x2));
    auto rows = [&](int i, double lo, double hi, bool hi_in) {
        // Values in [lo, hi] or [lo, hi): a point just above lo still floors to floor(lo).
        const int j0 = static_cast<int>(std::floor(lo));
        const int j1 = hi_in || hi == lo ? static_cast<int>(std::floor(hi))
                                         : static_cast<int>(std::ceil(hi)) - 1;
        for (int j = j0; j <= j1; ++j) {
            if (visit(i, j)) return true;
        }
        return false;
    };
    if (dx == 0) return rows(i0, std::min(y1, y2), std::max(y1, y2), true);
    const double slope = (y2 - y1) / dx;
    const int step = dx > 0 ? 1 : -1;
    for (int i = i0;; i += step) {
        // Column i holds x in [i, i + 1): the segment's part there runs from xa to xb.
        double xa, xb;
        bool a_in = true, b_in = true;
        if (dx > 0) {
            xa = i == i0 ? x1 : i;
            xb = i == i1 ? x2 : i + 1;
            b_in = i == i1;
        } else {
            xa = i == i0 ? x1 : i + 1;
            a_in = i == i0;
            xb = i == i1 ? x2 : i;
        }
        const double ya = i == i0 ? y1 : y1 + (xa - x1) * slope;
        const double yb = i == i1 ? y2 : y1 + (xb - x1) * slope;
        const bool hit = ya <= yb ? rows(i, ya, yb, b_in) : rows(i, yb, ya, a_in);
        if (hit) return true;
        if (i == i1) return false;
    }
}

}  // namespace

namespace {

// {first_px(min x), first_px(min y), last_px(max x), last_px(max y)}, worked out for both
// axes at once: every rectangle query starts here.
PixelBox rect_area(double x1, double y1, double x2, double y2) {
    const __m128d a = _mm_set_pd(y1, x1), b = _mm_set_pd(y2, x2);
    const __m128d high = _mm_set1_pd(kFar), low = _mm_set1_pd(-kFar), eps = _mm_set1_pd(kEps);
    auto bounded = [&](__m128d v) { return _mm_min_pd(_mm_max_pd(v, low), high); };
    const __m128d lo = _mm_sub_pd(bounded(_mm_min_pd(a, b)), eps);
    const __m128d hi = _mm_add_pd(bounded(_mm_max_pd(a, b)), eps);
    // Toward zero, then one up where that fell below (ceiling) or one down where it rose
    // above (floor); a true compare is -1 in the low half of each lane.
    const __m128i lo_t = _mm_cvttpd_epi32(lo), hi_t = _mm_cvttpd_epi32(hi);
    const __m128i up = _mm_castpd_si128(_mm_cmpgt_pd(lo, _mm_cvtepi32_pd(lo_t)));
    const __m128i down = _mm_castpd_si128(_mm_cmplt_pd(hi, _mm_cvtepi32_pd(hi_t)));
    const __m128i first = _mm_sub_epi32(lo_t, _mm_shuffle_epi32(up, _MM_SHUFFLE(3, 3, 2, 0)));
    const __m128i last = _mm_add_epi32(hi_t, _mm_shuffle_epi32(down, _MM_SHUFFLE(3, 3, 2, 0)));
    int v[4];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(v), _mm_unpacklo_epi64(first, last));
    return {v[0], v[1], v[2], v[3]};
}

// Whether a shape whose box meets `area` covers a pixel of it.
auto rect_hit(const PixelBox& area, bool precise) {
    return [area, precise](const Shape& sh) {
        return !precise || (!sh.precise() && !sh.rotated) || sh.covers_any(area);
    };
}

}  // namespace

Instance* CollisionWorld::rectangle(World& r, double x1, double y1, double x2, double y2,
                                    int target, bool precise, const Instance* exclude) {
    if (any_nan({x1, y1, x2, y2})) return nullptr;
    const PixelBox area = rect_area(x1, y1, x2, y2);
    return find(r, area, target, exclude, false, rect_hit(area, precise));
}

void CollisionWorld::rectangles(World& r, double x1, double y1, double x2, double y2,
                                std::span<const int> targets, bool precise, const Instance* exclude,
                                std::span<Instance*> out) {
    std::fill(out.begin(), out.end(), nullptr);
    if (any_nan({x1, y1, x2, y2})) return;
    const PixelBox area = rect_area(x1, y1, x2, y2);
    if (area.empty()) return;
    auto hit = rect_hit(area, precise);
    // Object targets the grid answers share one gathering; ids, targets of few instances and
    // queries without the grid go one by one, as a single query would.
    constexpr std::size_t kShared = 8;
    std::array<int, kShared> shared{}, at{}, best{};
    std::size_t n = 0;
    for (std::size_t k = 0; k < targets.size() && k < out.size(); ++k) {
        const int t = targets[k];
        const bool grid = broad_phase && n < kShared &&
                          (t == all || (t >= 0 && t < r.objects.count() && !few(r, t)));
        if (grid) {
            shared[n] = t, at[n] = static_cast<int>(k), ++n;
        } else {
            out[k] = find(r, area, t, exclude, false, hit);
        }
    }
    if (n == 0) return;
    refresh(r);
    grid_find_each(r, area, std::span<const int>(shared.data(), n), exclude, hit,
                   std::span<int>(best.data(), n));
    for (std::size_t j = 0; j < n; ++j) {
        Instance* got =
            best[j] < static_cast<int>(entries_.size()) ? entries_[best[j]].inst : nullptr;
        if (r.collision_check) {
            Instance* want = scan(r, area, shared[j], exclude, false, hit);
            if (want != got) check_failed(r, area, shared[j], got, want);
        }
        out[at[j]] = got;
    }
}

Instance* CollisionWorld::point(World& r, double x, double y, int target, bool precise,
                                const Instance* exclude) {
    if (!finite_pos(x) || !finite_pos(y)) return nullptr;
    const int i = static_cast<int>(std::floor(x)), j = static_cast<int>(std::floor(y));
    return find(r, PixelBox{i, j, i, j}, target, exclude, false, [&](const Shape& sh) {
        return !precise || (!sh.precise() && !sh.rotated) || sh.covers(i, j);
    });
}

Instance* CollisionWorld::line(World& r, double x1, double y1, double x2, double y2, int target,
                               bool precise, const Instance* exclude) {
    if (!finite_pos(x1) || !finite_pos(y1) || !finite_pos(x2) || !finite_pos(y2)) return nullptr;
    const PixelBox area{floor_int(std::min(x1, x2)), floor_int(std::min(y1, y2)),
                        floor_int(std::max(x1, x2)), floor_int(std::max(y1, y2))};
    return find(r, area, target, exclude, false, [&](const Shape& sh) {
        double ax = x1, ay = y1, bx = x2, by = y2;
        if (!clip_segment(ax, ay, bx, by, sh.box.left, sh.box.top, sh.box.right + 1.0,
                          sh.box.bottom + 1.0)) {
            return false;
        }
        if (!precise || (!sh.precise() && !sh.rotated)) return true;
        return walk_segment(ax, ay, bx, by, [&](int i, int j) { return sh.covers(i, j); });
    });
}

Instance* CollisionWorld::circle(World& r, double x, double y, double radius, int target,
                                 bool precise, const Instance* exclude) {
    if (!finite_pos(x) || !finite_pos(y) || !std::isfinite(radius)) return nullptr;
    const double rad = std::fabs(radius);
    const PixelBox area{first_px(x - rad), first_px(y - rad), last_px(x + rad), last_px(y + rad)};
    const double r2 = rad * rad + kEps;
    auto in_circle = [&](int i, int j) { return (i - x) * (i - x) + (j - y) * (j - y) <= r2; };
    return find(r, area, target, exclude, false, [&](const Shape& sh) {
        const int l = std::max(area.left, sh.box.left), rt = std::min(area.right, sh.box.right);
        const int t = std::max(area.top, sh.box.top), b = std::min(area.bottom, sh.box.bottom);
        if (!precise || (!sh.precise() && !sh.rotated)) {
            const double nx = std::clamp(x, static_cast<double>(l), static_cast<double>(rt));
            const double ny = std::clamp(y, static_cast<double>(t), static_cast<double>(b));
            // The nearest whole point of the box inside the circle.
            for (int i : {static_cast<int>(std::floor(nx)), static_cast<int>(std::ceil(nx))}) {
                for (int j : {static_cast<int>(std::floor(ny)), static_cast<int>(std::ceil(ny))}) {
                    if (i >= l && i <= rt && j >= t && j <= b && in_circle(i, j)) return true;
                }
            }
            return false;
        }
        for (int j = t; j <= b; ++j) {
            for (int i = l; i <= rt; ++i) {
                if (in_circle(i, j) && sh.covers(i, j)) return true;
            }
        }
        return false;
    });
}

Instance* CollisionWorld::place(World& r, const Instance& inst, double x, double y, int target,
                                bool solid_only) {
    // No instance of the target: nothing to place the mask against (checking mode asks the
    // scan too).
    if (broad_phase && !r.collision_check && target >= 0 && target < r.objects.count() &&
        crowd(r, target) == Crowd::None)
        return nullptr;
    // The grid keeps the instance's form: only placing it is left.
    const int s = broad_phase && shapes_fit(r) ? slot_of(&inst) : -1;
    const MaskForm* own = s >= 0 ? form_of(r.assets, entries_[s]) : nullptr;
    Shape me;
    if (s >= 0 ? own == nullptr || !place_form(*own, x, y, me)
               : !make_shape(r.assets, inst, x, y, me)) {
        return nullptr;
    }
    return find(r, me.box, target, &inst, solid_only,
                [&](const Shape& sh) { return shapes_overlap(me, sh); });
}

CollisionWorld& collision_world(World& r) {
    if (!r.collision) r.collision = std::make_unique<CollisionWorld>();
    return static_cast<CollisionWorld&>(*r.collision);
}

void activate_region(World& r, double left, double top, double width, double height, bool inside) {
    if (any_nan({left, top, width, height})) return;
    const PixelBox region{
        first_px(std::min(left, left + width)), first_px(std::min(top, top + height)),
        last_px(std::max(left, left + width)), last_px(std::max(top, top + height))};
    // The inactive ones sit mostly early in the list (placed scenery): the walk ends at the
    // last of them rather than going through every instance made after.
    std::size_t left_to_see = r.inactive_count();
    for (const auto& p : r.instance_list()) {
        if (left_to_see == 0) break;
        Instance& inst = *p;
        if (inst.rt.active || inst.rt.destroyed) continue;
        --left_to_see;
        const PixelBox b = collision_world(r).box_of(r, inst);  // cached: most stay put
        const bool within = !region.empty() && b.left >= region.left && b.right <= region.right &&
                            b.top >= region.top && b.bottom <= region.bottom;
        const bool apart = !b.meets(region);
        if (inside ? within : apart) r.set_active(inst, true);
    }
}

void run_boundary_events(World& r) {
    const EventId outside_ev{EventType::OutsideRoom, 0};
    const EventId boundary_ev{EventType::IntersectBoundary, 0};
    if (!r.objects.type_handled_anywhere(EventType::OutsideRoom) &&
        !r.objects.type_handled_anywhere(EventType::IntersectBoundary)) {
        return;  // no object has either event
    }
    // Only a room change cuts the stage short; an end or restart waits for its end.
    auto has_either = [&](int obj) {
        return r.handles(obj, outside_ev) || r.handles(obj, boundary_ev);
    };
    StageList snapshot(r);
    r.stage_snapshot_by_object(has_either, *snapshot);
    for (Instance* inst : *snapshot) {
        if (r.room_change_pending()) return;
        if (inst->rt.destroyed || !inst->rt.active) continue;
        const bool has_out = static_cast<bool>(r.objects.resolve(inst->object_index, outside_ev));
        const bool has_bnd = static_cast<bool>(r.objects.resolve(inst->object_index, boundary_ev));
        if (!has_out && !has_bnd) continue;
        Shape sh;
        if (!make_shape(r.assets, *inst, inst->x, inst->y, sh) || sh.box.empty()) continue;
        const PixelBox room{0, 0, r.room.width - 1, r.room.height - 1};
        const PixelBox& b = sh.box;
        const bool outside = !b.meets(room);
        if (has_out) {
            if (outside && !inst->rt.outside) {
                inst->rt.outside = true;
                r.perform(*inst, outside_ev);
            } else {
                inst->rt.outside = outside;
            }
        }
        if (has_bnd && !inst->rt.destroyed && !r.room_change_pending()) {
            // Re-read: the Outside Room event may have moved it.
            Shape now;
            if (!make_shape(r.assets, *inst, inst->x, inst->y, now)) continue;
            const PixelBox& c = now.box;
            const bool wholly_in =
                c.left >= 0 && c.top >= 0 && c.right < r.room.width && c.bottom < r.room.height;
            const bool touching = !wholly_in && c.meets(room);
            if (wholly_in) {
                inst->rt.boundary = false;
            } else if (touching && !inst->rt.boundary) {
                inst->rt.boundary = true;
                r.perform(*inst, boundary_ev);
            }
        }
    }
}

void run_collision_events(World& r) {
    if (!r.objects.type_handled_anywhere(EventType::Collision)) return;
    const unsigned serial = r.stage_serial();
    CollisionWorld& world = collision_world(r);
    // Partners in list order; those born in this stage take no part. Only those the broad
    // phase puts near an instance are paired with it.
    StageList partners(r), snapshot(r);
    std::vector<Instance*>& near = *partners;
    auto collides = [&](int obj) { return r.objects.any_handler(obj, EventType::Collision); };
    r.stage_snapshot_by_object(collides, *snapshot);
    std::vector<int> targets;  // the objects self has collision events with
    for (Instance* self : *snapshot) {
        if (r.room_change_pending()) return;
        const auto& subs = r.objects.handled_subs(self->object_index, EventType::Collision);
        if (subs.empty()) continue;
        targets.clear();
        for (const EventId& ev : subs) targets.push_back(ev.sub);
        // The partners gathered last, the next one to look at, and what they were gathered
        // over: they are gathered again only when an event has changed that.
        std::size_t next = 0;
        bool gather = true;
        PixelBox area;
        CollisionWorld::Gathered at;
        while (!self->rt.destroyed && self->rt.active) {
            Shape a;
            if (const Shape* now = world.shape(r, *self, a)) {
                a = *now;  // kept while the events run
            } else {
                break;  // no mask
            }
            if (gather || !(a.box == area) || !(world.gathered(r) == at)) {
                // Past the last partner an event ran for, in list order.
                const long long done = next > 0 ? near[next - 1]->rt.order : -1;
                world.candidates(r, a.box, targets, near);
                area = a.box;
                at = world.gathered(r);
                next = static_cast<std::size_t>(std::partition_point(near.begin(), near.end(),
                                                                     [done](const Instance* i) {
                                                                         return i->rt.order <= done;
                                                                     }) -
                                                near.begin());
                gather = false;
            }
            bool ran = false;
            while (next < near.size() && !ran) {
                Instance* other = near[next++];
                if (r.room_change_pending()) return;  // an end or restart waits for the stage's end
                if (other == self || !other->rt.active || other->rt.born_stage == serial) continue;
                // Each target counts: handlers for an ancestor and for a descendant of other's
                // object both run, in ascending target order, each where the pair overlaps then.
                for (const EventId& ev : subs) {
                    if (!r.objects.is_a(other->object_index, ev.sub)) continue;
                    if (r.room_change_pending()) return;
                    if (self->rt.destroyed || !self->rt.active || !other->rt.active) break;
                    if (ran) {
                        const Shape* now = world.shape(r, *self, a);
                        if (now == nullptr) break;
                        a = *now;
                    }
                    Shape made;
                    const Shape* b = world.shape(r, *other, made);
                    if (b == nullptr || !shapes_overlap(a, *b)) continue;
                    for (Instance* i : {self, other}) {
                        if (i->solid) {
                            i->x = i->xprevious;
                            i->y = i->yprevious;
                        }
                    }
                    r.perform(*self, ev, other);
                    ran = true;
                }
            }
            // The events may have moved self or others: look again past this partner.
            if (!ran) break;
        }
    }
}

}  // namespace engine
