// Scenario tests of the player's ground and air movement: walking, running, skidding,
// friction, crawling, the jump impulse and heights, floors, ceilings, slopes, ducking,
// rolling, turning and the collision masks.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "engine/core/maths.h"
#include "player_fixture.h"

namespace game {
namespace {

using testing::PlayerWorld;

constexpr int kLeft = 37, kRight = 39, kDown = 40, kJump = 16, kRun = 17;

// A player that has settled on the flat floor, facing right, at rest.
obj_player& settled(PlayerWorld& w, double x = 2000) {
    obj_player& p = w.spawn(x);
    w.steps(4);
    EXPECT_EQ(p.xspeed, 0);
    EXPECT_EQ(p.state, kPlayerStanding);
    return p;
}

TEST(PlayerWalk, AcceleratesToWalkRunAndFullRunSpeed) {
    PlayerWorld w;
    obj_player& p = settled(w);
    w.hold(kLeft);
    // Each step adds 0.09375 and the limits keep thousandths: -0.094, -0.188, -0.282 ...
    double expect = 0;
    for (int k = 1; k <= 22; ++k) {
        w.steps();
        expect = std::max(engine::round((expect - 0.09375) * 1000) / 1000, -1.75);
        EXPECT_DOUBLE_EQ(p.xspeed, expect) << "step " << k;
        EXPECT_EQ(p.direct, -1);
    }
    w.hold(kRun);
    // The meter looks at the speed the previous step left (it runs before the keys).
    int fast_steps = 0;
    while (fast_steps < 74) {
        const bool fast = std::abs(p.xspeed) >= 2.5;
        w.steps();
        EXPECT_EQ(p.isrun, 0);
        if (fast) {
            ++fast_steps;
            EXPECT_DOUBLE_EQ(p.pmeter, 1.75 * fast_steps);
        } else {
            EXPECT_EQ(p.pmeter, 0);
        }
        ASSERT_LT(w.r.step_count, 400u);
    }
    EXPECT_DOUBLE_EQ(p.xspeed, -2.75);
    EXPECT_DOUBLE_EQ(p.pmeter, 129.5);
    w.steps();  // the 75th fast step: the meter is full and running starts
    EXPECT_EQ(p.pmeter, 128);
    EXPECT_EQ(p.isrun, 1);
    EXPECT_EQ(p.xspeedmax, 3.625);
    EXPECT_EQ(w.plays(snd_run), 1);
    w.steps(20);
    EXPECT_DOUBLE_EQ(p.xspeed, -3.625);
    // Letting go of everything: running ends below 2.5 and the meter empties by 2.
    w.release(kLeft);
    w.release(kRun);
    double meter = 128;
    for (int i = 0; i < 40; ++i) {
        const bool slow = std::abs(p.xspeed) < 2.5;
        w.steps();
        if (slow) {
            EXPECT_EQ(p.isrun, 0);
            meter -= 2;
            EXPECT_DOUBLE_EQ(p.pmeter, meter);
        }
    }
    EXPECT_LT(meter, 128 - 2 * 30);
}

TEST(PlayerWalk, FrictionStopsAWalkerIn13Steps) {
    PlayerWorld w;
    obj_player& p = settled(w);
    p.xspeed = 1.75;
    for (double expect :
         {1.625, 1.5, 1.375, 1.25, 1.125, 1.0, 0.875, 0.75, 0.625, 0.5, 0.375, 0.25, 0.0}) {
        w.steps();
        EXPECT_DOUBLE_EQ(p.xspeed, expect);
    }
}

TEST(PlayerWalk, BothKeysHeldActLikeNone) {
    PlayerWorld w;
    obj_player& p = settled(w);
    p.xspeed = 1.5;
    w.hold(kLeft);
    w.hold(kRight);
    w.steps();
    EXPECT_DOUBLE_EQ(p.xspeed, 1.375);
    EXPECT_EQ(p.direct, 1);
}

TEST(PlayerWalk, TurningAgainstTheMotionOnTheGroundAndInTheAir) {
    {
        PlayerWorld w;
        obj_player& p = settled(w);
        p.xspeed = 2;
        w.hold(kRun);
        w.hold(kLeft);
        w.steps();
        EXPECT_DOUBLE_EQ(p.xspeed, 1.875);
    }
    {
        PlayerWorld w(std::string(), 4000, 2000, false);
        obj_player& p = w.spawn(2000, 100);
        w.steps();
        p.xspeed = 2;
        w.hold(kRun);
        w.hold(kLeft);
        w.steps();
        EXPECT_DOUBLE_EQ(p.xspeed, 1.812);  // 1.8125 kept to thousandths, half to even
    }
}

TEST(PlayerWalk, SkidPoseSoundAndStrongerFriction) {
    PlayerWorld w;
    obj_player& p = settled(w);
    p.xspeed = -1.75;
    p.direct = -1;
    w.hold(kRight);
    w.steps(5);  // the turn pose shows first, for 4 steps
    EXPECT_EQ(p.direct, 1);
    EXPECT_EQ(p.isturn, 0);
    EXPECT_EQ(p.sprite_index, spr_player_misc);
    EXPECT_EQ(p.image_index, 8);
    EXPECT_EQ(p.skidnow, 1);
    EXPECT_EQ(w.plays(snd_skid), 1);
    w.release(kRight);
    const double before = p.xspeed;
    w.steps();
    EXPECT_DOUBLE_EQ(p.xspeed, engine::round((before + 0.171875) * 1000) / 1000);
}

TEST(PlayerWalk, CrawlingWhileDucked) {
    struct Case {
        double start;
        int key;
        std::vector<double> speeds;
    };
    const Case cases[] = {
        // Thousandths are kept each step, so the crawl overshoots 0.25 once.
        {0, kRight, {0.062, 0.124, 0.186, 0.248, 0.31, 0.25, 0.25}},
        {0.5, kRight, {0.375, 0.25, 0.25}},
        // Holding against the slide while ducked speeds it up.
        {0.5, kLeft, {0.625, 0.75, 0.875}},
    };
    for (const Case& c : cases) {
        PlayerWorld w;
        obj_player& p = settled(w);
        w.hold(kDown);
        w.steps();
        ASSERT_EQ(p.isduck, 1);
        p.xspeed = c.start;
        w.hold(c.key);
        for (double s : c.speeds) {
            w.steps();
            EXPECT_DOUBLE_EQ(p.xspeed, s) << "from " << c.start;
        }
    }
}

TEST(PlayerJump, ImpulseBySpeedDuckChargeAndPound) {
    struct Case {
        double xspeed, spin, isduck, charge, newlygp;
        double yspeed;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, -3.5},   {0.5, 0, 0, 0, 0, -3.5}, {-0.6, 0, 0, 0, 0, -3.7},
        {2.5, 0, 0, 0, 0, -3.7}, {2.6, 0, 0, 0, 0, -3.9}, {0, 1, 0, 0, 0, -3.25},
        {3, 1, 0, 0, 0, -3.65},  {0, 0, 1, 64, 0, -2.8},  {0, 0, 1, 65, 0, -3.9},
        {0.2, 0, 0, 0, 1, -3.9}, {0, 0, 1, 0, 1, -2.8},   {0, 1, 1, 0, 0, -2.8},
    };
    for (const Case& c : cases) {
        PlayerWorld w;
        obj_player& p = settled(w);
        p.xspeed = c.xspeed, p.isduck = c.isduck, p.charge = c.charge, p.newlygp = c.newlygp;
        const double y = p.y;
        w.as(p, [&] { player_jump(p, c.spin); });
        EXPECT_DOUBLE_EQ(p.yspeed, c.yspeed) << c.xspeed << " " << c.spin << " " << c.charge;
        EXPECT_EQ(p.y, y - 1);
        EXPECT_EQ(p.spinjump, c.spin);
        EXPECT_EQ(p.isjump, 0);  // no jump key held
        const bool flip = c.isduck == 1 && c.charge > 64;
        EXPECT_EQ(p.backflip, flip ? 1 : 0);
        if (flip) {
            EXPECT_EQ(p.isduck, 0);
            EXPECT_DOUBLE_EQ(p.xspeed, -0.25);
        }
    }
}

TEST(PlayerJump, StarPowerAndCarryingDecideTheRolledUpPose) {
    PlayerWorld w;
    obj_player& p = settled(w);
    p.fervik = 1;
    w.as(p, [&] { player_jump(p, 0); });
    EXPECT_EQ(p.trilbojump, 1);
    p.holding = 1, p.charge = 0;
    w.as(p, [&] { player_jump(p, 0); });
    EXPECT_EQ(p.trilbojump, 0);
    p.trilbojump = 1, p.charge = 64;
    w.as(p, [&] { player_jump(p, 0); });
    EXPECT_EQ(p.trilbojump, 1);
}

// The top of a jump from standing, with the jump key held until the apex or let go after
// `hold_steps` steps; the player's y when it stands again.
struct Arc {
    double apex_rise;
    double land_y;
    int airborne_steps;
};
Arc jump_arc(int hold_steps) {
    PlayerWorld w;
    obj_player& p = settled(w);
    const double ground = p.y;
    w.hold(kJump);
    w.steps();
    EXPECT_DOUBLE_EQ(p.yspeed, -3.5);
    EXPECT_EQ(p.isjump, 1);
    EXPECT_EQ(p.startedtojump, 1);
    EXPECT_EQ(w.plays(snd_jump), 1);
    double top = p.y;
    int held = 1, air = 0;
    while (true) {
        if (held == hold_steps) w.release(kJump);
        ++held;
        w.steps();
        top = std::min(top, p.y);
        if (p.state < kPlayerInAir) break;
        ++air;
        EXPECT_LT(air, 200);
        if (air > 200) break;
    }
    return {ground - top, p.y, air};
}

TEST(PlayerJump, HeldJumpRisesHigherThanATap) {
    const Arc held = jump_arc(1000);
    const Arc tap = jump_arc(1);
    // From the speeds: one pixel up at take-off, -3.5, then 5/64 more per step while rising
    // at 2 or faster with the key held, 1/4 per step after that.
    EXPECT_DOUBLE_EQ(held.apex_rise, 68.15625);
    EXPECT_DOUBLE_EQ(tap.apex_rise, 33.15625);
    EXPECT_EQ(held.land_y, 176);
    EXPECT_EQ(tap.land_y, 176);
    EXPECT_GT(held.airborne_steps, tap.airborne_steps);
}

TEST(PlayerJump, HoldingTheKeyAfterLandingDoesNotJumpAgain) {
    PlayerWorld w;
    obj_player& p = settled(w);
    w.hold(kJump);
    for (int i = 0; i < 120; ++i) w.steps();
    EXPECT_EQ(p.state, kPlayerStanding);
    EXPECT_EQ(p.y, 176);
    EXPECT_EQ(w.plays(snd_jump), 1);
}

TEST(PlayerTerrain, RisesThroughAOneWayFloorAndLandsOnIt) {
    PlayerWorld w(testing::kTerrainRoom);
    obj_player& p = w.spawn(128);
    w.steps(4);
    ASSERT_EQ(p.y, 176);
    w.hold(kJump);
    for (int i = 0; i < 80; ++i) w.steps();
    EXPECT_EQ(p.y, 128);  // one-way floor top 160, minus 32
    EXPECT_EQ(p.state, kPlayerStanding);
    EXPECT_EQ(w.plays(snd_bump), 0);
}

TEST(PlayerTerrain, CeilingStopsTheRiseWithABump) {
    PlayerWorld w;
    engine::Instance* roof = w.r.create(1984, 144, ids::obj_solid);
    roof->image_xscale = 4;
    obj_player& p = settled(w);
    w.hold(kJump);
    bool bumped = false;
    for (int i = 0; i < 10 && !bumped; ++i) {
        w.steps();
        bumped = p.yspeed == 0.5;
    }
    EXPECT_TRUE(bumped);
    EXPECT_EQ(w.plays(snd_bump), 1);
    w.release(kJump);
    w.steps(30);
    EXPECT_EQ(p.y, 176);
}

TEST(PlayerTerrain, WalksAcrossEverySlopeTileWithoutSinkingOrHopping) {
    PlayerWorld w(testing::kTerrainRoom);
    obj_player& p = *w.player();
    w.steps(4);
    w.hold(kRight);
    std::set<int> slopes_walked;
    for (int i = 0; i < 400 && p.x < 560; ++i) {
        w.steps();
        for (int s : {ids::obj_slope_lr, ids::obj_slope_ll, ids::obj_slope_r, ids::obj_slope_l,
                      ids::obj_slope_sr, ids::obj_slope_sl}) {
            w.as(p, [&] {
                if (engine::place_meeting(p.x, p.y + 4, s)) slopes_walked.insert(s);
            });
        }
        // Never inside a solid above the bottom rows that the wall probes leave out.
        EXPECT_EQ(engine::collision_rectangle(engine::bbox_left(p), engine::bbox_top(p),
                                              engine::bbox_right(p), engine::bbox_bottom(p) - 4,
                                              ids::obj_solid, true, true),
                  engine::noone)
            << "x " << p.x << " y " << p.y;
        EXPECT_LT(p.state, kPlayerInAir) << "x " << p.x << " y " << p.y;
    }
    EXPECT_GE(p.x, 560);
    EXPECT_EQ(slopes_walked.size(), 6u);
    w.release(kRight);
    w.steps(20);
    EXPECT_EQ(p.y, 176);
}

TEST(PlayerTerrain, UphillSpeedLimitUnlessRunning) {
    for (bool running : {false, true}) {
        PlayerWorld w(testing::kTerrainRoom);
        obj_player& p = w.spawn(420, 150);  // over the slope falling to the right (obj_slope_l)
        w.steps(40);
        ASSERT_LT(p.state, kPlayerInAir);
        bool on_slope = false;
        w.as(p, [&] { on_slope = engine::place_meeting(p.x, p.y + 4, ids::obj_slope_l); });
        ASSERT_TRUE(on_slope);
        p.direct = -1;
        p.xspeed = running ? -3.625 : -1.75;
        p.isrun = running ? 1 : 0;
        p.pmeter = running ? 128 : 0;
        if (running) w.hold(kRun);
        w.hold(kLeft);
        const double x0 = p.x;
        w.steps();
        // Stage order: the slope limit comes before the keys add their 0.09375.
        // (-1.71875 kept to thousandths).
        EXPECT_DOUBLE_EQ(p.xspeed, running ? -3.625 : -1.719);
        w.steps();
        EXPECT_NEAR(p.x - x0, running ? -7.25 : -1.75 - 1.719, 1e-9);
    }
}

TEST(PlayerTerrain, BridgeDropThroughWithDownAndJump) {
    PlayerWorld w(testing::kTerrainRoom);
    // A bridge marker where the player's body is (the room's own lies under the floor line).
    w.r.create(512, 192, ids::obj_bridge)->image_xscale = 4;
    obj_player& p = w.spawn(540);
    w.steps(4);
    ASSERT_EQ(p.y, 176);
    w.hold(kDown);
    w.hold(kJump);
    w.steps();
    EXPECT_EQ(p.state, kPlayerInAir);
    EXPECT_EQ(p.grav, 0.25);
    w.steps(10);
    EXPECT_GT(p.y, 176);
}

// The test room's walls, after a run into them: ducking with the back to the wall widens the
// box into it, and crawling either way must leave the player beside the wall, not in it.
TEST(PlayerTerrain, CrawlAtEitherWallStaysOutOfIt) {
    struct Case {
        const char* what;
        double start;
        int run, crawl;
        double wall_left, wall_right;  // the wall's columns
    };
    const Case cases[] = {
        {"right wall, crawling away", 900, kRight, kLeft, 944, 959},
        {"left wall, crawling away", 60, kLeft, kRight, 0, 15},
        {"right wall, crawling into it", 900, kRight, kRight, 944, 959},
        {"left wall, crawling into it", 60, kLeft, kLeft, 0, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerWorld w(testing::kTerrainRoom);
        obj_player& p = *w.player();
        p.x = p.xprevious = c.start;
        const bool right_wall = c.wall_left > 0;
        auto in_wall = [&] {
            return engine::bbox_right(p) >= c.wall_left && engine::bbox_left(p) <= c.wall_right;
        };
        w.hold(c.run);
        w.steps(60);
        ASSERT_FALSE(in_wall());
        ASSERT_EQ(p.xspeed, 0) << "stopped by the wall";
        w.release(c.run);
        w.hold(c.crawl);
        w.hold(kDown);
        for (int i = 0; i < 120; ++i) {
            w.steps();
            ASSERT_EQ(p.isduck, 1);
            ASSERT_EQ(p.y, 176) << "step " << i;
            ASSERT_TRUE(right_wall ? p.x < c.wall_left : p.x > c.wall_right) << "step " << i;
        }
        EXPECT_FALSE(in_wall());
        if (c.crawl == c.run) {
            EXPECT_EQ(p.xspeed, 0) << "the wall stops the crawl";
            EXPECT_NEAR(right_wall ? engine::bbox_right(p) : engine::bbox_left(p),
                        right_wall ? c.wall_left - 1 : c.wall_right + 1, 2);
        }
    }
}

TEST(PlayerActions, TurnLastsFourStepsOrSixDucked) {
    for (bool ducked : {false, true}) {
        PlayerWorld w;
        obj_player& p = settled(w);
        if (ducked) {
            w.hold(kDown);
            w.steps();
        }
        w.hold(kLeft);
        w.steps();
        const int len = ducked ? 6 : 4;
        for (int i = 1; i < len; ++i) {
            EXPECT_EQ(p.isturn, 1) << i;
            w.steps();
        }
        EXPECT_EQ(p.isturn, 1);
        EXPECT_EQ(p.sprite_index, spr_player_misc);
        EXPECT_EQ(p.image_index, ducked ? 21 : 14);
        w.steps();
        EXPECT_EQ(p.isturn, 0);
    }
}

TEST(PlayerActions, DuckAnimatesAndStandsUp) {
    PlayerWorld w;
    obj_player& p = settled(w);
    w.hold(kDown);
    w.steps();
    EXPECT_EQ(p.isduck, 1);
    EXPECT_EQ(w.plays(snd_duck), 1);
    EXPECT_EQ(p.sprite_index, spr_player_duck);
    w.steps(8);
    EXPECT_EQ(p.image_index, 2);
    EXPECT_EQ(p.image_speed, 0);
    w.release(kDown);
    w.steps();
    EXPECT_EQ(p.isduck, 0);
    EXPECT_EQ(p.ducktostand, 1);
    for (int i = 0; i < 10 && p.ducktostand == 1; ++i) w.steps();
    EXPECT_EQ(p.ducktostand, 0);
    EXPECT_LE(p.image_index, 0.0001);
}

TEST(PlayerActions, ChargedDuckJumpIsABackFlip) {
    PlayerWorld w;
    obj_player& p = settled(w);
    w.hold(kDown);
    w.steps(65);
    EXPECT_EQ(p.charge, 65);
    w.hold(kJump);
    w.steps();
    EXPECT_EQ(p.backflip, 1);
    EXPECT_DOUBLE_EQ(p.yspeed, -3.9);
    EXPECT_EQ(w.plays(snd_jumpsuper), 1);
    EXPECT_EQ(engine::instance_number(ids::obj_chargeeff), 0);
}

TEST(PlayerActions, RollRunsFor32StepsAndStopsAtWalls) {
    PlayerWorld w;
    engine::Instance* wall = w.r.create(2048, 160, ids::obj_solid);
    wall->image_yscale = 3;
    obj_player& p = settled(w);
    w.hold(kDown);
    w.hold(kRun);  // pressed together: only a duck
    w.steps();
    EXPECT_EQ(p.isroll, 0);
    w.release(kRun);
    w.steps();
    w.hold(kRun);
    w.steps();
    EXPECT_EQ(p.isroll, 1);
    EXPECT_EQ(p.alarm[11], 32);
    EXPECT_EQ(p.mask_index, spr_playermask_small);
    w.release(kDown);
    int rolled = 1;
    while (p.isroll == 1 && rolled < 40) {
        w.steps();
        ++rolled;
        if (p.isroll == 1) {
            EXPECT_TRUE(p.xspeed == 1.75 || p.xspeed == 0) << p.xspeed;
        }
    }
    EXPECT_EQ(rolled, 33);
    EXPECT_EQ(p.xspeed, 0);  // it met the wall on the way
    EXPECT_LT(engine::bbox_right(p), 2048);
}

TEST(PlayerMasks, BigSmallAndSpinBoxes) {
    PlayerWorld w(std::string(), 4000, 2000);
    obj_player& p = settled(w);
    auto rows = [&p] {
        return std::pair{engine::bbox_top(p) - static_cast<int>(p.y),
                         engine::bbox_bottom(p) - static_cast<int>(p.y)};
    };
    EXPECT_EQ(rows(), (std::pair{6, 31}));
    EXPECT_EQ(engine::bbox_left(p), static_cast<int>(p.x) - 5);
    EXPECT_EQ(engine::bbox_right(p), static_cast<int>(p.x) + 4);
    w.hold(kDown);
    w.steps();
    EXPECT_EQ(rows(), (std::pair{16, 31}));
    w.release(kDown);
    w.steps();
    EXPECT_EQ(rows(), (std::pair{6, 31}));
    // A new player starts rolled up: in the air it has the spin box.
    obj_player& q = w.spawn(1000, 600);
    w.steps();
    EXPECT_EQ(q.state, kPlayerInAir);
    EXPECT_EQ(engine::bbox_top(q) - static_cast<int>(std::floor(q.y)), 7);
    EXPECT_EQ(engine::bbox_bottom(q) - engine::bbox_top(q), 17);
}

// The first obj_pipe carries the players while its broltcome, truncated, is above 0: every
// player stands frozen (turned towards the pipe when it opens upwards) and cannot be hurt.
TEST(PlayerPipes, CarryingPipeFreezesEveryPlayer) {
    PlayerWorld w;
    obj_player& p = settled(w);
    obj_player& q = settled(w, 1000);
    auto* pipe = engine::create<obj_pipe>(3000, 100);
    auto* enemy = engine::create<testing::test_attacker>(0, 0);
    w.hold(kRight);
    w.steps(10);  // both walking
    struct Case {
        double broltcome, top;
        bool frozen;
        double isturn;
    };
    for (Case c : {Case{0.9, 1, false, 0}, Case{1, 0, true, 0}, Case{1, 1, true, 1}}) {
        pipe->broltcome = c.broltcome;
        pipe->top = c.top;
        p.isduck = 1;
        p.isturn = 0;
        const double x = p.x, qx = q.x;
        w.steps(2);
        EXPECT_EQ(p.x == x, c.frozen) << c.broltcome;
        EXPECT_EQ(q.x == qx, c.frozen) << c.broltcome;
        if (c.frozen) {
            EXPECT_EQ(p.state, kPlayerMoving);
            EXPECT_EQ(p.isduck, 0);
            EXPECT_EQ(p.isturn, c.isturn) << c.top;
            w.hurt(p, *enemy);
            EXPECT_EQ(p.healt, 4);
        }
    }
}

// A save pipe freezes (and turns) the player while its broltcome is on and it lies within
// the player's box grown 24 rows upwards.
TEST(PlayerPipes, EnteredSavePipeAboveThePlayerFreezesIt) {
    struct Case {
        double rows_above_box, broltcome;
        bool frozen;
    };
    for (Case c : {Case{20, 1, true}, Case{30, 1, false}, Case{20, 0, false}}) {
        PlayerWorld w;
        obj_player& p = settled(w);
        w.hold(kRight);
        w.steps(10);
        // The pipe's 4 x 4 mask has its origin at its middle.
        auto* pipe = engine::create<obj_savepipe>(p.x, engine::bbox_top(p) - c.rows_above_box + 2);
        pipe->broltcome = c.broltcome;
        const double x = p.x;
        w.steps(2);
        EXPECT_EQ(p.x == x, c.frozen) << c.rows_above_box << " " << c.broltcome;
        EXPECT_EQ(p.isturn, c.frozen ? 1 : 0);
    }
}

}  // namespace
}  // namespace game
