// The tweening library inside a running runner: firing, the step, timing, play modes,
// control, destruction, callbacks, clean-ups and the game's own TweenFire calls.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/api/instances.h"
#include "engine/api/rooms.h"
#include "engine/runner/runner.h"
#include "tween/obj_SharedTweener.h"
#include "tween/tweenlib.h"

using namespace game;
using engine::Instance;
using engine::Value;

namespace {

// A stand-in for the objects the game tweens: the disclaimer's scale, the level
// controller's result-text offsets and the built-in position.
struct Dummy : Instance, TweenScaleVar, TweenResultTextVars {};
struct Plain : Instance {};

enum : int { obj_dummy = 0, obj_dummy_child = 1, obj_plain = 2 };
constexpr int kRecordScript = 200;  // callback: records self and its arguments

struct Call {
    int self;
    int other;
    std::vector<Value> args;
};

class TweenLib : public ::testing::Test {
protected:
    void SetUp() override {
        r.objects.add<Dummy>(obj_dummy, "obj_dummy");
        r.objects.add<Dummy>(obj_dummy_child, "obj_dummy_child", obj_dummy);
        r.objects.add<Plain>(obj_plain, "obj_plain");
        register_tween_library(r.registry());
        r.objects.seal();
        r.errors.quiet = true;
        r.scripts.set(kRecordScript, "scr_record", [this](std::span<const Value> a) {
            calls.push_back(
                {engine::runner().self()->id, engine::other_id(), {a.begin(), a.end()}});
            return Value();
        });
        engine::RoomDef a, b;
        a.name = "rm_a";
        b.name = "rm_b";
        r.rooms = {a, b};
        r.start(0);
    }

    Dummy* make(double x = 0, double y = 0, int obj = obj_dummy) {
        return static_cast<Dummy*>(r.create(x, y, obj));
    }
    obj_SharedTweener* tweener() { return engine::first<obj_SharedTweener>(); }
    TweenPtr record(double id) { return twl::find(id); }
    void steps(int n, double us = 16667) {
        for (int i = 0; i < n; ++i) r.step(us);
    }

    engine::Runner r;
    engine::RunnerScope scope{r};
    std::vector<Call> calls;
};

// ---- firing and the step --------------------------------------------------------------------

TEST_F(TweenLib, FireShowsStartThenEachStepAndExactEnd) {
    Dummy* d = make();
    double id = TweenFire(d->id, x__, 0, EaseOutBack, -404, 213, 45);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(d->x, -404);  // shown during the call
    for (int k = 1; k <= 44; ++k) {
        r.step();
        ASSERT_EQ(d->x, easing::EaseOutBack(k, -404, 617, 45)) << "step " << k;
        ASSERT_TRUE(TweenIsPlaying(id));
    }
    TweenPtr rec = record(id);
    r.step();
    EXPECT_EQ(d->x, 213);
    EXPECT_FALSE(TweenExists(id));
    EXPECT_EQ(rec->state, kTweenDestroyed);
    EXPECT_EQ(rec->tweenId, 0);
    EXPECT_EQ(rec->time, 45);
    // The scan examines the only record each step, so it is freed in the same step.
    EXPECT_TRUE(tweener()->tweens.empty());
    // Ids go on from 1 and are never given again.
    EXPECT_EQ(TweenFire(d->id, x__, 0, EaseLinear, 0, 1, 5), 2);
}

TEST_F(TweenLib, PerSecondTimingAndOverLongSteps) {
    Dummy* d = make();
    double id = TweenFire(d->id, x__, 1, EaseLinear, 0, 100, 10);
    obj_SharedTweener* tw = tweener();
    EXPECT_DOUBLE_EQ(tw->maxDelta, 0.1);
    r.step(100000);  // 0.1 s is not over the limit
    EXPECT_NEAR(d->x, 1.0, 1e-9);
    r.step(500000);  // first over-long step: counted as the previous step's time
    EXPECT_NEAR(d->x, 2.0, 1e-9);
    EXPECT_EQ(tw->deltaRestored, 1);
    r.step(500000);  // a second in a row: capped at maxDelta
    EXPECT_NEAR(d->x, 3.0, 1e-9);
    r.step(50000);
    EXPECT_NEAR(d->x, 3.5, 1e-9);
    EXPECT_EQ(tw->deltaRestored, 0);
    // timeScale multiplies both kinds of timing.
    tw->timeScale = 2;
    r.step(50000);
    EXPECT_NEAR(TweenGetTime(id).real(), 0.45, 1e-9);
}

TEST_F(TweenLib, UpdateIntervalAndDisabling) {
    Dummy* d = make();
    TweenFire(d->id, x__, 0, EaseLinear, 0, 100, 100);
    obj_SharedTweener* tw = tweener();
    tw->updateInterval = 2;
    steps(4);
    EXPECT_EQ(d->x, 2);
    tw->updateInterval = 0.5;
    r.step();
    EXPECT_EQ(d->x, 4);
    tw->updateInterval = 1;
    tw->timeScale = 0;  // tick consumed, nothing moves
    r.step();
    EXPECT_EQ(d->x, 4);
    tw->timeScale = 1;
    tw->isEnabled = 0;
    double tick = tw->tick;
    r.step();
    EXPECT_EQ(d->x, 4);
    EXPECT_EQ(tw->tick, tick);
    // An interval of 0 would loop forever: it is reported and taken as 1.
    tw->isEnabled = 1;
    tw->updateInterval = 0;
    r.step();
    EXPECT_EQ(d->x, 5);
    EXPECT_FALSE(r.errors.messages().empty());
}

TEST_F(TweenLib, BounceTurnsWithOvershootAndEndsAtStart) {
    Dummy* d = make();
    double id = TweenCreate(d->id, x__, 0, EaseLinear, 0, 30, 30);
    TweenPlayBounce(id);
    TweenOnBounceAdd(id, d->id, kRecordScript);
    TweenOnFinishAdd(id, d->id, kRecordScript, {Value("done")});
    TweenSetTime(id, 29);
    tweener()->timeScale = 3;
    r.step();  // 32: two past the end
    EXPECT_EQ(TweenGetTime(id).real(), 28);
    EXPECT_EQ(d->x, 28);
    EXPECT_EQ(record(id)->rate, -1);
    EXPECT_EQ(record(id)->heading, -1);
    ASSERT_EQ(calls.size(), 1u);  // bounce event
    steps(9);                     // 28 -> 1
    EXPECT_EQ(d->x, 1);
    r.step();  // below 0: ends showing start
    EXPECT_EQ(d->x, 0);
    EXPECT_TRUE(TweenIsStopped(id));
    EXPECT_EQ(record(id)->rate, -1);
    EXPECT_EQ(record(id)->time, 0);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].args.at(0), Value("done"));
    EXPECT_TRUE(TweenExists(id));  // created, so kept when done
    // Playing again goes forward at the same speed.
    TweenPlayOnce(id);
    tweener()->timeScale = 1;
    r.step();
    EXPECT_EQ(d->x, 1);
}

TEST_F(TweenLib, PatrolNeverFinishesAndOtherModesStand) {
    Dummy* d = make();
    double id = TweenFire(d->id, x__, 0, EaseLinear, 0, 4, 4, 2);
    TweenOnBounceAdd(id, d->id, kRecordScript);
    TweenOnFinishAdd(id, d->id, kRecordScript, {Value("finish")});
    std::vector<double> xs;
    for (int i = 0; i < 12; ++i) {
        r.step();
        xs.push_back(d->x);
    }
    EXPECT_EQ(xs, (std::vector<double>{1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3, 4}));
    EXPECT_EQ(calls.size(), 3u);  // turns only, no finish
    EXPECT_TRUE(TweenIsPlaying(id));

    // Mode 1.7 bounces, 3 has no end handling and keeps the last in-range value.
    Dummy* e = make();
    double other = TweenFire(e->id, x__, 0, EaseLinear, 0, 3, 3, 3);
    steps(5);
    EXPECT_EQ(e->x, 2);
    EXPECT_TRUE(TweenIsPlaying(other));
    double b = TweenFire(e->id, y__, 0, EaseLinear, 0, 2, 2, 1.7);
    steps(3);
    EXPECT_EQ(record(b)->rate, -1);
}

// ---- control ----------------------------------------------------------------------------------

TEST_F(TweenLib, PauseResumeStop) {
    Dummy* d = make();
    double id = TweenFire(d->id, x__, 0, EaseLinear, 0, 10, 10);
    steps(3);
    TweenPause(id);
    EXPECT_TRUE(TweenIsPaused(id));
    steps(5);
    EXPECT_EQ(d->x, 3);
    TweenResume(id);
    EXPECT_TRUE(TweenIsPlaying(id));
    r.step();
    EXPECT_EQ(d->x, 4);
    // A fired tween destroys itself when stopped; the value stays where it was.
    TweenStop(id);
    EXPECT_FALSE(TweenExists(id));
    steps(2);
    EXPECT_EQ(d->x, 4);

    double kept = TweenCreate(d->id, x__, 0);
    TweenPlayOnce(kept);
    TweenPause(kept);
    TweenStop(kept);
    TweenStop(kept);
    EXPECT_TRUE(TweenIsStopped(kept));
    EXPECT_FALSE(TweenIsPaused(kept));
    EXPECT_TRUE(TweenExists(kept));
    TweenResume(kept);  // only a paused tween resumes
    EXPECT_TRUE(TweenIsStopped(kept));
    for (double bad : {0.0, -4.0, 0.5}) {
        EXPECT_FALSE(TweenExists(bad));
        EXPECT_FALSE(TweenIsPlaying(bad));
        EXPECT_FALSE(TweenIsStopped(bad));
        EXPECT_FALSE(TweenIsPaused(bad));
    }
}

TEST_F(TweenLib, IdsOfNoTweenAreIgnoredEverywhere) {
    Dummy* d = make();
    double id = TweenFire(d->id, x__, 0, EaseLinear, 0, 10, 10);
    TweenDestroy(id);
    for (double bad : {id, 99.0, 0.0}) {
        TweenStop(bad);
        TweenPause(bad);
        TweenResume(bad);
        TweenPlayOnce(bad);
        TweenPlayBounce(bad, EaseLinear, 0, 1, 1);
        TweenSetTime(bad, 5);
        TweenSetStart(bad, 1);
        TweenSetTarget(bad, d->id);
        TweenDestroyWhenDone(bad, 1, 1);
        EXPECT_TRUE(TweenGetTime(bad).is_undefined());
        EXPECT_TRUE(TweenOnFinishAdd(bad, d->id, kRecordScript).is_undefined());
    }
    EXPECT_EQ(tween_state().INDEX_CALLBACK, 0);
    EXPECT_EQ(d->x, 0);
    EXPECT_TRUE(r.errors.messages().empty());
}

TEST_F(TweenLib, DeactivatedTargetIsFrozenAndResumes) {
    Dummy* d = make();
    double id = TweenFire(d->id, x__, 0, EaseLinear, 0, 10, 10);
    TweenOnFinishAdd(id, d->id, kRecordScript);
    steps(4);
    engine::instance_deactivate_object(d->id);
    steps(30);  // the auto-clean looks at it and leaves it deactivated
    EXPECT_FALSE(d->active());
    EXPECT_EQ(TweenGetTime(id).real(), 4);
    EXPECT_TRUE(TweenExists(id));
    EXPECT_FALSE(d->active());
    engine::instance_activate_object(d->id);
    steps(6);
    EXPECT_EQ(d->x, 10);
    EXPECT_EQ(calls.size(), 1u);
}

// ---- accessors and property kinds -------------------------------------------------------------

TEST_F(TweenLib, AccessorsAndPropertyKinds) {
    Dummy* d = make();
    double id = TweenCreate(d->id, x__, 0, EaseLinear, 10, 30, 10);
    EXPECT_EQ(TweenGetDestination(id).real(), 30);
    TweenSetStart(id, 0);
    EXPECT_EQ(TweenGetChange(id).real(), 30);
    TweenSetDestination(id, 100);
    TweenSetTime(id, 5);
    EXPECT_EQ(d->x, 50);
    EXPECT_TRUE(TweenIsStopped(id));
    TweenSetTime(id, 15);  // not clamped
    EXPECT_EQ(d->x, 150);

    // Whole-number setters round halves to even.
    double r1 = TweenCreate(d->id, x__int, 0, EaseLinear, 0, 3, 2);
    TweenSetTime(r1, 1);
    EXPECT_EQ(d->x, 2);
    TweenSetDestination(r1, 5);
    TweenSetTime(r1, 3);
    EXPECT_EQ(d->x, 8);

    // A value holder receives the value; an extended setter ignores its extra value.
    Value holder = Value::make_array(1);
    double h = TweenCreate(d->id, holder, 0, EaseLinear, 0, 10, 10);
    TweenSetTime(h, 5);
    EXPECT_EQ(holder.get(0).real(), 5);
    Value ext = Value::make_array(2);
    engine::array_set(ext, 0, x__);
    engine::array_set(ext, 1, 7);
    double e = TweenCreate(d->id, ext, 0, EaseLinear, 0, 10, 10);
    TweenSetTime(e, 4);
    EXPECT_EQ(d->x, 4);
    // A holder takes the start value even when the target does not exist.
    Value lonely = Value::make_array(1, 9);
    TweenFire(engine::noone, lonely, 0, EaseLinear, 3, 4, 1);
    EXPECT_EQ(lonely.get(0).real(), 3);

    // Retargeting a playing tween moves its state too; a noone target stays noone.
    Dummy* other = make();
    double p = TweenFire(d->id, y__, 0, EaseLinear, 0, 10, 10);
    TweenSetTarget(p, other->id);
    EXPECT_EQ(TweenGetState(p).real(), other->id);
    r.step();
    EXPECT_EQ(other->y, 1);
    double none = TweenCreate(engine::noone, x__, 0);
    TweenSetTarget(none, d->id);
    EXPECT_EQ(TweenGetTarget(none).real(), engine::noone);
    EXPECT_EQ(Ease(10, 20, 0.5, EaseLinear), 15);
}

TEST_F(TweenLib, ObjectTargetWritesEveryInstanceAndTheBuiltInSetters) {
    Dummy* a = make();
    Dummy* b = make(0, 0, obj_dummy_child);
    Dummy* c = make();
    // Children count; each visit moves the shared time on by one increment.
    TweenFire(obj_dummy, image_scale__, 0, EaseLinear, 0, 1, 10);
    r.step();
    EXPECT_DOUBLE_EQ(a->image_xscale, 0.1);
    EXPECT_DOUBLE_EQ(b->image_xscale, 0.2);
    EXPECT_DOUBLE_EQ(c->image_xscale, 0.3);
    EXPECT_DOUBLE_EQ(c->image_yscale, 0.3);
    TweenFire(a->id, score__, 0, EaseLinear, 0, 10, 4);
    TweenFire(b->id, health__, 0, EaseLinear, 100, 50, 2);
    r.step();
    EXPECT_EQ(r.score, 2);  // 2.5 to even
    EXPECT_EQ(r.health, 75);
}

// ---- faults of the original that must stay harmless ------------------------------------------

TEST_F(TweenLib, BadIndicesAreReportedNotFollowed) {
    Dummy* d = make();
    double e = TweenFire(d->id, x__, 0, 500, 0, 10, 10);  // no such easing script
    r.step();
    EXPECT_EQ(d->x, 1);  // linear instead
    TweenDestroy(e);
    double dt = TweenFire(d->id, y__, 7, EaseLinear, 0, 10, 10);  // no such timing
    r.step();
    EXPECT_EQ(d->y, 0);
    TweenDestroy(dt);
    TweenFire(d->id, 999, 0, EaseLinear, 0, 10, 10);                   // no such setter
    TweenFire(d->id, Value::make_array(0), 0, EaseLinear, 0, 10, 10);  // empty array
    Plain* p = static_cast<Plain*>(r.create(0, 0, obj_plain));
    TweenFire(p->id, scale__, 0, EaseLinear, 0, 1, 10);  // object without `scale`
    r.step();
    EXPECT_GE(r.errors.messages().size(), 5u);
}

TEST_F(TweenLib, AutoCleanUnregistersWhatItFrees) {
    Dummy* d = make();
    double orphan = TweenCreate(engine::noone, x__, 0);
    double id = TweenFire(d->id, x__, 0, EaseLinear, 0, 10, 100);
    TweenOnFinishAdd(id, d->id, kRecordScript);
    TweenOnBounceAdd(id, d->id, kRecordScript);
    EXPECT_EQ(tween_state().MAP_CALLBACK.size(), 2u);
    engine::instance_destroy(d->id);
    steps(3);
    EXPECT_TRUE(tweener()->tweens.empty());
    EXPECT_TRUE(tween_state().MAP_TWEEN.empty());
    EXPECT_TRUE(tween_state().MAP_CALLBACK.empty());
    EXPECT_TRUE(TweenGetTime(orphan).is_undefined());
}

TEST_F(TweenLib, AutoCleanScansTenFromTheEndPerStep) {
    std::vector<Dummy*> ds;
    for (int i = 0; i < 25; ++i) {
        ds.push_back(make());
        TweenCreate(ds.back()->id, x__, 0);
    }
    obj_SharedTweener* tw = tweener();
    r.step();  // finds the index at 0: only reloads it
    EXPECT_EQ(tw->autoCleanIndex, 25);
    engine::instance_destroy(ds[20]->id);
    engine::instance_destroy(ds[3]->id);
    r.step();  // 24..15
    EXPECT_EQ(tw->autoCleanIndex, 15);
    EXPECT_EQ(tw->tweens.size(), 24u);
    r.step();  // 14..5
    EXPECT_EQ(tw->autoCleanIndex, 5);
    EXPECT_EQ(tw->tweens.size(), 24u);
    r.step();  // 4..0, then reload
    EXPECT_EQ(tw->tweens.size(), 23u);
    EXPECT_EQ(tw->autoCleanIndex, 23);
}

// ---- destruction ------------------------------------------------------------------------------

TEST_F(TweenLib, DestroyWithTargetAndDestroyAll) {
    Dummy* a = make();
    double id = TweenCreate(a->id, x__, 0);
    TweenDestroyWhenDone(id, 0, 1);
    EXPECT_EQ(record(id)->destroy, 0);
    TweenDestroyWhenDone(id, 1, 1);
    int a_id = a->id;
    TweenDestroy(id);
    EXPECT_FALSE(engine::instance_exists(a_id));
    TweenDestroy(id);  // twice: nothing more

    // A deactivated target of a destroy-2 tween is destroyed as well, not left behind.
    Dummy* sleeper = make();
    int sleeper_id = sleeper->id;
    double s2 = TweenCreate(sleeper_id, x__, 0);
    TweenDestroyWhenDone(s2, 1, 1);
    engine::instance_deactivate_object(sleeper_id);
    TweenDestroy(s2);
    EXPECT_EQ(r.find_id(sleeper_id), nullptr);

    Dummy* live = make();
    Dummy* asleep = make();
    double t1 = TweenCreate(live->id, x__, 0);
    double t2 = TweenCreate(asleep->id, x__, 0);
    engine::instance_deactivate_object(asleep->id);
    TweenDestroyAll(0);
    EXPECT_FALSE(TweenExists(t1));
    EXPECT_TRUE(TweenExists(t2));
    TweenDestroyAll(1);
    EXPECT_FALSE(TweenExists(t2));
    EXPECT_FALSE(asleep->active());
}

TEST_F(TweenLib, RoomChangeDestroysTweensAndTheTweener) {
    Dummy* d = make();
    double id = TweenFire(d->id, x__, 0, EaseLinear, 0, 10, 10);
    TweenOnFinishAdd(id, d->id, kRecordScript);
    steps(2);
    ASSERT_NE(tweener(), nullptr);
    engine::room_goto(1);
    r.step();
    EXPECT_EQ(engine::instance_number(obj_SharedTweener::index), 0);
    EXPECT_EQ(tween_state().SharedTweener, engine::noone);
    EXPECT_FALSE(TweenExists(id));
    EXPECT_TRUE(tween_state().MAP_TWEEN.empty());
    EXPECT_TRUE(tween_state().MAP_CALLBACK.empty());
    EXPECT_TRUE(calls.empty());
    // The next fire makes a fresh tweener with the settings as they stand; ids go on.
    Dummy* e = make();
    EXPECT_EQ(TweenFire(e->id, x__, 0, EaseLinear, 0, 1, 1), 2);
    EXPECT_EQ(tweener()->tweens.size(), 1u);
}

TEST_F(TweenLib, PersistentTargetKeepsTheTweenerAcrossRooms) {
    Dummy* keep = make();
    keep->persistent = true;
    Dummy* lose = make();
    double k = TweenFire(keep->id, x__, 0, EaseLinear, 0, 10, 10);
    double l = TweenFire(lose->id, x__, 0, EaseLinear, 0, 10, 10);
    engine::room_goto(1);
    r.step();
    ASSERT_NE(tweener(), nullptr);
    EXPECT_TRUE(tweener()->persistent);
    EXPECT_TRUE(TweenExists(k));
    EXPECT_FALSE(TweenExists(l));
    EXPECT_EQ(keep->x, 1);  // moved in the step that changed the room
    r.step();
    EXPECT_EQ(keep->x, 2);
}

// ---- callbacks --------------------------------------------------------------------------------

TEST_F(TweenLib, CallbacksFireSkipAndDrop) {
    Dummy* target = make();
    Dummy* asleep = make();
    Dummy* doomed = make();
    Dummy* last = make();
    double id = TweenFire(target->id, x__, 0, EaseLinear, 0, 1, 2, 2);  // patrol
    EXPECT_EQ(TweenOnBounceAdd(id, asleep->id, kRecordScript).real(), 1);
    EXPECT_EQ(TweenOnBounceAdd(id, doomed->id, kRecordScript).real(), 2);
    std::vector<Value> thirteen;
    for (int i = 0; i < 13; ++i) thirteen.emplace_back(i);
    EXPECT_EQ(TweenOnBounceAdd(id, last->id, kRecordScript, thirteen).real(), 3);
    std::vector<Value> fourteen(14, Value(1));
    TweenOnBounceAdd(id, last->id, kRecordScript, fourteen);  // never runs, stays
    engine::instance_deactivate_object(asleep->id);
    int doomed_id = doomed->id;
    engine::instance_destroy(doomed_id);
    steps(2);  // the turn at the end
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].self, last->id);
    EXPECT_EQ(calls[0].other, target->id);
    EXPECT_EQ(calls[0].args, thirteen);
    EXPECT_FALSE(asleep->active());
    auto& list = *record(id)->events->at(kTweenEventBounce);
    EXPECT_EQ(list.callbacks.size(), 3u);  // the destroyed target's callback dropped
    EXPECT_EQ(tween_state().MAP_CALLBACK.count(2), 0u);
    engine::instance_activate_object(asleep->id);
    steps(2);  // the turn at the start
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(TweenLib, EventCleanerSkipsListsFreedMeanwhile) {
    Dummy* d = make();
    std::vector<Dummy*> doomed;
    double id = TweenCreate(d->id, x__, 0);
    for (int i = 0; i < 9; ++i) {
        doomed.push_back(make());
        TweenOnFinishAdd(id, doomed.back()->id, kRecordScript);
    }
    obj_SharedTweener* tw = tweener();
    ASSERT_EQ(tw->eventCleaner.size(), 1u);  // nine callbacks + flag = 10
    for (int i = 0; i < 4; ++i) engine::instance_destroy(doomed[i]->id);
    r.step();
    EXPECT_TRUE(tw->eventCleaner.empty());
    EXPECT_EQ(record(id)->events->at(kTweenEventFinish)->callbacks.size(), 5u);
    EXPECT_EQ(tween_state().MAP_CALLBACK.size(), 5u);

    // A list queued and then freed with its tween is skipped without harm.
    double other = TweenCreate(d->id, y__, 0);
    for (int i = 0; i < 9; ++i) TweenOnFinishAdd(other, d->id, kRecordScript);
    ASSERT_EQ(tw->eventCleaner.size(), 1u);
    TweenDestroy(other);
    tw->autoCleanIndex = static_cast<double>(tw->tweens.size());
    tw->auto_clean();  // frees the destroyed record and its lists
    r.step();
    EXPECT_TRUE(tw->eventCleaner.empty());
}

// ---- the game's own calls ---------------------------------------------------------------------

TEST_F(TweenLib, TheGamesEightFireCalls) {
    const double room_width = 426;
    const double view_w = 426;
    Dummy* logo = make();
    Dummy* disclaimer = make();
    Dummy* title = make();
    Dummy* camera = make();
    disclaimer->scale = 0.8;
    camera->textx1 = -300;
    camera->textx2 = -200;
    struct Fire {
        Dummy* who;
        int property;
        double delta, ease, start, dest, duration;
        std::function<double()> read;
    };
    std::vector<Fire> fires = {
        {logo, x__, 0, EaseOutBack, -404, room_width * 0.5, 45, [&] { return logo->x; }},
        {logo, x__, 0, EaseInBack, room_width * 0.5, room_width + 404, 45, [&] { return logo->x; }},
        {disclaimer, scale__, 0, EaseOutElastic, 0, 1, 90, [&] { return disclaimer->scale; }},
        {disclaimer, scale__, 0, EaseInBack, disclaimer->scale, 0, 30,
         [&] { return disclaimer->scale; }},
        {disclaimer, scale__, 0, EaseInBack, disclaimer->scale, 0, 30,
         [&] { return disclaimer->scale; }},
        {title, y__, 1, EaseInOutBack, 0, -56, 1.25, [&] { return title->y; }},
        {camera, textx1__, 0, EaseOutBack, camera->textx1, view_w * 0.5, 60,
         [&] { return camera->textx1; }},
        {camera, textx2__, 0, EaseOutBack, camera->textx2, view_w * 0.5, 60,
         [&] { return camera->textx2; }},
    };
    for (const Fire& f : fires) {
        double id = TweenFire(f.who->id, f.property, f.delta, f.ease, f.start, f.dest, f.duration);
        EXPECT_EQ(f.read(), f.start);
        // Per-second tweens at 60 steps/s run 75 steps; 1.25 s is not a whole number of
        // 1/60 s steps in binary, so allow one extra.
        int budget = f.delta == 1 ? 76 : static_cast<int>(f.duration);
        int used = 0;
        while (TweenExists(id) && used < budget + 1) {
            r.step(1000000.0 / 60);
            ++used;
            if (TweenExists(id)) {
                double t = TweenGetTime(id).real();
                EXPECT_DOUBLE_EQ(f.read(), easing::by_index(static_cast<int>(f.ease))(
                                               t, f.start, f.dest - f.start, f.duration));
            }
        }
        EXPECT_FALSE(TweenExists(id));
        EXPECT_LE(used, budget);
        EXPECT_EQ(f.read(), f.start + (f.dest - f.start)) << "property " << f.property;
    }
    EXPECT_TRUE(r.errors.messages().empty());
}

}  // namespace
