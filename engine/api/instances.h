// The runner's built-in functions for instances and events, under the runner's own names,
// acting on the current runner (engine::runner()). Rooms are in rooms.h, keyboard and gamepad
// in input.h.
//
// Targets are the runner's numbers: an instance id (100000 and up), an object index
// (0 and up, children included), `all`, `noone`, `self_` or `other_`. Nothing here
// crashes on a target that names no instance: reads give 0 and writes do nothing.
//
// An instance destroyed earlier in the running stage stays readable and writable by its
// id, `self` and `other` (reads, writes, `with`, instance_get, first<T>) until it is
// removed at the end of the stage; instance_exists, instance_number and everything that
// names instances by object index or `all` stop seeing it once instance_destroy returns.
#pragma once
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/instance.h"

namespace engine {

// ---- self and other ----------------------------------------------------------------------------
Instance* self_instance();
Instance* other_instance();
int other_id();  // noone when there is no other

// ---- instances ---------------------------------------------------------------------------------
// Runs Create before returning; gives the new id, or noone when the object does not exist.
int instance_create(double x, double y, int obj);
// Typed creation for objects whose C++ type declares `static constexpr int index`.
// For code that sets only built-in variables of the new instance (nullptr when the object
// does not exist).
Instance* create(double x, double y, int obj);
template <class T>
T* create(double x, double y) {
    return static_cast<T*>(create(x, y, T::index));
}
void instance_destroy();  // the current self
void instance_destroy(int target);
bool instance_exists(int target);  // not destroyed, whatever the target kind
int instance_number(int obj);
int instance_find(int obj, int n);
// The active instance of obj (children included) whose position is closest to (x, y);
// the first in list order on a tie; noone when there is none.
int instance_nearest(double x, double y, int obj);
void instance_change(int obj, bool perform);
// The first active instance a target names (nullptr for none).
Instance* instance_get(int target);

// The active instances a target names, in instance-list order (an id, `self` or `other` also
// reaches an instance destroyed earlier in the running stage).
std::vector<Instance*> resolve(int target);
// The live instance with this id (nullptr when gone or destroyed).
Instance* find_id(int id);
// Code that hands an instance pointer on lends it: the collision grid then follows that
// instance's moves until the running handler returns.
void lend(Instance* inst);
// Runs fn with `self` = inst and `other` = the current self (the `with` statement on one
// instance).
void with_instance(Instance& inst, const std::function<void(Instance&)>& fn);

// Runs inst's handler of the event (own or inherited) with `other` the caller; false when it
// has none.
bool perform_event(Instance& inst, EventId ev);

// Typed lookup: the first active instance of T (or the instance with that id, when it is
// a T), nullptr when there is none.
// The first instance resolve(target) lists that `is` accepts, lent; nullptr for none.
Instance* first_match(int target, bool (*is)(const Instance*));
template <class T>
T* first(int target = T::index) {
    // T may be an interface beside Instance: the match is cast again, across.
    return dynamic_cast<T*>(first_match(
        target, [](const Instance* i) { return dynamic_cast<const T*>(i) != nullptr; }));
}

// The `with` statement: runs fn for every active instance the target names, with `self`
// the visited instance and `other` the caller. Over an object index or `all`, an instance
// destroyed by an earlier visit is skipped.
void with(int target, const std::function<void(Instance&)>& fn);
template <class T, class F>
void with(int target, F&& fn) {
    with(target, [&fn](Instance& i) {
        if (auto* t = dynamic_cast<T*>(&i)) fn(*t);
    });
}
template <class T, class F>
void with(F&& fn) {
    with<T>(T::index, std::forward<F>(fn));
}

// Reads a variable through a target: the first instance of type T it names, else 0.
template <class T, class V>
V get(int target, V T::*member) {
    T* t = first<T>(target);
    return t != nullptr ? t->*member : V{};
}
// Writes a variable through a target: every instance of type T it names.
template <class T, class V, class W>
void set(int target, V T::*member, W value) {
    for (Instance* i : resolve(target)) {
        if (auto* t = dynamic_cast<T*>(i)) {
            t->*member = static_cast<V>(value);
            lend(i);  // the write may have moved it
        }
    }
}

// ---- activation --------------------------------------------------------------------------------
void instance_deactivate_object(int target);
void instance_activate_object(int target);
void instance_deactivate_all(bool notme);
void instance_activate_all();

// ---- events ------------------------------------------------------------------------------------
void event_user(int n);
void event_inherited();
void event_perform(int type, int number);
void event_perform_object(int obj, int type, int number);

// ---- the debug console -------------------------------------------------------------------------
// A line for the developer, never the player: kept (the latest lines), not printed.
void show_debug_message(const std::string& text);
std::vector<std::string> debug_messages();

}  // namespace engine
