/*
 * Implements the runner's data structures (lists, maps, grids, queues, stacks and priority
 * queues), each kind held in a Pool and named by an integer id passed in as a real. Each operation
 * turns the id with to_id and looks it up through get, which reports a runner_error naming the
 * function when the id is dead. The code after that still handles the null result by returning
 * undefined, 0, -1 or true for empty. Maps keep their entries in insertion order, with an index
 * from a normalised MapKey to each entry. Priority queues keep entries sorted by priority.
 * Out-of-range positions mostly return undefined silently, but grid cells and bad sizes report
 * errors.
 */
#include "engine/core/ds.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "engine/core/errors.h"
#include "engine/core/instance.h"
#include "engine/core/object_def.h"
#include "engine/core/strings.h"

namespace engine {

namespace ds_detail {

// A freed id is reused before the pool grows, and its slot gets a freshly made T, so nothing of
// the old structure remains. Otherwise ids are handed out as 0, 1, 2 and so on.
template <class T>
int Pool<T>::create() {
    if (!free_.empty()) {
        int id = *free_.begin();
        free_.erase(free_.begin());
        slots_[static_cast<std::size_t>(id)] = std::make_unique<T>();
        return id;
    }
    slots_.push_back(std::make_unique<T>());
    return static_cast<int>(slots_.size()) - 1;
}

template <class T>
bool Pool<T>::destroy(int id) {
    // A dead or out-of-range id returns false. This includes destroying the same id twice.
    if (find(id) == nullptr) return false;
    // The slot stays in place as null, so other ids keep their positions. The id becomes available
    // to create().
    slots_[static_cast<std::size_t>(id)].reset();
    free_.insert(id);
    return true;
}

template <class T>
T* Pool<T>::find(int id) const {
    // Ids below 0 or past the slots give null. A destroyed slot also gives null through get().
    if (id < 0 || static_cast<std::size_t>(id) >= slots_.size()) return nullptr;
    return slots_[static_cast<std::size_t>(id)].get();
}

}  // namespace ds_detail

namespace {

using ds_detail::Grid;
using ds_detail::Map;
using ds_detail::MapKey;
using ds_detail::Pool;
using ds_detail::Priority;

// Whole-number part of a real as an index; -1 when it can name nothing.
long long whole(double v) {
    // NaN and infinities name nothing.
    if (!std::isfinite(v)) return -1;
    // Truncation is toward zero, so 2.9 gives 2. Anything in (-1, 0) truncates to -0.0, which is
    // not below 0, so it gives index 0.
    double t = std::trunc(v);
    // The 1e15 cap keeps the cast inside long long.
    if (t < 0 || t > 1e15) return -1;
    return static_cast<long long>(t);
}

// Like whole() but keeps negatives, for grid coordinates that get clipped.
long long coord(double v) {
    // Non-finite coordinates become 0, so a NaN coordinate names column or row 0. Other values are
    // truncated toward zero and clamped to ±1e15.
    if (!std::isfinite(v)) return 0;
    return static_cast<long long>(std::clamp(std::trunc(v), -1e15, 1e15));
}

// Ids above 1e9 become -1, so the narrowing to int never overflows. 3.7 names id 3.
int to_id(double id) {
    long long w = whole(id);
    return w > 1e9 ? -1 : static_cast<int>(w);
}

template <class T>
T* get(const Pool<T>& pool, double id, const char* fn) {
    T* p = pool.find(to_id(id));
    if (p == nullptr) {
        runner_error(std::string(fn) + ": data structure with index " + string(id) +
                     " does not exist");
    }
    return p;
}

template <class T>
void destroy(Pool<T>& pool, double id, const char* fn) {
    // Destroying a dead id reports an error.
    if (!pool.destroy(to_id(id))) {
        runner_error(std::string(fn) + ": data structure with index " + string(id) +
                     " does not exist");
    }
}

std::optional<MapKey> key_of(const Value& key, const char* fn) {
    if (key.is_real()) {
        double d = key.real();
        if (!std::isnan(d)) return MapKey{false, d + 0.0, {}};  // -0 and 0 are one key
    } else if (key.is_string()) {
        return MapKey{true, 0, key.str()};
    }
    runner_error(std::string(fn) + ": a map key must be a real or a string, got " + string(key));
    return std::nullopt;
}

// The largest width times height a grid may have. For example, 10000 x 10000 is allowed but 10000
// x 10001 is not.
constexpr double kMaxGridCells = 1e8;

}  // namespace

// Unlike get, this reports nothing for a dead id; it just returns false.
bool DsStore::exists(double id, DsKind kind) const {
    int i = to_id(id);
    switch (kind) {
        case DsKind::Map:
            return maps_.find(i) != nullptr;
        case DsKind::List:
            return lists_.find(i) != nullptr;
        case DsKind::Stack:
            return stacks_.find(i) != nullptr;
        case DsKind::Queue:
            return queues_.find(i) != nullptr;
        case DsKind::Grid:
            return grids_.find(i) != nullptr;
        case DsKind::Priority:
            return priorities_.find(i) != nullptr;
    }
    return false;
}

// Every structure of every kind is dropped.
void DsStore::clear_all() {
    lists_.clear();
    maps_.clear();
    grids_.clear();
    queues_.clear();
    stacks_.clear();
    priorities_.clear();
}

std::size_t DsStore::live(DsKind kind) const {
    switch (kind) {
        case DsKind::Map:
            return maps_.live();
        case DsKind::List:
            return lists_.live();
        case DsKind::Stack:
            return stacks_.live();
        case DsKind::Queue:
            return queues_.live();
        case DsKind::Grid:
            return grids_.live();
        case DsKind::Priority:
            return priorities_.live();
    }
    return 0;
}

namespace {
// Calls f(name, structure) for each live structure of a pool, lowest id first.
template <class T, class F>
void each_live(const Pool<T>& pool, const char* kind, F f) {
    // Ids run from 0 up to the pool's end(), and dead slots are skipped. Names look like
    // "list[3]".
    for (int id = 0; id < pool.end(); ++id) {
        if (const T* s = pool.find(id)) f(std::string(kind) + "[" + std::to_string(id) + "]", *s);
    }
}

template <class Seq>
void describe_sequence(VarSink& out, const std::string& name, const Seq& values) {
    // The size comes first, then each element as name[0], name[1] and so on, in container order.
    out.number(name + ".size", static_cast<double>(values.size()));
    std::size_t k = 0;
    for (const Value& v : values) describe_value(out, name + "[" + std::to_string(k++) + "]", v);
}
}  // namespace

// Writes every live structure: lists, then queues, stacks, maps, grids and priority queues, each
// kind in id order.
void DsStore::describe(VarSink& out) const {
    const auto sequence = [&out](const std::string& name, const auto& s) {
        describe_sequence(out, name, s);
    };
    each_live(lists_, "list", sequence);
    each_live(queues_, "queue", sequence);
    each_live(stacks_, "stack", sequence);
    each_live(maps_, "map", [&out](const std::string& name, const Map& m) {
        out.number(name + ".size", static_cast<double>(m.entries.size()));
        std::size_t k = 0;
        // Entries are written in insertion order, each as a key and a value.
        for (const auto& [key, v] : m.entries) {
            const std::string at = name + "[" + std::to_string(k++) + "]";
            describe_value(out, at + ".key", key);
            describe_value(out, at + ".value", v);
        }
    });
    each_live(grids_, "grid", [&out](const std::string& name, const Grid& g) {
        out.number(name + ".width", static_cast<double>(g.width));
        out.number(name + ".height", static_cast<double>(g.height));
        // The loop is row by row, but cells are named [x][y], column first.
        for (long long y = 0; y < g.height; ++y) {
            for (long long x = 0; x < g.width; ++x) {
                describe_value(out, name + "[" + std::to_string(x) + "][" + std::to_string(y) + "]",
                               g.cells[static_cast<std::size_t>(x + y * g.width)]);
            }
        }
    });
    each_live(priorities_, "priority", [&out](const std::string& name, const Priority& p) {
        out.number(name + ".size", static_cast<double>(p.entries.size()));
        std::size_t k = 0;
        // Written in the entries' stored order, which is sorted by priority, with the priority as
        // a number.
        for (const auto& [priority, v] : p.entries) {
            const std::string at = name + "[" + std::to_string(k++) + "]";
            out.number(at + ".priority", priority);
            describe_value(out, at + ".value", v);
        }
    });
}

// ---- lists -------------------------------------------------------------------------------

double DsStore::list_create() { return lists_.create(); }
void DsStore::list_destroy(double id) { destroy(lists_, id, "ds_list_destroy"); }
void DsStore::list_clear(double id) {
    if (auto* l = get(lists_, id, "ds_list_clear")) l->clear();
}
double DsStore::list_size(double id) {
    auto* l = get(lists_, id, "ds_list_size");
    return l ? static_cast<double>(l->size()) : 0;
}
bool DsStore::list_empty(double id) {
    auto* l = get(lists_, id, "ds_list_empty");
    return l ? l->empty() : true;
}
// A dead id reports an error and the value is dropped.
void DsStore::list_add(double id, const Value& v) {
    if (auto* l = get(lists_, id, "ds_list_add")) l->push_back(v);
}
Value DsStore::list_find_value(double id, double pos) {
    auto* l = get(lists_, id, "ds_list_find_value");
    long long p = whole(pos);
    // An out-of-range or negative position gives undefined without reporting an error.
    if (!l || p < 0 || p >= static_cast<long long>(l->size())) return undefined;
    return (*l)[static_cast<std::size_t>(p)];
}
double DsStore::list_find_index(double id, const Value& v) {
    auto* l = get(lists_, id, "ds_list_find_index");
    if (!l) return -1;
    // Compares with Value ==. The first match's position is returned, or -1 when there is none.
    auto it = std::find(l->begin(), l->end(), v);
    return it == l->end() ? -1 : static_cast<double>(it - l->begin());
}
void DsStore::list_delete(double id, double pos) {
    auto* l = get(lists_, id, "ds_list_delete");
    long long p = whole(pos);
    // An out-of-range position is silently ignored.
    if (!l || p < 0 || p >= static_cast<long long>(l->size())) return;
    l->erase(l->begin() + p);
}
void DsStore::list_insert(double id, double pos, const Value& v) {
    auto* l = get(lists_, id, "ds_list_insert");
    long long p = whole(pos);
    // A position equal to the size is allowed and appends the value.
    if (!l || p < 0 || p > static_cast<long long>(l->size())) return;
    l->insert(l->begin() + p, v);
}
void DsStore::list_replace(double id, double pos, const Value& v) {
    auto* l = get(lists_, id, "ds_list_replace");
    long long p = whole(pos);
    if (!l || p < 0 || p >= static_cast<long long>(l->size())) return;
    (*l)[static_cast<std::size_t>(p)] = v;
}
void DsStore::list_copy(double dest, double src) {
    auto* d = get(lists_, dest, "ds_list_copy");
    auto* s = get(lists_, src, "ds_list_copy");
    // Copying a list onto itself does nothing.
    if (d && s && d != s) *d = *s;
}

// ---- maps --------------------------------------------------------------------------------

double DsStore::map_create() { return maps_.create(); }
void DsStore::map_destroy(double id) { destroy(maps_, id, "ds_map_destroy"); }
// Both the index and the entries are cleared, so no index entry is left pointing at a removed
// entry.
void DsStore::map_clear(double id) {
    if (auto* m = get(maps_, id, "ds_map_clear")) {
        m->index.clear();
        m->entries.clear();
    }
}
double DsStore::map_size(double id) {
    auto* m = get(maps_, id, "ds_map_size");
    return m ? static_cast<double>(m->entries.size()) : 0;
}
bool DsStore::map_empty(double id) {
    auto* m = get(maps_, id, "ds_map_empty");
    return m ? m->entries.empty() : true;
}
// An existing key leaves the map unchanged and returns false. The Value is stored as given, while
// only the index uses the normalised key.
bool DsStore::map_add(double id, const Value& key, const Value& v) {
    auto* m = get(maps_, id, "ds_map_add");
    auto k = key_of(key, "ds_map_add");
    if (!m || !k || m->index.count(*k) > 0) return false;
    m->entries.emplace_back(key, v);
    // The index holds iterators into entries, so entries must keep them valid as other entries are
    // added or erased.
    m->index.emplace(std::move(*k), std::prev(m->entries.end()));
    return true;
}
void DsStore::map_set(double id, const Value& key, const Value& v) {
    auto* m = get(maps_, id, "ds_map_set");
    auto k = key_of(key, "ds_map_set");
    if (!m || !k) return;
    auto it = m->index.find(*k);
    if (it != m->index.end()) {
        // A key that already exists keeps its place in insertion order; only its value changes.
        it->second->second = v;
        return;
    }
    m->entries.emplace_back(key, v);
    m->index.emplace(std::move(*k), std::prev(m->entries.end()));
}
bool DsStore::map_exists(double id, const Value& key) {
    auto* m = get(maps_, id, "ds_map_exists");
    auto k = key_of(key, "ds_map_exists");
    return m && k && m->index.count(*k) > 0;
}
Value DsStore::map_find_value(double id, const Value& key) {
    auto* m = get(maps_, id, "ds_map_find_value");
    auto k = key_of(key, "ds_map_find_value");
    if (!m || !k) return undefined;
    auto it = m->index.find(*k);
    return it == m->index.end() ? undefined : it->second->second;
}
void DsStore::map_delete(double id, const Value& key) {
    auto* m = get(maps_, id, "ds_map_delete");
    auto k = key_of(key, "ds_map_delete");
    if (!m || !k) return;
    auto it = m->index.find(*k);
    if (it == m->index.end()) return;
    // The entry is erased through it->second before the index entry is removed, since `it` must
    // still be valid to reach it.
    m->entries.erase(it->second);
    m->index.erase(it);
}
Value DsStore::map_find_first(double id) {
    auto* m = get(maps_, id, "ds_map_find_first");
    // The first key in insertion order, or undefined when the map is empty.
    return (!m || m->entries.empty()) ? undefined : m->entries.front().first;
}
Value DsStore::map_find_last(double id) {
    auto* m = get(maps_, id, "ds_map_find_last");
    return (!m || m->entries.empty()) ? undefined : m->entries.back().first;
}
Value DsStore::map_find_next(double id, const Value& key) {
    auto* m = get(maps_, id, "ds_map_find_next");
    auto k = key_of(key, "ds_map_find_next");
    if (!m || !k) return undefined;
    auto it = m->index.find(*k);
    if (it == m->index.end()) return undefined;
    // The next key in insertion order. A missing key, or the last key, gives undefined.
    auto next = std::next(it->second);
    return next == m->entries.end() ? undefined : next->first;
}
Value DsStore::map_find_previous(double id, const Value& key) {
    auto* m = get(maps_, id, "ds_map_find_previous");
    auto k = key_of(key, "ds_map_find_previous");
    if (!m || !k) return undefined;
    auto it = m->index.find(*k);
    // The first entry has no previous one.
    if (it == m->index.end() || it->second == m->entries.begin()) return undefined;
    return std::prev(it->second)->first;
}
void DsStore::map_copy(double dest, double src) {
    auto* d = get(maps_, dest, "ds_map_copy");
    auto* s = get(maps_, src, "ds_map_copy");
    if (!d || !s || d == s) return;
    // The index is rebuilt rather than copied, because the source's iterators point into the
    // source's entries. Every copied key was accepted once, so dereferencing key_of's result is
    // sound.
    d->entries = s->entries;
    d->index.clear();
    for (auto it = d->entries.begin(); it != d->entries.end(); ++it) {
        d->index.emplace(*key_of(it->first, "ds_map_copy"), it);
    }
}

// ---- grids -------------------------------------------------------------------------------

namespace {

// A grid size from reals: negative or unusable sizes report an error and give 0.
bool grid_size(double w, double h, long long& gw, long long& gh, const char* fn) {
    // Sizes are truncated, so 3.9 gives 3. A negative, NaN or infinite size becomes -1 and fails.
    gw = whole(w);
    gh = whole(h);
    if (gw < 0 || gh < 0 || static_cast<double>(gw) * static_cast<double>(gh) > kMaxGridCells) {
        runner_error(std::string(fn) + ": bad grid size " + string(w) + " x " + string(h));
        return false;
    }
    return true;
}

struct Region {
    long long x1, y1, x2, y2;  // inclusive, x1 <= x2, y1 <= y2
};

// The corners may come in any order. region(5, 0, 2, 0) gives x from 2 to 5.
Region region(double x1, double y1, double x2, double y2) {
    long long a = coord(x1), b = coord(x2), c = coord(y1), d = coord(y2);
    return {std::min(a, b), std::min(c, d), std::max(a, b), std::max(c, d)};
}

// The part of r inside the grid; empty when x1 > x2 or y1 > y2.
Region clip(Region r, const Grid& g) {
    // On a grid 4 wide, x 2..5 clips to 2..3, and x -3..-1 becomes 0..-1, which is empty. A grid 0
    // wide always gives an empty range.
    return {std::max(r.x1, 0LL), std::max(r.y1, 0LL), std::min(r.x2, g.width - 1),
            std::min(r.y2, g.height - 1)};
}

}  // namespace

double DsStore::grid_create(double w, double h) {
    long long gw = 0, gh = 0;
    // A bad size still creates a 0 x 0 grid and returns its id.
    if (!grid_size(w, h, gw, gh, "ds_grid_create")) gw = gh = 0;
    int id = grids_.create();
    Grid& g = *grids_.find(id);
    g.width = gw;
    g.height = gh;
    // Every new cell holds the real 0.
    g.cells.assign(static_cast<std::size_t>(gw * gh), Value(0.0));
    return id;
}
void DsStore::grid_destroy(double id) { destroy(grids_, id, "ds_grid_destroy"); }
double DsStore::grid_width(double id) {
    auto* g = get(grids_, id, "ds_grid_width");
    return g ? static_cast<double>(g->width) : 0;
}
double DsStore::grid_height(double id) {
    auto* g = get(grids_, id, "ds_grid_height");
    return g ? static_cast<double>(g->height) : 0;
}
Value DsStore::grid_get(double id, double x, double y) {
    auto* g = get(grids_, id, "ds_grid_get");
    if (!g) return undefined;
    // Coordinates are truncated, so 2.7 reads column 2. Cells outside the grid report an error.
    long long gx = coord(x), gy = coord(y);
    if (!g->inside(gx, gy)) {
        runner_error("ds_grid_get: cell " + string(x) + ", " + string(y) + " outside the grid");
        return undefined;
    }
    return g->at(gx, gy);
}
void DsStore::grid_set(double id, double x, double y, const Value& v) {
    auto* g = get(grids_, id, "ds_grid_set");
    if (!g) return;
    long long gx = coord(x), gy = coord(y);
    if (!g->inside(gx, gy)) {
        runner_error("ds_grid_set: cell " + string(x) + ", " + string(y) + " outside the grid");
        return;
    }
    g->at(gx, gy) = v;
}
void DsStore::grid_clear(double id, const Value& v) {
    // Every cell gets the value.
    if (auto* g = get(grids_, id, "ds_grid_clear")) std::fill(g->cells.begin(), g->cells.end(), v);
}
void DsStore::grid_resize(double id, double w, double h) {
    auto* g = get(grids_, id, "ds_grid_resize");
    long long nw = 0, nh = 0;
    // A bad new size reports an error and leaves the grid as it was.
    if (!g || !grid_size(w, h, nw, nh, "ds_grid_resize")) return;
    Grid resized{nw, nh, std::vector<Value>(static_cast<std::size_t>(nw * nh), Value(0.0))};
    // The overlapping top-left part keeps its cells and new cells hold 0. Resizing a 3x3 grid to
    // 2x5 keeps columns 0–1 of rows 0–2.
    for (long long y = 0; y < std::min(nh, g->height); ++y) {
        for (long long x = 0; x < std::min(nw, g->width); ++x) resized.at(x, y) = g->at(x, y);
    }
    *g = std::move(resized);
}
void DsStore::grid_copy(double dest, double src) {
    auto* d = get(grids_, dest, "ds_grid_copy");
    auto* s = get(grids_, src, "ds_grid_copy");
    if (d && s && d != s) *d = *s;
}
void DsStore::grid_set_region(double id, double x1, double y1, double x2, double y2,
                              const Value& v) {
    auto* g = get(grids_, id, "ds_grid_set_region");
    if (!g) return;
    // The corners may be swapped, and parts outside the grid are dropped without an error.
    Region r = clip(region(x1, y1, x2, y2), *g);
    for (long long y = r.y1; y <= r.y2; ++y) {
        for (long long x = r.x1; x <= r.x2; ++x) g->at(x, y) = v;
    }
}
void DsStore::grid_set_grid_region(double dest, double src, double x1, double y1, double x2,
                                   double y2, double x, double y) {
    auto* d = get(grids_, dest, "ds_grid_set_grid_region");
    auto* s = get(grids_, src, "ds_grid_set_grid_region");
    if (!d || !s) return;
    Region whole_region = region(x1, y1, x2, y2);
    Region r = clip(whole_region, *s);
    // Offset from a source cell to its destination cell.
    long long dx = coord(x) - whole_region.x1;
    long long dy = coord(y) - whole_region.y1;
    // Read the whole region first so a copy onto an overlapping part of the same grid
    // never reads a cell it has already written.
    std::vector<Value> buffer;
    for (long long sy = r.y1; sy <= r.y2; ++sy) {
        for (long long sx = r.x1; sx <= r.x2; ++sx) buffer.push_back(s->at(sx, sy));
    }
    std::size_t i = 0;
    for (long long sy = r.y1; sy <= r.y2; ++sy) {
        // Destination cells outside the grid are skipped without an error. i still advances, so it
        // stays in step with buffer.
        for (long long sx = r.x1; sx <= r.x2; ++sx, ++i) {
            if (d->inside(sx + dx, sy + dy)) d->at(sx + dx, sy + dy) = std::move(buffer[i]);
        }
    }
}

// ---- queues ------------------------------------------------------------------------------

double DsStore::queue_create() { return queues_.create(); }
void DsStore::queue_destroy(double id) { destroy(queues_, id, "ds_queue_destroy"); }
void DsStore::queue_clear(double id) {
    if (auto* q = get(queues_, id, "ds_queue_clear")) q->clear();
}
double DsStore::queue_size(double id) {
    auto* q = get(queues_, id, "ds_queue_size");
    return q ? static_cast<double>(q->size()) : 0;
}
bool DsStore::queue_empty(double id) {
    auto* q = get(queues_, id, "ds_queue_empty");
    return q ? q->empty() : true;
}
void DsStore::queue_enqueue(double id, const Value& v) {
    if (auto* q = get(queues_, id, "ds_queue_enqueue")) q->push_back(v);
}
Value DsStore::queue_dequeue(double id) {
    auto* q = get(queues_, id, "ds_queue_dequeue");
    // An empty queue gives undefined without an error.
    if (!q || q->empty()) return undefined;
    // The front is moved out before it is popped.
    Value v = std::move(q->front());
    q->pop_front();
    return v;
}
Value DsStore::queue_head(double id) {
    auto* q = get(queues_, id, "ds_queue_head");
    return (!q || q->empty()) ? undefined : q->front();
}
Value DsStore::queue_tail(double id) {
    auto* q = get(queues_, id, "ds_queue_tail");
    return (!q || q->empty()) ? undefined : q->back();
}

// ---- stacks ------------------------------------------------------------------------------

double DsStore::stack_create() { return stacks_.create(); }
void DsStore::stack_destroy(double id) { destroy(stacks_, id, "ds_stack_destroy"); }
void DsStore::stack_clear(double id) {
    if (auto* s = get(stacks_, id, "ds_stack_clear")) s->clear();
}
double DsStore::stack_size(double id) {
    auto* s = get(stacks_, id, "ds_stack_size");
    return s ? static_cast<double>(s->size()) : 0;
}
bool DsStore::stack_empty(double id) {
    auto* s = get(stacks_, id, "ds_stack_empty");
    return s ? s->empty() : true;
}
void DsStore::stack_push(double id, const Value& v) {
    if (auto* s = get(stacks_, id, "ds_stack_push")) s->push_back(v);
}
Value DsStore::stack_pop(double id) {
    auto* s = get(stacks_, id, "ds_stack_pop");
    // The last value pushed comes off first. An empty stack gives undefined.
    if (!s || s->empty()) return undefined;
    Value v = std::move(s->back());
    s->pop_back();
    return v;
}
Value DsStore::stack_top(double id) {
    auto* s = get(stacks_, id, "ds_stack_top");
    return (!s || s->empty()) ? undefined : s->back();
}

// ---- priority queues ---------------------------------------------------------------------

double DsStore::priority_create() { return priorities_.create(); }
void DsStore::priority_destroy(double id) { destroy(priorities_, id, "ds_priority_destroy"); }
void DsStore::priority_clear(double id) {
    if (auto* p = get(priorities_, id, "ds_priority_clear")) p->entries.clear();
}
double DsStore::priority_size(double id) {
    auto* p = get(priorities_, id, "ds_priority_size");
    return p ? static_cast<double>(p->entries.size()) : 0;
}
bool DsStore::priority_empty(double id) {
    auto* p = get(priorities_, id, "ds_priority_empty");
    return p ? p->entries.empty() : true;
}
void DsStore::priority_add(double id, const Value& v, double priority) {
    auto* p = get(priorities_, id, "ds_priority_add");
    if (!p) return;
    // NaN is rejected because it compares false with every priority and would break the sorted
    // order.
    if (std::isnan(priority)) {
        runner_error("ds_priority_add: the priority is not a number");
        return;
    }
    p->entries.emplace(priority, v);
}
Value DsStore::priority_delete_min(double id) {
    auto* p = get(priorities_, id, "ds_priority_delete_min");
    if (!p || p->entries.empty()) return undefined;
    // begin() holds the lowest priority.
    Value v = std::move(p->entries.begin()->second);
    p->entries.erase(p->entries.begin());
    return v;
}
Value DsStore::priority_find_min(double id) {
    auto* p = get(priorities_, id, "ds_priority_find_min");
    return (!p || p->entries.empty()) ? undefined : p->entries.begin()->second;
}
Value DsStore::priority_delete_max(double id) {
    auto* p = get(priorities_, id, "ds_priority_delete_max");
    if (!p || p->entries.empty()) return undefined;
    // The last entry holds the highest priority.
    auto last = std::prev(p->entries.end());
    Value v = std::move(last->second);
    p->entries.erase(last);
    return v;
}
Value DsStore::priority_find_max(double id) {
    auto* p = get(priorities_, id, "ds_priority_find_max");
    return (!p || p->entries.empty()) ? undefined : std::prev(p->entries.end())->second;
}
void DsStore::priority_delete_value(double id, const Value& v) {
    auto* p = get(priorities_, id, "ds_priority_delete_value");
    if (!p) return;
    // A linear scan in priority order. Only the first entry with an equal value is removed.
    auto it = std::find_if(p->entries.begin(), p->entries.end(),
                           [&](const auto& e) { return e.second == v; });
    if (it != p->entries.end()) p->entries.erase(it);
}
Value DsStore::priority_find_priority(double id, const Value& v) {
    auto* p = get(priorities_, id, "ds_priority_find_priority");
    if (!p) return undefined;
    auto it = std::find_if(p->entries.begin(), p->entries.end(),
                           [&](const auto& e) { return e.second == v; });
    // The priority is returned as a real Value, or undefined when no entry holds the value.
    return it == p->entries.end() ? undefined : Value(it->first);
}
void DsStore::priority_change_priority(double id, const Value& v, double priority) {
    auto* p = get(priorities_, id, "ds_priority_change_priority");
    // A NaN priority is ignored here without an error, unlike in priority_add.
    if (!p || std::isnan(priority)) return;
    auto it = std::find_if(p->entries.begin(), p->entries.end(),
                           [&](const auto& e) { return e.second == v; });
    if (it == p->entries.end()) return;
    // An entry's priority cannot change in place, so the value is moved out, the entry erased, and
    // the value re-inserted under the new priority.
    Value held = std::move(it->second);
    p->entries.erase(it);
    p->entries.emplace(priority, std::move(held));
}

}  // namespace engine
