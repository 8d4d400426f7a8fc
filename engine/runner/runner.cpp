#include "engine/runner/runner.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <string_view>

#include "engine/api/collision.h"
#include "engine/api/particles.h"
#include "engine/collision/collision.h"
#include "engine/gfx/particles.h"
#include "engine/gfx/stages.h"
#include "engine/gfx/tiles.h"

namespace engine {

namespace {
// The first run-time id above a placed one; the largest int stays itself (and create
// refuses to go past it).
int id_after(int id) { return id < std::numeric_limits<int>::max() ? id + 1 : id; }
}  // namespace

namespace {

bool takes_part(const Instance* i) { return i->rt.active && !i->rt.destroyed; }

bool env_flag(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != 0 && std::string_view(v) != "0";
}

}  // namespace

Runner::Runner() : collision_check(env_flag("TARNWICK_COLLISION_CHECK")) {
    // The bottom frame stands for code that runs outside any handler (room creation code,
    // tests): it has no self.
    frames_.reserve(64);
    frames_.push_back(Frame{});
}

void Runner::settle_frame() {
    // The collision grid looks at what this handler may have moved at its next query.
    const Frame& f = frames_.back();
    if (f.self != nullptr && (settled_.empty() || settled_.back() != f.self))
        settled_.push_back(f.self);
    if (f.other != nullptr && f.other != f.self) settled_.push_back(f.other);
    while (!lent_.empty() && lent_.back().depth >= frames_.size()) {
        settled_.push_back(lent_.back().inst);
        lent_.pop_back();
    }
}

void Runner::note(const std::string& text) {
    notes_.push_back(text);
    if (!errors.quiet) std::cerr << "runner: " << text << '\n';
}

Runner::~Runner() = default;

int Runner::find_room(std::string_view name) const {
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        if (rooms[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// ---- life cycle ----------------------------------------------------------------------------

void Runner::start(int first) {
    if (first < 0 || first >= static_cast<int>(rooms.size())) {
        throw std::invalid_argument("no room " + std::to_string(first) + " to start in");
    }
    first_room_ = first;
    // Run-time ids go above every placed id of every room.
    for (const RoomDef& rd : rooms) {
        for (const PlacedInstance& p : rd.instances) next_id_ = std::max(next_id_, id_after(p.id));
    }
    running_ = true;
    game = hooks.make_state ? hooks.make_state() : std::make_unique<GameState>();
    for (auto& init : hooks.extension_init) init();
    abort_ = Abort::None;
    enter_room(first, true);
    finish_step();
}

void Runner::step(double elapsed_us) {
    step_logic(elapsed_us);
    step_frame();
}

void Runner::step_logic(double elapsed_us) {
    frame_due_ = false;
    // A request made outside a step (by test code or a tool) takes effect before it.
    finish_step();
    if (!running_) return;
    ++step_count;
    delta_time = elapsed_us;
    current_time += elapsed_us / 1000.0;

    input.latch();
    for (auto& inst : instances_) {
        if (!takes_part(inst.get())) continue;
        inst->xprevious = inst->x;
        inst->yprevious = inst->y;
    }
    advance_animation();
    if (!step_aborted()) run_stage(EventType::BeginStep, 0, true);
    if (!step_aborted()) run_alarm_stages();
    if (!step_aborted()) run_keyboard_stage();
    if (!step_aborted()) run_stage(EventType::Step, 0, true);
    if (!step_aborted()) apply_motion();
    if (!step_aborted()) {
        run_boundary_events(*this);
        end_stage();
    }
    if (!step_aborted()) {
        run_collision_events(*this);
        end_stage();
    }
    if (!step_aborted()) run_stage(EventType::EndStep, 0, true);
    if (!step_aborted()) gfx.particles().update(rng);  // the particle stage
    if (!step_aborted()) {
        advance_background_slots(room);
        update_view_follow(*this);
        frame_due_ = true;
    }
}

void Runner::step_frame() {
    if (frame_due_) {
        frame_due_ = false;
        run_draw_stages(*this);
        end_stage();
    }
    finish_step();
}

void Runner::finish_step() {
    // A room change requested while a room is being entered chains to the next room.
    for (int guard = 0; guard < 64 && running_; ++guard) {
        Abort a = abort_;
        abort_ = Abort::None;
        if (a == Abort::RoomChange) {
            int target = pending_room_;
            pending_room_ = -1;
            leave_room(false);
            enter_room(target, false);
        } else if (a == Abort::End) {
            shutdown();
        } else if (a == Abort::Restart) {
            do_restart();
        } else {
            return;
        }
    }
}

void Runner::shutdown() {
    if (!running_) return;
    ending_ = true;
    leave_room(true);
    for (auto& fin : hooks.extension_final) fin();
    ending_ = false;
    running_ = false;
    abort_ = Abort::None;
}

void Runner::do_restart() {
    ending_ = true;
    leave_room(true);
    for (auto& fin : hooks.extension_final) fin();
    ending_ = false;
    // Everything the game made goes; content and hooks stay.
    instances_.clear();
    retired_.clear();
    dead_.clear();
    collision.reset();
    lent_.clear();
    settled_.clear();
    extensions_.clear();
    ++list_version_;
    by_id_.clear();
    by_object_.clear();
    // Particle systems, surfaces and fonts the game made go too, and drawing starts over.
    gfx.reset_game_state();
    score = 0;
    health = 100;
    ds.clear_all();
    game = hooks.make_state ? hooks.make_state() : std::make_unique<GameState>();
    for (auto& init : hooks.extension_init) init();
    abort_ = Abort::None;
    enter_room(first_room_, true);
}

// ---- rooms -----------------------------------------------------------------------------------

void Runner::room_goto(int index) {
    if (index < 0 || index >= static_cast<int>(rooms.size())) {
        runner_error("room_goto: no room with index " + std::to_string(index));
        return;
    }
    pending_room_ = index;
    request_abort(Abort::RoomChange);
}

void Runner::game_end() {
    if (ending_) return;  // game_end from a Game End handler during a restart
    request_abort(Abort::End);
}

void Runner::game_restart() {
    if (ending_) return;
    request_abort(Abort::Restart);
}

void Runner::request_abort(Abort a) {
    // The strongest request wins: an end or restart is not undone by a later room change.
    if (abort_ == Abort::None || a != Abort::RoomChange) abort_ = a;
}

std::vector<Instance*> Runner::by_depth(bool front_to_back) const {
    std::vector<Instance*> v;
    for (auto& i : instances_) {
        if (takes_part(i.get())) v.push_back(i.get());
    }
    std::stable_sort(v.begin(), v.end(), [front_to_back](const Instance* a, const Instance* b) {
        return front_to_back ? a->depth < b->depth : a->depth > b->depth;
    });
    return v;
}

void Runner::leave_room(bool all_instances) {
    for (Instance* i : by_depth(true)) {
        if (takes_part(i)) perform(*i, EventId{EventType::RoomEnd, 0});
    }
    end_stage();
    if (all_instances) {
        for (auto& i : instances_) {
            if (takes_part(i.get())) perform(*i, EventId{EventType::GameEnd, 0});
        }
        end_stage();
    }
    // Instances leave with their room without Destroy events; persistent ones stay.
    for (auto& i : instances_) {
        if (all_instances || !i->persistent) mark_destroyed(*i);
    }
    purge();
}

void Runner::enter_room(int index, bool game_start) {
    const RoomDef& def = rooms[index];
    room = RoomState{};
    room.index = index;
    static_cast<RoomLayout&>(room) = def;

    for (const PlacedInstance& p : def.instances) {
        create_placed(p);
        if (abort_ == Abort::RoomChange) break;
    }
    end_stage();
    if (game_start && !step_aborted()) {
        for (auto& i : instances_) {
            if (takes_part(i.get())) perform(*i, EventId{EventType::GameStart, 0});
        }
        end_stage();
    }
    if (!def.creation_code.empty() && !step_aborted()) {
        auto it = room_code.find(def.creation_code);
        if (it != room_code.end()) {
            it->second();
        } else {
            runner_error("room " + def.name + ": unknown creation code " + def.creation_code);
        }
        end_stage();
    }
    if (!step_aborted()) {
        for (Instance* i : by_depth(true)) {
            if (takes_part(i)) perform(*i, EventId{EventType::RoomStart, 0});
            if (abort_ == Abort::RoomChange) break;
        }
        end_stage();
    }
}

// ---- instances -------------------------------------------------------------------------------

namespace {
// The object's own settings, as a new instance (or one changed into it) takes them.
void take_object_defaults(Instance& inst, const ObjectDef& d) {
    inst.object_index = d.index;
    inst.sprite_index = d.sprite;
    inst.mask_index = d.mask;
    inst.depth = d.depth;
    inst.visible = d.visible;
    inst.solid = d.solid;
    inst.persistent = d.persistent;
}
}  // namespace

void Runner::init_instance(Instance& inst, int obj, double x, double y) {
    take_object_defaults(inst, objects.get(obj));
    inst.x = inst.xstart = inst.xprevious = x;
    inst.y = inst.ystart = inst.yprevious = y;
}

void Runner::insert(std::unique_ptr<Instance> inst) {
    Instance* raw = inst.get();
    raw->rt.born_stage = stage_serial_;
    raw->rt.order = next_order_++;
    by_id_[raw->id] = raw;
    instances_.push_back(std::move(inst));
    bucket_add(raw);
    ++list_version_;
    if (collision) collision->added(*raw);
}

void Runner::bucket_add(Instance* inst) {
    const int obj = inst->object_index;
    if (obj < 0) return;
    if (static_cast<std::size_t>(obj) >= by_object_.size()) by_object_.resize(obj + 1);
    auto& b = by_object_[obj];
    // Newest last: an insertion after the end is the common case.
    if (b.empty() || b.back()->rt.order < inst->rt.order) {
        b.push_back(inst);
    } else {
        auto at = std::lower_bound(b.begin(), b.end(), inst->rt.order,
                                   [](const Instance* i, long long o) { return i->rt.order < o; });
        b.insert(at, inst);
    }
}

void Runner::bucket_remove(Instance* inst) {
    auto take = [&](std::vector<Instance*>& b) {
        auto at = std::lower_bound(b.begin(), b.end(), inst->rt.order,
                                   [](const Instance* i, long long o) { return i->rt.order < o; });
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

void Runner::mark_destroyed(Instance& inst) {
    if (inst.rt.destroyed) return;
    inst.rt.destroyed = true;
    dead_.push_back(&inst);
}

Instance* Runner::create(double x, double y, int obj) {
    if (!objects.exists(obj)) {
        runner_error("instance_create: object " + std::to_string(obj) + " does not exist");
        return nullptr;
    }
    if (next_id_ == std::numeric_limits<int>::max()) {
        runner_error("instance_create: no instance ids left");
        return nullptr;
    }
    std::unique_ptr<Instance> inst = objects.get(obj).make();
    init_instance(*inst, obj, x, y);
    inst->id = next_id_++;
    Instance* raw = inst.get();
    insert(std::move(inst));
    perform(*raw, EventId{EventType::Create, 0});
    lend(raw);
    return raw;
}

Instance* Runner::create_placed(const PlacedInstance& p) {
    if (!objects.exists(p.object)) {
        runner_error("room instance " + std::to_string(p.id) + ": unknown object");
        return nullptr;
    }
    const ObjectDef& d = objects.get(p.object);
    // A persistent instance carried into a room that places it again is not duplicated
    // (noted once per placed instance).
    auto skip = [&](const std::string& why) -> Instance* {
        if (std::find(noted_skips_.begin(), noted_skips_.end(), p.id) == noted_skips_.end()) {
            noted_skips_.push_back(p.id);
            const bool known = room.index >= 0 && room.index < static_cast<int>(rooms.size());
            note("room " + (known ? rooms[room.index].name : std::string("?")) +
                 ": placed instance " + std::to_string(p.id) + " (" + d.name +
                 ") not created: " + why);
        }
        return nullptr;
    };
    if (auto it = by_id_.find(p.id); it != by_id_.end()) {
        return skip("instance " + std::to_string(p.id) + " (" +
                    objects.get(it->second->object_index).name + ") exists already");
    }
    if (d.persistent) {
        if (Instance* have = first_live(p.object)) {
            return skip("persistent " + d.name + " has an instance already (" +
                        std::to_string(have->id) + ")");
        }
    }
    std::unique_ptr<Instance> inst = d.make();
    init_instance(*inst, p.object, p.x, p.y);
    inst->id = p.id;
    inst->image_xscale = p.xscale;
    inst->image_yscale = p.yscale;
    inst->image_angle = p.angle;
    inst->image_blend = p.blend;
    inst->image_alpha = p.alpha;
    next_id_ = std::max(next_id_, id_after(p.id));
    Instance* raw = inst.get();
    insert(std::move(inst));
    perform(*raw, EventId{EventType::Create, 0});
    if (!p.creation_code.empty() && !raw->rt.destroyed) {
        auto it = instance_code.find(p.creation_code);
        if (it == instance_code.end()) {
            runner_error("instance " + std::to_string(p.id) + ": unknown creation code " +
                         p.creation_code);
        } else {
            FrameGuard g(*this, Frame{raw, raw, EventId{EventType::Create, 0}, -1});
            it->second(*raw);
        }
    }
    return raw;
}

void Runner::destroy(Instance& inst, bool run_event) {
    if (inst.rt.destroyed || inst.rt.destroying) return;
    if (run_event) {
        inst.rt.destroying = true;
        perform(inst, EventId{EventType::Destroy, 0});
        inst.rt.destroying = false;
    }
    mark_destroyed(inst);
}

void Runner::change(Instance& inst, int obj, bool perform_events) {
    if (!objects.exists(obj) || inst.rt.destroyed) {
        runner_error("instance_change: object " + std::to_string(obj) + " does not exist");
        return;
    }
    if (perform_events) {
        inst.rt.destroying = true;
        perform(inst, EventId{EventType::Destroy, 0});
        inst.rt.destroying = false;
    }
    std::unique_ptr<Instance> fresh = objects.get(obj).make();
    // The built-in variables carry over, and so do the instance's own variables that the new
    // type has by the same name; the rest start at the new type's defaults.
    static_cast<Instance&>(*fresh) = static_cast<const Instance&>(inst);
    copy_variables(inst, *fresh);
    take_object_defaults(*fresh, objects.get(obj));
    fresh->persistent = inst.persistent;  // not among what a change takes from the object
    fresh->rt.born_stage = stage_serial_;
    Instance* raw = fresh.get();
    for (auto& slot : instances_) {
        if (slot.get() == &inst) {
            // The old object may still be running a handler: keep it alive until the stage ends.
            inst.rt.destroyed = true;
            bucket_remove(&inst);
            retired_.push_back(std::move(slot));
            slot = std::move(fresh);
            bucket_add(raw);
            if (collision) collision->replaced(inst, *raw);
            break;
        }
    }
    by_id_[raw->id] = raw;
    ++list_version_;
    if (perform_events) perform(*raw, EventId{EventType::Create, 0});
}

Instance* Runner::find_any(int id) const {
    auto it = by_id_.find(id);
    return it == by_id_.end() ? nullptr : it->second;
}

Instance* Runner::find_id(int id) const {
    Instance* i = find_any(id);
    if (i == nullptr || i->rt.destroyed) return nullptr;
    lend(i);
    return i;
}

namespace {
// `self` or `other` as the instance they name now: an instance replaced by instance_change
// is named through its id.
Instance* current(Instance* i, const std::unordered_map<int, Instance*>& by_id) {
    if (i == nullptr || !i->rt.destroyed) return i;
    auto it = by_id.find(i->id);
    return it != by_id.end() ? it->second : i;
}
}  // namespace

std::vector<Instance*> Runner::resolve(int target) const {
    std::vector<Instance*> out;
    auto named = [&](Instance* i) {
        if (i != nullptr && i->rt.active) {
            out.push_back(i);
            lend(i);
        }
    };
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
        if (family(target).size() > 1) {
            std::sort(out.begin(), out.end(), [](const Instance* a, const Instance* b) {
                return a->rt.order < b->rt.order;
            });
        }
    }
    return out;
}

Instance* Runner::first_live(int target) const {
    if (target == self_ || target == other_ || target >= kFirstInstanceId) {
        Instance* i = target == self_    ? current(self(), by_id_)
                      : target == other_ ? current(other(), by_id_)
                                         : find_any(target);
        return i != nullptr && takes_part(i) ? i : nullptr;
    }
    if (target >= 0) {
        Instance* found = nullptr;
        for (int obj : family(target)) {
            for (Instance* i : members(obj)) {
                if (!takes_part(i)) continue;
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

const std::vector<Instance*>& Runner::no_members() {
    static const std::vector<Instance*> none;
    return none;
}

const std::vector<int>& Runner::find_family(int obj) const {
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
        if (f.empty() && sealed) f.push_back(-1);
    }
    return f;
}

Instance* Runner::first(int target) {
    Instance* found = nullptr;
    if (target == self_ || target == other_ || target >= kFirstInstanceId) {
        auto v = resolve(target);
        found = v.empty() ? nullptr : v.front();
    } else {
        found = first_live(target);
    }
    lend(found);
    return found;
}

Instance* Runner::first_match(int target, bool (*is)(const Instance*)) const {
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

int Runner::count(int target) const {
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

bool Runner::exists(int target) const { return first_live(target) != nullptr; }

void Runner::set_active(Instance& inst, bool active) {
    if (inst.rt.active == active) return;
    inst.rt.active = active;
    ++list_version_;
}

void Runner::deactivate_family(int obj) {
    for (int k : family(obj)) {
        for (Instance* i : members(k)) {
            if (takes_part(i)) set_active(*i, false);
        }
    }
}

// ---- events ----------------------------------------------------------------------------------

bool Runner::perform_object(Instance& inst, int obj, EventId ev, Instance* other_inst) {
    const Resolved r = objects.resolve(obj, ev);
    if (!r) return false;
    run_handler(inst, r, ev, other_inst != nullptr ? other_inst : &inst);
    return true;
}

bool Runner::event_inherited() {
    const Frame f = frames_.back();
    if (f.self == nullptr) return false;
    const Resolved r = objects.resolve_from_parent(f.definer, f.event);
    if (!r) return false;
    run_handler(*f.self, r, f.event, f.other);
    return true;
}

void Runner::with_instance(Instance& inst, const std::function<void(Instance&)>& fn) {
    const Frame& f = frames_.back();
    FrameGuard g(*this, Frame{&inst, f.self, f.event, f.definer});
    fn(inst);
}

// ---- stages ----------------------------------------------------------------------------------

std::vector<Instance*> Runner::stage_snapshot() const {
    std::vector<Instance*> v;
    stage_snapshot(v);
    return v;
}

void Runner::stage_snapshot(std::vector<Instance*>& out) const {
    out.clear();
    out.reserve(instances_.size());
    for (auto& i : instances_) {
        if (takes_part(i.get())) out.push_back(i.get());
    }
}

void Runner::stage_snapshot_handling(EventId ev, std::vector<Instance*>& out) const {
    const std::vector<int>* handling = objects.handling(ev);
    if (handling == nullptr) {  // not sealed: ask each object
        stage_snapshot_by_object([&](int obj) { return handles(obj, ev); }, out);
        return;
    }
    // The sealed table lists the few objects with a handler; the rest are not visited.
    out.clear();
    for (int obj : *handling) {
        if (static_cast<std::size_t>(obj) >= by_object_.size()) break;
        for (Instance* i : by_object_[static_cast<std::size_t>(obj)]) {
            if (takes_part(i)) out.push_back(i);
        }
    }
}

std::vector<Instance*> Runner::stage_snapshot_by_object() const {
    std::vector<Instance*> v;
    v.reserve(instances_.size());
    for (const auto& b : by_object_) {
        for (Instance* i : b) {
            if (takes_part(i)) v.push_back(i);
        }
    }
    return v;
}

void Runner::end_stage() {
    purge();
    ++stage_serial_;
}

void Runner::purge() {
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
        if (it != by_id_.end() && it->second == d) by_id_.erase(it);
        bucket_remove(d);
        if (collision) collision->removed(*d);
    }
    auto first = std::lower_bound(
        instances_.begin(), instances_.end(), dead_.front()->rt.order,
        [](const std::unique_ptr<Instance>& i, long long o) { return i->rt.order < o; });
    std::size_t w = static_cast<std::size_t>(first - instances_.begin());
    std::size_t k = 0;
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
    if (k < dead_.size()) {
        // Not all found in order (cannot happen while orders ascend): sweep the whole list.
        instances_.erase(std::remove_if(instances_.begin(), instances_.end(),
                                        [](const std::unique_ptr<Instance>& i) {
                                            return i == nullptr || i->rt.destroyed;
                                        }),
                         instances_.end());
    }
    dead_.clear();
    ++list_version_;
}

void Runner::run_stage(EventType type, int sub, bool by_object) {
    const EventId ev{type, sub};
    if (!objects.handled_anywhere(ev)) {  // nothing would run
        end_stage();
        return;
    }
    StageList snapshot(*this);
    if (by_object) {
        stage_snapshot_handling(ev, *snapshot);
    } else {
        stage_snapshot(*snapshot);
    }
    for (Instance* i : *snapshot) {
        if (!takes_part(i)) continue;
        perform(*i, ev);
        if (abort_ == Abort::RoomChange) break;
    }
    end_stage();
}

void Runner::run_alarm_stages() {
    for (int n = 0; n < kAlarmCount && !step_aborted(); ++n) {
        const EventId ev{EventType::Alarm, n};
        if (!objects.handled_anywhere(ev)) {  // no object counts this alarm down
            end_stage();
            continue;
        }
        // Only objects with this alarm's handler count it down.
        StageList counting(*this);
        stage_snapshot_handling(ev, *counting);
        for (Instance* i : *counting) {
            if (!takes_part(i)) continue;
            int left = i->alarm[n].steps();
            if (left < 0) continue;
            if (left == 0) {
                i->alarm[n] = -1;  // set to 0: runs out without firing
                continue;
            }
            i->alarm[n] = left - 1;
            if (left - 1 == 0) {
                i->alarm[n] = -1;
                perform(*i, ev);
                if (abort_ == Abort::RoomChange) break;
            }
        }
        end_stage();
    }
}

void Runner::run_keyboard_stage() {
    const std::vector<int> held = input.held_codes();
    const std::vector<int> pressed = input.pressed_codes();
    const std::vector<int> released = input.released_codes();
    const std::pair<EventType, const std::vector<int>*> kinds[] = {
        {EventType::Keyboard, &held},
        {EventType::KeyPress, &pressed},
        {EventType::KeyRelease, &released}};
    // Who takes part is settled at the stage's start, for every key event at once; each
    // event visits only the objects with a handler for it.
    std::vector<std::pair<EventId, std::vector<Instance*>>> runs;
    for (const auto& [type, codes] : kinds) {
        if (codes->empty()) continue;
        std::vector<int> order = *codes;
        order.push_back(vk_anykey);
        for (int code : order) {
            const EventId ev{type, code};
            runs.emplace_back(ev, std::vector<Instance*>{});
            stage_snapshot_handling(ev, runs.back().second);
        }
    }
    for (const auto& [ev, snap] : runs) {
        for (Instance* i : snap) {
            if (!takes_part(i)) continue;
            perform(*i, ev);
            if (abort_ == Abort::RoomChange) break;
        }
        if (abort_ == Abort::RoomChange) break;
    }
    end_stage();
}

void Runner::advance_animation() {
    StageList animated(*this);
    stage_snapshot(*animated);
    for (Instance* i : *animated) {
        if (!takes_part(i)) continue;
        // This runner's sprites: the same as image_number() without the global lookup.
        const int n = assets.frame_count(i->sprite_index);
        i->image_index += i->image_speed;
        if (n <= 0) continue;
        bool ended = false;
        if (i->image_index >= n) {
            // Below 2n the difference is the remainder, exactly, and costs no division.
            i->image_index =
                i->image_index < 2.0 * n ? i->image_index - n : std::fmod(i->image_index, n);
            ended = true;
        } else if (i->image_index < 0) {
            i->image_index = std::fmod(i->image_index, n) + n;
            if (i->image_index >= n) i->image_index -= n;
            ended = true;
        }
        if (ended) perform(*i, EventId{EventType::AnimationEnd, 0});
        if (abort_ == Abort::RoomChange) break;
    }
    end_stage();
}

void Runner::apply_motion() {
    // No handler runs here, so the list cannot change under the loop: no snapshot needed.
    for (const auto& p : instances_) {
        Instance* i = p.get();
        if (!takes_part(i)) continue;
        if (i->friction != 0) {
            double s = i->speed();
            if (s > 0) i->set_speed(std::max(0.0, s - i->friction));
        }
        if (i->gravity != 0) {
            const DirectionTurn::Pair& t = gravity_turn_.of(i->gravity_direction);
            i->hspeed += i->gravity * t.cos;
            i->vspeed -= i->gravity * t.sin;
            if (std::abs(i->hspeed) < 1e-12) i->hspeed = 0;
        }
        i->x += i->hspeed;
        i->y += i->vspeed;
    }
    end_stage();
}

}  // namespace engine
