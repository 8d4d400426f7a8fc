// The tweening library: tween records, the library's global state and its public scripts.
//
// A tween animates one property of an instance (or of every instance of an object) from
// `start` to `start + change` over `duration` with an easing script. Game code names the
// property setter and the easing function by script index (tween/setters.h, tween/ease.h)
// and calls TweenFire; the shared tweener (tween/obj_SharedTweener.h) moves every playing
// tween in its Begin Step.
//
// A record is shared: the id map, the shared tweener's list and the persistent-room queues
// hold the same TweenRecord, so a change made through one is seen by all. Ids count up
// from 1 and are never reused within a run; 0 names no tween.
//
// Destruction is in two stages: destroying unregisters the tween at once (its id and its
// callbacks no longer resolve, `state` is -4), and the shared tweener frees the record
// later (its rolling auto-clean or its Destroy event).
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/api/state.h"
#include "engine/core/instance.h"
#include "engine/core/value.h"
#include "tween/ease.h"
#include "tween/setters.h"

namespace engine {
struct Registry;
}

namespace game {

class obj_SharedTweener;

// `state` codes; a playing tween's state is its target (0 or more).
inline constexpr double kTweenStopped = -10;
inline constexpr double kTweenPaused = -11;
inline constexpr double kTweenDestroyed = -4;
// Event codes.
inline constexpr double kTweenEventFinish = 1;
inline constexpr double kTweenEventBounce = 5;
// A callback passes at most this many arguments; longer ones stay registered but never run.
inline constexpr std::size_t kMaxCallbackArgs = 13;

struct CallbackRecord {
    double target = engine::noone;  // instance or object in whose scope the script runs
    engine::Value script;           // script index
    double callbackId = 0;
    std::vector<engine::Value> args;
};
using CallbackPtr = std::shared_ptr<CallbackRecord>;

// The callbacks of one event of one tween. `enable` is the list's leading flag.
struct EventList {
    double enable = 1;
    std::vector<CallbackPtr> callbacks;
    std::uint64_t serial = 0;  // creation order: the event cleaner takes the oldest first
};
using EventListPtr = std::shared_ptr<EventList>;
using EventMap = std::map<double, EventListPtr>;  // event code -> list

// A delayed start. Nothing in this library makes one; the clean-ups still handle them.
struct DelayRecord {
    std::array<engine::Value, 11> f{
        0.0, 0.0, 62.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, -1.0, engine::undefined};
    double delayId() const { return f[8].is_real() ? f[8].real() : 0; }
    double target() const { return f[9].is_real() ? f[9].real() : engine::noone; }
};
using DelayPtr = std::shared_ptr<DelayRecord>;

struct TweenRecord {
    double time = 0;
    double start = 0;
    double change = 1;
    double duration = 1;
    double state = kTweenStopped;  // the target while playing; else -10, -11 or -4
    double rate = 1;
    double delta = 0;  // 0 per step, 1 per second
    double ease = EaseLinear;
    engine::Value property =
        0.0;  // setter index, value holder [v] or extended setter [script, extra]
    double target = engine::noone;
    double reserved = 0;
    double heading = 1;
    std::shared_ptr<EventMap> events;               // null: no callbacks (-1)
    std::shared_ptr<std::vector<DelayPtr>> delays;  // null: no pending delays (-1)
    double destroy = 0;  // 0 keep, 1 destroy when done, 2 also destroy the target
    double simpleKey = -1;
    double mode = 0;  // 0 once, 1 bounce, 2 patrol
    double tweenId = 0;
};
using TweenPtr = std::shared_ptr<TweenRecord>;

// The library's globals (the TWL_ names).
struct TweenLibState : engine::ExtensionState {
    double SharedTweener = engine::noone;  // TWL_SharedTweener
    double FirstLoad = 1;
    double IsEnabled = 0;
    double TimeScale = 0;
    double MinDeltaFPS = 0;
    double UpdateInterval = 0;
    double AutoCleanIterations = 0;
    double SimpleTweensUseDelta = 0;
    std::map<double, TweenPtr> MAP_TWEEN;
    std::map<double, DelayPtr> MAP_DELAY;
    std::map<double, CallbackPtr> MAP_CALLBACK;
    TweenRecord TweenDefault;
    DelayRecord DelayDefault;
    double INDEX_TWEEN = 0;
    double INDEX_CALLBACK = 0;
    double INDEX_DELAY = 0;
    std::uint64_t event_list_serial = 0;
};

// The state of the current runner's library (made by register_tween_library).
TweenLibState& tween_state();

// Defines obj_SharedTweener in r.objects (call before the table is sealed), registers the
// property setters (35..60) and easing scripts (61..92) in r.scripts and adds
// ext_TweenLib_Init / ext_TweenLib_Final to the runner's extension hooks.
void register_tween_library(const engine::Registry& r);

// ---- extension start-up and end ---------------------------------------------------------------
void ext_TweenLib_Init();
void ext_TweenLib_Final();
void TweenLib_Init();   // fresh globals: counters at 0, empty maps, default records
void TweenLib_Final();  // empties the three id maps

// ---- the shared tweener -----------------------------------------------------------------------
// Finds, reactivates or creates the shared tweener; its id.
double SharedTweener();
void SharedTweenerActivate();
void SharedTweenerDestroy();
void TweenSystemClearAllRooms();
// The shared tweener object itself (found or created as SharedTweener does); nullptr only
// when the object is not registered.
obj_SharedTweener* shared_tweener();

// ---- creating and playing ---------------------------------------------------------------------
double TweenFire(double target, const engine::Value& property, double delta, double ease,
                 double start, double destination, double duration);
double TweenFire(double target, const engine::Value& property, double delta, double ease,
                 double start, double destination, double duration, double mode);
double TweenFireBounce(double target, const engine::Value& property, double delta, double ease,
                       double start, double destination, double duration);
double TweenFirePatrol(double target, const engine::Value& property, double delta, double ease,
                       double start, double destination, double duration);
double TweenCreate(double target, const engine::Value& property, double delta);
double TweenCreate(double target, const engine::Value& property, double delta, double ease,
                   double start, double destination, double duration);
void TweenPlayOnce(double tween);
void TweenPlayOnce(double tween, double mode);
void TweenPlayOnce(double tween, double ease, double start, double destination, double duration);
void TweenPlayOnce(double tween, double ease, double start, double destination, double duration,
                   double mode);
void TweenPlayBounce(double tween);
void TweenPlayBounce(double tween, double ease, double start, double destination, double duration);
void TweenPlayPatrol(double tween);
void TweenPlayPatrol(double tween, double ease, double start, double destination, double duration);
double TweenNull();
// ease(amount, from, to - from, 1).
double Ease(double from, double to, double amount, double ease);

// ---- destruction ------------------------------------------------------------------------------
void TweenDestroy(double tween);
void TweenDestroyWhenDone(double tween, double destroy);
void TweenDestroyWhenDone(double tween, double destroy, double kill_target);
void TweenDestroyAll(double include_deactivated);
// Unregisters a tween for the tweener's Room End; never touches its target.
void TWL_TweenDestroyRaw(const TweenPtr& t);

// ---- control and queries ----------------------------------------------------------------------
// Ids at or below 0.5, and ids that name no live tween, are ignored (queries answer false).
void TweenStop(double tween);
void TweenPause(double tween);
void TweenResume(double tween);
bool TweenExists(double tween);
bool TweenIsPlaying(double tween);
bool TweenIsStopped(double tween);
bool TweenIsPaused(double tween);

// ---- events and callbacks ---------------------------------------------------------------------
// Registers a callback: `script` runs in `target` with `args` each time the event fires.
// Gives the new callback id, or undefined when `tween` names no live tween.
engine::Value TweenOnFinishAdd(double tween, double target, const engine::Value& script,
                               std::vector<engine::Value> args = {});
engine::Value TweenOnBounceAdd(double tween, double target, const engine::Value& script,
                               std::vector<engine::Value> args = {});
engine::Value TWL_TweenOnEventAdd(double tween, double target, const engine::Value& script,
                                  std::vector<engine::Value> args, double event);
// Runs the callbacks of one event in the current scope; drops those whose target is gone.
void TWL_ExecuteEvent(const std::shared_ptr<EventMap>& events, double event);

// ---- accessors (undefined / no effect for an id that names no live tween) -------------------
engine::Value TweenGetTarget(double tween);
engine::Value TweenGetProperty(double tween);
engine::Value TweenGetDelta(double tween);
engine::Value TweenGetStart(double tween);
engine::Value TweenGetDestination(double tween);
engine::Value TweenGetDuration(double tween);
engine::Value TweenGetEase(double tween);
engine::Value TweenGetChange(double tween);
engine::Value TweenGetTime(double tween);
engine::Value TweenGetState(double tween);
void TweenSetTarget(double tween, double target);
void TweenSetProperty(double tween, const engine::Value& property);
void TweenSetDelta(double tween, double delta);
void TweenSetStart(double tween, double start);
void TweenSetDestination(double tween, double destination);
void TweenSetDuration(double tween, double duration);
void TweenSetEase(double tween, double ease);
void TweenSetTime(double tween, double time);

// ---- helpers shared with the shared tweener ---------------------------------------------------
namespace twl {
// The live record of an id (nullptr for ids at or below 0.5 and ids of no live tween).
TweenPtr find(double tween);
// The instance number a record's real names (fraction cut off; non-finite -> noone).
int target_of(double v);
// True when the target has an instance, active or deactivated; leaves activation as found.
bool exists_or_deactivated(double target);
// The easing script at the tween's time, in the current scope. A bad index reports an
// error and falls back to EaseLinear.
double ease_value(const TweenRecord& t, double time);
// Property application of `value` in the current instance.
void apply(const TweenRecord& t, double value);
// Removes the id, the callbacks and the delays of a tween from the library's maps and
// marks it destroyed (state -4, tweenId 0). Safe on an already unregistered record.
void unregister(TweenRecord& t);
}  // namespace twl

}  // namespace game
