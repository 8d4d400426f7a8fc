// The runner's data structures by their own names (lists, maps, grids, queues, stacks,
// priority queues); engine/core/ds.h says how ids and contents behave.
#pragma once
#include "engine/core/ds_kind.h"
#include "engine/core/value.h"

namespace engine {

// ---- the runner's names, on runner().ds ------------------------------------------------
bool ds_exists(double id, DsKind kind);

// Each id here is a double returned by a *_create call and passed back in unchanged;
// engine/api/ds.cpp defines these declarations as one-line forwards to runner().ds.
double ds_list_create();
void ds_list_destroy(double id);
void ds_list_clear(double id);
double ds_list_size(double id);
bool ds_list_empty(double id);
// The single-value overload, where the recursion of the variadic ds_list_add below ends.
void ds_list_add(double id, const Value& v);
// Adds two or more values in argument order by adding v and then recursing on w and the rest. For
// example, ds_list_add(id, a, b, c) adds a and calls ds_list_add(id, b, c), which adds b and then
// calls ds_list_add(id, c), which picks the single-value overload above. Each entry of more is
// converted to Value when it becomes w, and each add is a separate call to runner().ds.
template <class... V>
void ds_list_add(double id, const Value& v, const Value& w, const V&... more) {
    ds_list_add(id, v);
    ds_list_add(id, w, more...);
}
Value ds_list_find_value(double id, double pos);
double ds_list_find_index(double id, const Value& v);
void ds_list_delete(double id, double pos);
void ds_list_insert(double id, double pos, const Value& v);
void ds_list_replace(double id, double pos, const Value& v);
void ds_list_copy(double dest, double src);

double ds_map_create();
void ds_map_destroy(double id);
void ds_map_clear(double id);
double ds_map_size(double id);
bool ds_map_empty(double id);
// ds_map_add is the only map writer that reports back, with the bool it gets from runner().ds.
bool ds_map_add(double id, const Value& key, const Value& v);
void ds_map_set(double id, const Value& key, const Value& v);
void ds_map_replace(double id, const Value& key, const Value& v);
bool ds_map_exists(double id, const Value& key);
Value ds_map_find_value(double id, const Value& key);
void ds_map_delete(double id, const Value& key);
Value ds_map_find_first(double id);
Value ds_map_find_next(double id, const Value& key);
Value ds_map_find_last(double id);
Value ds_map_find_previous(double id, const Value& key);
void ds_map_copy(double dest, double src);

double ds_grid_create(double w, double h);
void ds_grid_destroy(double id);
double ds_grid_width(double id);
double ds_grid_height(double id);
Value ds_grid_get(double id, double x, double y);
void ds_grid_set(double id, double x, double y, const Value& v);
void ds_grid_clear(double id, const Value& v);
void ds_grid_resize(double id, double w, double h);
void ds_grid_copy(double dest, double src);
void ds_grid_set_region(double id, double x1, double y1, double x2, double y2, const Value& v);
void ds_grid_set_grid_region(double dest, double src, double x1, double y1, double x2, double y2,
                             double x, double y);

double ds_queue_create();
void ds_queue_destroy(double id);
void ds_queue_clear(double id);
double ds_queue_size(double id);
bool ds_queue_empty(double id);
void ds_queue_enqueue(double id, const Value& v);
// Uses the same recursion as the variadic ds_list_add: values are enqueued in argument order, one
// runner().ds call each, ending at the single-value ds_queue_enqueue above.
template <class... V>
void ds_queue_enqueue(double id, const Value& v, const Value& w, const V&... more) {
    ds_queue_enqueue(id, v);
    ds_queue_enqueue(id, w, more...);
}
Value ds_queue_dequeue(double id);
Value ds_queue_head(double id);
Value ds_queue_tail(double id);

double ds_stack_create();
void ds_stack_destroy(double id);
void ds_stack_clear(double id);
double ds_stack_size(double id);
bool ds_stack_empty(double id);
void ds_stack_push(double id, const Value& v);
Value ds_stack_pop(double id);
Value ds_stack_top(double id);

double ds_priority_create();
void ds_priority_destroy(double id);
void ds_priority_clear(double id);
double ds_priority_size(double id);
bool ds_priority_empty(double id);
// The priority comes after the value, as in ds_priority_change_priority.
void ds_priority_add(double id, const Value& v, double priority);
Value ds_priority_delete_min(double id);
Value ds_priority_find_min(double id);
Value ds_priority_delete_max(double id);
Value ds_priority_find_max(double id);
void ds_priority_delete_value(double id, const Value& v);
Value ds_priority_find_priority(double id, const Value& v);
void ds_priority_change_priority(double id, const Value& v, double priority);

}  // namespace engine
