#include "engine/core/object_table.h"

#include <algorithm>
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
    if (find(name) >= 0) throw std::invalid_argument("object name " + name + " used twice");
    ObjectDef& d = defs_[index];
    d.index = index;
    d.name = std::move(name);
    d.parent = parent;
    return d;
}

void ObjectTable::seal() {
    const int n = count();
    ancestors_.assign(n, std::vector<bool>(n, false));
    subs_.assign(n, {});
    for (const ObjectDef& d : defs_) {
        if (d.index < 0) continue;
        if (!d.make) throw std::invalid_argument("object " + d.name + " has no type");
        // Walk the parent chain; a cycle or a missing parent is a table error.
        int steps = 0;
        for (int p = d.index; p >= 0; p = defs_[p].parent) {
            if (p >= n || defs_[p].index < 0) {
                throw std::invalid_argument("object " + d.name + " has an unknown parent");
            }
            if (++steps > n) throw std::invalid_argument("parent cycle at object " + d.name);
            ancestors_[d.index][p] = true;
        }
    }
    sealed_ = true;
    for (const ObjectDef& d : defs_) {
        if (d.index < 0) continue;
        auto& subs = subs_[d.index];
        for (int p = d.index; p >= 0; p = defs_[p].parent) {
            for (const auto& [ev, h] : defs_[p].handlers) {
                auto& list = subs[ev.type];
                bool known = false;
                for (const EventId& e : list) known = known || e == ev;
                if (!known) list.push_back(ev);
            }
        }
        for (auto& [type, list] : subs) std::sort(list.begin(), list.end());
    }
    fast_.assign(static_cast<std::size_t>(n) * kFast, Resolved{});
    for (int obj = 0; obj < n; ++obj) {
        for (int t = 0; t < 20; ++t) {
            const EventId ev{static_cast<EventType>(t), 0};
            const int slot = fast_slot(ev);
            if (slot >= 0)
                fast_[static_cast<std::size_t>(obj) * kFast + slot] = resolve_slow(obj, ev);
        }
        for (int a = 0; a < kAlarmCount; ++a) {
            fast_[static_cast<std::size_t>(obj) * kFast + 20 + a] =
                resolve_slow(obj, {EventType::Alarm, a});
        }
        for (int u = 0; u < kUserEventCount; ++u) {
            fast_[static_cast<std::size_t>(obj) * kFast + 20 + kAlarmCount + u] =
                resolve_slow(obj, {EventType::User, u});
        }
    }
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

bool ObjectTable::is_a(int obj, int ancestor) const {
    if (!sealed_ || obj < 0 || ancestor < 0 || obj >= count() || ancestor >= count()) return false;
    return ancestors_[obj][ancestor];
}

static_assert(static_cast<int>(EventType::DrawGUI) == 19,
              "fast_slot keeps the 20 plain event types");

int ObjectTable::fast_slot(EventId ev) {
    switch (ev.type) {
        case EventType::Alarm:
            return ev.sub >= 0 && ev.sub < kAlarmCount ? 20 + ev.sub : -1;
        case EventType::User:
            return ev.sub >= 0 && ev.sub < kUserEventCount ? 20 + kAlarmCount + ev.sub : -1;
        case EventType::Collision:
        case EventType::Keyboard:
        case EventType::KeyPress:
        case EventType::KeyRelease:
            return -1;
        default:
            return ev.sub == 0 && static_cast<int>(ev.type) < 20 ? static_cast<int>(ev.type) : -1;
    }
}

Resolved ObjectTable::resolve(int obj, EventId ev) const {
    if (sealed_ && obj >= 0 && obj < count()) {
        const int slot = fast_slot(ev);
        if (slot >= 0) return fast_[static_cast<std::size_t>(obj) * kFast + slot];
    }
    return resolve_slow(obj, ev);
}

Resolved ObjectTable::resolve_slow(int obj, EventId ev) const {
    for (int p = obj; p >= 0 && p < count(); p = defs_[p].parent) {
        auto it = defs_[p].handlers.find(ev);
        if (it != defs_[p].handlers.end()) return Resolved{&it->second, p};
    }
    return {};
}

Resolved ObjectTable::resolve_from_parent(int definer, EventId ev) const {
    if (!exists(definer)) return {};
    return resolve(defs_[definer].parent, ev);
}

const std::vector<EventId>& ObjectTable::handled_subs(int obj, EventType type) const {
    static const std::vector<EventId> kNone;
    if (!sealed_ || obj < 0 || obj >= count()) return kNone;
    auto it = subs_[obj].find(type);
    return it == subs_[obj].end() ? kNone : it->second;
}

}  // namespace engine
