// Step loop, events, instances, rooms and input of the runner core.
#include "engine/runner/runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/api/collision.h"
#include "engine/api/draw.h"
#include "engine/api/input.h"
#include "engine/api/instances.h"
#include "engine/api/particles.h"
#include "engine/api/rooms.h"
#include "engine/collision/collision.h"
#include "engine/gfx/particles.h"

using namespace engine;

namespace {

// note() dereferences this without a check, so it must point at a live vector whenever a recording
// handler can run; the fixture sets it in SetUp and clears it in TearDown.
std::vector<std::string>* g_log = nullptr;  // test-local recorder, set by the fixture
void note(const std::string& s) { g_log->push_back(s); }

// A recording object: every handler writes "<name>:<event>" to the log.
struct Rec : Instance {
    // The name comes from the object table of the current runner(), so handlers only work while a
    // RunnerScope is active.
    static std::string tag(const Instance& i) { return runner().objects.get(i.object_index).name; }
    void create() { note(tag(*this) + ":create"); }
    void destroy_ev() { note(tag(*this) + ":destroy"); }
    void begin() { note(tag(*this) + ":begin"); }
    void step() { note(tag(*this) + ":step"); }
    void end() { note(tag(*this) + ":end"); }
    void a0() { note(tag(*this) + ":alarm0"); }
    void a1() { note(tag(*this) + ":alarm1"); }
    void room_start() { note(tag(*this) + ":roomstart"); }
    void room_end() { note(tag(*this) + ":roomend"); }
    void game_start() { note(tag(*this) + ":gamestart"); }
    void anim_end() { note(tag(*this) + ":animend"); }
    // Logging other_id() shows which instance the dispatcher passed as "other" when the user event
    // ran.
    void user0() { note(tag(*this) + ":user0 other=" + std::to_string(other_id())); }
    void key_space() { note(tag(*this) + ":press32"); }
    void key_any() { note(tag(*this) + ":pressany"); }
    // A free numeric field that the get/set and with tests write and read back.
    double counter = 0;
};

struct Child : Rec {
    // Only Step is overridden; every other event falls through to obj_a's Rec handlers through the
    // parent link.
    void step_child() {
        note(tag(*this) + ":childstep");
        // Called after the log line, so the parent's ":step" entry comes straight after
        // ":childstep".
        event_inherited();
    }
};

// These values are the indices passed to objects.add below; obj_plain gets no handlers at all.
enum : int { obj_a = 0, obj_b = 1, obj_child = 2, obj_plain = 3 };

class RunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_log = &log;
        // obj_a and obj_b get identical handler sets, so their log entries differ only by name and
        // their order shows the runner's ordering rule.
        for (int idx : {obj_a, obj_b}) {
            auto& d = r.objects.add<Rec>(idx, idx == obj_a ? "obj_a" : "obj_b");
            Handlers<Rec>(d)
                .on(EventType::Create, &Rec::create)
                .on(EventType::Destroy, &Rec::destroy_ev)
                .on(EventType::BeginStep, &Rec::begin)
                .on(EventType::Step, &Rec::step)
                .on(EventType::EndStep, &Rec::end)
                .alarm(0, &Rec::a0)
                .alarm(1, &Rec::a1)
                .on(EventType::RoomStart, &Rec::room_start)
                .on(EventType::RoomEnd, &Rec::room_end)
                .on(EventType::GameStart, &Rec::game_start)
                .user(0, &Rec::user0)
                .on(EventId{EventType::KeyPress, vk_space}, &Rec::key_space)
                .on(EventId{EventType::KeyPress, vk_anykey}, &Rec::key_any);
        }
        // The third argument makes obj_a the parent, so obj_child inherits every handler but Step.
        Handlers<Child>(r.objects.add<Child>(obj_child, "obj_child", obj_a))
            .on(EventType::Step, &Child::step_child);
        r.objects.add<Rec>(obj_plain, "obj_plain");
        // Sealing must come after all handlers are registered; once sealed, lookups read the
        // flattened per-event tables.
        r.objects.seal();
        // Runtime errors are still collected and can be read from errors.messages(), as the
        // last-room test does.
        r.errors.quiet = true;
        RoomDef room0;
        room0.name = "rm_zero";
        RoomDef room1;
        room1.name = "rm_one";
        // Room 0 and room 1 start empty; each test fills in the placements it needs before
        // start().
        r.rooms = {room0, room1};
    }
    void TearDown() override { g_log = nullptr; }

    // Returns the log and empties it, so each assertion sees only entries written since the
    // previous take().
    std::vector<std::string> take() {
        auto v = log;
        log.clear();
        return v;
    }

    std::vector<std::string> log;
    Runner r;
    // Members are built in declaration order, so the scope is created after r and destroyed before
    // it; free functions such as room_goto reach r through it.
    RunnerScope scope{r};
};

using Log = std::vector<std::string>;

// Placements carry a fixed id, which the runner keeps for the created instance.
PlacedInstance placed(int obj, int id, double x, double y) {
    PlacedInstance p;
    p.object = obj;
    p.id = id;
    p.x = x;
    p.y = y;
    return p;
}

TEST_F(RunnerTest, StagesRunInOrderAndByObjectIndex) {
    r.rooms[0].instances = {placed(obj_b, 100001, 0, 0), placed(obj_a, 100002, 0, 0)};
    r.start(0);
    // Create, Game Start and Room Start follow placement order, so obj_b, placed first, comes
    // first in each.
    EXPECT_EQ(take(), (Log{"obj_b:create", "obj_a:create", "obj_b:gamestart", "obj_a:gamestart",
                           "obj_b:roomstart", "obj_a:roomstart"}));
    r.step();
    // Step stages visit instances by object index instead, so obj_a (index 0) runs before obj_b in
    // every stage.
    EXPECT_EQ(take(), (Log{"obj_a:begin", "obj_b:begin", "obj_a:step", "obj_b:step", "obj_a:end",
                           "obj_b:end"}));
}

TEST_F(RunnerTest, RoomStartAndEndRunFrontToBackByDepth) {
    r.rooms[0].instances = {placed(obj_a, 100001, 0, 0), placed(obj_b, 100002, 0, 0)};
    r.start(0);
    take();
    // Depths are changed after start so that the room end order depends on them and not on
    // placement.
    r.find_id(100001)->depth = 10;
    r.find_id(100002)->depth = -5;
    room_goto(1);
    r.step();
    Log l = take();
    auto pos = [&](const std::string& s) { return std::find(l.begin(), l.end(), s) - l.begin(); };
    // The instance at depth -5 ends before the one at depth 10, so a lower depth counts as nearer
    // the front.
    EXPECT_LT(pos("obj_b:roomend"), pos("obj_a:roomend"));
}

TEST_F(RunnerTest, AlarmTiming) {
    struct Case {
        const char* what;
        double set_to;
        int fires_at_step;  // 0: never within 10 steps
    };
    // A value of n fires at step n; 0 never fires; 2.5 rounds half to even, to 2; 3.5 rounds to 4.
    const Case cases[] = {{"one step", 1, 1},
                          {"three steps", 3, 3},
                          {"zero never fires", 0, 0},
                          {"fraction rounds half to even", 2.5, 2},
                          {"fraction up", 3.5, 4}};
    for (const Case& c : cases) {
        // Each case has its own Runner and scope, so step_count starts fresh and the fixture
        // runner is untouched.
        Runner rr;
        RunnerScope s(rr);
        rr.errors.quiet = true;
        int fired_at = 0;
        struct Timer : Instance {
            int* fired = nullptr;
            // Records step_count at the moment the alarm rings, which is the step number the case
            // expects.
            void ring() { *fired = static_cast<int>(runner().step_count); }
        };
        Handlers<Timer>(rr.objects.add<Timer>(0, "obj_timer")).alarm(0, &Timer::ring);
        // An object with no alarm handler, used to check that its alarms stay frozen.
        rr.objects.add<Timer>(1, "obj_nohandler");
        rr.objects.seal();
        rr.rooms.push_back(RoomDef{});
        rr.start(0);
        // Object 0 was added as Timer, so the cast matches the real type; the pointer field is set
        // right after because create() does not know it.
        auto* t = static_cast<Timer*>(rr.create(0, 0, 0));
        t->fired = &fired_at;
        t->alarm[0] = c.set_to;
        Instance* idle = rr.create(0, 0, 1);
        idle->alarm[0] = 2;
        for (int i = 0; i < 10; ++i) rr.step();
        EXPECT_EQ(fired_at, c.fires_at_step) << c.what;
        // Whether it fired or was set to 0, the alarm ends at -1, the inactive value.
        EXPECT_EQ(t->alarm[0].steps(), -1) << c.what;
        EXPECT_EQ(idle->alarm[0].steps(), 2) << "an object without the handler does not count";
    }
}

TEST_F(RunnerTest, AlarmSetInLowerAlarmCountsSameStep) {
    struct Chain : Instance {
        // Setting alarm 1 from inside alarm 0 happens while that step's alarms are still being
        // processed.
        void a0() { alarm[1] = 8; }
        void a1() {}
    };
    Runner rr;
    RunnerScope s(rr);
    Handlers<Chain>(rr.objects.add<Chain>(0, "obj_chain"))
        .alarm(0, &Chain::a0)
        .alarm(1, &Chain::a1);
    rr.objects.seal();
    rr.rooms.push_back(RoomDef{});
    rr.start(0);
    Instance* c = rr.create(0, 0, 0);
    c->alarm[0] = 1;
    rr.step();
    // Alarm 1 is counted down after alarm 0 in the same step, so 8 is already 7 when the step
    // ends.
    EXPECT_EQ(c->alarm[1].steps(), 7);
}

TEST_F(RunnerTest, DestroyRunsOnceHandlerContinuesRemovedAtStageEnd) {
    struct Self : Instance {
        bool after = false;
        void step() {
            instance_destroy();
            // The second call finds the instance already destroyed, so the Destroy handler runs
            // only once.
            instance_destroy();
            after = true;
            // The handler keeps running after the destroy, but instance_exists already reports
            // false for its own id.
            note(std::string("exists=") + (instance_exists(id) ? "1" : "0"));
        }
        void destroy_ev() { note("destroy"); }
        void end() { note("end"); }
    };
    Runner rr;
    RunnerScope s(rr);
    Handlers<Self>(rr.objects.add<Self>(0, "obj_self"))
        .on(EventType::Step, &Self::step)
        .on(EventType::Destroy, &Self::destroy_ev)
        .on(EventType::EndStep, &Self::end);
    rr.objects.seal();
    rr.rooms.push_back(RoomDef{});
    rr.start(0);
    int id = rr.create(0, 0, 0)->id;
    rr.step();
    // End Step never runs for the destroyed instance; the log holds one "destroy" and the exists
    // line.
    EXPECT_EQ(take(), (Log{"destroy", "exists=0"}));
    EXPECT_EQ(rr.find_id(id), nullptr);
    // The instance is removed when the stage ends, so after the step neither id lookup nor the
    // list finds it.
    EXPECT_TRUE(rr.instance_list().empty());
}

TEST_F(RunnerTest, InstanceCreatedMidStageJoinsLaterStages) {
    struct Spawner : Rec {
        void step_spawn() {
            note("spawner:step");
            // counter is 0 only on the first call, so at most one obj_b instance is spawned.
            if (counter == 0) instance_create(0, 0, obj_b);
            counter = 1;
        }
    };
    Runner rr;
    RunnerScope s(rr);
    Handlers<Spawner>(rr.objects.add<Spawner>(0, "obj_spawner"))
        .on(EventType::Step, &Spawner::step_spawn);
    Handlers<Rec>(rr.objects.add<Rec>(1, "obj_b"))
        .on(EventType::Step, &Rec::step)
        .on(EventType::EndStep, &Rec::end)
        .on(EventType::Create, &Rec::create);
    rr.objects.seal();
    rr.rooms.push_back(RoomDef{});
    rr.start(0);
    rr.create(0, 0, 0);
    rr.step();
    // The new obj_b runs Create at once, misses the Step stage already under way, and joins End
    // Step.
    EXPECT_EQ(take(), (Log{"spawner:step", "obj_b:create", "obj_b:end"}));
}

TEST_F(RunnerTest, WithAndObjectIndexReadsWritesCoverChildren) {
    r.rooms[0].instances = {placed(obj_a, 100001, 5, 0), placed(obj_child, 100002, 7, 0),
                            placed(obj_b, 100003, 9, 0)};
    r.start(0);
    take();
    std::vector<int> seen;
    // Visiting by object index also visits instances of child objects, in list order.
    with(obj_a, [&](Instance& i) { seen.push_back(i.id); });
    EXPECT_EQ(seen, (std::vector<int>{100001, 100002}));
    EXPECT_EQ(get(obj_a, &Rec::x), 5);  // the first instance
    set(obj_a, &Rec::counter, 3);
    // set() wrote 3 to both matches, the obj_a instance and its child, and left obj_b at 0.
    EXPECT_EQ(static_cast<Rec*>(r.find_id(100002))->counter, 3);
    EXPECT_EQ(static_cast<Rec*>(r.find_id(100003))->counter, 0);
    // Nothing to find: reads 0, writes and with do nothing.
    EXPECT_EQ(get(noone, &Rec::x), 0);
    set(noone, &Rec::counter, 9);
    // Neither noone nor obj_plain, which has no instances here, visits anything.
    int visits = 0;
    with(noone, [&](Instance&) { ++visits; });
    with(obj_plain, [&](Instance&) { ++visits; });
    EXPECT_EQ(visits, 0);
    // The count for obj_a includes the obj_child instance.
    EXPECT_EQ(instance_number(obj_a), 2);
    EXPECT_FALSE(instance_exists(noone));
    EXPECT_TRUE(instance_exists(obj_child));
    // obj_plain is defined but has no instance in this room.
    EXPECT_FALSE(instance_exists(obj_plain));
}

// The typed lookup finds what the first match in resolve()'s list would be, for every kind
// of target, over a family whose earliest instance is of another type, with instances
// deactivated and destroyed on the way.
TEST_F(RunnerTest, FirstMatchIsTheFirstOfTheResolvedList) {
    r.rooms[0].instances = {placed(obj_child, 100001, 0, 0), placed(obj_b, 100002, 0, 0),
                            placed(obj_a, 100003, 0, 0), placed(obj_child, 100004, 0, 0),
                            placed(obj_a, 100005, 0, 0)};
    r.start(0);
    using Is = bool (*)(const Instance*);
    // The four predicates: always true, Child type only, exact object obj_a only, never true.
    const Is tests[] = {
        [](const Instance*) { return true; },
        [](const Instance* i) { return dynamic_cast<const Child*>(i) != nullptr; },
        [](const Instance* i) { return i->object_index == obj_a; },
        [](const Instance*) { return false; },
    };
    // Targets cover object indices, an index with no object (7), the all/noone/self_/other_
    // keywords, placed ids, and an id no instance uses (100009).
    const int targets[] = {obj_a, obj_b,  obj_child, obj_plain, 7,      all,   noone,
                           self_, other_, 100001,    100003,    100004, 100009};
    int found = 0;
    // Round 0 is the plain state; round 1 deactivates 100001; round 2 also destroys 100003 without
    // ending the stage.
    for (int round = 0; round < 3; ++round) {
        if (round == 1) instance_deactivate_object(100001);
        if (round == 2) r.destroy(*r.find_id(100003));  // still listed until the stage ends
        for (int t : targets) {
            for (std::size_t k = 0; k < std::size(tests); ++k) {
                Instance* want = nullptr;
                for (Instance* i : r.resolve(t)) {
                    if (tests[k](i)) {
                        want = i;
                        break;
                    }
                }
                // Counting the non-null answers keeps the final check from passing when every
                // lookup is null.
                found += want != nullptr ? 1 : 0;
                EXPECT_EQ(first_match(t, tests[k]), want)
                    << "round " << round << ", target " << t << ", test " << k;
            }
        }
    }
    EXPECT_GT(found, 20);
    // After rounds 1 and 2, 100001 is inactive and 100003 is not a Child, so the first Child in
    // obj_a's family is 100004.
    EXPECT_EQ(first<Child>(obj_a)->id, 100004);
}

TEST_F(RunnerTest, WithSetsOtherAndEventUserSeesCaller) {
    r.rooms[0].instances = {placed(obj_a, 100001, 0, 0), placed(obj_b, 100002, 0, 0)};
    r.start(0);
    take();
    // with_instance makes 100001 the current self; the inner with makes each obj_b instance self
    // and 100001 other, and event_user keeps that other.
    r.with_instance(*r.find_id(100001),
                    [](Instance&) { with(obj_b, [](Instance&) { event_user(0); }); });
    EXPECT_EQ(take(), (Log{"obj_b:user0 other=100001"}));
}

TEST_F(RunnerTest, EventInheritedRunsParentHandler) {
    r.rooms[0].instances = {placed(obj_child, 100001, 0, 0)};
    r.start(0);
    take();
    r.step();
    Log l = take();
    auto it = std::find(l.begin(), l.end(), "obj_child:childstep");
    ASSERT_NE(it, l.end());
    // The child's own line is logged first, and the parent's Step entry follows straight after.
    EXPECT_EQ(*(it + 1), "obj_child:step");
}

TEST_F(RunnerTest, DeactivatedInstancesGetNoEventsAndKeepAlarms) {
    r.rooms[0].instances = {placed(obj_a, 100001, 0, 0), placed(obj_child, 100002, 0, 0)};
    r.start(0);
    r.find_id(100002)->alarm[0] = 2;
    // Deactivating obj_a covers its children, so the obj_child instance 100002 is deactivated too.
    instance_deactivate_object(obj_a);  // children included
    EXPECT_FALSE(instance_exists(100002));
    take();
    r.step();
    r.step();
    EXPECT_TRUE(take().empty());
    // Alarms of deactivated instances do not count down; after two steps the value is still 2.
    EXPECT_EQ(r.find_id(100002)->alarm[0].steps(), 2);
    instance_activate_object(100002);
    EXPECT_TRUE(instance_exists(100002));
    // Activating by id brings back that instance only; 100001, deactivated by object, stays
    // inactive.
    EXPECT_FALSE(instance_exists(100001));
}

// An index between defined objects names no object: asked again and again (as collision
// queries and culling do every step) it still finds nothing, while its neighbours keep
// their instances.
TEST(RunnerGap, AnUndefinedIndexNamesNothingHoweverOftenAsked) {
    Runner rr;
    RunnerScope scope(rr);
    rr.errors.quiet = true;
    rr.objects.add<Instance>(0, "obj_first");
    rr.objects.add<Instance>(2, "obj_third");
    rr.objects.seal();
    RoomDef room;
    room.name = "rm_gap";
    room.instances = {placed(0, 100001, 0, 0), placed(2, 100002, 8, 0)};
    rr.rooms.push_back(room);
    rr.start(0);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(instance_number(1), 0);
        EXPECT_FALSE(instance_exists(1));
        // An index between two defined objects resolves to no instances on every call, not just
        // the first.
        EXPECT_EQ(rr.first(1), nullptr);
        instance_deactivate_object(1);
        // A collision query against the undefined index returns noone.
        EXPECT_EQ(collision_point(0, 0, 1, false, false), noone);
    }
    EXPECT_EQ(instance_number(0), 1);
    // Asking about index 1 does not disturb the instance counts of objects 0 and 2.
    EXPECT_EQ(instance_number(2), 1);
}

TEST_F(RunnerTest, RoomChangeSkipsRestOfStepAndCarriesPersistentOnce) {
    struct Goer : Rec {
        void step_go() {
            note("goer:step");
            // room_goto only records the request; the handler continues and logs "goer:after".
            room_goto(1);
            note("goer:after");
        }
    };
    Runner rr;
    RunnerScope s(rr);
    Handlers<Goer>(rr.objects.add<Goer>(0, "obj_goer")).on(EventType::Step, &Goer::step_go);
    auto& pd = rr.objects.add<Rec>(1, "obj_keep");
    // obj_keep is persistent, so its instance moves with the room change.
    pd.persistent = true;
    Handlers<Rec>(pd)
        .on(EventType::Step, &Rec::step)
        .on(EventType::EndStep, &Rec::end)
        .on(EventType::RoomStart, &Rec::room_start)
        .on(EventType::Create, &Rec::create);
    rr.objects.seal();
    RoomDef a;
    a.name = "rm_a";
    a.instances = {placed(0, 100001, 0, 0), placed(1, 100002, 0, 0)};
    RoomDef b;
    b.name = "rm_b";
    // Room b places another obj_keep, 100003; it is skipped because the carried 100002 already
    // stands for that object.
    b.instances = {placed(1, 100003, 0, 0)};
    rr.rooms = {a, b, a};
    rr.start(0);
    take();
    rr.step();
    // The room change cuts the step short, so neither obj_keep's Step nor End Step runs; the
    // carried instance gets only Room Start in the new room, with no second Create.
    EXPECT_EQ(take(), (Log{"goer:step", "goer:after", "obj_keep:roomstart"}));
    EXPECT_EQ(rr.room.index, 1);
    EXPECT_EQ(rr.count(1), 1);
    EXPECT_EQ(rr.count(0), 0);
    EXPECT_NE(rr.find_id(100002), nullptr);
}

TEST_F(RunnerTest, RoomGotoNextInLastRoomIsAnError) {
    // Room 1 is the last of the two rooms.
    r.start(1);
    room_goto_next();
    r.step();
    EXPECT_EQ(r.room.index, 1);
    // The request is refused: the room stays 1 and an error message is recorded.
    ASSERT_FALSE(r.errors.messages().empty());
}

TEST_F(RunnerTest, GameRestartRebuildsFirstRoom) {
    int inits = 0, finals = 0;
    // These hooks count how often extensions are initialised and finalised.
    r.hooks.extension_init.push_back([&] { ++inits; });
    r.hooks.extension_final.push_back([&] { ++finals; });
    r.rooms[0].instances = {placed(obj_a, 100001, 0, 0)};
    r.start(0);
    room_goto(1);
    r.step();
    take();
    game_restart();
    r.step();
    // Init runs at the start and again after the restart; final runs once, on the restart.
    EXPECT_EQ(inits, 2);
    EXPECT_EQ(finals, 1);
    EXPECT_EQ(r.room.index, 0);
    Log l = take();
    // The restart reruns Game Start in room 0 for the placed obj_a.
    EXPECT_NE(std::find(l.begin(), l.end(), "obj_a:gamestart"), l.end());
    game_end();
    r.step();
    // game_end takes effect during the step and runs the final hooks a second time.
    EXPECT_FALSE(r.running());
    EXPECT_EQ(finals, 2);
}

TEST_F(RunnerTest, ExtensionStateIsPerRunnerAndFreshAfterRestart) {
    struct Counter : ExtensionState {
        int n = 0;
    };
    r.start(0);
    // extension<T>() gives one state object per type per Runner, created on first use.
    r.extension<Counter>().n = 5;
    EXPECT_EQ(r.extension<Counter>().n, 5);
    {
        Runner other;
        // A separate Runner holds its own default-constructed state.
        EXPECT_EQ(other.extension<Counter>().n, 0);
    }
    game_restart();
    r.step();
    // A restart drops the old extension state, so the next access sees a fresh object.
    EXPECT_EQ(r.extension<Counter>().n, 0);
}

TEST_F(RunnerTest, KeyLatchAndInjectedKeys) {
    r.rooms[0].instances = {placed(obj_a, 100001, 0, 0)};
    r.start(0);
    take();
    keyboard_key_press(vk_space);
    EXPECT_EQ(keyboard_check(vk_space), 0) << "injected keys are seen one step later";
    r.step();
    // An injected press shows as pressed for exactly one step and as held from that step on.
    EXPECT_EQ(keyboard_check_pressed(vk_space), 1);
    EXPECT_EQ(keyboard_check(vk_space), 1);
    Log l = take();
    auto pos = [&](const std::string& s) { return std::find(l.begin(), l.end(), s) - l.begin(); };
    // The handler for the specific key runs before the any-key handler, and both run before Step.
    EXPECT_LT(pos("obj_a:press32"), pos("obj_a:pressany"));
    EXPECT_LT(pos("obj_a:pressany"), pos("obj_a:step"));
    r.step();
    // One step later the pressed flag is gone while the key is still held.
    EXPECT_EQ(keyboard_check_pressed(vk_space), 0);
    EXPECT_EQ(keyboard_check(vk_space), 1);
    // Press and release within one step: both flags in the same later step.
    keyboard_key_release(vk_space);
    keyboard_key_press(68);
    keyboard_key_release(68);
    r.step();
    EXPECT_EQ(keyboard_check_released(vk_space), 1);
    EXPECT_EQ(keyboard_check_pressed(68), 1);
    EXPECT_EQ(keyboard_check_released(68), 1);
    // The key lock's 1000 and negative codes read as not pressed.
    EXPECT_EQ(keyboard_check(1000), 0);
    EXPECT_EQ(keyboard_check_pressed(-5), 0);
    keyboard_key_press(vk_left);
    r.step();
    // io_clear runs after vk_left has been seen down.
    io_clear();
    EXPECT_EQ(keyboard_check(vk_left), 0);
    r.step();
    EXPECT_EQ(keyboard_check(vk_left), 0) << "a key held through io_clear stays quiet";
}

TEST_F(RunnerTest, AnimationWrapsBothWaysAndSignalsEnd) {
    SpriteAsset spr;
    spr.name = "spr_five";
    spr.frames.resize(5);
    r.assets.sprites.push_back(spr);
    struct Anim : Rec {};
    r.rooms[0].instances = {placed(obj_plain, 100001, 0, 0)};
    r.start(0);
    Instance* i = r.find_id(100001);
    i->sprite_index = 0;
    for (int s = 0; s < 5; ++s) r.step();
    // A five-frame sprite wraps at 5; with image_speed 1, five steps reach 5, which wraps to 0.
    EXPECT_DOUBLE_EQ(i->image_index, 0);
    i->image_speed = -0.5;
    r.step();
    // 0 - 0.5 = -0.5 wraps upward by the frame count: -0.5 + 5 = 4.5.
    EXPECT_DOUBLE_EQ(i->image_index, 4.5);
}

TEST_F(RunnerTest, MotionFollowsGravityThenMoves) {
    r.rooms[0].instances = {placed(obj_plain, 100001, 10, 10)};
    r.start(0);
    Instance* i = r.find_id(100001);
    i->hspeed = 2;
    i->gravity = 0.5;
    // Gravity adds 0.5 to vspeed before the move, so y becomes 10.5 on the same step while hspeed
    // 2 takes x from 10 to 12.
    r.step();
    EXPECT_DOUBLE_EQ(i->x, 12);
    EXPECT_DOUBLE_EQ(i->y, 10.5);
    // xprevious keeps the position from before this step's move.
    EXPECT_DOUBLE_EQ(i->xprevious, 10);
    // Direction 90 points up, and y grows downward, so speed 3 becomes vspeed -3 and hspeed 0.
    i->motion_set(90, 3);
    EXPECT_DOUBLE_EQ(i->hspeed, 0);
    EXPECT_DOUBLE_EQ(i->vspeed, -3);
    EXPECT_DOUBLE_EQ(i->direction(), 90);
}

TEST_F(RunnerTest, InstanceChangeKeepsIdAndPosition) {
    r.rooms[0].instances = {placed(obj_a, 100001, 4, 6)};
    r.start(0);
    take();
    // instance_change with true runs the old object's Destroy and the new object's Create while
    // keeping the id and position.
    r.with_instance(*r.find_id(100001), [](Instance&) { instance_change(obj_b, true); });
    Instance* i = r.find_id(100001);
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->object_index, obj_b);
    EXPECT_DOUBLE_EQ(i->x, 4);
    EXPECT_EQ(take(), (Log{"obj_a:destroy", "obj_b:create"}));
}

TEST_F(RunnerTest, InstanceNearestPicksTheClosestActiveOne) {
    r.rooms[0].instances = {placed(obj_a, 100001, 0, 0), placed(obj_child, 100002, 10, 0),
                            placed(obj_b, 100003, 9, 0)};
    r.start(0);
    // From x 8, the child at 10 is 2 away and obj_a at 0 is 8 away; obj_b at 9 is nearer but
    // outside obj_a's family.
    EXPECT_EQ(instance_nearest(8, 0, obj_a), 100002);  // children count, obj_b does not
    // From x 5, 100001 at 0 and 100002 at 10 are both 5 away.
    EXPECT_EQ(instance_nearest(5, 0, obj_a), 100001);  // a tie keeps the first in the list
    instance_deactivate_object(100002);
    // With 100002 deactivated, only 100001 is left in the family.
    EXPECT_EQ(instance_nearest(8, 0, obj_a), 100001);
    EXPECT_EQ(instance_nearest(8, 0, obj_plain), noone);
}

TEST_F(RunnerTest, PlacedIdsKeptAndRuntimeIdsAboveThem) {
    // Room 1, though not the start room, holds the highest placed id, 100500.
    r.rooms[1].instances = {placed(obj_a, 100500, 0, 0)};
    r.rooms[0].instances = {placed(obj_a, 100007, 0, 0)};
    r.start(0);
    EXPECT_NE(r.find_id(100007), nullptr);
    // Runtime ids start above the highest placed id in any room: 100500 + 1.
    EXPECT_EQ(instance_create(0, 0, obj_b), 100501);
    // An index with no object creates nothing and returns noone.
    EXPECT_EQ(instance_create(0, 0, 99), noone);
}

// ---- runner rules ------------------------------------------------------------------------------

// A small runner whose objects get their handlers as lambdas.
struct LambdaWorld {
    Runner r;
    RunnerScope scope{r};
    std::vector<std::string> log;
    explicit LambdaWorld(int objects, int first_parent_child = -1) {
        r.errors.quiet = true;
        for (int i = 0; i < objects; ++i) {
            // Only the object numbered first_parent_child gets parent 0; every other object has
            // none (-1).
            r.objects.add<Rec>(i, "obj_" + std::to_string(i), i == first_parent_child ? 0 : -1);
        }
        RoomDef room;
        room.name = "rm_zero";
        // A 320 by 240 room gives the boundary stage an inside and an outside.
        room.width = 320;
        room.height = 240;
        RoomDef room1 = room;
        room1.name = "rm_one";
        r.rooms = {room, room1};
    }
    // Returns the handler slot by reference so a lambda can be assigned to it; get_mut is used, so
    // this happens before sealing.
    Handler& on(int obj, EventId ev) { return r.objects.get_mut(obj).handlers[ev]; }
    Handler& on(int obj, EventType t) { return on(obj, EventId{t, 0}); }
};

TEST(RunnerRules, InstanceDestroyedEarlierInTheStageStaysReadableByIdSelfAndOther) {
    LambdaWorld w(3);
    static std::vector<std::string>* out = nullptr;
    out = &w.log;
    // obj_0 destroys the obj_1 instance and itself, then reads both in the same Step.
    w.on(0, EventType::Step) = [](Instance& me) {
        // counter holds the victim's id, set by the test before the step.
        const int victim = static_cast<int>(static_cast<Rec&>(me).counter);
        instance_destroy(victim);
        // Both the victim and the running instance are now destroyed, yet both are read below in
        // the same stage.
        instance_destroy();
        auto put = [](const std::string& k, double v) {
            out->push_back(k + "=" + std::to_string(static_cast<int>(v)));
        };
        // Reads by id, by self and through other still reach destroyed instances until the stage
        // ends.
        put("get id", get(victim, &Rec::counter));
        put("instance_get id", instance_get(victim) != nullptr);
        put("first<T> id", first<Rec>(victim) != nullptr);
        int visits = 0;
        with(victim, [&](Instance&) {
            ++visits;
            // Inside: other is the destroyed caller.
            put("other in with", get(other_, &Rec::counter));
        });
        put("with id", visits);
        put("get self", get(self_, &Rec::counter));
        set(victim, &Rec::x, 77);
        // A write by id to the destroyed victim still lands: x reads back as 77.
        Instance* got = instance_get(victim);
        put("set id", got != nullptr ? got->x : -1);
        // Only these stop seeing it.
        put("exists id", instance_exists(victim));
        put("exists self", instance_exists(self_));
        put("number", instance_number(1));
        int by_object = 0;
        with(1, [&](Instance&) { ++by_object; });
        put("with object", by_object);
        put("find", instance_find(1, 0) != noone);
    };
    w.r.objects.seal();
    w.r.start(0);
    auto* killer = static_cast<Rec*>(w.r.create(0, 0, 0));
    auto* victim = static_cast<Rec*>(w.r.create(0, 0, 1));
    // Its counter equals its id, so any read that reaches it returns that id.
    victim->counter = victim->id;  // reads give its id back
    const int victim_id = victim->id;
    killer->counter = victim_id;
    w.r.step();
    // Id, self and other lookups see the destroyed instances; existence checks, counts,
    // object-wide with and instance_find do not.
    EXPECT_EQ(w.log, (Log{"get id=" + std::to_string(victim_id), "instance_get id=1",
                          "first<T> id=1", "other in with=" + std::to_string(victim_id),
                          "with id=1", "get self=" + std::to_string(victim_id), "set id=77",
                          "exists id=0", "exists self=0", "number=0", "with object=0", "find=0"}));
    // Removed at the end of the stage: gone for everyone.
    EXPECT_EQ(w.r.find_any(victim_id), nullptr);
    // After the stage ends, lookups by id find nothing and get() falls back to 0.
    EXPECT_EQ(instance_get(victim_id), nullptr);
    EXPECT_EQ(get(victim_id, &Rec::counter), 0);
}

TEST(RunnerRules, OtherStaysReadableAfterItsDestructionInACollisionEvent) {
    // A shell takes the speed of the other shell of the pair, which the first event of the
    // pair destroyed.
    LambdaWorld w(1);
    static std::vector<double>* got = nullptr;
    std::vector<double> seen;
    got = &seen;
    w.r.assets.sprites.resize(1);
    // An 8 by 8 box with bbox 0 to 7, so instances at x 10 and x 12 overlap.
    w.r.assets.sprites[0].width = w.r.assets.sprites[0].height = 8;
    w.r.assets.sprites[0].bbox_right = w.r.assets.sprites[0].bbox_bottom = 7;
    w.r.objects.get_mut(0).sprite = 0;
    w.on(0, EventId{EventType::Collision, 0}) = [](Instance&) {
        instance_destroy(other_id());
        // other is read after being destroyed in the same event, and still gives b's counter.
        got->push_back(get(other_, &Rec::counter));
    };
    w.r.objects.seal();
    w.r.start(0);
    auto* a = static_cast<Rec*>(w.r.create(10, 10, 0));
    auto* b = static_cast<Rec*>(w.r.create(12, 10, 0));
    a->counter = 3;
    b->counter = 4;
    w.r.step();
    // a meets b, destroys it and then reads it; b, destroyed, runs no event of its own.
    ASSERT_EQ(seen.size(), 1u);
    // One event only: a's event ran, destroyed b, and read 4; b, already destroyed, gets no
    // collision event of its own.
    EXPECT_EQ(seen[0], 4);
}

TEST(RunnerRules, GameEndAndRestartWaitForTheEndOfBoundaryCollisionAndDrawStages) {
    // The same checks run once with game_end and once with game_restart.
    for (bool restart : {false, true}) {
        LambdaWorld w(2);
        // Statics, because request captures nothing and the handlers only capture request.
        static int runs = 0;
        static bool do_restart = false;
        runs = 0;
        do_restart = restart;
        w.r.assets.sprites.resize(1);
        w.r.assets.sprites[0].width = w.r.assets.sprites[0].height = 8;
        w.r.assets.sprites[0].bbox_right = w.r.assets.sprites[0].bbox_bottom = 7;
        w.r.objects.get_mut(0).sprite = 0;
        w.r.objects.get_mut(1).sprite = 0;
        auto request = [] {
            ++runs;
            if (do_restart) {
                game_restart();
            } else {
                game_end();
            }
        };
        // Both Outside Room and the collision with object 1 make a request.
        w.on(0, EventType::OutsideRoom) = [request](Instance&) { request(); };
        w.on(0, EventId{EventType::Collision, 1}) = [request](Instance&) { request(); };
        static int end_steps = 0;
        end_steps = 0;
        w.on(1, EventType::EndStep) = [](Instance&) { ++end_steps; };
        w.r.objects.seal();
        w.r.start(0);
        // Three outside the room: each gets its Outside Room event in the same stage.
        for (int k = 0; k < 3; ++k) w.r.create(-100 - 20 * k, 10, 0);
        w.r.create(0, 0, 1);
        w.r.step();
        // All three instances outside the room still get their event, so the request waits for the
        // end of the stage.
        EXPECT_EQ(runs, 3) << "boundary stage, restart " << restart;
        // obj_1's End Step would run later in the step; its count of 0 shows that the rest of the
        // step was skipped.
        EXPECT_EQ(end_steps, 0) << "later stages of the step do not run";
        if (!restart) {
            EXPECT_FALSE(w.r.running());
        }

        // The same in the collision stage: three instances meet one partner.
        LambdaWorld c(2);
        runs = 0;
        // The same 8 by 8 sprite is copied so the collision world has a mask.
        c.r.assets.sprites = w.r.assets.sprites;
        c.r.objects.get_mut(0).sprite = 0;
        c.r.objects.get_mut(1).sprite = 0;
        c.on(0, EventId{EventType::Collision, 1}) = [request](Instance&) { request(); };
        c.r.objects.seal();
        c.r.start(0);
        // Instances at x 10, 11 and 12 all overlap the partner at (12, 12).
        for (int k = 0; k < 3; ++k) c.r.create(10 + k, 10, 0);
        c.r.create(12, 12, 1);
        c.r.step();
        EXPECT_EQ(runs, 3) << "collision stage, restart " << restart;

        // And in the draw stage.
        LambdaWorld d(1);
        runs = 0;
        d.on(0, EventType::Draw) = [request](Instance&) { request(); };
        d.r.objects.seal();
        d.r.start(0);
        // Three instances with a Draw handler: each draws in the stage that saw the first request.
        for (int k = 0; k < 3; ++k) d.r.create(0, 0, 0);
        d.r.step();
        EXPECT_EQ(runs, 3) << "draw stage, restart " << restart;
    }
}

TEST(RunnerRules, RestartFreesParticlesSurfacesFontsAndResetsTheDrawState) {
    LambdaWorld w(1);
    w.r.assets.sprites.resize(1);
    w.r.assets.sprites[0].width = w.r.assets.sprites[0].height = 8;
    w.r.assets.sprites[0].frames.resize(4);
    w.r.objects.seal();
    w.r.start(0);
    // The graphics side is pointed at this runner's assets so a sprite font can be built from
    // sprite 0.
    w.r.gfx.use_assets(&w.r.assets);
    const int ps = part_system_create();
    const int pt = part_type_create();
    const int surf = surface_create(16, 16);
    const int font = font_add_sprite(0, 'A', false, 0);
    draw_set_colour(0x123456);
    draw_set_alpha(0.5);
    draw_set_font(font);
    ASSERT_TRUE(part_system_exists(ps));
    ASSERT_TRUE(surface_exists(surf));
    ASSERT_TRUE(w.r.gfx.font_exists(font));
    // The font, surface, particle system and type made above are all tied to the running game.
    game_restart();
    w.r.step();
    EXPECT_FALSE(part_system_exists(ps));
    EXPECT_FALSE(part_type_exists(pt));
    EXPECT_FALSE(surface_exists(surf));
    EXPECT_FALSE(w.r.gfx.font_exists(font));
    // After the restart the draw state is back to its defaults: white, alpha 1, no font (-1).
    EXPECT_EQ(draw_get_colour(), 0xFFFFFF);
    EXPECT_DOUBLE_EQ(draw_get_alpha(), 1);
    EXPECT_EQ(w.r.gfx.font(), -1);
    // The application surface is created again, so it exists after the restart.
    EXPECT_TRUE(surface_exists(application_surface));
    // A fresh system takes the first index again, as in a fresh game.
    EXPECT_EQ(part_system_create(), ps);
}

TEST_F(RunnerTest, KeyboardLastkeyIsTheLastKeyPressedInTime) {
    r.rooms[0].instances = {placed(obj_a, 100001, 0, 0)};  // has an any-key handler
    r.start(0);
    // Injected in this order: 68 first, then 32.
    keyboard_key_press(68);
    keyboard_key_press(32);
    r.step();
    EXPECT_EQ(keyboard_lastkey(), 32) << "pressed after 68, though its code is lower";
    keyboard_key_release(68);
    r.step();
    EXPECT_EQ(keyboard_lastkey(), 32) << "a release is no key press";
    keyboard_key_press(40);
    r.step();
    // A new press replaces the last key.
    EXPECT_EQ(keyboard_lastkey(), 40);
}

TEST(RunnerRules, EventPerformObjectKeepsOtherAndInheritsFromThePerformedObject) {
    // obj_1 is a child of obj_0; obj_2 performs obj_1's user event 1 on itself.
    LambdaWorld w(3, 1);
    // Static so that the captureless handler lambdas can reach the log.
    static std::vector<std::string>* out = nullptr;
    out = &w.log;
    w.on(0, EventId{EventType::User, 1}) = [](Instance& me) {
        out->push_back("parent self=" + std::to_string(me.id) +
                       " other=" + std::to_string(other_id()));
    };
    w.on(1, EventId{EventType::User, 1}) = [](Instance& me) {
        out->push_back("child self=" + std::to_string(me.id) +
                       " other=" + std::to_string(other_id()));
        event_inherited();
    };
    w.on(2, EventId{EventType::User, 0}) = [](Instance&) {
        // ev_user0 + 1 selects user event 1 of obj_1, run on the current self with other left as
        // it was.
        event_perform_object(1, ev_other, ev_user0 + 1);
    };
    // Its own user event 1 must not run: it has none, and the parent chain is obj_1's.
    w.on(2, EventId{EventType::User, 1}) = [](Instance&) { out->push_back("wrong"); };
    w.r.objects.seal();
    w.r.start(0);
    Instance* caller = w.r.create(0, 0, 2);
    Instance* outer = w.r.create(0, 0, 2);
    // outer runs `with (caller) event_user(0)`: inside, other is outer.
    w.r.with_instance(*outer,
                      [&](Instance&) { with(caller->id, [](Instance&) { event_user(0); }); });
    // Inside the with, caller is self and outer is other; the performed events keep that pair.
    const std::string c = std::to_string(caller->id), o = std::to_string(outer->id);
    // The child handler runs first, then event_inherited runs obj_0's, because inheritance follows
    // the performed object obj_1 and not obj_2.
    EXPECT_EQ(w.log, (Log{"child self=" + c + " other=" + o, "parent self=" + c + " other=" + o}));
}

TEST(RunnerRules, SkippedPlacedPersistentInstanceIsNotedOnce) {
    LambdaWorld w(2);
    // Persistence is set on the object, so every instance of object 1 is persistent.
    w.r.objects.get_mut(1).persistent = true;
    w.r.objects.seal();
    w.r.rooms[0].instances = {placed(1, 100001, 0, 0)};
    w.r.rooms[1].instances = {placed(1, 100002, 0, 0)};  // another of the same object
    w.r.start(0);
    // Nothing is noted when the first room is built.
    EXPECT_TRUE(w.r.notes().empty());
    // Three round trips between the rooms repeat the same two skips.
    for (int k = 0; k < 3; ++k) {
        room_goto(1);
        w.r.step();
        room_goto(0);
        w.r.step();
    }
    EXPECT_EQ(w.r.count(1), 1);
    // The repeats add no notes: exactly two, one for each skipped placement.
    ASSERT_EQ(w.r.notes().size(), 2u);
    // In room 1, placement 100002 is skipped because persistent 100001 of the same object is
    // already present.
    EXPECT_NE(w.r.notes()[0].find("placed instance 100002"), std::string::npos);
    EXPECT_NE(w.r.notes()[0].find("has an instance already (100001)"), std::string::npos);
    // Back in room 0, the placement of 100001 is skipped because that instance was carried along.
    EXPECT_NE(w.r.notes()[1].find("placed instance 100001"), std::string::npos);
    EXPECT_NE(w.r.notes()[1].find("exists already"), std::string::npos);
}

TEST(ObjectTableFlat, ResolvesThroughParentsAsTheChainDoes) {
    ObjectTable t;
    int which = 0;
    // mark(v) builds a handler that stores v in which, showing which object's handler ran.
    auto mark = [&which](int v) { return [&which, v](Instance&) { which = v; }; };
    t.add<Instance>(0, "obj_base");
    t.add<Instance>(1, "obj_mid", 0);
    t.add<Instance>(2, "obj_leaf", 1);
    t.add<Instance>(4, "obj_other");  // 3 is a gap
    t.get_mut(0).handlers[EventId{EventType::Step, 0}] = mark(1);
    t.get_mut(0).handlers[EventId{EventType::Alarm, 11}] = mark(2);
    t.get_mut(1).handlers[EventId{EventType::Step, 0}] = mark(3);
    t.get_mut(1).handlers[EventId{EventType::Collision, 4}] = mark(4);
    t.get_mut(2).handlers[EventId{EventType::KeyPress, 32}] = mark(5);
    // An empty Handler counts as a defined event, but calling it is skipped, so which stays 0.
    t.get_mut(2).handlers[EventId{EventType::User, 15}] = Handler{};  // an empty event
    // A Step handler with sub 7, which plain Step lookups with sub 0 do not find.
    t.get_mut(0).handlers[EventId{EventType::Step, 7}] = mark(6);     // a sub on a plain type
    const EventId probes[] = {{EventType::Step, 0},      {EventType::Alarm, 11},
                              {EventType::Alarm, 12},    {EventType::Collision, 4},
                              {EventType::Collision, 0}, {EventType::KeyPress, 32},
                              {EventType::User, 15},     {EventType::Step, 7},
                              {EventType::Draw, 0},      {EventType::User, -1}};
    // Unsealed, resolve walks the chain; sealed, it reads the flat table: the same answers.
    std::vector<std::pair<int, int>> before, after;
    // A bare Instance is enough, since the marked handlers ignore their argument.
    Instance dummy;
    // The flat per-event list does not exist until the table is sealed.
    EXPECT_EQ(t.handling(EventId{EventType::Step, 0}), nullptr);  // not sealed yet
    for (int obj : {0, 1, 2, 3, 4, 5, -1}) {
        for (EventId ev : probes) {
            Resolved r = t.resolve(obj, ev);
            which = 0;
            if (r && *r.handler) (*r.handler)(dummy);
            // -9 records a failed lookup, so before and after can be compared pair by pair.
            before.push_back({r ? r.definer : -9, which});
        }
    }
    t.seal();
    for (int obj : {0, 1, 2, 3, 4, 5, -1}) {
        for (EventId ev : probes) {
            Resolved r = t.resolve(obj, ev);
            which = 0;
            if (r && *r.handler) (*r.handler)(dummy);
            after.push_back({r ? r.definer : -9, which});
        }
    }
    // Walking the parent chain and reading the sealed flat table give the same definer and handler
    // for every probe.
    EXPECT_EQ(before, after);
    // The objects a stage visits for an event are those that resolve a handler for it.
    int handled = 0;
    // For each probe, the expected list holds the indices whose resolve succeeds, in index order.
    for (EventId ev : probes) {
        std::vector<int> want;
        for (int obj = 0; obj < t.count(); ++obj) {
            if (t.resolve(obj, ev)) want.push_back(obj);
        }
        handled += want.empty() ? 0 : 1;
        ASSERT_NE(t.handling(ev), nullptr);
        EXPECT_EQ(*t.handling(ev), want) << "event " << static_cast<int>(ev.type) << "/" << ev.sub;
    }
    // Six probes are handled: Step 0, Alarm 11, Collision 4, KeyPress 32, User 15 and Step 7;
    // Alarm 12, Collision 0, Draw and User -1 are handled nowhere.
    EXPECT_EQ(handled, 6);
    // obj_leaf inherits Step from the nearest ancestor that defines it, obj_mid (1).
    EXPECT_EQ(t.resolve(2, EventId{EventType::Step, 0}).definer, 1);
    // Lookup from the parent skips obj_mid's own handler and finds obj_base's.
    EXPECT_EQ(t.resolve_from_parent(1, EventId{EventType::Step, 0}).definer, 0);
    EXPECT_TRUE(t.handled_anywhere(EventId{EventType::Alarm, 11}));
    EXPECT_FALSE(t.handled_anywhere(EventId{EventType::Alarm, 10}));
    EXPECT_TRUE(t.handled_anywhere(EventId{EventType::KeyPress, 32}));
    EXPECT_FALSE(t.handled_anywhere(EventId{EventType::Draw, 0}));
    // obj_leaf's collision subs include Collision 4, inherited from obj_mid.
    EXPECT_EQ(t.handled_subs(2, EventType::Collision),
              (std::vector<EventId>{{EventType::Collision, 4}}));
    EXPECT_TRUE(t.handled_subs(4, EventType::Collision).empty());
}

// Creating and removing instances keeps the object-ordered stage list and the list order as
// a full re-sort would give them.
TEST(RunnerRules, StageListsFollowCreationsDestructionsAndChanges) {
    // Four objects, with obj_3 a child of obj_0.
    LambdaWorld w(4, 3);  // obj_3 a child of obj_0
    // Stages visit only the objects with a handler for their event.
    const EventId events[] = {{EventType::Step, 0},
                              {EventType::Alarm, 3},
                              {EventType::KeyPress, 32},
                              {EventType::Draw, 0}};
    // Through its parent, obj_3 also handles the Step of obj_0.
    w.on(0, events[0]) = [](Instance&) {};
    w.on(2, events[1]) = [](Instance&) {};
    w.on(1, events[2]) = [](Instance&) {};
    w.on(2, events[2]) = Handler{};  // an empty event still takes part
    w.r.objects.seal();
    w.r.start(0);
    std::vector<Instance*> got;
    unsigned seed = 11;
    // A small fixed generator, so the 200 rounds replay the same actions each run.
    auto next = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<unsigned>(n));
    };
    for (int round = 0; round < 200; ++round) {
        const auto& list = w.r.instance_list();
        // Half the rounds create, a quarter destroy and a quarter change an instance's object.
        switch (next(4)) {
            case 0:
            case 1:
                w.r.create(0, 0, next(4));
                break;
            case 2:
                if (!list.empty()) w.r.destroy(*list[next(static_cast<int>(list.size()))], false);
                break;
            default:
                if (!list.empty()) {
                    Instance& i = *list[next(static_cast<int>(list.size()))];
                    // Destroyed instances are not changed, because they still sit in the list
                    // until a stage ends.
                    if (!i.destroyed()) w.r.change(i, next(4), false);
                }
        }
        // About one round in three ends the stage, removing destroyed instances from the list.
        if (next(3) == 0) w.r.end_stage();
        std::vector<Instance*> want;
        for (const auto& i : w.r.instance_list()) {
            if (!i->destroyed() && i->active()) want.push_back(i.get());
        }
        // Expected stage order: active live instances in list order, stable-sorted by object
        // index.
        std::stable_sort(want.begin(), want.end(), [](const Instance* a, const Instance* b) {
            return a->object_index < b->object_index;
        });
        ASSERT_EQ(w.r.stage_snapshot_by_object(), want) << "round " << round;
        for (EventId ev : events) {
            std::vector<Instance*> of_handlers;
            for (Instance* i : want) {
                if (w.r.objects.resolve(i->object_index, ev)) of_handlers.push_back(i);
            }
            // Fills got with the instances whose object resolves a handler for ev, in stage order.
            w.r.stage_snapshot_handling(ev, got);
            ASSERT_EQ(got, of_handlers) << "round " << round << ", event " << ev.sub;
        }
        // rt.order rises strictly along the list, so inserts and removals keep the list in order.
        for (std::size_t k = 1; k < w.r.instance_list().size(); ++k) {
            ASSERT_LT(w.r.instance_list()[k - 1]->rt.order, w.r.instance_list()[k]->rt.order);
        }
    }
}

}  // namespace

TEST(RunnerRules, AStepInItsTwoHalvesIsTheWholeStep) {
    // step_logic() runs every stage up to the drawing, step_frame() draws and then carries
    // out what was requested; a room change in the logic leaves the frame undrawn.
    LambdaWorld w(1);
    // Static so the captureless handlers can log; reset to null at the end.
    static std::vector<std::string>* out = nullptr;
    out = &w.log;
    w.on(0, EventType::Step) = [](Instance&) { out->push_back("step"); };
    w.on(0, EventType::EndStep) = [](Instance& i) {
        out->push_back("end");
        // With x above 0, End Step asks for room 1.
        if (i.x > 0) room_goto(1);
    };
    w.on(0, EventId{EventType::Draw, 0}) = [](Instance&) { out->push_back("draw"); };
    w.on(0, EventType::RoomStart) = [](Instance&) {
        out->push_back("room " + std::to_string(runner().room.index));
    };
    w.r.objects.seal();
    w.r.start(0);
    Instance* i = w.r.create(0, 0, 0);
    // Persistent, so the instance moves into room 1 and logs its Room Start.
    i->persistent = true;
    w.log.clear();
    // The logic half runs Step and End Step but draws nothing.
    w.r.step_logic();
    EXPECT_EQ(w.log, (std::vector<std::string>{"step", "end"}));
    // The frame half draws and then carries out requests made in the logic half.
    w.r.step_frame();
    EXPECT_EQ(w.log, (std::vector<std::string>{"step", "end", "draw"}));
    w.log.clear();
    i->x = 1;  // asks for the next room at End Step
    w.r.step_logic();
    w.r.step_frame();
    // The room change requested in End Step is carried out in step_frame without drawing, so Room
    // Start replaces the draw.
    EXPECT_EQ(w.log, (std::vector<std::string>{"step", "end", "room 1"}));
    // Each logic and frame pair counts as one step.
    EXPECT_EQ(w.r.step_count, 2u);
    // The handlers keep this pointer, so it is cleared before the world and its log go away.
    out = nullptr;
}
