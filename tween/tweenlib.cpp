/*
 * Implements the tweening library's scripts over shared TweenRecord pointers kept in two places:
 * MAP_TWEEN, keyed by tween id, and the shared tweener's tweens vector, which the tweener steps.
 * Creating a tween gives it the next id and adds it to both. Destroying one removes it from the
 * maps and marks it, leaving auto_clean to erase it from the vector. Values reach targets through
 * twl::ease_value, which runs the easing script, and twl::apply, which runs a setter or writes a
 * value holder.
 */
#include "tween/tweenlib.h"

#include <cmath>
#include <string>

#include "engine/api/builtins.h"
#include "engine/api/instances.h"
#include "engine/api/scripts.h"
#include "engine/core/errors.h"
#include "engine/core/maths.h"
#include "engine/core/registry.h"
#include "tween/obj_SharedTweener.h"

namespace game {

using engine::req;
using engine::rgt;
using engine::rlt;
using engine::Value;

// The library's globals live in the runner, as its extension state.
TweenLibState& tween_state() { return engine::extension<TweenLibState>(); }

void register_tween_library(const engine::Registry& r) {
    r.objects.define<obj_SharedTweener>();
    register_property_setters(r.scripts);
    register_easing_scripts(r.scripts);
    r.hooks.extension_init.push_back([] { ext_TweenLib_Init(); });
    r.hooks.extension_final.push_back([] { ext_TweenLib_Final(); });
}

// ---- start-up and end ------------------------------------------------------------------------

void ext_TweenLib_Init() { TweenLib_Init(); }
void ext_TweenLib_Final() { TweenLib_Final(); }

void TweenLib_Init() {
    TweenLibState& s = tween_state();
    s = TweenLibState{};  // tweener noone, first load, counters 0, empty maps, defaults
}

// Only the three id maps are emptied; the counters and the stored tweener id stay as they are.
void TweenLib_Final() {
    TweenLibState& s = tween_state();
    s.MAP_TWEEN.clear();
    s.MAP_DELAY.clear();
    s.MAP_CALLBACK.clear();
}

// ---- helpers -----------------------------------------------------------------------------------

namespace twl {

// Ids not above 0.5 never reach the map, so 0, which a destroyed record carries and TweenNull
// returns, finds nothing.
TweenPtr find(double tween) {
    if (!rgt(tween, 0.5)) return nullptr;
    auto& map = tween_state().MAP_TWEEN;
    auto it = map.find(tween);
    return it == map.end() ? nullptr : it->second;
}

int target_of(double v) {
    // NaN, infinities and anything beyond ±2e9 become noone, so the int cast cannot overflow;
    // other values truncate toward zero, e.g. 100003.9 becomes 100003.
    if (!std::isfinite(v) || v > 2e9 || v < -2e9) return engine::noone;
    return static_cast<int>(v);
}

bool exists_or_deactivated(double target) {
    int t = target_of(target);
    if (engine::instance_exists(t)) return true;
    // Negative ids are never activated. Any other id with no active instance is activated only to
    // test it, and deactivated again when found.
    if (t < 0) return false;
    engine::instance_activate_object(t);
    if (!engine::instance_exists(t)) return false;
    engine::instance_deactivate_object(t);
    return true;
}

double ease_value(const TweenRecord& t, double time) {
    const Value args[] = {time, t.start, t.change, t.duration};
    // The index is truncated, so 63.8 runs script 63; the range test also rejects NaN and keeps
    // the int cast in range. A non-real result yields 0.
    double idx = std::trunc(t.ease);
    if (!(idx >= 0 && idx < 1e9) || !engine::script_exists(static_cast<int>(idx))) {
        engine::runner_error("tween: easing script " + std::to_string(t.ease) +
                             " does not exist; using EaseLinear");
        return easing::EaseLinear(time, t.start, t.change, t.duration);
    }
    Value v = engine::script_execute_args(idx, args);
    return v.is_real() ? v.real() : 0.0;
}

void apply(const TweenRecord& t, double value) {
    const Value& p = t.property;
    // A real property is a setter script index, run with the value. An array of length 1 is a
    // value holder written in place. A longer array runs script p[0] with the value and p[1] as a
    // second argument.
    if (p.is_real()) {
        engine::script_execute(p, value);
    } else if (p.is_array()) {
        std::size_t n = p.length();
        if (n == 1) {
            engine::array_set(p, 0, value);  // a value holder
        } else if (n == 0) {
            engine::runner_error("tween: an empty array is not a property");
        } else {
            engine::script_execute(p.get(0), value, p.get(1));
        }
    }
    // Any other kind names no property: nothing to write.
}

void unregister(TweenRecord& t) {
    TweenLibState& s = tween_state();
    // The entry is erased only while it points at this very record; tweenId is zeroed below, so a
    // second call finds nothing.
    auto it = s.MAP_TWEEN.find(t.tweenId);
    if (it != s.MAP_TWEEN.end() && it->second.get() == &t) s.MAP_TWEEN.erase(it);
    if (!req(t.simpleKey, -1)) {
        // The tweener is reached through the stored id with find_id, not SharedTweener(), so
        // unregistering never creates one; a simpleKey of -1 means no simple-tween entry.
        engine::Instance* tw = engine::find_id(target_of(s.SharedTweener));
        if (auto* st = dynamic_cast<obj_SharedTweener*>(tw)) st->simpleTweens.erase(t.simpleKey);
    }
    t.state = kTweenDestroyed;
    t.tweenId = 0;
    // Callback and delay ids leave their maps, but the lists stay on the record until it is freed.
    if (t.events) {
        for (auto& [code, list] : *t.events) {
            for (const CallbackPtr& cb : list->callbacks) s.MAP_CALLBACK.erase(cb->callbackId);
        }
    }
    if (t.delays) {
        for (const DelayPtr& d : *t.delays) s.MAP_DELAY.erase(d->delayId());
    }
}

}  // namespace twl

namespace {

using twl::find;
using twl::target_of;

// The start value, shown when a tween is fired or played. A value holder takes it once,
// whether or not the target has an instance.
void apply_start(const TweenRecord& t) {
    if (t.property.is_array() && t.property.length() == 1) {
        engine::array_set(t.property, 0, t.start);
        return;
    }
    engine::with(target_of(t.target), [&t](engine::Instance&) { twl::apply(t, t.start); });
}

double register_tween(const TweenPtr& t) {
    TweenLibState& s = tween_state();
    s.INDEX_TWEEN += 1;
    t->tweenId = s.INDEX_TWEEN;
    s.MAP_TWEEN[t->tweenId] = t;
    // shared_tweener() creates the tweener if needed; if that fails, the record is only in
    // MAP_TWEEN and never steps.
    if (obj_SharedTweener* tw = shared_tweener()) tw->tweens.push_back(t);
    return t->tweenId;
}

TweenPtr new_record() { return std::make_shared<TweenRecord>(tween_state().TweenDefault); }

double fire(double target, const Value& property, double delta, double ease, double start,
            double destination, double duration, const double* mode) {
    TweenPtr t = new_record();
    t->target = target;
    t->property = property;
    t->delta = delta;
    t->ease = ease;
    t->start = start;
    t->duration = duration;
    t->change = destination - start;
    // A fired tween plays at once (its state is its target), shows its start immediately and is
    // destroyed when it finishes; change is signed, so start 10 to destination 4 gives -6.
    t->destroy = 1;
    t->time = 0;
    t->state = target;
    if (mode != nullptr) t->mode = *mode;
    apply_start(*t);
    return register_tween(t);
}

}  // namespace

// ---- the shared tweener ----------------------------------------------------------------------

double SharedTweener() {
    TweenLibState& s = tween_state();
    int id = target_of(s.SharedTweener);
    // An id with an active instance is returned as is. A deactivated tweener is activated and left
    // active. Otherwise a new one is created outside the room and its id stored; noone comes back
    // if the object is missing or creation fails.
    if (engine::instance_exists(id)) return s.SharedTweener;
    if (id >= 0) {
        engine::instance_activate_object(id);
        if (engine::instance_exists(id)) return s.SharedTweener;
    }
    if (!engine::object_exists(obj_SharedTweener::index)) {
        engine::runner_error("tween: obj_SharedTweener is not registered");
        return engine::noone;
    }
    const auto* tweener = engine::create<obj_SharedTweener>(-1000000, -1000000);
    s.SharedTweener = tweener != nullptr ? tweener->id : engine::noone;
    return s.SharedTweener;
}

obj_SharedTweener* shared_tweener() {
    // May create the tweener through SharedTweener(); nullptr when the id resolves to no
    // obj_SharedTweener.
    return dynamic_cast<obj_SharedTweener*>(engine::find_id(target_of(SharedTweener())));
}

void SharedTweenerActivate() { engine::instance_activate_object(obj_SharedTweener::index); }

void SharedTweenerDestroy() { engine::instance_destroy(obj_SharedTweener::index); }

void TweenSystemClearAllRooms() {
    obj_SharedTweener* tw = shared_tweener();
    if (tw == nullptr) return;
    // Parked tweens are unregistered and freed. Extracting each room's node empties the map, which
    // ends the loop.
    tw->pRoomDelays.clear();
    while (!tw->pRoomTweens.empty()) {
        auto node = tw->pRoomTweens.extract(tw->pRoomTweens.begin());
        for (const TweenPtr& t : node.mapped()) {
            twl::unregister(*t);
            t->events.reset();
            t->delays.reset();
        }
    }
}

// ---- creating and playing --------------------------------------------------------------------

double TweenFire(double target, const Value& property, double delta, double ease, double start,
                 double destination, double duration) {
    return fire(target, property, delta, ease, start, destination, duration, nullptr);
}

double TweenFire(double target, const Value& property, double delta, double ease, double start,
                 double destination, double duration, double mode) {
    return fire(target, property, delta, ease, start, destination, duration, &mode);
}

double TweenFireBounce(double target, const Value& property, double delta, double ease,
                       double start, double destination, double duration) {
    return TweenFire(target, property, delta, ease, start, destination, duration, 1);
}

double TweenFirePatrol(double target, const Value& property, double delta, double ease,
                       double start, double destination, double duration) {
    return TweenFire(target, property, delta, ease, start, destination, duration, 2);
}

// Registers a record without playing it: state keeps TweenDefault's value and no start is shown
// until a play script runs.
double TweenCreate(double target, const Value& property, double delta) {
    TweenPtr t = new_record();
    t->target = target;
    t->property = property;
    t->delta = delta;
    return register_tween(t);
}

double TweenCreate(double target, const Value& property, double delta, double ease, double start,
                   double destination, double duration) {
    TweenPtr t = new_record();
    t->target = target;
    t->property = property;
    t->delta = delta;
    t->ease = ease;
    t->start = start;
    t->change = destination - start;
    t->duration = duration;
    return register_tween(t);
}

namespace {

// The common part of the play scripts; the caller fills in the optional fields before the
// start value is shown.
template <class Fill>
void play(double tween, Fill&& fill) {
    // Every play resets the run: mode once, time 0, rate made positive again after a turn, state
    // set to the target so update_pass drives it, heading 1. fill runs before apply_start, so a
    // new start value is the one shown.
    TweenPtr t = find(tween);
    if (!t) return;
    t->mode = 0;
    t->time = 0;
    t->rate = std::abs(t->rate);
    t->state = t->target;
    t->heading = 1;
    fill(*t);
    apply_start(*t);
}

}  // namespace

void TweenPlayOnce(double tween) {
    play(tween, [](TweenRecord&) {});
}

void TweenPlayOnce(double tween, double mode) {
    play(tween, [mode](TweenRecord& t) { t.mode = mode; });
}

void TweenPlayOnce(double tween, double ease, double start, double destination, double duration) {
    play(tween, [&](TweenRecord& t) {
        t.start = start;
        t.duration = duration;
        t.ease = ease;
        t.change = destination - start;
    });
}

void TweenPlayOnce(double tween, double ease, double start, double destination, double duration,
                   double mode) {
    play(tween, [&](TweenRecord& t) {
        t.start = start;
        t.duration = duration;
        t.ease = ease;
        t.change = destination - start;
        t.mode = mode;
    });
}

void TweenPlayBounce(double tween) { TweenPlayOnce(tween, 1); }
void TweenPlayBounce(double tween, double ease, double start, double destination, double duration) {
    TweenPlayOnce(tween, ease, start, destination, duration, 1);
}
void TweenPlayPatrol(double tween) { TweenPlayOnce(tween, 2); }
void TweenPlayPatrol(double tween, double ease, double start, double destination, double duration) {
    TweenPlayOnce(tween, ease, start, destination, duration, 2);
}

// 0 is below the 0.5 that find requires, so every script treats it as no tween.
double TweenNull() { return 0; }

// Evaluates an easing script once without registering a tween: with duration 1, amount is the
// fraction of the way, so 0 gives from and 1 gives to (only nearly, for the exponential members).
double Ease(double from, double to, double amount, double ease) {
    TweenRecord t;
    t.start = from;
    t.change = to - from;
    t.duration = 1;
    t.ease = ease;
    return twl::ease_value(t, amount);
}

// ---- destruction -----------------------------------------------------------------------------

void TweenDestroy(double tween) {
    TweenPtr t = find(tween);
    if (!t) return;
    if (req(t->destroy, 2)) {
        int target = target_of(t->target);
        engine::instance_destroy(target);
        // A deactivated target is destroyed too: that is what destroy 2 asks for.
        engine::instance_activate_object(target);
        if (engine::instance_exists(target)) engine::instance_destroy(target);
    } else {
        // A noone target is auto_clean's cue to erase the record from the tweener's list; with
        // destroy 2, the vanished target has the same effect.
        t->target = engine::noone;
    }
    twl::unregister(*t);
}

void TweenDestroyWhenDone(double tween, double destroy) {
    if (TweenPtr t = find(tween)) t->destroy = destroy;
}

void TweenDestroyWhenDone(double tween, double destroy, double kill_target) {
    // destroy 1 with kill_target 1 gives 2, which also destroys the target on finish; destroy 1
    // with kill_target 0 gives 1; destroy 0 gives 0 whatever kill_target is.
    if (TweenPtr t = find(tween)) t->destroy = (destroy + kill_target) * destroy;
}

void TweenDestroyAll(double include_deactivated) {
    obj_SharedTweener* tw = shared_tweener();
    if (tw == nullptr) return;
    std::size_t n = tw->tweens.size();
    // n is fixed, so tweens created by destroy scripts are not visited, and the size recheck
    // covers a shrinking vector.
    for (std::size_t i = 0; i < n && i < tw->tweens.size(); ++i) {
        TweenPtr t = tw->tweens[i];
        // With include_deactivated, every tween whose target exists or is deactivated is
        // destroyed; otherwise only tweens with a target instance that engine::with reaches.
        if (rgt(include_deactivated, 0.5)) {
            if (TweenExists(t->tweenId)) TweenDestroy(t->tweenId);
        } else {
            engine::with(target_of(t->target),
                         [&t](engine::Instance&) { TweenDestroy(t->tweenId); });
        }
    }
}

// Skips the destroy-flag handling of TweenDestroy; an id not above 0.5 marks a record that is
// already unregistered.
void TWL_TweenDestroyRaw(const TweenPtr& t) {
    if (!rgt(t->tweenId, 0.5)) return;
    twl::unregister(*t);
    t->target = engine::noone;
}

// ---- control and queries ---------------------------------------------------------------------

void TweenStop(double tween) {
    TweenPtr t = find(tween);
    if (!t || rlt(t->state, kTweenPaused)) return;
    t->state = kTweenStopped;
    // A stopped tween with its destroy flag set is destroyed as on finishing, but no finish
    // callbacks run.
    if (rgt(t->destroy, 0.5) && !t->delays) TweenDestroy(t->tweenId);
}

void TweenPause(double tween) {
    TweenPtr t = find(tween);
    // Only a playing tween (state at least 0) is paused; TweenResume restores its target as the
    // state.
    if (t && !rlt(t->state, 0)) t->state = kTweenPaused;
}

void TweenResume(double tween) {
    TweenPtr t = find(tween);
    if (t && req(t->state, kTweenPaused)) t->state = t->target;
}

bool TweenExists(double tween) {
    TweenPtr t = find(tween);
    return t && twl::exists_or_deactivated(t->target);
}

bool TweenIsPlaying(double tween) {
    TweenPtr t = find(tween);
    return t && !rlt(t->state, 0);
}

bool TweenIsStopped(double tween) {
    TweenPtr t = find(tween);
    return t && req(t->state, kTweenStopped);
}

bool TweenIsPaused(double tween) {
    TweenPtr t = find(tween);
    return t && req(t->state, kTweenPaused);
}

// ---- events and callbacks --------------------------------------------------------------------

Value TweenOnFinishAdd(double tween, double target, const Value& script, std::vector<Value> args) {
    return TWL_TweenOnEventAdd(tween, target, script, std::move(args), kTweenEventFinish);
}

Value TweenOnBounceAdd(double tween, double target, const Value& script, std::vector<Value> args) {
    return TWL_TweenOnEventAdd(tween, target, script, std::move(args), kTweenEventBounce);
}

Value TWL_TweenOnEventAdd(double tween, double target, const Value& script, std::vector<Value> args,
                          double event) {
    TweenPtr t = find(tween);
    if (!t) return engine::undefined;
    TweenLibState& s = tween_state();
    if (!t->events) t->events = std::make_shared<EventMap>();
    auto cb = std::make_shared<CallbackRecord>();
    cb->target = target;
    cb->script = script;
    cb->args = std::move(args);
    s.INDEX_CALLBACK += 1;
    cb->callbackId = s.INDEX_CALLBACK;
    s.MAP_CALLBACK[cb->callbackId] = cb;

    auto it = t->events->find(event);
    if (it != t->events->end()) {
        EventListPtr list = it->second;
        list->callbacks.push_back(cb);
        // Long lists are queued for cleaning now and then (size counts the leading flag).
        if ((list->callbacks.size() + 1) % 10 == 0) {
            // Example: the 9th callback makes the sum 10, so the list is queued, and again at 19,
            // 29 and so on; a list can sit in the queue more than once.
            if (obj_SharedTweener* tw = shared_tweener()) {
                tw->eventCleaner.emplace(list->serial, list);
            }
        }
    } else {
        auto list = std::make_shared<EventList>();
        list->serial = ++s.event_list_serial;
        list->callbacks.push_back(cb);
        (*t->events)[event] = list;
    }
    return s.INDEX_CALLBACK;
}

void TWL_ExecuteEvent(const std::shared_ptr<EventMap>& events, double event) {
    if (!events) return;
    auto it = events->find(event);
    if (it == events->end()) return;
    EventListPtr list = it->second;  // kept alive while its callbacks run
    // The visit count is fixed up front as enable times the list size, truncated: enable 0.5 with
    // 4 callbacks runs 2, and callbacks added by a running script wait for the next event.
    double visits_real = std::trunc(list->enable * static_cast<double>(list->callbacks.size()));
    std::size_t visits = visits_real > 0 ? static_cast<std::size_t>(visits_real) : 0;
    std::size_t i = 0;
    for (std::size_t v = 0; v < visits; ++v) {
        ++i;
        if (i > list->callbacks.size()) break;
        CallbackPtr cb = list->callbacks[i - 1];
        int target = target_of(cb->target);
        // A callback with more than kMaxCallbackArgs arguments is not run but is still checked for
        // removal; its arguments are copied for each run.
        if (cb->args.size() <= kMaxCallbackArgs) {
            std::vector<Value> args = cb->args;
            engine::with(target,
                         [&](engine::Instance&) { engine::script_execute_args(cb->script, args); });
        }
        // A callback whose target is gone is dropped after its visit. The slot check confirms the
        // script left it in place, and --i makes the next visit read the entry that moved into
        // that slot.
        if (!twl::exists_or_deactivated(cb->target)) {
            if (i - 1 < list->callbacks.size() && list->callbacks[i - 1] == cb) {
                list->callbacks.erase(list->callbacks.begin() + static_cast<long>(i - 1));
                --i;
            }
            tween_state().MAP_CALLBACK.erase(cb->callbackId);
        }
    }
}

// ---- accessors -------------------------------------------------------------------------------

namespace {
template <class Get>
Value get_field(double tween, Get&& get) {
    TweenPtr t = find(tween);
    return t ? Value(get(*t)) : engine::undefined;
}
}  // namespace

Value TweenGetTarget(double tween) {
    return get_field(tween, [](const TweenRecord& t) { return t.target; });
}
Value TweenGetProperty(double tween) {
    return get_field(tween, [](const TweenRecord& t) { return t.property; });
}
Value TweenGetDelta(double tween) {
    return get_field(tween, [](const TweenRecord& t) { return t.delta; });
}
Value TweenGetStart(double tween) {
    return get_field(tween, [](const TweenRecord& t) { return t.start; });
}
Value TweenGetDestination(double tween) {
    return get_field(tween, [](const TweenRecord& t) { return t.start + t.change; });
}
Value TweenGetDuration(double tween) {
    return get_field(tween, [](const TweenRecord& t) { return t.duration; });
}
Value TweenGetEase(double tween) {
    return get_field(tween, [](const TweenRecord& t) { return t.ease; });
}
Value TweenGetChange(double tween) {
    return get_field(tween, [](const TweenRecord& t) { return t.change; });
}
Value TweenGetTime(double tween) {
    return get_field(tween, [](const TweenRecord& t) { return t.time; });
}
Value TweenGetState(double tween) {
    return get_field(tween, [](const TweenRecord& t) { return t.state; });
}

void TweenSetTarget(double tween, double target) {
    TweenPtr t = find(tween);
    // A destroyed tween (target noone) keeps its target. A playing one also takes the new target
    // as its state, so update_pass drives the new instance from the next pass.
    if (!t || req(t->target, engine::noone)) return;
    t->target = target;
    if (!rlt(t->state, 0)) t->state = target;
}

void TweenSetProperty(double tween, const Value& property) {
    if (TweenPtr t = find(tween)) t->property = property;
}
void TweenSetDelta(double tween, double delta) {
    if (TweenPtr t = find(tween)) t->delta = delta;
}
void TweenSetStart(double tween, double start) {
    TweenPtr t = find(tween);
    if (!t) return;
    // The destination is kept: start 0 with change 10, set to start 4, gives change 6 and still
    // ends at 10.
    double destination = t->start + t->change;
    t->start = start;
    t->change = destination - start;
}
void TweenSetDestination(double tween, double destination) {
    if (TweenPtr t = find(tween)) t->change = destination - t->start;
}
void TweenSetDuration(double tween, double duration) {
    if (TweenPtr t = find(tween)) t->duration = duration;
}
void TweenSetEase(double tween, double ease) {
    if (TweenPtr t = find(tween)) t->ease = ease;
}

void TweenSetTime(double tween, double time) {
    TweenPtr t = find(tween);
    if (!t) return;
    t->time = time;
    // The time is always stored; the eased value is shown at once only when |duration| is above 0.
    if (!rgt(std::abs(t->duration), 0)) return;
    engine::with(target_of(t->target),
                 [&t, time](engine::Instance&) { twl::apply(*t, twl::ease_value(*t, time)); });
}

}  // namespace game
