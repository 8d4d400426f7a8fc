/*
 * Gives each of the runner's data structure calls a free function under its own name, forwarding
 * every argument unchanged to the matching member of runner().ds and handing back that member's
 * result. No state lives here: each call looks up runner() afresh, so it always acts on the store
 * the runner holds at that moment. Ids, sizes, positions and priorities travel as double, just as
 * callers pass them. Any rounding, range checks or handling of unknown ids happen inside
 * runner().ds, not in these wrappers.
 */
#include "engine/api/ds.h"

#include "engine/runner/runner.h"

namespace engine {

// ---- the runner's names ------------------------------------------------------------------

bool ds_exists(double id, DsKind kind) { return runner().ds.exists(id, kind); }

// Hands back the new list's id as the double that the other ds_list_ calls take; the value comes
// straight from runner().ds.list_create.
double ds_list_create() { return runner().ds.list_create(); }
void ds_list_destroy(double id) { runner().ds.list_destroy(id); }
void ds_list_clear(double id) { runner().ds.list_clear(id); }
double ds_list_size(double id) { return runner().ds.list_size(id); }
bool ds_list_empty(double id) { return runner().ds.list_empty(id); }
void ds_list_add(double id, const Value& v) { runner().ds.list_add(id, v); }
// pos is forwarded as the double the caller gave, so the rounding of a fractional position, and
// the answer for a position past the end, both come from runner().ds.
Value ds_list_find_value(double id, double pos) { return runner().ds.list_find_value(id, pos); }
double ds_list_find_index(double id, const Value& v) { return runner().ds.list_find_index(id, v); }
void ds_list_delete(double id, double pos) { runner().ds.list_delete(id, pos); }
void ds_list_insert(double id, double pos, const Value& v) { runner().ds.list_insert(id, pos, v); }
void ds_list_replace(double id, double pos, const Value& v) {
    runner().ds.list_replace(id, pos, v);
}
// The first argument is dest and the second src, and both reach runner().ds in that order;
// ds_map_copy and ds_grid_copy keep the same order.
void ds_list_copy(double dest, double src) { runner().ds.list_copy(dest, src); }

double ds_map_create() { return runner().ds.map_create(); }
void ds_map_destroy(double id) { runner().ds.map_destroy(id); }
void ds_map_clear(double id) { runner().ds.map_clear(id); }
double ds_map_size(double id) { return runner().ds.map_size(id); }
bool ds_map_empty(double id) { return runner().ds.map_empty(id); }
// Unlike ds_map_set and ds_map_replace, passes back runner().ds's boolean answer, so a caller can
// learn the outcome of the add.
bool ds_map_add(double id, const Value& key, const Value& v) {
    return runner().ds.map_add(id, key, v);
}
void ds_map_set(double id, const Value& key, const Value& v) { runner().ds.map_set(id, key, v); }
void ds_map_replace(double id, const Value& key, const Value& v) {
    runner().ds.map_replace(id, key, v);
}
bool ds_map_exists(double id, const Value& key) { return runner().ds.map_exists(id, key); }
Value ds_map_find_value(double id, const Value& key) { return runner().ds.map_find_value(id, key); }
void ds_map_delete(double id, const Value& key) { runner().ds.map_delete(id, key); }
// ds_map_find_next and ds_map_find_previous take a key and return a Value, so one call's result
// can be passed straight into the next; the stepping order itself is decided by runner().ds.
Value ds_map_find_first(double id) { return runner().ds.map_find_first(id); }
Value ds_map_find_next(double id, const Value& key) { return runner().ds.map_find_next(id, key); }
Value ds_map_find_last(double id) { return runner().ds.map_find_last(id); }
Value ds_map_find_previous(double id, const Value& key) {
    return runner().ds.map_find_previous(id, key);
}
void ds_map_copy(double dest, double src) { runner().ds.map_copy(dest, src); }

double ds_grid_create(double w, double h) { return runner().ds.grid_create(w, h); }
void ds_grid_destroy(double id) { runner().ds.grid_destroy(id); }
double ds_grid_width(double id) { return runner().ds.grid_width(id); }
double ds_grid_height(double id) { return runner().ds.grid_height(id); }
Value ds_grid_get(double id, double x, double y) { return runner().ds.grid_get(id, x, y); }
void ds_grid_set(double id, double x, double y, const Value& v) {
    runner().ds.grid_set(id, x, y, v);
}
void ds_grid_clear(double id, const Value& v) { runner().ds.grid_clear(id, v); }
void ds_grid_resize(double id, double w, double h) { runner().ds.grid_resize(id, w, h); }
void ds_grid_copy(double dest, double src) { runner().ds.grid_copy(dest, src); }
// The corners x1, y1, x2, y2 go through unchanged; whether they must be ordered, count as
// inclusive or get clipped to the grid is left to runner().ds.
void ds_grid_set_region(double id, double x1, double y1, double x2, double y2, const Value& v) {
    runner().ds.grid_set_region(id, x1, y1, x2, y2, v);
}
// Arguments reach runner().ds in the order they arrive: the dest id, the src id, the four corners
// x1 to y2, then x and y.
void ds_grid_set_grid_region(double dest, double src, double x1, double y1, double x2, double y2,
                             double x, double y) {
    runner().ds.grid_set_grid_region(dest, src, x1, y1, x2, y2, x, y);
}

double ds_queue_create() { return runner().ds.queue_create(); }
void ds_queue_destroy(double id) { runner().ds.queue_destroy(id); }
void ds_queue_clear(double id) { runner().ds.queue_clear(id); }
double ds_queue_size(double id) { return runner().ds.queue_size(id); }
bool ds_queue_empty(double id) { return runner().ds.queue_empty(id); }
void ds_queue_enqueue(double id, const Value& v) { runner().ds.queue_enqueue(id, v); }
Value ds_queue_dequeue(double id) { return runner().ds.queue_dequeue(id); }
Value ds_queue_head(double id) { return runner().ds.queue_head(id); }
Value ds_queue_tail(double id) { return runner().ds.queue_tail(id); }

double ds_stack_create() { return runner().ds.stack_create(); }
void ds_stack_destroy(double id) { runner().ds.stack_destroy(id); }
void ds_stack_clear(double id) { runner().ds.stack_clear(id); }
double ds_stack_size(double id) { return runner().ds.stack_size(id); }
bool ds_stack_empty(double id) { return runner().ds.stack_empty(id); }
void ds_stack_push(double id, const Value& v) { runner().ds.stack_push(id, v); }
Value ds_stack_pop(double id) { return runner().ds.stack_pop(id); }
Value ds_stack_top(double id) { return runner().ds.stack_top(id); }

double ds_priority_create() { return runner().ds.priority_create(); }
void ds_priority_destroy(double id) { runner().ds.priority_destroy(id); }
void ds_priority_clear(double id) { runner().ds.priority_clear(id); }
double ds_priority_size(double id) { return runner().ds.priority_size(id); }
bool ds_priority_empty(double id) { return runner().ds.priority_empty(id); }
void ds_priority_add(double id, const Value& v, double priority) {
    runner().ds.priority_add(id, v, priority);
}
// The min and max calls differ only in which runner().ds member they reach; each returns that
// member's Value unchanged.
Value ds_priority_delete_min(double id) { return runner().ds.priority_delete_min(id); }
Value ds_priority_find_min(double id) { return runner().ds.priority_find_min(id); }
Value ds_priority_delete_max(double id) { return runner().ds.priority_delete_max(id); }
Value ds_priority_find_max(double id) { return runner().ds.priority_find_max(id); }
void ds_priority_delete_value(double id, const Value& v) {
    runner().ds.priority_delete_value(id, v);
}
Value ds_priority_find_priority(double id, const Value& v) {
    return runner().ds.priority_find_priority(id, v);
}
// Both the value to look up and the new priority go through as given; what happens when the value
// is absent is decided by runner().ds.
void ds_priority_change_priority(double id, const Value& v, double priority) {
    runner().ds.priority_change_priority(id, v, priority);
}

}  // namespace engine
