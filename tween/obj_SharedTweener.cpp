/*
 * Runs the tween manager instance. Create copies the library's global settings. Begin Step turns
 * the frame time into per-pass increments and moves each playing tween through twl::ease_value and
 * twl::apply. Room End and Room Start park, then restore, the tweens whose targets are not
 * persistent when the room is persistent. Records are shared pointers held both here and in the
 * library's id map, so destroying a tween only unregisters it; auto_clean later erases it from the
 * tweens vector, a few entries per step.
 */
#include "tween/obj_SharedTweener.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/api/builtins.h"
#include "engine/api/instances.h"
#include "engine/api/rooms.h"
#include "engine/core/errors.h"
#include "engine/core/maths.h"
#include "engine/core/object_table.h"

namespace game {

using engine::req;
using engine::rgt;
using engine::rlt;
using twl::target_of;

namespace {

// Whether a target counts as persistent at Room End; a deactivated one is judged as if it
// were active and left deactivated.
enum class Keep { Gone, Persistent, Transient };

// Probes the target the way twl::exists_or_deactivated does. Negative ids count as Gone without
// activation. Any other id with no active instance is activated only for the check and deactivated
// again afterwards. Persistence is read from the one instance instance_get returns; a null result
// counts as Transient.
Keep judge(double target) {
    int t = target_of(target);
    bool reactivated = false;
    if (!engine::instance_exists(t)) {
        if (t < 0) return Keep::Gone;
        engine::instance_activate_object(t);
        if (!engine::instance_exists(t)) return Keep::Gone;
        reactivated = true;
    }
    engine::Instance* first = engine::instance_get(t);
    Keep k = first != nullptr && first->persistent ? Keep::Persistent : Keep::Transient;
    if (reactivated) engine::instance_deactivate_object(t);
    return k;
}

}  // namespace

engine::FieldList<obj_SharedTweener> obj_SharedTweener::fields() {
    using T = obj_SharedTweener;
    static constexpr engine::Field<T> list[] = {
        {"isEnabled", &T::isEnabled},
        {"timeScale", &T::timeScale},
        {"updateInterval", &T::updateInterval},
        {"tick", &T::tick, engine::reset},
        {"autoCleanIndex", &T::autoCleanIndex, engine::reset},
        {"keepPersistent", &T::keepPersistent, engine::reset},
        {"deltaTime", &T::deltaTime},
        {"deltaRestored", &T::deltaRestored, engine::reset},
        {"minDeltaFPS", &T::minDeltaFPS},
        {"autoCleanIterations", &T::autoCleanIterations},
        {"simpleTweensUseDelta", &T::simpleTweensUseDelta},
        {"maxDelta", &T::maxDelta},
        {"prevDeltaTime", &T::prevDeltaTime},
        {"tweens", &T::live_tweens},
        {"tweens", &T::list_tweens},
        {"simpleTweens", &T::list_simple},
        {"pRoomTweens", &T::list_parked},
    };
    return list;
}

namespace {
// A key as the dump names it: exact, so that two keys never share a name.
std::string key_name(double key) {
    char buf[32];
    // %.17g prints enough digits for any double to read back unchanged, e.g. 0.1 prints as
    // 0.10000000000000001.
    std::snprintf(buf, sizeof buf, "%.17g", key);
    return buf;
}
}  // namespace

// Empty slots are skipped, but k stays the vector position, so dumped indices match tweens[] even
// around gaps.
void obj_SharedTweener::list_tweens(engine::VarSink& out, std::string_view n) const {
    for (std::size_t k = 0; k < tweens.size(); ++k) {
        if (!tweens[k]) continue;
        const TweenRecord& t = *tweens[k];
        const std::string at = std::string(n) + "[" + std::to_string(k) + "].";
        const std::pair<const char*, double> values[] = {
            {"time", t.time},           {"start", t.start},     {"change", t.change},
            {"duration", t.duration},   {"state", t.state},     {"rate", t.rate},
            {"delta", t.delta},         {"ease", t.ease},       {"target", t.target},
            {"reserved", t.reserved},   {"heading", t.heading}, {"destroy", t.destroy},
            {"simpleKey", t.simpleKey}, {"mode", t.mode},       {"tweenId", t.tweenId},
        };
        for (const auto& [name, v] : values) out.number(at + name, v);
        engine::describe_value(out, at + "property", t.property);
    }
}

void obj_SharedTweener::list_simple(engine::VarSink& out, std::string_view n) const {
    for (const auto& [key, t] : simpleTweens) {
        if (t) out.number(std::string(n) + "[" + key_name(key) + "]", t->tweenId);
    }
}

// Names nest room, then queue position, e.g. pRoomTweens[5][0] for the front tween parked for room
// 5.
void obj_SharedTweener::list_parked(engine::VarSink& out, std::string_view n) const {
    for (const auto& [room, parked] : pRoomTweens) {
        const std::string at = std::string(n) + "[" + key_name(room) + "]";
        for (std::size_t k = 0; k < parked.size(); ++k) {
            if (parked[k]) out.number(at + "[" + std::to_string(k) + "]", parked[k]->tweenId);
        }
    }
}

void obj_SharedTweener::define(engine::ObjectDef& def) {
    def.visible = false;
    engine::Handlers<obj_SharedTweener>(def)
        .on(engine::EventType::Create, &obj_SharedTweener::TWL_Tweener_Create)
        .on(engine::EventType::Destroy, &obj_SharedTweener::TWL_Tweener_Destroy)
        .on(engine::EventType::BeginStep, &obj_SharedTweener::TWL_Tweener_Step)
        .on(engine::EventType::RoomEnd, &obj_SharedTweener::TWL_Tweener_RoomEnd)
        .on(engine::EventType::RoomStart, &obj_SharedTweener::TWL_Tweener_RoomStart);
}

// ---- Create and Destroy ------------------------------------------------------------------------

void obj_SharedTweener::TWL_Tweener_Create() {
    TweenLibState& s = tween_state();
    // FirstLoad is above 0.5 only until the first Create, so the defaults are written once; a
    // tweener created later copies whatever the globals hold by then.
    if (rgt(s.FirstLoad, 0.5)) {
        s.FirstLoad = 0;
        s.IsEnabled = 1;
        s.TimeScale = 1;
        s.MinDeltaFPS = 10;
        s.UpdateInterval = 1;
        s.AutoCleanIterations = 10;
        s.SimpleTweensUseDelta = 0;
    }
    isEnabled = s.IsEnabled;
    timeScale = s.TimeScale;
    minDeltaFPS = s.MinDeltaFPS;
    updateInterval = s.UpdateInterval;
    autoCleanIterations = s.AutoCleanIterations;
    simpleTweensUseDelta = s.SimpleTweensUseDelta;
    engine::reset_fields(*this);
    // The default minDeltaFPS of 10 gives 0.1 s; a minDeltaFPS of 0 gives an infinite maxDelta, so
    // the step is never capped.
    maxDelta = 1 / minDeltaFPS;
    deltaTime = engine::delta_time() / 1000000;
    prevDeltaTime = deltaTime;
    // Index 0 is the increment for step-based tweens (delta 0), index 1 for second-based ones
    // (delta 1).
    timeScales = {timeScale, timeScale * deltaTime};
}

void obj_SharedTweener::TWL_Tweener_Destroy() {
    // Runs while the global still names this instance; once the global is noone, shared_tweener()
    // would create a fresh tweener instead of finding this one.
    TweenSystemClearAllRooms();
    while (!tweens.empty()) {
        free_record(*tweens.back());
        tweens.pop_back();
    }
    TweenLibState& s = tween_state();
    if (req(s.SharedTweener, id)) s.SharedTweener = engine::noone;
    delayedTweens.clear();
    simpleTweens.clear();
    pRoomTweens.clear();
    pRoomDelays.clear();
    eventCleaner.clear();
    s.MAP_TWEEN.clear();
    s.MAP_DELAY.clear();
    s.MAP_CALLBACK.clear();
}

void obj_SharedTweener::free_record(TweenRecord& t) {
    t.events.reset();
    t.delays.reset();
}

// ---- Room End and Room Start -------------------------------------------------------------------

void obj_SharedTweener::TWL_Tweener_RoomEnd() {
    const double room = engine::room();
    bool kept_target = false;
    if (engine::room_persistent()) {
        keepPersistent = 1;
        auto& parked = pRoomTweens[room];
        // Walks backwards so that erasing entry i never shifts an unvisited one. Tweens with
        // persistent targets stay live; transient ones join the room's queue last-first, so
        // [A,B,C] parks as [C,B,A]; tweens whose target is gone are unregistered but left in the
        // vector for auto_clean.
        for (std::size_t i = tweens.size(); i-- > 0;) {
            TweenPtr t = tweens[i];
            Keep k = judge(t->target);
            if (k == Keep::Transient) {
                parked.push_back(t);
                tweens.erase(tweens.begin() + static_cast<long>(i));
            } else if (k == Keep::Gone) {
                TWL_TweenDestroyRaw(t);
            }
        }
        auto& parked_delays = pRoomDelays[room];
        for (std::size_t i = delayedTweens.size(); i-- > 0;) {
            if (judge(delayedTweens[i]->target()) == Keep::Transient) {
                parked_delays.push_back(delayedTweens[i]);
                delayedTweens.erase(delayedTweens.begin() + static_cast<long>(i));
            }
        }
    } else {
        for (std::size_t i = tweens.size(); i-- > 0;) {
            TweenPtr t = tweens[i];
            if (judge(t->target) == Keep::Persistent) {
                kept_target = true;
            } else {
                TWL_TweenDestroyRaw(t);
            }
        }
    }
    // Once any persistent room has set keepPersistent, the tweener always survives; otherwise it
    // is destroyed when no tween has a persistent target.
    if (rgt(keepPersistent, 0.5) || kept_target) {
        persistent = true;
    } else {
        engine::instance_destroy();
    }
}

void obj_SharedTweener::TWL_Tweener_RoomStart() {
    // A zero cursor makes the next auto_clean check nothing and restart its scan from the end of
    // the list, whose length may change below.
    autoCleanIndex = 0;
    if (!engine::room_persistent()) return;
    keepPersistent = 1;
    const double room = engine::room();
    if (auto it = pRoomTweens.find(room); it != pRoomTweens.end()) {
        while (!it->second.empty()) {
            tweens.push_back(it->second.front());
            it->second.pop_front();
        }
    }
    if (auto it = pRoomDelays.find(room); it != pRoomDelays.end()) {
        while (!it->second.empty()) {
            delayedTweens.push_back(it->second.front());
            it->second.pop_front();
        }
    }
}

// ---- the step ----------------------------------------------------------------------------------

void obj_SharedTweener::TWL_Tweener_Step() {
    // Step time: the first over-long step repeats the previous step's time, a run of them
    // is capped at maxDelta.
    prevDeltaTime = deltaTime;
    deltaTime = engine::delta_time() / 1000000;
    if (rgt(deltaTime, maxDelta)) {
        // Example with maxDelta 0.1 and a last step of 0.016: a 0.5 s step uses 0.016 and sets
        // deltaRestored, a second 0.5 s step in a row uses 0.1, and any step at or under maxDelta
        // clears the flag.
        if (rgt(deltaRestored, 0.5)) {
            deltaTime = maxDelta;
        } else {
            deltaTime = prevDeltaTime;
            deltaRestored = 1;
        }
    } else {
        deltaRestored = 0;
    }
    timeScales = {timeScale, timeScale * deltaTime};

    if (rgt(isEnabled, 0.5)) {
        tick += 1;
        // An interval of 0 or less would never let the loop end.
        if (!rgt(updateInterval, 0)) {
            engine::runner_error("obj_SharedTweener: updateInterval must be above 0; using 1");
            updateInterval = 1;
        }
        // Passes per step follow from updateInterval: 0.5 runs two passes each step, 2 runs one
        // every other step, and 1.5 runs passes on steps 2 and 3 of every three. A timeScale of 0
        // still uses up ticks.
        while (!rlt(tick, updateInterval)) {
            tick -= updateInterval;
            if (!req(timeScale, 0)) update_pass();
            if (!rgt(updateInterval, 0)) break;  // changed by a setter or callback
        }
    }
    clean_events();
    auto_clean();
}

void obj_SharedTweener::update_pass() {
    const std::size_t n = tweens.size();  // tweens added during the pass wait for the next
    for (std::size_t i = 0; i < n && i < tweens.size(); ++i) {
        TweenPtr t = tweens[i];  // keeps the record alive whatever its scripts do
        int target = target_of(t->state);
        if (!engine::instance_exists(target)) continue;
        // An object target can resolve to several instances. Each runs update as self so the
        // setters write that instance, and the first one to reach an end stops the loop for the
        // rest.
        for (engine::Instance* inst : engine::resolve(target)) {
            if (inst->destroyed() || !inst->active()) continue;
            bool ended = false;
            engine::with_instance(*inst, [&](engine::Instance&) { ended = update(*t); });
            if (ended) break;
        }
    }
}

bool obj_SharedTweener::update(TweenRecord& t) {
    double inc = 0;
    double d = std::trunc(t.delta);
    if (req(d, 0) || req(d, 1)) {
        inc = timeScales[req(d, 0) ? 0 : 1];
    } else {
        engine::runner_error("tween: delta must be 0 (steps) or 1 (seconds)");
    }
    const double tt = t.time + t.rate * inc;
    // Only times strictly inside (0, duration) are applied directly. With duration 30, rate 1 and
    // timeScale 1, time 29 becomes 30, which is not below 30, so the run ends.
    if (rgt(tt, 0) && rlt(tt, t.duration)) {
        t.time = tt;
        twl::apply(t, twl::ease_value(t, tt));
        return false;
    }
    if (req(t.rate, 0)) return false;
    end_of_run(t, tt);
    return true;
}

void obj_SharedTweener::end_of_run(TweenRecord& t, double tt) {
    const bool forward = rgt(tt, 0);
    const double mode = std::trunc(t.mode);
    if (req(mode, 0)) {
        t.state = kTweenStopped;
        t.time = forward ? t.duration : 0;
        twl::apply(t, forward ? t.start + t.change : t.start);
        finish(t);
    } else if (req(mode, 1)) {
        if (forward) {
            // Bounce reflects the overshoot: duration 30 and tt 31 give time 29, and turn reverses
            // the rate; passing 0 on the way back ends the tween at its start.
            t.time = 2 * t.duration - tt;
            turn(t);
        } else {
            t.time = 0;
            twl::apply(t, t.start);
            t.state = kTweenStopped;
            finish(t);
        }
    } else if (req(mode, 2)) {
        // Patrol reflects at both ends (tt -2 becomes 2) and never finishes on its own.
        t.time = forward ? 2 * t.duration - tt : -tt;
        turn(t);
    }
    // Any other mode has no end handling: the tween keeps its last in-range time.
}

// Callbacks run before the destroy check, so a finish callback can still read the tween or change
// its destroy flag; a tween with delays attached is kept.
void obj_SharedTweener::finish(TweenRecord& t) {
    TWL_ExecuteEvent(t.events, kTweenEventFinish);
    if (rgt(t.destroy, 0.5) && !t.delays) TweenDestroy(t.tweenId);
}

void obj_SharedTweener::turn(TweenRecord& t) {
    twl::apply(t, twl::ease_value(t, t.time));
    t.heading = -t.heading;
    t.rate = -t.rate;
    TWL_ExecuteEvent(t.events, kTweenEventBounce);
}

// ---- clean-ups ---------------------------------------------------------------------------------

void obj_SharedTweener::clean_events() {
    if (eventCleaner.empty()) return;
    // The queue is keyed by list serial, so begin() is the oldest list; extracting it means each
    // step cleans at most one list.
    auto node = eventCleaner.extract(eventCleaner.begin());
    EventListPtr list = node.mapped().lock();
    if (!list) return;  // freed with its tween since it was queued
    TweenLibState& s = tween_state();
    for (std::size_t i = list->callbacks.size(); i-- > 0;) {
        CallbackPtr cb = list->callbacks[i];
        if (twl::exists_or_deactivated(cb->target)) continue;
        s.MAP_CALLBACK.erase(cb->callbackId);
        list->callbacks.erase(list->callbacks.begin() + static_cast<long>(i));
    }
}

void obj_SharedTweener::auto_clean() {
    // autoCleanIndex is a cursor that moves from the end of tweens toward 0. Example with 25
    // tweens and 10 iterations: a cursor of 0 only resets to 25, then later steps check 24..15,
    // 14..5 and 4..0, and the cursor resets again.
    double budget =
        std::min({autoCleanIterations, autoCleanIndex, static_cast<double>(tweens.size())});
    long count = budget > 0 ? static_cast<long>(budget) : 0;
    for (long k = 0; k < count; ++k) {
        autoCleanIndex -= 1;
        // The vector may have shrunk since the cursor was set; such positions are skipped but
        // still use up the budget.
        if (autoCleanIndex < 0 || autoCleanIndex >= static_cast<double>(tweens.size())) continue;
        const std::size_t pos = static_cast<std::size_t>(autoCleanIndex);
        TweenPtr t = tweens[pos];
        if (engine::instance_exists(target_of(t->target))) continue;
        if (!req(t->target, engine::noone) && twl::exists_or_deactivated(t->target)) continue;
        // Destroyed earlier (target noone) or its target is gone: free it. Unregistering
        // again is harmless and catches a record that never had a target.
        tweens.erase(tweens.begin() + static_cast<long>(pos));
        twl::unregister(*t);
        free_record(*t);
    }
    if (autoCleanIndex <= 0) autoCleanIndex = static_cast<double>(tweens.size());
}

}  // namespace game
