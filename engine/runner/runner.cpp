/*
 * Runs a game's life cycle: start enters the first room, each step runs a fixed order of event
 * stages, and shutdown or restart takes the world down. Room changes, game end and restart are not
 * carried out where they are asked for. They are recorded in abort_, which makes the remaining
 * stages of a step skip, and finish_step carries them out between steps or after a room has been
 * entered. Instances come from create or create_placed with ids counted up in next_id_. Each stage
 * visits a snapshot of instances, rechecks takes_part for each one, and closes with end_stage.
 */
#include "engine/runner/runner.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <string_view>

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

// Each note is kept even when errors.quiet silences the printing.
void Runner::note(const std::string& text) {
    notes_.push_back(text);
    if (!errors.quiet) std::cerr << "runner: " << text << '\n';
}

Runner::Runner() = default;
Runner::~Runner() = default;

// Linear search; the first room with the name wins, and -1 means none.
int Runner::find_room(std::string_view name) const {
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        if (rooms[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

// ---- life cycle ----------------------------------------------------------------------------

void Runner::start(int first) {
    // The only failure that throws; a bad index passed to room_goto is reported instead.
    if (first < 0 || first >= static_cast<int>(rooms.size())) {
        throw std::invalid_argument("no room " + std::to_string(first) + " to start in");
    }
    first_room_ = first;
    // Run-time ids go above every placed id of every room.
    for (const RoomDef& rd : rooms) {
        // Placed ids 5 and 12 in any rooms raise next_id_ to at least 13, so ids made at run time
        // never meet an id that a room will place later.
        for (const PlacedInstance& p : rd.instances) next_id_ = std::max(next_id_, id_after(p.id));
    }
    running_ = true;
    // The game state is built before the extension start-up scripts run, so those scripts can use
    // it.
    game = hooks.make_state ? hooks.make_state() : std::make_unique<GameState>();
    for (auto& init : hooks.extension_init) init();
    abort_ = Abort::None;
    enter_room(first, true);
    // Carries out any room change, end or restart requested while the first room was entered, so
    // the first step starts in a settled room.
    finish_step();
}

void Runner::step(double elapsed_us) {
    step_logic(elapsed_us);
    step_frame();
}

void Runner::step_logic(double elapsed_us) {
    // Cleared first, so a step whose logic stops early, or a runner that is not running, draws no
    // frame.
    frame_due_ = false;
    // A request made outside a step (by test code or a tool) takes effect before it.
    finish_step();
    if (!running_) return;
    ++step_count;
    delta_time = elapsed_us;
    // current_time is in milliseconds, so the default 16667 microseconds adds 16.667.
    current_time += elapsed_us / 1000.0;

    input.latch();
    // The previous position is saved before any stage can move the instance.
    for (auto& inst : instances_) {
        if (!takes_part(inst.get())) continue;
        inst->xprevious = inst->x;
        inst->yprevious = inst->y;
    }
    advance_animation();
    // Every later stage is skipped once step_aborted() reports a pending request, so a room change
    // asked for in Begin Step skips everything up to the frame.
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
        // Set only when every stage of the logic ran, which gates drawing in step_frame.
        frame_due_ = true;
    }
}

void Runner::step_frame() {
    // step_frame draws only after a complete logic half, then carries out requests made by either
    // half.
    if (frame_due_) {
        frame_due_ = false;
        run_draw_stages(*this, gfx);
        end_stage();
    }
    finish_step();
}

void Runner::finish_step() {
    // A room change requested while a room is being entered chains to the next room.
    for (int guard = 0; guard < 64 && running_; ++guard) {
        // Read and cleared before it is acted on, so a request made while leaving or entering is
        // caught by the next pass.
        Abort a = abort_;
        abort_ = Abort::None;
        if (a == Abort::RoomChange) {
            int target = pending_room_;
            pending_room_ = -1;
            // false keeps persistent instances and skips the Game End events.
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

// A second call does nothing. ending_ makes game_end and game_restart from Game End handlers or
// final scripts do nothing.
void Runner::shutdown() {
    if (!running_) return;
    ending_ = true;
    leave_room(true);
    for (auto& fin : hooks.extension_final) fin();
    ending_ = false;
    running_ = false;
    abort_ = Abort::None;
}

// Ends the game as shutdown does, but running_ stays true and the game starts again in first_room_
// with Game Start. score and health get the same starting values their fields have.
void Runner::do_restart() {
    ending_ = true;
    leave_room(true);
    for (auto& fin : hooks.extension_final) fin();
    ending_ = false;
    // Everything the game made goes; content and hooks stay.
    instances_.clear();
    retired_.clear();
    dead_.clear();
    inactive_ = 0;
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
    // A bad index is reported and leaves any pending request as it was. A good one only takes
    // effect in finish_step, after the current step.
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
    // The stable sort keeps list order among equal depths; with front_to_back the smaller depths
    // come first.
    std::stable_sort(v.begin(), v.end(), [front_to_back](const Instance* a, const Instance* b) {
        return front_to_back ? a->depth < b->depth : a->depth > b->depth;
    });
    return v;
}

void Runner::leave_room(bool all_instances) {
    // Room End goes in ascending depth order. takes_part is checked again because an earlier
    // handler may have destroyed or deactivated a later instance.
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
        // Marked instances are removed from the lists by purge below.
        if (all_instances || !i->persistent) mark_destroyed(*i);
    }
    purge();
}

// Order on entry: each placed instance with its Create event and creation code, then Game Start
// when the game starts, then the room's creation code, then Room Start in depth order.
void Runner::enter_room(int index, bool game_start) {
    const RoomDef& def = rooms[index];
    room = RoomState{};
    room.index = index;
    // Copies only the layout part of the definition over the fresh state, so run-time fields keep
    // RoomState's defaults apart from index.
    static_cast<RoomLayout&>(room) = def;

    for (const PlacedInstance& p : def.instances) {
        create_placed(p);
        // A room change asked for by a Create handler leaves the rest of the placed instances
        // uncreated, since the room is about to be left.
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
            // An unknown name is reported and entering goes on to Room Start.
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
    // Position, start position and previous position begin equal, so a new instance has not moved
    // in its first step.
    inst.x = inst.xstart = inst.xprevious = x;
    inst.y = inst.ystart = inst.yprevious = y;
}

Instance* Runner::create(double x, double y, int obj) {
    if (!objects.exists(obj)) {
        runner_error("instance_create: object " + std::to_string(obj) + " does not exist");
        return nullptr;
    }
    // id_after never passes INT_MAX, so next_id_ reaching it means the ids are used up; create
    // never hands out INT_MAX itself.
    if (next_id_ == std::numeric_limits<int>::max()) {
        runner_error("instance_create: no instance ids left");
        return nullptr;
    }
    std::unique_ptr<Instance> inst = objects.get(obj).make();
    init_instance(*inst, obj, x, y);
    // The id is taken before Create runs, so handlers in Create already see the instance's id.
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
    // One case is a persistent instance that came along from the previous room with this placed
    // id.
    if (auto it = by_id_.find(p.id); it != by_id_.end()) {
        return skip("instance " + std::to_string(p.id) + " (" +
                    objects.get(it->second->object_index).name + ") exists already");
    }
    // Makes a persistent object keep a single live instance, even under a different id.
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
    // Keeps run-time ids above any placed id created this way.
    next_id_ = std::max(next_id_, id_after(p.id));
    Instance* raw = inst.get();
    insert(std::move(inst));
    perform(*raw, EventId{EventType::Create, 0});
    // Creation code runs after the Create event, and not at all when Create destroyed the
    // instance.
    if (!p.creation_code.empty() && !raw->rt.destroyed) {
        auto it = instance_code.find(p.creation_code);
        if (it == instance_code.end()) {
            runner_error("instance " + std::to_string(p.id) + ": unknown creation code " +
                         p.creation_code);
        } else {
            // The code runs inside a Create frame that belongs to the instance.
            FrameGuard g(*this, Frame{raw, raw, EventId{EventType::Create, 0}, -1});
            it->second(*raw);
        }
    }
    return raw;
}

// The destroying flag turns a destroy call made by the instance's own Destroy handler into a
// no-op, so the event cannot recurse.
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
    // Counts as born in the current stage, like an instance created during it.
    fresh->rt.born_stage = stage_serial_;
    Instance* raw = fresh.get();
    for (auto& slot : instances_) {
        if (slot.get() == &inst) {
            // The old object may still be running a handler: keep it alive until the stage ends.
            if (!inst.rt.active && !inst.rt.destroyed) --inactive_;
            if (!raw->rt.active && !raw->rt.destroyed) ++inactive_;
            inst.rt.destroyed = true;
            bucket_remove(&inst);
            retired_.push_back(std::move(slot));
            slot = std::move(fresh);
            bucket_add(raw);
            if (collision) collision->replaced(inst, *raw);
            break;
        }
    }
    // The id stays the same, so lookups by id now find the new object.
    by_id_[raw->id] = raw;
    ++list_version_;
    if (perform_events) perform(*raw, EventId{EventType::Create, 0});
}

// With no handler anywhere the stage still ends through end_stage. With by_object only instances
// of objects that handle the event are listed; otherwise every instance is.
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
    // The snapshot leaves out instances created during the stage. Only a room change cuts the loop
    // short; an end or restart lets the stage finish.
    for (Instance* i : *snapshot) {
        if (!takes_part(i)) continue;
        perform(*i, ev);
        if (abort_ == Abort::RoomChange) break;
    }
    end_stage();
}

// Each alarm number is its own stage and runs while no request is pending.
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
            // Tracing: 3 becomes 2 without firing; 1 becomes 0, is set to -1 and fires; 0 becomes
            // -1 without firing; any negative value is left alone.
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
    // Held codes go first, then pressed, then released, each followed by vk_anykey. For example, A
    // held and just pressed gives Keyboard A, Keyboard any, KeyPress A and KeyPress any.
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
    // The key events share one end_stage, so the whole keyboard stage counts as a single stage.
    end_stage();
}

void Runner::advance_animation() {
    StageList animated(*this);
    stage_snapshot(*animated);
    for (Instance* i : *animated) {
        if (!takes_part(i)) continue;
        // This runner's sprites: the same as image_number() without the global lookup.
        const int n = assets.frame_count(i->sprite_index);
        // image_index advances even for a sprite with no frames; only the wrapping needs a frame
        // count.
        i->image_index += i->image_speed;
        if (n <= 0) continue;
        bool ended = false;
        // With 4 frames, 3.5 plus a speed of 1 gives 4.5, which wraps to 0.5, and 9 goes through
        // fmod to 1. Either way Animation End fires.
        if (i->image_index >= n) {
            // Below 2n the difference is the remainder, exactly, and costs no division.
            i->image_index =
                i->image_index < 2.0 * n ? i->image_index - n : std::fmod(i->image_index, n);
            ended = true;
        } else if (i->image_index < 0) {
            // -0.5 gives fmod -0.5 plus 4, which is 3.5. -4 gives -0 plus 4, which is 4, and the
            // next line brings that down to 0.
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
        // Friction only slows an instance that is moving and stops it at speed 0, never reversing
        // it.
        if (i->friction != 0) {
            double s = i->speed();
            if (s > 0) i->set_speed(std::max(0.0, s - i->friction));
        }
        if (i->gravity != 0) {
            const DirectionTurn::Pair& t = gravity_turn_.of(i->gravity_direction);
            i->hspeed += i->gravity * t.cos;
            // sin is subtracted, so a gravity direction with a positive sin moves the instance
            // toward smaller y.
            i->vspeed -= i->gravity * t.sin;
            // Clears the leftover that cos rounding leaves when the gravity direction is vertical.
            if (std::abs(i->hspeed) < 1e-12) i->hspeed = 0;
        }
        i->x += i->hspeed;
        i->y += i->vspeed;
    }
    end_stage();
}

}  // namespace engine
