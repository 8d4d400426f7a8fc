// The runner's data structures: lists, maps, grids, queues, stacks and priority queues.
// The runner keeps them in one DsStore; game code uses the built-ins of engine/api/ds.h.
//
// Ids: each kind has its own id space from 0. Destroying a structure frees its id and the
// next create of that kind takes the lowest free id, as the runner does, so an old id
// can come to name a newer structure: whoever keeps ids must forget them on destroy.
// An id that names no live structure (destroyed, never created, negative, NaN) reports an
// error and the call returns a neutral value (undefined, 0, false or no effect).
//
// Contents are Values: an array is held by reference (the same storage as the caller's),
// a string is copied.
#pragma once
#include <cstddef>
#include <deque>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/ds_kind.h"
#include "engine/core/value.h"

namespace engine {

class VarSink;

namespace ds_detail {

// Live structures of one kind, indexed by id; freed ids are handed out again lowest first.
template <class T>
class Pool {
public:
    int create();
    bool destroy(int id);
    T* find(int id) const;
    std::size_t live() const { return slots_.size() - free_.size(); }
    // One past the highest id ever handed out.
    int end() const { return static_cast<int>(slots_.size()); }
    void clear() {
        slots_.clear();
        free_.clear();
    }

private:
    std::vector<std::unique_ptr<T>> slots_;
    std::set<int> free_;
};

// A map key: a real (compared exactly) or a string.
struct MapKey {
    bool is_string = false;
    double number = 0;
    std::string text;
    friend auto operator<=>(const MapKey&, const MapKey&) = default;
};

// Keys in insertion order, found through an index.
struct Map {
    std::list<std::pair<Value, Value>> entries;
    std::map<MapKey, std::list<std::pair<Value, Value>>::iterator> index;
};

struct Grid {
    long long width = 0;
    long long height = 0;
    std::vector<Value> cells;  // row by row
    Value& at(long long x, long long y) { return cells[static_cast<std::size_t>(x + y * width)]; }
    bool inside(long long x, long long y) const {
        return x >= 0 && y >= 0 && x < width && y < height;
    }
};

struct Priority {
    // Equal priorities keep insertion order, so delete_min takes the earliest of them.
    std::multimap<double, Value> entries;
};

}  // namespace ds_detail

class DsStore {
public:
    bool exists(double id, DsKind kind) const;
    // Frees every structure (game restart).
    void clear_all();
    // Number of live structures of a kind (leak checks).
    std::size_t live(DsKind kind) const;
    // Lists every live structure and its contents for the state dump, by kind and id:
    // `list[0][3]`, `map[1][0].key` and `.value` in the map's order, `grid[2][x][y]`,
    // `queue[0][k]` from the head, `stack[0][k]` from the bottom, `priority[0][k].priority`
    // and `.value` from the lowest; each with its `.size` (a grid its `.width` and `.height`).
    void describe(VarSink& out) const;

    // ---- lists -------------------------------------------------------------------------
    double list_create();
    void list_destroy(double id);
    void list_clear(double id);
    double list_size(double id);
    bool list_empty(double id);
    void list_add(double id, const Value& v);
    // Entry `pos` from 0; undefined when out of range.
    Value list_find_value(double id, double pos);
    // Position of the first entry equal to v; -1 when none.
    double list_find_index(double id, const Value& v);
    // Removes entry `pos`; later entries move down one place. Out of range: nothing.
    void list_delete(double id, double pos);
    void list_insert(double id, double pos, const Value& v);
    void list_replace(double id, double pos, const Value& v);
    void list_copy(double dest, double src);

    // ---- maps --------------------------------------------------------------------------
    // Keys are reals (compared exactly) or strings; other keys report an error.
    double map_create();
    void map_destroy(double id);
    void map_clear(double id);
    double map_size(double id);
    bool map_empty(double id);
    // Adds the key unless it exists (then nothing changes); true when added.
    bool map_add(double id, const Value& key, const Value& v);
    // Adds the key or replaces its value; a replaced key keeps its place in the order.
    void map_set(double id, const Value& key, const Value& v);
    void map_replace(double id, const Value& key, const Value& v) { map_set(id, key, v); }
    bool map_exists(double id, const Value& key);
    // undefined when the key is missing.
    Value map_find_value(double id, const Value& key);
    // A missing key is no error.
    void map_delete(double id, const Value& key);
    // Keys in insertion order: first, and the key after `key`; undefined after the last
    // key, for a missing key, or for an empty map.
    Value map_find_first(double id);
    Value map_find_next(double id, const Value& key);
    Value map_find_last(double id);
    Value map_find_previous(double id, const Value& key);
    void map_copy(double dest, double src);

    // ---- grids -------------------------------------------------------------------------
    // Coordinates are reals cut toward zero. Regions may be given in either corner order
    // and are limited to the grid.
    double grid_create(double w, double h);
    void grid_destroy(double id);
    double grid_width(double id);
    double grid_height(double id);
    Value grid_get(double id, double x, double y);
    void grid_set(double id, double x, double y, const Value& v);
    void grid_clear(double id, const Value& v);
    // Keeps each cell at its (x, y); new cells hold 0.
    void grid_resize(double id, double w, double h);
    // dest becomes a copy of src, its size included.
    void grid_copy(double dest, double src);
    void grid_set_region(double id, double x1, double y1, double x2, double y2, const Value& v);
    // Copies the region (x1, y1)-(x2, y2) of src so that its corner lands on (x, y) of
    // dest. src and dest may be one grid and the regions may overlap.
    void grid_set_grid_region(double dest, double src, double x1, double y1, double x2, double y2,
                              double x, double y);

    // ---- queues (first in, first out) ------------------------------------------------
    double queue_create();
    void queue_destroy(double id);
    void queue_clear(double id);
    double queue_size(double id);
    bool queue_empty(double id);
    void queue_enqueue(double id, const Value& v);
    // undefined when empty.
    Value queue_dequeue(double id);
    Value queue_head(double id);
    Value queue_tail(double id);

    // ---- stacks ----------------------------------------------------------------------
    double stack_create();
    void stack_destroy(double id);
    void stack_clear(double id);
    double stack_size(double id);
    bool stack_empty(double id);
    void stack_push(double id, const Value& v);
    Value stack_pop(double id);  // undefined when empty
    Value stack_top(double id);

    // ---- priority queues -------------------------------------------------------------
    // Duplicates (of values and of priorities) are allowed; among equal priorities the
    // earliest added comes out first.
    double priority_create();
    void priority_destroy(double id);
    void priority_clear(double id);
    double priority_size(double id);
    bool priority_empty(double id);
    void priority_add(double id, const Value& v, double priority);
    // The value with the lowest priority, removed; undefined when empty.
    Value priority_delete_min(double id);
    Value priority_find_min(double id);
    Value priority_delete_max(double id);
    Value priority_find_max(double id);
    // Removes the first entry holding v (lowest priority first).
    void priority_delete_value(double id, const Value& v);
    // Priority of the first entry holding v; undefined when none.
    Value priority_find_priority(double id, const Value& v);
    void priority_change_priority(double id, const Value& v, double priority);

private:
    ds_detail::Pool<std::vector<Value>> lists_;
    ds_detail::Pool<ds_detail::Map> maps_;
    ds_detail::Pool<ds_detail::Grid> grids_;
    ds_detail::Pool<std::deque<Value>> queues_;
    ds_detail::Pool<std::vector<Value>> stacks_;
    ds_detail::Pool<ds_detail::Priority> priorities_;
};

}  // namespace engine
