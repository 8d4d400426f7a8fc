#include "engine/runner/runner.h"

#include <algorithm>
#include <cmath>

#include "engine/collision/collision.h"
#include "engine/gfx/particles.h"
#include "engine/gfx/stages.h"
#include "engine/gfx/tiles.h"

namespace engine {

namespace {

// Pushes a handler frame for the duration of a scope, also when the handler throws.
class FrameGuard {
public:
    FrameGuard(std::vector<Frame>& frames, const Frame& f) : frames_(frames) {
        frames_.push_back(f);
    }
    ~FrameGuard() { frames_.pop_back(); }
    FrameGuard(const FrameGuard&) = delete;
    FrameGuard& operator=(const FrameGuard&) = delete;

private:
    std::vector<Frame>& frames_;
};

bool takes_part(const Instance* i) { return i->rt.active && !i->rt.destroyed; }

}  // namespace

Runner::Runner() {
    // The bottom frame stands for code that runs outside any handler (room creation code,
    // tests): it has no self.
    frames_.push_back(Frame{});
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
        for (const PlacedInstance& p : rd.instances) next_id_ = std::max(next_id_, p.id + 1);
    }
    running_ = true;
    game = hooks.make_state ? hooks.make_state() : std::make_unique<GameState>();
    for (auto& init : hooks.extension_init) init();
    abort_ = Abort::None;
    enter_room(first, true);
    finish_step();
}

void Runner::step(double elapsed_us) {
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
    if (!step_aborted()) update_particles(*this);
    if (!step_aborted()) {
        advance_background_slots(room);
        update_view_follow(*this);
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
    collision.reset();
    extensions_.clear();
    ++list_version_;
    by_id_.clear();
    by_object_dirty_ = true;
    members_dirty_ = true;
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
        if (all_instances || !i->persistent) i->rt.destroyed = true;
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
    inst->rt.born_stage = stage_serial_;
    inst->rt.order = next_order_++;
    by_id_[inst->id] = inst.get();
    // The newest instance: last in its object's list too.
    const auto obj = static_cast<std::size_t>(inst->object_index);
    if (!members_dirty_ && obj < members_.size()) {
        members_[obj].push_back(inst.get());
    } else {
        members_dirty_ = true;
    }
    instances_.push_back(std::move(inst));
    by_object_dirty_ = true;
    ++list_version_;
}

Instance* Runner::create(double x, double y, int obj) {
    if (!objects.exists(obj)) {
        runner_error("instance_create: object " + std::to_string(obj) + " does not exist");
        return nullptr;
    }
    std::unique_ptr<Instance> inst = objects.get(obj).make();
    init_instance(*inst, obj, x, y);
    inst->id = next_id_++;
    Instance* raw = inst.get();
    insert(std::move(inst));
    perform(*raw, EventId{EventType::Create, 0});
    return raw;
}

Instance* Runner::create_placed(const PlacedInstance& p) {
    if (!objects.exists(p.object)) {
        runner_error("room instance " + std::to_string(p.id) + ": unknown object");
        return nullptr;
    }
    const ObjectDef& d = objects.get(p.object);
    // A persistent instance carried into a room that places it again is not duplicated.
    if (by_id_.count(p.id) != 0) return nullptr;
    if (d.persistent && count(p.object) > 0) return nullptr;
    std::unique_ptr<Instance> inst = d.make();
    init_instance(*inst, p.object, p.x, p.y);
    inst->id = p.id;
    inst->image_xscale = p.xscale;
    inst->image_yscale = p.yscale;
    inst->image_angle = p.angle;
    inst->image_blend = p.blend;
    inst->image_alpha = p.alpha;
    next_id_ = std::max(next_id_, p.id + 1);
    Instance* raw = inst.get();
    insert(std::move(inst));
    perform(*raw, EventId{EventType::Create, 0});
    if (!p.creation_code.empty() && !raw->rt.destroyed) {
        auto it = instance_code.find(p.creation_code);
        if (it == instance_code.end()) {
            runner_error("instance " + std::to_string(p.id) + ": unknown creation code " +
                         p.creation_code);
        } else {
            FrameGuard g(frames_, Frame{raw, raw, EventId{EventType::Create, 0}, -1});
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
    inst.rt.destroyed = true;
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
            retired_.push_back(std::move(slot));
            slot = std::move(fresh);
            break;
        }
    }
    by_id_[raw->id] = raw;
    by_object_dirty_ = true;
    members_dirty_ = true;
    ++list_version_;
    if (perform_events) perform(*raw, EventId{EventType::Create, 0});
}

Instance* Runner::find_id(int id) const {
    auto it = by_id_.find(id);
    if (it == by_id_.end() || it->second->rt.destroyed) return nullptr;
    return it->second;
}

std::vector<Instance*> Runner::resolve(int target) const {
    std::vector<Instance*> out;
    if (target == self_) {
        if (self() != nullptr && takes_part(self())) out.push_back(self());
    } else if (target == other_) {
        if (other() != nullptr && takes_part(other())) out.push_back(other());
    } else if (target == all) {
        for (auto& i : instances_) {
            if (takes_part(i.get())) out.push_back(i.get());
        }
    } else if (target >= kFirstInstanceId) {
        Instance* i = find_id(target);
        if (i != nullptr && i->rt.active) out.push_back(i);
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

Instance* Runner::first(int target) const {
    if (target >= kFirstInstanceId) {
        Instance* i = find_id(target);
        return i != nullptr && i->rt.active ? i : nullptr;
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
    auto v = resolve(target);
    return v.empty() ? nullptr : v.front();
}

const std::vector<Instance*>& Runner::members(int obj) const {
    if (members_dirty_) {
        members_.assign(static_cast<std::size_t>(objects.count()), {});
        for (auto& i : instances_) {
            if (i->object_index >= 0 && i->object_index < objects.count())
                members_[i->object_index].push_back(i.get());
        }
        members_dirty_ = false;
    }
    static const std::vector<Instance*> none;
    return obj >= 0 && obj < static_cast<int>(members_.size()) ? members_[obj] : none;
}

const std::vector<int>& Runner::family(int obj) const {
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
    }
    return f;
}

int Runner::count(int target) const { return static_cast<int>(resolve(target).size()); }

void Runner::set_active(Instance& inst, bool active) {
    if (inst.rt.active == active) return;
    inst.rt.active = active;
    ++list_version_;
}

// ---- events ----------------------------------------------------------------------------------

bool Runner::perform(Instance& inst, EventId ev, Instance* other_inst) {
    Resolved r = objects.resolve(inst.object_index, ev);
    if (!r) return false;
    FrameGuard g(frames_, Frame{&inst, other_inst != nullptr ? other_inst : &inst, ev, r.definer});
    if (*r.handler) (*r.handler)(inst);
    return true;
}

bool Runner::event_inherited() {
    const Frame f = frames_.back();
    if (f.self == nullptr) return false;
    Resolved r = objects.resolve_from_parent(f.definer, f.event);
    if (!r) return false;
    FrameGuard g(frames_, Frame{f.self, f.other, f.event, r.definer});
    if (*r.handler) (*r.handler)(*f.self);
    return true;
}

void Runner::with_instance(Instance& inst, const std::function<void(Instance&)>& fn) {
    const Frame& f = frames_.back();
    FrameGuard g(frames_, Frame{&inst, f.self, f.event, f.definer});
    fn(inst);
}

// ---- stages ----------------------------------------------------------------------------------

std::vector<Instance*> Runner::stage_snapshot() const {
    std::vector<Instance*> v;
    v.reserve(instances_.size());
    for (auto& i : instances_) {
        if (takes_part(i.get())) v.push_back(i.get());
    }
    return v;
}

std::vector<Instance*> Runner::stage_snapshot_by_object() const {
    if (by_object_dirty_) {
        by_object_cache_.clear();
        for (auto& i : instances_) by_object_cache_.push_back(i.get());
        std::stable_sort(
            by_object_cache_.begin(), by_object_cache_.end(),
            [](const Instance* a, const Instance* b) { return a->object_index < b->object_index; });
        by_object_dirty_ = false;
    }
    std::vector<Instance*> v;
    v.reserve(by_object_cache_.size());
    for (Instance* i : by_object_cache_) {
        if (takes_part(i)) v.push_back(i);
    }
    return v;
}

void Runner::end_stage() {
    purge();
    ++stage_serial_;
}

void Runner::purge() {
    retired_.clear();
    auto dead = [](const std::unique_ptr<Instance>& i) { return i->rt.destroyed; };
    if (std::none_of(instances_.begin(), instances_.end(), dead)) return;
    for (auto& i : instances_) {
        if (i->rt.destroyed) {
            auto it = by_id_.find(i->id);
            if (it != by_id_.end() && it->second == i.get()) by_id_.erase(it);
        }
    }
    instances_.erase(std::remove_if(instances_.begin(), instances_.end(), dead), instances_.end());
    by_object_dirty_ = true;
    members_dirty_ = true;
    ++list_version_;
}

void Runner::run_stage(EventType type, int sub, bool by_object) {
    const EventId ev{type, sub};
    for (Instance* i : by_object ? stage_snapshot_by_object() : stage_snapshot()) {
        if (!takes_part(i)) continue;
        perform(*i, ev);
        if (abort_ == Abort::RoomChange) break;
    }
    end_stage();
}

void Runner::run_alarm_stages() {
    for (int n = 0; n < kAlarmCount && !step_aborted(); ++n) {
        const EventId ev{EventType::Alarm, n};
        for (Instance* i : stage_snapshot_by_object()) {
            if (!takes_part(i)) continue;
            // Only objects with this alarm's handler count it down.
            if (!objects.resolve(i->object_index, ev)) continue;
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
    std::vector<Instance*> snap = stage_snapshot_by_object();
    for (const auto& [type, codes] : kinds) {
        if (codes->empty()) continue;
        std::vector<int> order = *codes;
        order.push_back(vk_anykey);
        for (int code : order) {
            const EventId ev{type, code};
            for (Instance* i : snap) {
                if (!takes_part(i)) continue;
                if (code == vk_anykey) input.lastkey = codes->back();
                perform(*i, ev);
                if (abort_ == Abort::RoomChange) break;
            }
            if (abort_ == Abort::RoomChange) break;
        }
        if (abort_ == Abort::RoomChange) break;
    }
    end_stage();
}

void Runner::advance_animation() {
    for (Instance* i : stage_snapshot()) {
        if (!takes_part(i)) continue;
        int n = i->image_number();
        i->image_index += i->image_speed;
        if (n <= 0) continue;
        bool ended = false;
        if (i->image_index >= n) {
            i->image_index = std::fmod(i->image_index, n);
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
    for (Instance* i : stage_snapshot()) {
        if (!takes_part(i)) continue;
        if (i->friction != 0) {
            double s = i->speed();
            if (s > 0) i->set_speed(std::max(0.0, s - i->friction));
        }
        if (i->gravity != 0) {
            const double rad = i->gravity_direction * 3.14159265358979323846 / 180.0;
            i->hspeed += i->gravity * std::cos(rad);
            i->vspeed -= i->gravity * std::sin(rad);
            if (std::abs(i->hspeed) < 1e-12) i->hspeed = 0;
        }
        i->x += i->hspeed;
        i->y += i->vspeed;
    }
    end_stage();
}

}  // namespace engine
