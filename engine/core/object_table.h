// The object table: every object's index, name, parent, default sprite/mask/depth/flags,
// a factory for its C++ type, and the event handlers it defines. Handlers are resolved
// through the parent chain once, when the table is sealed, into a flat table: the events
// without a sub (and the alarms and user events) are one array slot per object, the others
// (collision, keyboard) one sorted run per object.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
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
    // The most instances of this object a room file may place (0: only the room's own limit),
    // and why, for the loader's message: for objects whose cost grows faster than their number.
    int max_placed = 0;
    std::string max_placed_why;
    std::function<std::unique_ptr<Instance>()> make;
    std::map<EventId, Handler> handlers;  // own handlers only; an empty Handler{} is an empty event
};

// A handler that calls a member function of the instance's C++ type (Handlers<T> binds
// these); a sealed table calls the member function directly, not through the Handler.
struct MemberHandler {
    void (Instance::*fn)() = nullptr;
    void operator()(Instance& i) const { (i.*fn)(); }
};

// The handler that runs for an event on an object, and the object that defines it
// (event_inherited continues from that object's parent). `member` is set when the handler
// is a MemberHandler: calling it is calling the handler.
struct Resolved {
    const Handler* handler = nullptr;
    int definer = -1;
    void (Instance::*member)() = nullptr;
    explicit operator bool() const { return definer >= 0; }
    void operator()(Instance& i) const {
        if (member != nullptr) {
            (i.*member)();
        } else if (*handler) {
            (*handler)(i);
        }
    }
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
        if constexpr (requires { T::define(d); }) {
            if (defines_itself<T>()) T::define(d);
        }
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
    bool is_a(int obj, int ancestor) const {
        const unsigned n = static_cast<unsigned>(ancestry_n_);
        return static_cast<unsigned>(obj) < n && static_cast<unsigned>(ancestor) < n &&
               ancestry_[static_cast<std::size_t>(obj) * n + ancestor] != 0;
    }
    // A resolved handler as the sealed table keeps it: its member function (when it is a
    // MemberHandler), its index among the handlers and the defining object (-1: none).
    struct Slot {
        void (Instance::*member)() = nullptr;
        std::int32_t handler = -1;
        std::int32_t definer = -1;
    };
    // The sealed table's entry for an event on an object (its definer is -1 when the object
    // has no handler for it); nullptr before sealing. Valid as long as the table.
    const Slot* slot(int obj, EventId ev) const {
        if (static_cast<unsigned>(obj) < static_cast<unsigned>(ancestry_n_)) {
            const int s = flat_slot(ev);
            if (s >= 0) return &flat_[static_cast<std::size_t>(obj) * kFlatSlots + s];
            return sparse_slot(obj, ev);
        }
        return sealed_ ? &kNoSlot : nullptr;
    }
    const Handler& handler(const Slot& s) const { return handlers_[s.handler]; }
    Resolved resolve(int obj, EventId ev) const {
        if (static_cast<unsigned>(obj) < static_cast<unsigned>(ancestry_n_)) {  // sealed
            const int s = flat_slot(ev);
            if (s >= 0) return at(flat_[static_cast<std::size_t>(obj) * kFlatSlots + s]);
            return resolve_sparse(obj, ev);
        }
        return sealed_ ? Resolved{} : resolve_unsealed(obj, ev);
    }
    // Handler search starting at an object's parent (for event_inherited).
    Resolved resolve_from_parent(int definer, EventId ev) const;
    // The events of one type an object defines or inherits, ascending (with their subs).
    const std::vector<EventId>& handled_subs(int obj, EventType type) const;
    bool any_handler(int obj, EventType type) const { return !handled_subs(obj, type).empty(); }
    // True when some object defines or inherits a handler for ev (false before sealing).
    bool handled_anywhere(EventId ev) const;
    // The objects that define or inherit a handler for ev, ascending (empty when none);
    // nullptr before sealing. A stage visits these instead of asking every object.
    const std::vector<int>* handling(EventId ev) const;
    bool sealed() const { return sealed_; }
    // True when some object defines or inherits a handler of this type, whatever its sub.
    bool type_handled_anywhere(EventType type) const {
        return sealed_ && type_used_[static_cast<int>(type)];
    }

private:
    static constexpr int kTypeCount = static_cast<int>(EventType::DrawGUI) + 1;
    static constexpr int kFlatSlots = 14 + kAlarmCount + kUserEventCount;
    // The flat slot of an event, -1 for the events looked up in the sorted runs.
    static int flat_slot(EventId ev) {
        const int t = static_cast<int>(ev.type);
        const unsigned limit = kFlatSubs[t];
        return static_cast<unsigned>(ev.sub) < limit ? kFlatBase[t] + ev.sub : -1;
    }
    // Per event type: how many subs have flat slots (0: none) and the first slot.
    static constexpr std::uint8_t kFlatSubs[kTypeCount] = {
        1, 1, kAlarmCount, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, kUserEventCount, 1, 1};
    static constexpr std::uint8_t kFlatBase[kTypeCount] = {0,  1,  2,  14, 15, 16, 0,  0,  0,  0,
                                                           17, 18, 19, 20, 21, 22, 23, 24, 40, 41};
    Resolved at(Slot s) const {
        return s.handler < 0 ? Resolved{}
                             : Resolved{handlers_.data() + s.handler, s.definer, s.member};
    }
    Resolved resolve_sparse(int obj, EventId ev) const { return at(*sparse_slot(obj, ev)); }
    const Slot* sparse_slot(int obj, EventId ev) const;
    static const Slot kNoSlot;  // no handler
    Resolved resolve_unsealed(int obj, EventId ev) const;

    std::vector<ObjectDef> defs_;         // indexed by object index; gaps have index -1
    std::vector<std::uint8_t> ancestry_;  // [obj * n + ancestor], filled by seal()
    int ancestry_n_ = 0;                  // 0 until sealed
    // Filled by seal(): every handler once, the flat slots (kFlatSlots per object), the
    // other events as sorted runs (sparse_begin_[obj] .. sparse_begin_[obj + 1]), the
    // handled events per object and type.
    std::vector<Handler> handlers_;
    std::vector<Slot> flat_;
    std::vector<std::pair<EventId, Slot>> sparse_;
    std::vector<std::size_t> sparse_begin_;
    std::vector<std::vector<EventId>> subs_;  // [obj * kTypeCount + type]
    // The objects handling each flat slot, and each other event, ascending.
    std::vector<std::vector<int>> flat_handling_;
    std::map<EventId, std::vector<int>> sparse_handling_;
    std::array<bool, kTypeCount> type_used_{};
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
        static_assert(std::is_base_of_v<Instance, T>, "handlers belong to instance types");
        if (fn == nullptr) {
            d_.handlers[e] = [](Instance&) {};
        } else {
            // Instance is a (non-virtual) base of T: the member converts, and is called on
            // instances of T only.
            d_.handlers[e] = MemberHandler{static_cast<void (Instance::*)()>(fn)};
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
