// obj_SharedTweener: the one instance that owns every live tween and moves the playing
// ones in its Begin Step. Library scripts find or create it through SharedTweener().
#pragma once
#include <deque>
#include <map>
#include <memory>
#include <vector>

#include "common/object_ids.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"
#include "tween/tweenlib.h"

namespace game {

class obj_SharedTweener : public engine::Instance {
public:
    static constexpr int index = ids::obj_SharedTweener;
    static constexpr std::string_view name = "obj_SharedTweener";
    using parent = engine::no_parent;

    // Settings, copied from the library's globals at Create.
    double isEnabled = 0;
    double timeScale = 0;
    double minDeltaFPS = 0;
    double updateInterval = 0;  // steps per update pass; must be above 0
    double autoCleanIterations = 0;
    double simpleTweensUseDelta = 0;
    // Timing state.
    double tick = 0;
    double autoCleanIndex = 0;
    double keepPersistent = 0;
    double maxDelta = 0;
    double deltaTime = 0;
    double prevDeltaTime = 0;
    double deltaRestored = 0;
    std::array<double, 2> timeScales{};  // increment per update for delta 0 and delta 1

    // Containers. Records are shared with the library's id map.
    std::vector<TweenPtr> tweens;
    std::vector<DelayPtr> delayedTweens;
    std::map<double, TweenPtr> simpleTweens;
    std::map<double, std::deque<TweenPtr>> pRoomTweens;  // persistent room -> parked tweens
    std::map<double, std::deque<DelayPtr>> pRoomDelays;
    // Event lists waiting to be cleaned of dead callbacks, oldest list first. Weak: a list
    // freed with its tween simply drops out.
    std::multimap<std::uint64_t, std::weak_ptr<EventList>> eventCleaner;

    // The object's events.
    void TWL_Tweener_Create();
    void TWL_Tweener_Destroy();
    void TWL_Tweener_Step();
    void TWL_Tweener_RoomEnd();
    void TWL_Tweener_RoomStart();

    // Stages of the step, callable on their own.
    void update_pass();
    void clean_events();
    void auto_clean();

    double live_tweens() const { return static_cast<double>(tweens.size()); }
    // The dump's view of the containers: each running tween's values (`tweens[k].time`),
    // the simple tweens' keys and the tweens parked for persistent rooms, by tween id.
    void list_tweens(engine::VarSink& out, std::string_view n) const;
    void list_simple(engine::VarSink& out, std::string_view n) const;
    void list_parked(engine::VarSink& out, std::string_view n) const;
    static engine::FieldList<obj_SharedTweener> fields();
    static void define(engine::ObjectDef& d);

private:
    // Moves one tween in the current instance; true when it reached an end.
    bool update(TweenRecord& t);
    void end_of_run(TweenRecord& t, double tt);
    void finish(TweenRecord& t);
    void turn(TweenRecord& t);
    void free_record(TweenRecord& t);
};

}  // namespace game
