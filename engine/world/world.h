// The live world a runner keeps: the object table and the loaded assets, the room being
// played and its instances, and the handler frames that run on them. The modules that serve
// the runner's stages (collision, drawing) work on a World; the runner, which owns the rooms
// and the step loop, is one.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/errors.h"
#include "engine/core/event.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"
#include "engine/core/room.h"

namespace engine {

class CollisionWorld;

// One handler invocation: `self`, `other` and, for event_inherited, the event and the
// object whose handler is running.
struct Frame {
    Instance* self = nullptr;
    Instance* other = nullptr;
    EventId event{};
    int definer = -1;
};

// What keeps an index of its own over the instance list (the collision grid): told of every
// instance added, removed or replaced as it happens.
class ListFollower {
public:
    virtual ~ListFollower() = default;
    virtual void added(Instance& inst) = 0;
    virtual void removed(Instance& inst) = 0;
    virtual void replaced(Instance& old_inst, Instance& fresh) = 0;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- content ----------------------------------------------------------------------
    ObjectTable objects;
    Assets assets;

    ErrorLog errors;
    std::unique_ptr<ListFollower> collision;  // made on first use by the collision module
    // Collision checking mode: every grid query is compared with the full scan and a
    // difference is a fatal error. Set from TARNWICK_COLLISION_CHECK (1) at construction.
    bool collision_check = false;

    RoomState room;
    std::uint64_t step_count = 0;

    // ---- instances ---------------------------------------------------------------------
    // The live instance with this id (active or not; nullptr when gone or destroyed).
    Instance* find_id(int id) const;
    // The instance with this id until it is removed at the end of the stage it was
    // destroyed in (active or not; nullptr when gone).
    Instance* find_any(int id) const;
    // Resolves an instance id, object index, `all`, `self` or `other` to the active
    // instances it names, in instance-list order. An object index or `all` names the
    // instances not destroyed; an id, `self` or `other` also reaches an instance destroyed
    // earlier in this stage, until it is removed at the stage's end.
    std::vector<Instance*> resolve(int target) const;
    // The first instance resolve() gives (nullptr for none), lent to the caller.
    Instance* first(int target);
    // The first instance resolve() gives that `is` accepts (nullptr for none), lent.
    Instance* first_match(int target, bool (*is)(const Instance*)) const;
    // Counts and existence see only instances not destroyed (whatever the target kind).
    int count(int target) const;
    bool exists(int target) const;
    const std::vector<std::unique_ptr<Instance>>& instance_list() const { return instances_; }
    void set_active(Instance& inst, bool active);
    // How many listed instances are inactive and not destroyed: activation has nothing to
    // look for while it is 0.
    std::size_t inactive_count() const { return inactive_; }
    // Deactivates the instances of obj and its descendants (obj an object index).
    void deactivate_family(int obj);
    // Changes whenever an instance is added, removed, replaced, activated or deactivated.
    std::uint64_t list_version() const { return list_version_; }
    // Code that hands an instance pointer to game code lends it: the collision grid then
    // follows that instance's moves until the running handler returns (lookups by id and
    // object, instance_get, first<T>, set, create do it; handlers' self and other always).
    void lend(Instance* inst) const {
        if (inst != nullptr && collision &&
            (lent_.empty() || lent_.back().inst != inst || lent_.back().depth != frames_.size()))
            lent_.push_back(Lent{inst, frames_.size()});
    }

    // ---- events ------------------------------------------------------------------------
    // Runs the handler of `ev` on inst (own or inherited); false when it has none.
    bool perform(Instance& inst, EventId ev, Instance* other = nullptr) {
        if (const ObjectTable::Slot* s = objects.slot(inst.object_index, ev)) {
            if (s->definer < 0) return false;
            run_slot(inst, *s, ev, other != nullptr ? other : &inst);
            return true;
        }
        const Resolved r = objects.resolve(inst.object_index, ev);  // the table is not sealed
        if (!r) return false;
        run_handler(inst, r, ev, other != nullptr ? other : &inst);
        return true;
    }
    // Runs object obj's handler of `ev` (own or inherited) on inst, with `other` as given;
    // event_inherited inside continues from the parent of the object defining it.
    bool perform_object(Instance& inst, int obj, EventId ev, Instance* other);
    bool event_inherited();
    const Frame& frame() const { return frames_.back(); }
    Instance* self() const { return frames_.back().self; }
    Instance* other() const { return frames_.back().other; }
    // Runs fn with `self` = inst and `other` = the current self (the `with` statement).
    void with_instance(Instance& inst, const std::function<void(Instance&)>& fn);

    // ---- stages ------------------------------------------------------------------------
    // True once a room change, end or restart was requested in this step: no further
    // stage of the step runs.
    bool step_aborted() const { return abort_ != Abort::None; }
    // True once a room change was requested: the running stage stops at once (an end or
    // restart lets the running stage finish).
    bool room_change_pending() const { return abort_ == Abort::RoomChange; }

    // Stage serial: instances created during a stage take no part in it.
    unsigned stage_serial() const { return stage_serial_; }
    // Instances taking part in a stage right now (active, not destroyed, not born in it),
    // in ascending object index, then list order.
    std::vector<Instance*> stage_snapshot_by_object() const;
    // The same, only of the objects that `handles` accepts (called once per object with
    // instances). A stage can leave out the objects without a handler for its event: an
    // instance's object never changes (instance_change puts a new instance in its place).
    template <class Pred>
    std::vector<Instance*> stage_snapshot_by_object(Pred&& handles) const {
        std::vector<Instance*> v;
        stage_snapshot_by_object(handles, v);
        return v;
    }
    // True when obj has a handler (own or inherited) for ev.
    bool handles(int obj, EventId ev) const {
        if (const ObjectTable::Slot* s = objects.slot(obj, ev)) return s->definer >= 0;
        return static_cast<bool>(objects.resolve(obj, ev));
    }
    // The same in list order.
    std::vector<Instance*> stage_snapshot() const;
    // The snapshots above written into `out` (cleared first), whose storage a stage keeps
    // from step to step (see StageList).
    template <class Pred>
    void stage_snapshot_by_object(Pred&& handles, std::vector<Instance*>& out) const {
        out.clear();
        for (std::size_t obj = 0; obj < by_object_.size(); ++obj) {
            const auto& b = by_object_[obj];
            if (b.empty() || !handles(static_cast<int>(obj))) continue;
            for (Instance* i : b) {
                if (i->rt.active && !i->rt.destroyed) out.push_back(i);
            }
        }
    }
    void stage_snapshot(std::vector<Instance*>& out) const;
    // The by-object snapshot of the objects that handle ev, into `out`.
    void stage_snapshot_handling(EventId ev, std::vector<Instance*>& out) const;
    // Ends a stage: removes destroyed instances and advances the stage serial.
    void end_stage();

protected:
    friend class CollisionWorld;  // reads frames_, lent_ and settled_
    friend class StageList;       // borrows spare_lists_
    // Pushes a handler frame for the duration of a scope, also when the handler throws.
    class FrameGuard {
    public:
        FrameGuard(World& r, const Frame& f) : r_(r) { r.frames_.push_back(f); }
        ~FrameGuard() {
            if (r_.collision) r_.settle_frame();
            r_.frames_.pop_back();
        }
        FrameGuard(const FrameGuard&) = delete;
        FrameGuard& operator=(const FrameGuard&) = delete;

    private:
        World& r_;
    };
    enum class Abort { None, RoomChange, End, Restart };
    static bool takes_part(const Instance* i) { return i->rt.active && !i->rt.destroyed; }
    void insert(std::unique_ptr<Instance> inst);
    void purge();
    void mark_destroyed(Instance& inst);
    // The first instance a target names that is active and not destroyed.
    Instance* first_live(int target) const;
    void bucket_add(Instance* inst);
    void bucket_remove(Instance* inst);
    void run_slot(Instance& inst, const ObjectTable::Slot& s, EventId ev, Instance* other) {
        FrameGuard g(*this, Frame{&inst, other, ev, s.definer});
        if (s.member != nullptr) {
            (inst.*s.member)();
        } else if (const Handler& h = objects.handler(s); h) {
            h(inst);
        }
    }
    void run_handler(Instance& inst, const Resolved& r, EventId ev, Instance* other) {
        void (Instance::*const member)() = r.member;
        const Handler* const handler = r.handler;
        FrameGuard g(*this, Frame{&inst, other, ev, r.definer});
        if (member != nullptr) {
            (inst.*member)();
        } else if (*handler) {
            (*handler)(inst);
        }
    }
    // A handler returns: what it may have moved is handed to the collision grid.
    void settle_frame();

    std::vector<std::unique_ptr<Instance>> instances_;
    // Replaced by instance_change; freed at the end of the stage.
    std::vector<std::unique_ptr<Instance>> retired_;
    // The instance list by object index: one list per object, each in list order.
    std::vector<std::vector<Instance*>> by_object_;
    // Destroyed instances waiting for the end of the stage.
    std::vector<Instance*> dead_;
    std::size_t inactive_ = 0;  // see inactive_count()
    // Reads through an object index visit only that object's family, not every instance:
    // the instances of one object (in list order), and each object's descendants (itself
    // included), found on first use.
    // Both are asked by every collision query: the common case is inline.
    const std::vector<Instance*>& members(int obj) const {
        return static_cast<std::size_t>(obj) < by_object_.size() ? by_object_[obj] : no_members();
    }
    [[gnu::always_inline]] const std::vector<int>& family(int obj) const {
        if (static_cast<std::size_t>(obj) < family_.size() && !family_[obj].empty() &&
            family_.size() == static_cast<std::size_t>(objects.count()))
            return family_[obj];
        return find_family(obj);
    }
    static const std::vector<Instance*>& no_members();
    const std::vector<int>& find_family(int obj) const;  // family() when not known yet
    mutable std::vector<std::vector<int>> family_;
    std::unordered_map<int, Instance*> by_id_;
    std::vector<Frame> frames_;
    // For the collision grid (kept only while a collision world exists): instances lent to
    // the running handlers (with the frame depth they were lent at), and instances whose
    // handler returned since the grid last looked (self, other and what was lent to it).
    struct Lent {
        Instance* inst;
        std::size_t depth;
    };
    mutable std::vector<Lent> lent_;
    std::vector<Instance*> settled_;
    // Instance lists a stage has given back, for the next stage to fill again.
    mutable std::vector<std::vector<Instance*>> spare_lists_;
    long long next_order_ = 0;
    std::uint64_t list_version_ = 0;
    unsigned stage_serial_ = 1;
    Abort abort_ = Abort::None;
};

// A list of instances borrowed from the world for the length of a stage and given back at
// its end: every step runs a score of stages, and a fresh vector for each costs more than a
// quiet stage's own work. Stages may nest (a handler that runs one), each borrowing its own.
class StageList {
public:
    explicit StageList(const World& r) : r_(r) {
        if (!r.spare_lists_.empty()) {
            list_ = std::move(r.spare_lists_.back());
            r.spare_lists_.pop_back();
        }
        list_.clear();
    }
    ~StageList() { r_.spare_lists_.push_back(std::move(list_)); }
    StageList(const StageList&) = delete;
    StageList& operator=(const StageList&) = delete;
    std::vector<Instance*>& operator*() { return list_; }

private:
    const World& r_;
    std::vector<Instance*> list_;
};

}  // namespace engine
