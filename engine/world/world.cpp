/*
 * Keeps a World's instances and the indexes over them: a map from id to instance, one bucket per
 * object index sorted by creation order, and cached object families. It answers self, other, id,
 * object and `all` targets from those indexes. Each instance is appended with a rising order
 * number, so the list and every bucket stay in order. Destroying an instance only marks and queues
 * it; purge() at the end of a stage drops it from every index and compacts the list. When a
 * handler frame ends while a collision world exists, settle_frame() passes the instances it
 * touched to settled_.
 */
#include "engine/world/world.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace engine {

namespace {

// True when the variable is set, not empty and not exactly "0": "1" or "yes" turn it on, "" or "0"
// leave it off.
bool env_flag(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != 0 && std::string_view(v) != "0";
}

}  // namespace

// The bottom frame is pushed here so frames_.back() is never empty: self(), other() and frame()
// read it without a check.
World::World() : collision_check(env_flag("TARNWICK_COLLISION_CHECK")) {
    // The bottom frame stands for code that runs outside any handler (room creation code,
    // tests): it has no self.
    frames_.reserve(64);
    frames_.push_back(Frame{});
}

World::~World() = default;

void World::settle_frame() {
    // The collision grid looks at what this handler may have moved at its next query.
    const Frame& f = frames_.back();
    // self is skipped when it is already the last settled entry, so a run of handlers on one
    // instance adds it once; other is skipped when it equals self.
    if (f.self != nullptr && (settled_.empty() || settled_.back() != f.self))
        settled_.push_back(f.self);
    if (f.other != nullptr && f.other != f.self) settled_.push_back(f.other);
    // Runs before FrameGuard pops, so frames_.size() still counts the ending frame. For example,
    // at size 3 an entry lent at depth 3 moves to settled_, while one lent at depth 2 stays for
    // the outer handler.
    while (!lent_.empty() && lent_.back().depth >= frames_.size()) {
        settled_.push_back(lent_.back().inst);
        lent_.pop_back();
    }
}

// ---- instances -------------------------------------------------------------------------------

void World::insert(std::unique_ptr<Instance> inst) {
    Instance* raw = inst.get();
    // Orders only rise, which keeps instances_ and every bucket sorted by order; purge() and
    // bucket_remove() binary-search on that.
    raw->rt.born_stage = stage_serial_;
    raw->rt.order = next_order_++;
    by_id_[raw->id] = raw;
    // inactive_ counts listed instances that are inactive and not destroyed, so an instance
    // inserted inactive adds one.
    if (!raw->rt.active && !raw->rt.destroyed) ++inactive_;
    instances_.push_back(std::move(inst));
    bucket_add(raw);
    ++list_version_;
    // The collision follower is told only after the instance is listed, mapped and bucketed.
    if (collision) collision->added(*raw);
}

void World::bucket_add(Instance* inst) {
    const int obj = inst->object_index;
    if (obj < 0) return;
    // Buckets grow to the highest object index seen; an instance with a negative index is in no
    // bucket.
    if (static_cast<std::size_t>(obj) >= by_object_.size()) by_object_.resize(obj + 1);
    auto& b = by_object_[obj];
    // Newest last: an insertion after the end is the common case.
    if (b.empty() || b.back()->rt.order < inst->rt.order) {
        b.push_back(inst);
    } else {
        // Keeps the bucket sorted: with orders 3, 7, 9 and a new 5, the new instance goes in
        // before 7.
        auto at = std::lower_bound(b.begin(), b.end(), inst->rt.order,
                                   [](const Instance* i, long long o) { return i->rt.order < o; });
        b.insert(at, inst);
    }
}

void World::bucket_remove(Instance* inst) {
    auto take = [&](std::vector<Instance*>& b) {
        auto at = std::lower_bound(b.begin(), b.end(), inst->rt.order,
                                   [](const Instance* i, long long o) { return i->rt.order < o; });
        // The search finds the slot by order; only the same pointer there counts as found.
        if (at != b.end() && *at == inst) {
            b.erase(at);
            return true;
        }
        return false;
    };
    const int obj = inst->object_index;
    if (obj >= 0 && static_cast<std::size_t>(obj) < by_object_.size() && take(by_object_[obj]))
        return;
    for (auto& b : by_object_) {  // its object_index was written to: look everywhere
        if (take(b)) return;
    }
}

void World::mark_destroyed(Instance& inst) {
    // A second destroy is ignored. A destroyed instance stays listed, and find_any() still reaches
    // it, until purge().
    if (inst.rt.destroyed) return;
    if (!inst.rt.active) --inactive_;
    inst.rt.destroyed = true;
    dead_.push_back(&inst);
}

Instance* World::find_any(int id) const {
    auto it = by_id_.find(id);
    return it == by_id_.end() ? nullptr : it->second;
}

Instance* World::find_id(int id) const {
    Instance* i = find_any(id);
    if (i == nullptr || i->rt.destroyed) return nullptr;
    lend(i);
    return i;
}

namespace {
// `self` or `other` as the instance they name now: an instance replaced by instance_change
// is named through its id.
Instance* current(Instance* i, const std::unordered_map<int, Instance*>& by_id) {
    // A destroyed instance whose id now maps to another instance (its replacement) gives that one;
    // otherwise it gives itself.
    if (i == nullptr || !i->rt.destroyed) return i;
    auto it = by_id.find(i->id);
    return it != by_id.end() ? it->second : i;
}
}  // namespace

std::vector<Instance*> World::resolve(int target) const {
    std::vector<Instance*> out;
    auto named = [&](Instance* i) {
        if (i != nullptr && i->rt.active) {
            out.push_back(i);
            lend(i);
        }
    };
    // self_ and other_ are tested before the id range; an object index, `all`, reaches only
    // instances taking part, and other negative targets give an empty list. Only single-instance
    // results are lent here.
    if (target == self_) {
        named(current(self(), by_id_));
    } else if (target == other_) {
        named(current(other(), by_id_));
    } else if (target >= kFirstInstanceId) {
        named(find_any(target));
    } else if (target == all) {
        for (auto& i : instances_) {
            if (takes_part(i.get())) out.push_back(i.get());
        }
    } else if (target >= 0) {
        for (int obj : family(target)) {
            for (Instance* i : members(obj)) {
                if (takes_part(i)) out.push_back(i);
            }
        }
        // Each bucket is already in order, but a family spans several buckets, so their union is
        // sorted back into list order.
        if (family(target).size() > 1) {
            std::sort(out.begin(), out.end(), [](const Instance* a, const Instance* b) {
                return a->rt.order < b->rt.order;
            });
        }
    }
    return out;
}

Instance* World::first_live(int target) const {
    if (target == self_ || target == other_ || target >= kFirstInstanceId) {
        Instance* i = target == self_    ? current(self(), by_id_)
                      : target == other_ ? current(other(), by_id_)
                                         : find_any(target);
        // Unlike resolve(), this also requires the instance not to be destroyed.
        return i != nullptr && takes_part(i) ? i : nullptr;
    }
    if (target >= 0) {
        Instance* found = nullptr;
        for (int obj : family(target)) {
            for (Instance* i : members(obj)) {
                if (!takes_part(i)) continue;
                // Each bucket's first taking-part instance is its object's earliest. The minimum
                // across the family wins: buckets {12, 30} and {8} give 8.
                if (found == nullptr || i->rt.order < found->rt.order) found = i;
                break;
            }
        }
        return found;
    }
    if (target == all) {
        for (auto& i : instances_) {
            if (takes_part(i.get())) return i.get();
        }
    }
    return nullptr;
}

const std::vector<Instance*>& World::no_members() {
    static const std::vector<Instance*> none;
    return none;
}

const std::vector<int>& World::find_family(int obj) const {
    // Cached families are dropped whenever the object count changes, so none outlives a table of
    // another size.
    if (family_.size() != static_cast<std::size_t>(objects.count())) {
        family_.assign(static_cast<std::size_t>(objects.count()), {});
    }
    static const std::vector<int> none;
    if (obj < 0 || obj >= static_cast<int>(family_.size())) return none;
    std::vector<int>& f = family_[obj];
    if (f.empty()) {
        for (int k = 0; k < objects.count(); ++k) {
            if (objects.is_a(k, obj)) f.push_back(k);
        }
        // An index no object is defined at has no family: once the table is sealed that
        // holds for good, so it is kept as {-1} (an object without members) rather than
        // worked out again at every call.
        const bool sealed = objects.slot(0, EventId{EventType::Create, 0}) != nullptr;
        // family() treats any non-empty entry as known, so {-1} returns from its fast path;
        // members(-1) casts to a huge size and gives no members.
        if (f.empty() && sealed) f.push_back(-1);
    }
    return f;
}

Instance* World::first(int target) {
    Instance* found = nullptr;
    // Single targets go through resolve(), so an instance destroyed this stage but still active
    // can come back; object and `all` targets use first_live().
    if (target == self_ || target == other_ || target >= kFirstInstanceId) {
        auto v = resolve(target);
        found = v.empty() ? nullptr : v.front();
    } else {
        found = first_live(target);
    }
    lend(found);
    return found;
}

Instance* World::first_match(int target, bool (*is)(const Instance*)) const {
    // These targets keep resolve()'s rules, including reaching a destroyed but active instance by
    // id.
    if (target < 0 || target >= kFirstInstanceId) {  // self, other, an id or all: as listed
        for (Instance* i : resolve(target)) {
            if (is(i)) {
                lend(i);
                return i;
            }
        }
        return nullptr;
    }
    // Over an object's family: each object's earliest match, then the earliest of those,
    // without gathering the family's instances.
    Instance* found = nullptr;
    for (int obj : family(target)) {
        for (Instance* i : members(obj)) {
            if (!takes_part(i) || !is(i)) continue;
            if (found == nullptr || i->rt.order < found->rt.order) found = i;
            break;
        }
    }
    lend(found);
    return found;
}

int World::count(int target) const {
    if (target == self_ || target == other_ || target >= kFirstInstanceId)
        return first_live(target) != nullptr ? 1 : 0;
    int n = 0;
    if (target == all) {
        for (auto& i : instances_) n += takes_part(i.get()) ? 1 : 0;
    } else if (target >= 0) {
        for (int obj : family(target)) {
            for (Instance* i : members(obj)) n += takes_part(i) ? 1 : 0;
        }
    }
    return n;
}

bool World::exists(int target) const { return first_live(target) != nullptr; }

void World::set_active(Instance& inst, bool active) {
    // An unchanged state returns before list_version_ moves.
    if (inst.rt.active == active) return;
    inst.rt.active = active;
    // A destroyed instance is already out of inactive_, so its activation no longer changes the
    // count.
    if (!inst.rt.destroyed) active ? --inactive_ : ++inactive_;
    ++list_version_;
}

void World::deactivate_family(int obj) {
    for (int k : family(obj)) {
        for (Instance* i : members(k)) {
            if (takes_part(i)) set_active(*i, false);
        }
    }
}

// ---- events ----------------------------------------------------------------------------------

bool World::perform_object(Instance& inst, int obj, EventId ev, Instance* other_inst) {
    // This always resolves through the table, never through a sealed slot, and runs whatever obj
    // defines even when inst's own object would not.
    const Resolved r = objects.resolve(obj, ev);
    if (!r) return false;
    run_handler(inst, r, ev, other_inst != nullptr ? other_inst : &inst);
    return true;
}

bool World::event_inherited() {
    // The frame is copied: run_handler pushes onto frames_, and that may reallocate it under a
    // reference.
    const Frame f = frames_.back();
    if (f.self == nullptr) return false;
    // Resolving from the definer's parent continues the chain above the object whose handler is
    // running; the bottom frame has no self and gives false.
    const Resolved r = objects.resolve_from_parent(f.definer, f.event);
    if (!r) return false;
    run_handler(*f.self, r, f.event, f.other);
    return true;
}

void World::with_instance(Instance& inst, const std::function<void(Instance&)>& fn) {
    const Frame& f = frames_.back();
    // The event and definer carry over, so event_inherited() inside fn continues the outer
    // handler's chain; the guard pops the frame even if fn throws.
    FrameGuard g(*this, Frame{&inst, f.self, f.event, f.definer});
    fn(inst);
}

// ---- stages ----------------------------------------------------------------------------------

std::vector<Instance*> World::stage_snapshot() const {
    std::vector<Instance*> v;
    stage_snapshot(v);
    return v;
}

void World::stage_snapshot(std::vector<Instance*>& out) const {
    out.clear();
    out.reserve(instances_.size());
    for (auto& i : instances_) {
        if (takes_part(i.get())) out.push_back(i.get());
    }
}

void World::stage_snapshot_handling(EventId ev, std::vector<Instance*>& out) const {
    const std::vector<int>* handling = objects.handling(ev);
    if (handling == nullptr) {  // not sealed: ask each object
        stage_snapshot_by_object([&](int obj) { return handles(obj, ev); }, out);
        return;
    }
    // The sealed table lists the few objects with a handler; the rest are not visited.
    out.clear();
    for (int obj : *handling) {
        // Objects past the last bucket have no instances. Stopping at the first one relies on the
        // handling list rising by object index.
        if (static_cast<std::size_t>(obj) >= by_object_.size()) break;
        for (Instance* i : by_object_[static_cast<std::size_t>(obj)]) {
            if (takes_part(i)) out.push_back(i);
        }
    }
}

std::vector<Instance*> World::stage_snapshot_by_object() const {
    std::vector<Instance*> v;
    v.reserve(instances_.size());
    for (const auto& b : by_object_) {
        for (Instance* i : b) {
            if (takes_part(i)) v.push_back(i);
        }
    }
    return v;
}

void World::end_stage() {
    // Removal comes before the serial advances, so instances created during this stage are counted
    // as born in it until the purge is done.
    purge();
    ++stage_serial_;
}

void World::purge() {
    // These are emptied at every stage end, even when no instance died.
    retired_.clear();
    lent_.clear();
    settled_.clear();
    if (dead_.empty()) return;
    // The dead, in list order; the list is compacted from the first of them on, so removing
    // an instance costs no walk over the instances before it.
    auto by_order = [](const Instance* a, const Instance* b) { return a->rt.order < b->rt.order; };
    std::sort(dead_.begin(), dead_.end(), by_order);
    dead_.erase(std::unique(dead_.begin(), dead_.end()), dead_.end());
    for (Instance* d : dead_) {
        auto it = by_id_.find(d->id);
        // The map entry is erased only while it still points at this instance: a replacement under
        // the same id keeps it.
        if (it != by_id_.end() && it->second == d) by_id_.erase(it);
        bucket_remove(d);
        if (collision) collision->removed(*d);
    }
    auto first = std::lower_bound(
        instances_.begin(), instances_.end(), dead_.front()->rt.order,
        [](const std::unique_ptr<Instance>& i, long long o) { return i->rt.order < o; });
    std::size_t w = static_cast<std::size_t>(first - instances_.begin());
    std::size_t k = 0;
    // Read index r, write index w; k walks the sorted dead_ in step. With orders 0 to 5 and 2 and
    // 4 dead, w starts at 2, 3 moves to slot 2, 5 to slot 3, and the size becomes 4.
    for (std::size_t r = w; r < instances_.size(); ++r) {
        if (k < dead_.size() && instances_[r].get() == dead_[k]) {
            instances_[r].reset();
            ++k;
        } else {
            if (w != r) instances_[w] = std::move(instances_[r]);
            ++w;
        }
    }
    instances_.resize(w);
    // Reached only when some dead instance was not met in order; the whole list is then swept by
    // its destroyed flag.
    if (k < dead_.size()) {
        // Not all found in order (cannot happen while orders ascend): sweep the whole list.
        instances_.erase(std::remove_if(instances_.begin(), instances_.end(),
                                        [](const std::unique_ptr<Instance>& i) {
                                            return i == nullptr || i->rt.destroyed;
                                        }),
                         instances_.end());
    }
    dead_.clear();
    // Bumped once per purge that removed anything.
    ++list_version_;
}

}  // namespace engine
