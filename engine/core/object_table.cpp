/*
 * Builds and queries the object table. Objects are added through add/define while the table is
 * unsealed. seal() checks every parent chain and records an ancestry matrix. It then resolves each
 * object's handlers through its parents into a flat per-object array for events with a flat slot,
 * and into a sorted sparse list for the rest. It also builds per-event lists of handling objects
 * and per-type sub-event lists. After seal, add and get_mut throw, and handling() and
 * handled_subs() read only these tables.
 */
#include "engine/core/object_table.h"

#include <algorithm>
#include <map>
#include <stdexcept>

namespace engine {

ObjectDef& ObjectTable::add(int index, std::string name, int parent) {
    if (sealed_) throw std::logic_error("object table is sealed");
    if (index < 0) throw std::invalid_argument("negative object index for " + name);
    if (index >= static_cast<int>(defs_.size())) defs_.resize(index + 1);
    if (defs_[index].index >= 0) {
        throw std::invalid_argument("object index " + std::to_string(index) + " used twice (" +
                                    defs_[index].name + ", " + name + ")");
    }
    // Names must be unique as well as indices; find scans the whole table.
    if (find(name) >= 0) throw std::invalid_argument("object name " + name + " used twice");
    ObjectDef& d = defs_[index];
    d.index = index;
    d.name = std::move(name);
    d.parent = parent;
    return d;
}

// Reordering EventType fails the build here instead of misplacing slots in the flat tables.
static_assert(static_cast<int>(EventType::Alarm) == 2 && static_cast<int>(EventType::User) == 17 &&
                  static_cast<int>(EventType::DrawGUI) == 19,
              "the flat slot tables follow the order of EventType");

void ObjectTable::seal() {
    const int n = count();
    // Entry [obj * n + p] is 1 when p is obj itself or one of its ancestors. ancestry_n_ stays 0
    // until the whole build succeeds.
    ancestry_.assign(static_cast<std::size_t>(n) * n, 0);
    ancestry_n_ = 0;
    for (const ObjectDef& d : defs_) {
        if (d.index < 0) continue;
        if (!d.make) throw std::invalid_argument("object " + d.name + " has no type");
        // Walk the parent chain; a cycle or a missing parent is a table error.
        int steps = 0;
        // Walks obj, then its parent, and so on to a negative parent. More than n steps means a
        // cycle: with n = 3 and 0→1→0, the fourth step throws.
        for (int p = d.index; p >= 0; p = defs_[p].parent) {
            if (p >= n || defs_[p].index < 0) {
                throw std::invalid_argument("object " + d.name + " has an unknown parent");
            }
            if (++steps > n) throw std::invalid_argument("parent cycle at object " + d.name);
            ancestry_[static_cast<std::size_t>(d.index) * n + p] = 1;
        }
    }
    // Every handler once, in object order; then each object's events resolved through its
    // parent chain (the nearest definition wins).
    handlers_.clear();
    std::vector<std::map<EventId, Slot>> own(n);
    for (const ObjectDef& d : defs_) {
        if (d.index < 0) continue;
        for (const auto& [ev, h] : d.handlers) {
            // The slot records a direct function pointer only for a MemberHandler, plus the
            // handler's position in handlers_ and the object that defines it.
            const MemberHandler* m = h.target<MemberHandler>();
            own[d.index][ev] = Slot{m != nullptr ? m->fn : nullptr,
                                    static_cast<std::int32_t>(handlers_.size()), d.index};
            handlers_.push_back(h);
        }
    }
    flat_.assign(static_cast<std::size_t>(n) * kFlatSlots, Slot{});
    flat_handling_.assign(kFlatSlots, {});
    sparse_handling_.clear();
    type_used_.fill(false);
    sparse_.clear();
    sparse_begin_.assign(static_cast<std::size_t>(n) + 1, 0);
    subs_.assign(static_cast<std::size_t>(n) * kTypeCount, {});
    for (int obj = 0; obj < n; ++obj) {
        // This is set before the skip, so unused indices get an empty sparse range.
        sparse_begin_[obj] = sparse_.size();
        if (defs_[obj].index < 0) continue;
        std::map<EventId, Slot> resolved;
        // emplace never overwrites, so the nearest definer wins: if object 5 and its parent 2 both
        // handle Step, 5's slot stays.
        for (int p = obj; p >= 0; p = defs_[p].parent) {
            for (const auto& [ev, slot] : own[p]) resolved.emplace(ev, slot);  // nearest kept
        }
        for (const auto& [ev, slot] : resolved) {
            subs_[static_cast<std::size_t>(obj) * kTypeCount + static_cast<int>(ev.type)].push_back(
                ev);
            type_used_[static_cast<int>(ev.type)] = true;
            const int f = flat_slot(ev);
            // A negative flat_slot sends the event to the sparse list instead.
            if (f >= 0) {
                flat_[static_cast<std::size_t>(obj) * kFlatSlots + f] = slot;
                flat_handling_[f].push_back(obj);
            } else {
                // The map's order keeps each object's range sorted by EventId, which sparse_slot's
                // lower_bound relies on.
                sparse_.emplace_back(ev, slot);  // ascending: the map is ordered
                sparse_handling_[ev].push_back(obj);
            }
        }
    }
    // The end sentinel lets sparse_slot read sparse_begin_[obj + 1] for the last object.
    sparse_begin_[n] = sparse_.size();
    ancestry_n_ = n;
    sealed_ = true;
}

bool ObjectTable::exists(int index) const {
    return index >= 0 && index < count() && defs_[index].index >= 0;
}

const ObjectDef& ObjectTable::get(int index) const {
    if (!exists(index)) throw std::out_of_range("no object " + std::to_string(index));
    return defs_[index];
}

ObjectDef& ObjectTable::get_mut(int index) {
    if (sealed_) throw std::logic_error("object table is sealed");
    if (!exists(index)) throw std::out_of_range("no object " + std::to_string(index));
    return defs_[index];
}

int ObjectTable::find(std::string_view name) const {
    for (const ObjectDef& d : defs_) {
        if (d.index >= 0 && d.name == name) return d.index;
    }
    return -1;
}

const ObjectTable::Slot ObjectTable::kNoSlot{};

const ObjectTable::Slot* ObjectTable::sparse_slot(int obj, EventId ev) const {
    // Expects a sealed table and obj in [0, count()). It answers kNoSlot rather than null when the
    // event is absent.
    const auto first = sparse_.begin() + static_cast<std::ptrdiff_t>(sparse_begin_[obj]);
    const auto last = sparse_.begin() + static_cast<std::ptrdiff_t>(sparse_begin_[obj + 1]);
    const auto it = std::lower_bound(
        first, last, ev, [](const std::pair<EventId, Slot>& e, EventId v) { return e.first < v; });
    return it != last && it->first == ev ? &it->second : &kNoSlot;
}

Resolved ObjectTable::resolve_unsealed(int obj, EventId ev) const {
    // Reads the handler maps directly, so it works before seal; the nearest definer along the
    // chain wins.
    for (int p = obj; p >= 0 && p < count(); p = defs_[p].parent) {
        auto it = defs_[p].handlers.find(ev);
        if (it != defs_[p].handlers.end()) return Resolved{&it->second, p};
    }
    return {};
}

Resolved ObjectTable::resolve_from_parent(int definer, EventId ev) const {
    if (!exists(definer)) return {};
    // Starts from the definer's parent, so a handler can reach the one it overrides.
    return resolve(defs_[definer].parent, ev);
}

const std::vector<int>* ObjectTable::handling(EventId ev) const {
    static const std::vector<int> kNone;
    // Null means the table is not sealed yet, which is distinct from an empty list;
    // handled_anywhere treats both as false.
    if (!sealed_) return nullptr;
    const int f = flat_slot(ev);
    if (f >= 0) return &flat_handling_[f];
    const auto it = sparse_handling_.find(ev);
    return it != sparse_handling_.end() ? &it->second : &kNone;
}

const std::vector<EventId>& ObjectTable::handled_subs(int obj, EventType type) const {
    static const std::vector<EventId> kNone;
    // An unsealed table or an out-of-range object gives the shared empty list.
    if (!sealed_ || obj < 0 || obj >= count()) return kNone;
    return subs_[static_cast<std::size_t>(obj) * kTypeCount + static_cast<int>(type)];
}

bool ObjectTable::handled_anywhere(EventId ev) const {
    const std::vector<int>* h = handling(ev);
    return h != nullptr && !h->empty();
}

}  // namespace engine
