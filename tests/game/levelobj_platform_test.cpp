// Platforms, the elevator, the moving pipe, pudding blocks, spikes and speed pads in small
// rooms with the whole game installed: speeds from the direction markers, carrying the
// player, leaving the room, the falling platforms' times, the spikes' cycles and the drive.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/asset_ids.h"
#include "engine/core/maths.h"
#include "levelobj/obj_evalator.h"
#include "levelobj/obj_movingpipe.h"
#include "levelobj/obj_platform_fs.h"
#include "levelobj/obj_platform_solid.h"
#include "levelobj/obj_platform_solid_fall.h"
#include "levelobj/obj_platform_solidtop.h"
#include "levelobj/obj_platform_solidtop_fall.h"
#include "levelobj/obj_pudding.h"
#include "levelobj/obj_speedpad.h"
#include "levelobj/obj_spike.h"
#include "levelobj/obj_spike_hidden.h"
#include "tests/game/levelobj_fixture.h"

namespace game::testing {
namespace {

struct Room : LevelWorld {
    explicit Room(int width = 1200, int height = 240) {
        enter(add_room("rm_objects", width, height));
    }
    template <class T>
    T& make(double x, double y) {
        return *engine::create<T>(x, y);
    }
    engine::Instance& place(int obj, double x, double y) { return *engine::create(x, y, obj); }
};

int markers() {
    return engine::instance_number(ids::obj_metal) + engine::instance_number(ids::obj_stone);
}

// Each moving platform's acceleration from a marker and its speed limit.
TEST(MovingPlatform, AcceleratesOnMarkersUpToItsLimit) {
    Room w;
    auto& top = w.make<obj_platform_solidtop>(100, 100);
    w.place(ids::obj_right, 100, 108);
    auto& solid = w.make<obj_platform_solid>(400, 100);
    w.place(ids::obj_left, 400, 108);
    auto& rising = w.make<obj_platform_solid>(700, 100);
    w.place(ids::obj_up, 700, 108);
    auto& still = w.make<obj_platform_solidtop>(1000, 100);
    w.steps(1);
    EXPECT_DOUBLE_EQ(top.xspeed, 0.03125);
    EXPECT_DOUBLE_EQ(solid.xspeed, -0.0324);
    EXPECT_DOUBLE_EQ(rising.yspeed, -0.0324);
    w.steps(27);
    EXPECT_DOUBLE_EQ(top.xspeed, 0.875);  // 28 steps to the limit
    w.steps(40);
    EXPECT_DOUBLE_EQ(top.xspeed, 0.875);
    EXPECT_DOUBLE_EQ(solid.xspeed, -1);     // sideways limit of the solid platform
    EXPECT_LT(rising.yspeed, -0.0324 * 5);  // no vertical limit while on the marker
    EXPECT_EQ(still.x, 1000);
    // The markers ride along.
    EXPECT_EQ(engine::instance_nearest(top.x, top.y - 16, ids::obj_metal),
              static_cast<int>(top.mystone));
    EXPECT_DOUBLE_EQ(engine::instance_get(static_cast<int>(top.mystone))->x, top.x);
}

TEST(MovingPlatform, CarriesTheStandingPlayerAndHandsOverSpeedInTheAir) {
    Room w;
    auto& plat = w.make<obj_platform_solidtop>(300, 150);
    plat.xspeed = 0.5;
    obj_player& p = w.spawn(320, 118);
    w.steps(10);
    ASSERT_LT(p.state, kPlayerInAir);
    const double x0 = p.x;
    w.steps(10);
    EXPECT_NEAR(p.x - x0, 5, 0.3);
    // A player in the strip while rising gets the platform's speed added.
    obj_player& q = w.spawn(700, 118);
    auto& other = w.make<obj_platform_solidtop>(680, 150);
    other.xspeed = 0.5;
    q.yspeed = -1;
    q.xspeed = 0;
    q.y = 125.5;  // rolled up in the air: the box's bottom row reaches the strip
    w.steps(1);
    EXPECT_GT(q.xspeed, 0.4);
}

// A player far from the platform stays where it is when another stands on it.
TEST(MovingPlatform, SecondPlayerIsNotPulledToTheFirst) {
    Room w;
    auto& plat = w.make<obj_platform_solid>(300, 150);
    plat.xspeed = 0.5;
    obj_player& rider = w.spawn(320, 118);
    obj_player& far = w.spawn(900);
    w.steps(5);
    EXPECT_NEAR(far.x, 900, 2);
    EXPECT_NEAR(rider.x, 322.5, 1);
}

TEST(MovingPlatform, SinkingOutOfTheRoomTakesItsMarker) {
    Room w;
    auto& plat = w.make<obj_platform_solidtop>(100, 220);
    plat.yspeed = 0.875;
    const int id = plat.id;
    w.steps(30);
    EXPECT_FALSE(engine::instance_exists(id));
    EXPECT_EQ(markers(), 0);
}

TEST(Elevator, PeriodByMissionReadAtEverySpawn) {
    for (double mission : {0.0, 1.0, 2.0}) {
        Room w(1200, 2000);
        w.g().selection = mission;
        auto& e = w.make<obj_evalator>(200, 0);
        w.steps(1);
        ASSERT_EQ(engine::instance_number(ids::obj_platform_solidtop), 1);
        auto* first = engine::first<obj_platform_solidtop>(static_cast<int>(e.ID));
        EXPECT_EQ(first->y, -16 + 0.875);  // made in the Alarms stage, moved in the End Step
        const int period = engine::is_true(mission) ? 320 : 160;
        w.steps(period - 1);
        EXPECT_EQ(engine::instance_number(ids::obj_platform_solidtop), 1) << mission;
        w.steps(1);
        EXPECT_EQ(engine::instance_number(ids::obj_platform_solidtop), 2) << mission;
        EXPECT_DOUBLE_EQ(first->yspeed, 0.875);
    }
}

// Every platform the elevator makes is gone once its box has sunk below the room, whatever
// fraction of a pixel its y has then: from a spawner at the top edge each platform's y is
// 239.5 in the step its box (at the rounded position) leaves a 240-pixel room.
TEST(Elevator, PlatformsSinkingOutOfTheRoomAreGone) {
    struct Case {
        int height;
        double spawner_y;
    };
    for (const Case c : {Case{240, 0}, Case{240, 8}, Case{480, 240}, Case{240, 100.25}}) {
        Room w(1200, c.height);
        w.make<obj_evalator>(200, c.spawner_y);
        w.steps(1000);
        // One lives (height - spawner_y + 16) / 0.875 steps; a new one comes every 160.
        const double lifetime = (c.height - c.spawner_y + 16) / 0.875;
        EXPECT_LE(engine::instance_number(ids::obj_platform_solidtop), lifetime / 160 + 1)
            << c.height << " " << c.spawner_y;
        double lowest = 0;
        engine::with<obj_platform_solidtop>(
            [&](obj_platform_solidtop& p) { lowest = std::max(lowest, p.y); });
        EXPECT_LE(lowest, c.height) << c.height << " " << c.spawner_y;
        EXPECT_LE(markers(), lifetime / 160 + 1);
    }
}

// Steps until `done` holds (at most `limit`); -1 when it never does.
template <class F>
int steps_until(LevelWorld& w, F&& done, int limit = 1000) {
    for (int n = 1; n <= limit; ++n) {
        w.steps(1);
        if (done()) return n;
    }
    return -1;
}

TEST(FallingPlatform, DelayFallAndReplacementTimes) {
    struct Case {
        const char* name;
        int obj;
        int delay, fall_time;
    };
    const Case cases[] = {{"one-way", ids::obj_platform_solidtop_fall, 12, 480},
                          {"fast", ids::obj_platform_fs, 6, 240},
                          {"solid", ids::obj_platform_solid_fall, 12, 480}};
    for (const Case& c : cases) {
        Room w(1200, 4000);
        engine::Instance& plat = w.place(c.obj, 300, 150);
        auto& f = dynamic_cast<FallingPlatform&>(plat);
        const double first_marker = f.mystone;
        w.spawn(320, 100);
        ASSERT_GT(steps_until(w, [&] { return f.fall == 1; }), 0) << c.name;
        EXPECT_EQ(steps_until(w, [&] { return f.fall == 2; }), c.delay) << c.name;
        // From rest, 1/16 more each step, up to 2 pixels a step after 32 steps (the step of
        // the alarm is the first of them).
        EXPECT_EQ(steps_until(w, [&] { return f.yspeed == 2; }), 31) << c.name;
        const int id = plat.id;
        // Alarm 1, armed in the alarm-0 event, counts down in that same alarm stage: the
        // copy replaces it in the step fall_time - 1 after the fall began.
        EXPECT_EQ(steps_until(w, [&] { return !engine::instance_exists(id); }), c.fall_time - 32)
            << c.name;
        auto* fresh = dynamic_cast<FallingPlatform*>(engine::instance_get(c.obj));
        ASSERT_NE(fresh, nullptr);
        EXPECT_EQ(fresh->fall, 0);
        EXPECT_EQ(engine::instance_get(c.obj)->y, 150);
        EXPECT_FALSE(engine::instance_exists(static_cast<int>(first_marker))) << c.name;
        EXPECT_TRUE(engine::instance_exists(static_cast<int>(fresh->mystone))) << c.name;
        EXPECT_EQ(markers(), 1) << c.name;
    }
}

TEST(FallingPlatform, PlayerInTheAirDoesNotTrigger) {
    Room w;
    auto& plat = w.make<obj_platform_solidtop_fall>(300, 150);
    obj_player& p = w.spawn(320, 150 - 33);
    p.yspeed = -3;
    w.steps(1);
    EXPECT_EQ(plat.fall, 0);
}

TEST(MovingPipe, CarriesThePlayerAndMovesItsColumn) {
    Room w;
    auto& pipe = w.make<obj_movingpipe>(300, 160);
    pipe.yspeed = -0.5;
    obj_player& p = w.spawn(316, 128);
    w.steps(10);
    EXPECT_NEAR(pipe.y, 155, 0.01);
    EXPECT_NEAR(p.y, pipe.y - 32, 1);
    EXPECT_EQ(engine::instance_get(static_cast<int>(pipe.mysolid))->y, pipe.y + 16);
}

TEST(Pudding, StompBouncesFallsAndLands) {
    Room w;
    auto& block = w.make<obj_pudding>(300, 100);
    auto& rising = w.make<obj_pudding>(500, 150);
    obj_player& p = w.spawn(308, 60);
    obj_player& q = w.spawn(508, 150);
    q.yspeed = -2;
    w.steps(2);
    EXPECT_EQ(rising.image_index, 0);  // a player going up passes through
    w.steps(18);
    EXPECT_EQ(block.image_index, 1);
    EXPECT_LT(p.yspeed, 0);  // bounced
    w.steps(80);
    EXPECT_EQ(block.y, 208 - 16);  // landed on the floor
    EXPECT_EQ(block.vspeed, 0);
}

// Also from just above the bottom edge: its box is at its rounded position, so at y 239.6 the
// box has left the room while y has not passed the edge.
TEST(Pudding, StompedOverAPitIsGoneBelowTheRoom) {
    struct Case {
        double y;
        int steps;
    };
    for (const Case c : {Case{100, 120}, Case{239.6, 2}}) {
        Room w;
        engine::instance_destroy(400000);  // no floor
        auto& block = w.make<obj_pudding>(300, c.y);
        const int id = block.id;
        block.image_index = 1;
        block.gravity = 0.125;
        w.steps(c.steps);
        EXPECT_FALSE(engine::instance_exists(id)) << c.y;
    }
}

// The spikes read the first player: 70 to the right of a spike makes it shake, 10 drops it
// 4 steps later; water slows the fall to 2 and the fall is full again below the water.
TEST(Spike, ShakesNearTriggersCloseAndSlowsOnlyInWater) {
    {
        Room w;
        auto& s = w.make<obj_spike>(300, 40);
        w.spawn(370);
        w.steps(2);
        EXPECT_EQ(s.image_speed, 0.75);
        EXPECT_EQ(s.ready, 0);
    }
    Room w;  // the view stays at the room's left edge: the spike falls within sight
    auto& s = w.make<obj_spike>(300, 40);
    w.place(ids::obj_swim, 260, 120).image_xscale = 8;  // water rows 120..135
    w.spawn(310);
    w.steps(1);
    EXPECT_EQ(s.ready, 1);
    EXPECT_EQ(s.image_speed, 1);
    w.steps(4);
    EXPECT_EQ(s.vspeed, 4);
    steps_until(
        w, [&] { return s.y >= 120; }, 100);
    w.steps(2);
    EXPECT_EQ(s.vspeed, 2);
    steps_until(
        w, [&] { return s.y >= 140; }, 100);
    w.steps(1);
    EXPECT_EQ(s.vspeed, 4);
}

TEST(Spike, WithoutAPlayerNothingMoves) {
    Room w;
    auto& s = w.make<obj_spike>(300, 40);
    auto& h = w.make<obj_spike_hidden>(500, 208);
    w.steps(20);
    EXPECT_EQ(s.ready, 0);
    EXPECT_EQ(h.y, 208);
}

TEST(Spike, HiddenSpikeRisesAndSinks) {
    Room w;
    auto& h = w.make<obj_spike_hidden>(500, 208);
    obj_player& p = w.spawn(100);
    w.steps(2);
    p.x = 505;
    const double rise[] = {1, 3, 6, 10, 15, 21, 16};
    for (double up : rise) {
        w.steps(1);
        EXPECT_EQ(h.ystart - h.y, up);
    }
    EXPECT_EQ(h.image_alpha, 1);
    p.x = 100;
    const double sink[] = {15, 13, 10, 6, 1, -5, 0};
    for (double up : sink) {
        w.steps(1);
        EXPECT_EQ(h.ystart - h.y, up);
    }
    EXPECT_EQ(h.image_alpha, 0.125);
}

TEST(SpeedPad, LaunchesAndDrivesFor48StepsAfterTheLastTouch) {
    Room w(4000);
    auto& pad = w.make<obj_speedpad>(300, 192);
    obj_player& p = w.spawn(310);
    p.direct = -1;
    w.steps(1);
    EXPECT_EQ(pad.pmeter, 1);
    EXPECT_EQ(p.xspeed, -3.75);
    EXPECT_EQ(p.havetowalk, 1);
    EXPECT_EQ(w.plays(snd_powerup), 1);
    w.steps(40);
    EXPECT_EQ(p.direct, -1);
    EXPECT_EQ(p.xspeed, -3.75);
    EXPECT_EQ(p.havetowalk, 1);
    EXPECT_EQ(w.plays(snd_powerup), 1);
    w.steps(20);
    EXPECT_EQ(p.havetowalk, 0);
    EXPECT_EQ(pad.pmeter, 0);
}

// The first pad's alarm does not end the drive of a pad touched after it.
TEST(SpeedPad, AnotherPadsAlarmLeavesTheDriveAlone) {
    Room w(4000);
    auto& first = w.make<obj_speedpad>(300, 192);
    auto& second = w.make<obj_speedpad>(500, 192);
    obj_player& p = w.spawn(310);
    w.steps(1);
    p.x = 510;
    w.steps(40);  // first's alarm runs out while the second drives
    p.x = 1000;
    w.steps(10);
    EXPECT_EQ(first.pmeter, 0);
    EXPECT_EQ(second.pmeter, 1);
    EXPECT_EQ(p.havetowalk, 1);
}

}  // namespace
}  // namespace game::testing
