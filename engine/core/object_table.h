// The object table: every object's index, name, parent, default sprite/mask/depth/flags,
// a factory for its C++ type, and the event handlers it defines. Handlers are resolved
// through the parent chain once, when the table is sealed.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/instance.h"
#include "engine/core/object_def.h"

namespace engine {

using Handler = std::function<void(Instance&)>;

struct ObjectDef {
    int index = -1;
    std::string name;
    int parent = -1;
    int sprite = -1;
    int mask = -1;
    double depth = 0;
    bool visible = true;
    bool solid = false;
    bool persistent = false;
    std::function<std::unique_ptr<Instance>()> make;
    std::map<EventId, Handler> handlers;  // own handlers only; an empty Handler{} is an empty event
};

// The handler that runs for an event on an object, and the object that defines it
// (event_inherited continues from that object's parent).
struct Resolved {
    const Handler* handler = nullptr;
    int definer = -1;
    explicit operator bool() const { return handler != nullptr; }
};

class ObjectTable {
public:
    ObjectDef& add(int index, std::string name, int parent = -1);
    // Defines an object backed by C++ type T.
    template <class T>
    ObjectDef& add(int index, std::string name, int parent = -1) {
        ObjectDef& d = add(index, std::move(name), parent);
        d.make = make_instance<T>;
        return d;
    }
    // Defines the object whose C++ type T states its index, name and parent; its own
    // T::define(ObjectDef&), when it has one, sets the rest (see engine/core/object_def.h).
    template <ObjectType T>
    ObjectDef& define() {
        static_assert(check_definition<T>());
        ObjectDef& d = add<T>(T::index, std::string(T::name), T::parent::index);
        if constexpr (defines_itself<T>()) T::define(d);
        return d;
    }
    // Defines objects without code or variables of their own, one per row.
    void define(std::span<const ObjectRow> rows);
    // Checks parents and builds the resolved handler tables; call before running.
    void seal();

    bool exists(int index) const;
    const ObjectDef& get(int index) const;
    ObjectDef& get_mut(int index);
    int find(std::string_view name) const;  // -1 when unknown
    int count() const { return static_cast<int>(defs_.size()); }
    // True when obj is ancestor or a descendant of it (an object is its own descendant).
    bool is_a(int obj, int ancestor) const;
    Resolved resolve(int obj, EventId ev) const;
    // Handler search starting at an object's parent (for event_inherited).
    Resolved resolve_from_parent(int definer, EventId ev) const;
    // Objects that define (or inherit) a handler of this type, ascending; with subs.
    const std::vector<EventId>& handled_subs(int obj, EventType type) const;
    bool any_handler(int obj, EventType type) const { return !handled_subs(obj, type).empty(); }

private:
    std::vector<ObjectDef> defs_;  // indexed by object index; gaps have index -1
    std::vector<std::vector<bool>> ancestors_;
    std::vector<std::map<EventType, std::vector<EventId>>> subs_;
    // The handlers of the events every stage asks about (each type's sub 0, the alarms and
    // the user events), resolved once at sealing: kFast slots per object.
    static constexpr int kFast = 20 + kAlarmCount + kUserEventCount;
    static int fast_slot(EventId ev);  // -1: not kept here
    Resolved resolve_slow(int obj, EventId ev) const;
    std::vector<Resolved> fast_;
    bool sealed_ = false;
};

// Binds member functions of an object's C++ type as its handlers:
//   Handlers<obj_coin>(def).on(EventType::Step, &obj_coin::step);
template <class T>
class Handlers {
public:
    explicit Handlers(ObjectDef& d) : d_(d) {}
    Handlers& on(EventType t, void (T::*fn)()) { return on(EventId{t, 0}, fn); }
    Handlers& on(EventId e, void (T::*fn)()) {
        if (fn == nullptr) {
            d_.handlers[e] = [](Instance&) {};
        } else {
            d_.handlers[e] = [fn](Instance& i) { (static_cast<T&>(i).*fn)(); };
        }
        return *this;
    }
    Handlers& alarm(int n, void (T::*fn)()) { return on(EventId{EventType::Alarm, n}, fn); }
    Handlers& user(int n, void (T::*fn)()) { return on(EventId{EventType::User, n}, fn); }
    Handlers& collision(int other_obj, void (T::*fn)()) {
        return on(EventId{EventType::Collision, other_obj}, fn);
    }

private:
    ObjectDef& d_;
};

}  // namespace engine
