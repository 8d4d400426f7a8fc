// Scenario tests of the player's special moves: the ground pound, the wall slide and wall
// jump, the belly slide, swimming, the star-collected run, net and pole climbing, the
// alternate characters' sprites and the intro walker.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/api/audio.h"
#include "engine/api/rooms.h"
#include "engine/audio/mixer.h"
#include "engine/core/maths.h"
#include "player/obj_introbrolt.h"
#include "player_fixture.h"

namespace game {
namespace {

using testing::PlayerWorld;

constexpr int kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kJump = 16, kRun = 17;

// Test-room places (tests/rooms/test_terrain.tmj).
constexpr double kNetX = 848;          // inside the net 816..879 x 96..191
constexpr double kPoleX = 904;         // pole columns 909..914, rows 96..191
constexpr double kShaftX = 1140;       // between the walls 1104..1119 and 1168..1183
constexpr double kDeepPoolX = 1350;    // water 1280..1423 x 96..223, bottom 224
constexpr double kSliderHillX = 1608;  // steep fall with a slide zone

obj_player& settled(PlayerWorld& w, double x = 2000) {
    obj_player& p = w.spawn(x);
    w.steps(4);
    EXPECT_EQ(p.state, kPlayerStanding);
    return p;
}

// The test room's own player, moved to (x, y) at rest.
obj_player& placed(PlayerWorld& w, double x, double y) {
    obj_player& p = *w.player();
    p.x = p.xprevious = x;
    p.y = p.yprevious = y;
    p.xspeed = p.yspeed = p.grav = 0;
    p.trilbojump = 0;  // not rolled up as it was made
    p.mask_index = spr_playermask_big;
    return p;
}

// Steps until `done` holds (at most `limit` steps); false when it never did.
template <class F>
bool step_until(PlayerWorld& w, F done, int limit = 300) {
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        w.steps();
    }
    return done();
}

bool playing(int sound) { return engine::audio_is_playing(sound); }

// ---- ground pound ------------------------------------------------------------------------------

TEST(PlayerGroundPound, MainCharacterSpinsThenFallsTheOthersFallAtOnce) {
    for (int who : {0, 2, 3}) {
        SCOPED_TRACE(who);
        PlayerWorld w;
        global().player = who;
        obj_player& p = w.spawn(2000, 20);
        w.steps(3);
        ASSERT_EQ(p.state, kPlayerInAir);
        w.hold(kDown);
        w.steps();
        w.release(kDown);
        std::vector<double> falls;
        if (who == 0) {
            EXPECT_EQ(p.poundspin, 1);
            EXPECT_EQ(w.plays(snd_groundpound1), 1);
            const double x = p.x, y = p.y;
            // The spin animation runs at 0.875 from frame 1: frame 8 comes on the 8th step.
            for (int k = 1; k < 8; ++k) {
                w.steps();
                EXPECT_EQ(p.poundspin, 1) << "step " << k;
                EXPECT_EQ(p.x, x);
                EXPECT_EQ(p.y, y);
            }
            w.steps();
            EXPECT_EQ(p.poundspin, 0);
            EXPECT_EQ(p.groundpound, 1);
            falls = {3, 3.5, 3.75, 4, 4.25, 4.5, 4.75, 5, 5};
        } else {
            EXPECT_EQ(p.poundspin, 0);
            EXPECT_EQ(p.groundpound, 1);
            falls = {4, 4.25, 4.5, 4.75, 5, 5};
        }
        for (std::size_t k = 0; k < falls.size() && p.groundpound == 1; ++k) {
            if (k > 0) w.steps();
            if (p.groundpound != 1) break;
            EXPECT_EQ(p.yspeed, falls[k]) << "fall step " << k;
            EXPECT_EQ(p.xspeed, 0);
        }
        ASSERT_TRUE(step_until(w, [&] { return p.state < kPlayerInAir; }));
        EXPECT_EQ(p.y, 176);
        EXPECT_EQ(p.newlygp, 1);
        EXPECT_EQ(w.plays(snd_groundpound2), 1);
        EXPECT_EQ(engine::instance_number(ids::obj_spinsmoke), 1);
        // A jump right after the landing is the higher one; 8 steps later the window closed.
        w.hold(kJump);
        w.steps();
        EXPECT_DOUBLE_EQ(p.yspeed, kPoundJump);
        w.release(kJump);
        w.steps(8);
        EXPECT_EQ(p.newlygp, 0);
    }
}

TEST(PlayerGroundPound, StartIsBlockedByKnockBackSpinJumpAndBridges) {
    struct Case {
        const char* what;
        double invincible, spinjump;
        bool bridge;
        bool starts;
    };
    const Case cases[] = {
        {"plain fall", 0, 0, false, true},           {"protected after a hit", -1, 0, false, true},
        {"knocked back", 1, 0, false, false},        {"spin jump", 0, 1, false, false},
        {"over a bridge marker", 0, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerWorld w;
        obj_player& p = w.spawn(2000, 20);
        if (c.bridge) w.r.create(1984, 0, ids::obj_bridge)->image_yscale = 12;
        w.steps(3);
        p.invincible = c.invincible;
        p.spinjump = c.spinjump;
        w.hold(kDown);
        w.steps();
        EXPECT_EQ(p.poundspin == 1, c.starts);
    }
}

// ---- wall slide and wall jump ------------------------------------------------------------------

TEST(PlayerWall, SlidesSlowlyJumpsOffWithTheKeysLockedThenAlternatesVoices) {
    PlayerWorld w(testing::kTerrainRoom);
    obj_player& p = placed(w, kShaftX, 40);
    w.hold(kRight);
    ASSERT_TRUE(step_until(w, [&] { return p.iswalljumpslide == 1; }));
    EXPECT_EQ(p.yspeed, 0) << "the first step on the wall stops the fall";
    EXPECT_NEAR(engine::bbox_right(p), 1167, 2);
    EXPECT_TRUE(playing(snd_wallslide));
    double last = 0;
    for (int k = 0; k < 60; ++k) {
        w.steps();
        ASSERT_EQ(p.iswalljumpslide, 1);
        EXPECT_DOUBLE_EQ(p.yspeed, std::min(last + 1.0 / 32, 1.5));
        last = p.yspeed;
    }
    EXPECT_EQ(w.plays(snd_wallslide), 1) << "started once, looping";

    const Globals& g = global();
    w.hold(kJump);
    w.steps();
    EXPECT_EQ(p.yspeed, -5);
    EXPECT_EQ(p.xspeed, -2.5);
    EXPECT_EQ(p.direct, -1);
    EXPECT_EQ(p.startedtojump, 1);
    EXPECT_EQ(w.plays(snd_walljump), 1);
    EXPECT_EQ(w.plays(snd_brolt_jump10), 1);
    for (double k :
         {g.jumpkey, g.spinjumpkey, g.runkey, g.leftkey, g.rightkey, g.upkey, g.downkey}) {
        EXPECT_EQ(k, 1000);
    }
    EXPECT_EQ(p.fjumpkey, kJump);
    EXPECT_EQ(p.frightkey, kRight);
    w.steps();
    EXPECT_EQ(p.iswalljumpslide, 0);
    EXPECT_FALSE(playing(snd_wallslide));

    // Locked: the held keys do nothing until alarm 7 gives them back.
    w.release(kJump);
    w.release(kRight);
    w.hold(kLeft);
    for (int k = 2; k < 16; ++k) {
        w.steps();
        ASSERT_EQ(g.jumpkey, 1000) << k;
        EXPECT_EQ(p.direct, -1);
    }
    w.steps();
    EXPECT_EQ(g.jumpkey, kJump);
    EXPECT_EQ(g.leftkey, kLeft);
    EXPECT_EQ(g.downkey, kDown);

    // The other wall, the other voice.
    ASSERT_TRUE(step_until(w, [&] { return p.iswalljumpslide == 1; }));
    EXPECT_NEAR(engine::bbox_left(p), 1120, 2);
    w.hold(kJump);
    w.steps();
    EXPECT_EQ(p.xspeed, 2.5);
    EXPECT_EQ(w.plays(snd_brolt_jump6), 1);
}

TEST(PlayerWall, NoSlideWhileRisingOrBesideALowWallPiece) {
    PlayerWorld w;
    // A one-block wall piece standing on the floor, and a tall one.
    w.r.create(2032, 192, ids::obj_solid);
    w.r.create(1952, 16, ids::obj_solid)->image_yscale = 10;
    obj_player& p = w.spawn(2010, 120);
    w.hold(kRight);
    // Falling against the low piece until it lands on it: no slide on the way.
    int falling = 0;
    for (int i = 0; i < 60; ++i) {
        w.steps();
        EXPECT_EQ(p.iswalljumpslide, 0) << i;
        if (falling > 0 && p.state < kPlayerInAir) break;
        falling += p.state == kPlayerInAir;
    }
    EXPECT_LT(p.state, kPlayerInAir) << "landed";
    EXPECT_GE(falling, 20);
    EXPECT_EQ(p.y, 160) << "on top of the piece, not slid down its side";
    // Rising beside the tall wall: the slide waits for the top of the jump.
    obj_player& q = w.spawn(1974, 120);
    q.yspeed = -3;
    w.release(kRight);
    w.hold(kLeft);
    bool rising_slide = false, slid = false;
    for (int i = 0; i < 40; ++i) {
        const bool rising = q.yspeed < 0;
        w.steps();
        rising_slide |= rising && q.iswalljumpslide == 1 && q.yspeed < 0;
        slid |= q.iswalljumpslide == 1;
    }
    EXPECT_FALSE(rising_slide);
    EXPECT_TRUE(slid);
}

// ---- sliding -----------------------------------------------------------------------------------

TEST(PlayerSlide, FrictionByFloorAndAWallEndTheSlide) {
    struct Case {
        const char* what;
        bool ice, wall;
        double speed;
        int steps;  // until the slide ends
    };
    const Case cases[] = {
        // 2 / 0.0625 and 3 / 0.0625 steps; on ice the speed kept to thousandths loses
        // 0.016 a step (2 / 0.0156 would be 128).
        {"plain floor from 2", false, false, 2, 32},
        {"plain floor from 3", false, false, 3, 48},
        {"icy floor from 2", true, false, 2, 125},
        {"into a wall", false, true, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerWorld w;
        if (c.ice) w.r.create(1984, 200, ids::obj_slippery)->image_xscale = 30;
        if (c.wall) w.r.create(2024, 160, ids::obj_solid)->image_yscale = 3;
        obj_player& p = w.spawn(2000);
        w.steps(20);
        p.isslide = 1;
        p.xspeed = c.speed;
        p.xspeedmax = 3;  // as a slope leaves it
        int n = 0;
        while (p.isslide == 1 && n < 400) {
            w.steps();

            ++n;
            EXPECT_EQ(p.state, kPlayerStanding);
        }
        if (c.wall) {
            EXPECT_LT(n, 20);
            EXPECT_EQ(p.xspeed, 0);
            EXPECT_LE(engine::bbox_right(p), 2023);
        } else {
            EXPECT_EQ(n, c.steps);
        }
    }
}

TEST(PlayerSlide, EachSlopePiecePushesTheSlideDownhill) {
    struct Case {
        const char* piece;
        double x;  // the piece's middle in the test room
        double push;
    };
    const Case cases[] = {
        {"obj_slope_lr", 192, -0.25}, {"obj_slope_ll", 288, 0.25},   {"obj_slope_r", 352, -0.375},
        {"obj_slope_l", 416, 0.375},  {"obj_slope_sr", 452, -0.875}, {"obj_slope_sl", 488, 0.875},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.piece);
        PlayerWorld w(testing::kTerrainRoom);
        obj_player& p = placed(w, c.x, 140);
        w.steps(40);
        ASSERT_LT(p.state, kPlayerInAir);
        p.xspeed = 0;
        p.isslide = 1;
        w.steps();
        EXPECT_DOUBLE_EQ(p.xspeed, c.push);
        EXPECT_EQ(p.direct, c.push > 0 ? 1 : -1);
        EXPECT_EQ(p.isslide, 1);
    }
}

TEST(PlayerSlide, StartsOnASlopeByDownOrASlideZoneAndRunsDownTheHill) {
    {
        PlayerWorld w(testing::kTerrainRoom);
        obj_player& flat = placed(w, 600, 176);
        w.steps(4);
        w.hold(kDown);
        w.steps();
        EXPECT_EQ(flat.isslide, 0) << "on flat ground down ducks";
        EXPECT_EQ(flat.isduck, 1);
    }
    {
        PlayerWorld w(testing::kTerrainRoom);
        obj_player& p = placed(w, 416, 140);
        w.steps(40);
        w.hold(kDown);
        w.steps();
        EXPECT_EQ(p.isslide, 1);
        EXPECT_EQ(w.plays(snd_slide), 1);
    }
    PlayerWorld w(testing::kTerrainRoom);
    obj_player& p = placed(w, kSliderHillX, 140);
    ASSERT_TRUE(step_until(
        w, [&] { return p.isslide == 1; }, 60));
    EXPECT_EQ(w.plays(snd_slide), 1);
    // Down the steep piece the speed grows to the cap of 2, then coasts out on the floor.
    double top = 0;
    while (p.isslide == 1 && w.r.step_count < 400) {
        w.steps();
        top = std::max(top, p.xspeed);
    }
    // Two pushes of 0.875 on the 16-pixel piece; the cap without keys would be 2.
    EXPECT_EQ(top, 1.75);
    EXPECT_GT(p.x, kSliderHillX + 16);
    EXPECT_EQ(p.xspeed, 0);
}

// Jumping out of a slide on a slope takes the jump once, with its whole impulse.
TEST(PlayerSlide, JumpOutOfASlideOnASlopeKeepsItsImpulse) {
    PlayerWorld w(testing::kTerrainRoom);
    obj_player& p = placed(w, 416, 140);
    w.steps(40);
    p.isslide = 1;
    w.steps(2);
    ASSERT_EQ(p.isslide, 1);
    const double y = p.y;
    w.hold(kJump);
    w.steps();
    EXPECT_EQ(p.isslide, 0);
    EXPECT_LT(p.yspeed, -3.4);
    EXPECT_EQ(w.plays(snd_jump), 1);
    w.steps(6);
    EXPECT_LT(p.y, y - 12) << "the player is on its way up";
}

// ---- swimming ----------------------------------------------------------------------------------

TEST(PlayerSwim, StrokesSinkAndBottomWalk) {
    struct Case {
        const char* what;
        int extra_key;  // held with the jump key, 0 for none
        double stroke;
        bool sinks_at_limit;  // long enough under way to reach the fall limit
    };
    const Case cases[] = {
        {"plain", 0, -2, true}, {"up held", kUp, -3, true}, {"down held", kDown, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerWorld w(testing::kTerrainRoom);
        obj_player& p = placed(w, kDeepPoolX, 120);
        ASSERT_TRUE(step_until(w, [&] { return p.isswim == 1 && p.state < kPlayerInAir; }));
        EXPECT_EQ(p.y, 192);
        EXPECT_EQ(w.plays(snd_water), 1);
        if (c.extra_key != 0) w.hold(c.extra_key);
        w.hold(kJump);
        w.steps();
        EXPECT_EQ(p.yspeed, c.stroke);
        EXPECT_EQ(w.plays(snd_swim), 1);
        w.release(kJump);
        if (c.extra_key != 0) w.release(c.extra_key);
        // Off the bottom in the next step, still at the stroke's speed (the bottom's gravity
        // was 0); then slower by 1/16 a step, sinking at no more than 2, down to the bottom.
        w.steps();
        EXPECT_EQ(p.state, kPlayerInAir);
        EXPECT_EQ(p.yspeed, c.stroke);
        double last = p.yspeed;
        int in_open_water = 1;
        bool at_limit = false;
        for (int k = 0; k < 300; ++k) {
            w.steps();
            if (p.state < kPlayerInAir) break;
            ++in_open_water;
            EXPECT_DOUBLE_EQ(p.yspeed, std::min(last + 0.0625, 2.0)) << k;
            at_limit |= p.yspeed == 2;
            last = p.yspeed;
        }
        EXPECT_EQ(p.state, kPlayerStanding) << "back on the bottom";
        EXPECT_EQ(p.y, 192);
        // Up and back down: at least the steps that take the stroke's speed to 0 and back.
        EXPECT_GE(in_open_water, 2 * -c.stroke / 0.0625) << in_open_water;
        EXPECT_EQ(at_limit, c.sinks_at_limit);
    }
    // On the bottom the walk tops out at 0.5 and friction stops it.
    PlayerWorld w(testing::kTerrainRoom);
    obj_player& p = placed(w, kDeepPoolX, 120);
    ASSERT_TRUE(step_until(w, [&] { return p.isswim == 1 && p.state < kPlayerInAir; }));
    w.hold(kRight);
    w.steps(20);
    EXPECT_EQ(p.xspeed, 0.5);
    w.release(kRight);
    w.steps(40);
    EXPECT_EQ(p.xspeed, 0);
}

TEST(PlayerSwim, HeldUnderTheSurfaceUnlessUpAndJumpAreHeld) {
    for (bool jump_out : {false, true}) {
        SCOPED_TRACE(jump_out);
        PlayerWorld w(testing::kTerrainRoom);
        obj_player& p = placed(w, kDeepPoolX, 87);
        w.steps();  // in the water (entry splash)
        ASSERT_EQ(p.isswim, 1);
        p.y = 86, p.yspeed = -1, p.grav = 0;
        if (jump_out) {
            w.hold(kUp);
            w.hold(kJump);
        }
        const int smoke = engine::instance_number(ids::obj_smoke);
        w.steps();
        if (jump_out) {
            EXPECT_EQ(w.plays(snd_jumpwater), 1);
            EXPECT_EQ(engine::instance_number(ids::obj_smoke), smoke + 2);
            EXPECT_EQ(p.yspeed, -3.5);
            w.steps(10);
            EXPECT_EQ(p.isswim, 0);
            EXPECT_LT(p.y, 60);
        } else {
            EXPECT_EQ(p.y, 86) << "one row back under the surface";
            EXPECT_DOUBLE_EQ(p.yspeed, -1 / 1.5);
            EXPECT_EQ(w.plays(snd_jumpwater), 0);
            w.steps(30);
            EXPECT_EQ(p.isswim, 1);
        }
    }
}

// ---- star-collected run ------------------------------------------------------------------------

TEST(PlayerStarget, EveryLandingPlaysTheFanfareAlsoACollectionOnTheGround) {
    {
        PlayerWorld w;
        obj_player& p = w.spawn(2000, 60);
        w.steps(2);
        p.starget = 1;
        w.hold(kRight);
        w.hold(kJump);
        ASSERT_TRUE(step_until(w, [&] { return p.state < kPlayerInAir; }));
        EXPECT_EQ(w.plays(snd_music_clear), 1);
        w.steps(30);
        EXPECT_EQ(p.xspeed, 0) << "the keys do nothing";
        EXPECT_EQ(p.y, 176);
        EXPECT_EQ(w.plays(snd_music_clear), 1);
        // A later fall and landing plays it again.
        p.y = 100;
        ASSERT_TRUE(step_until(w, [&] { return p.state == kPlayerInAir; }));
        ASSERT_TRUE(step_until(w, [&] { return p.state < kPlayerInAir; }));
        EXPECT_EQ(w.plays(snd_music_clear), 2);
    }
    PlayerWorld w;
    obj_player& p = settled(w);
    p.starget = 1;
    w.steps(30);
    EXPECT_EQ(w.plays(snd_music_clear), 1) << "begun on the ground: once, at once";
}

TEST(PlayerStarget, CoastsToAStopUnderFriction) {
    PlayerWorld w;
    obj_player& p = settled(w);
    p.starget = 1;
    p.xspeed = 1.75;
    double expect = 1.75;
    for (int k = 0; k < 16; ++k) {
        w.steps();
        expect -= 0.125;
        if (expect < 0.1875) expect = 0;
        EXPECT_DOUBLE_EQ(p.xspeed, expect) << k;
    }
}

// ---- net climbing ------------------------------------------------------------------------------

obj_player& on_net(PlayerWorld& w) {
    obj_player& p = placed(w, kNetX, 120);
    w.hold(kUp);
    w.steps();
    EXPECT_EQ(p.isclimb, 1);
    w.release(kUp);
    w.steps(3);
    EXPECT_EQ(p.yspeed, 0);
    return p;
}

TEST(PlayerNet, MovesFourWaysDampedAndStaysInside) {
    PlayerWorld w(testing::kTerrainRoom);
    obj_player& p = on_net(w);
    const double y = p.y;
    w.hold(kRight);
    for (double v : {0.375, 0.75, 1.0, 1.0}) {
        w.steps();
        EXPECT_EQ(p.xspeed, v);
    }
    w.release(kRight);
    // Each step's damping also stops what is left under 0.375: 0.25 never shows.
    for (double v : {0.625, 0.0}) {
        w.steps();
        EXPECT_EQ(p.xspeed, v);
    }
    EXPECT_EQ(p.y, y) << "no gravity on the net";
    w.hold(kUp);
    for (double v : {-0.375, -0.75, -1.0, -1.0}) {
        w.steps();
        EXPECT_EQ(p.yspeed, v);
    }
    w.release(kUp);
    w.hold(kDown);
    w.steps(8);
    EXPECT_EQ(p.yspeed, 2);
    w.release(kDown);
    w.hold(kUp);
    // Up and right for a long while: the box stays in the net, its top row inside.
    w.hold(kRight);
    for (int i = 0; i < 80; ++i) {
        w.steps();
        ASSERT_EQ(p.isclimb, 1);
        EXPECT_LE(engine::bbox_right(p), 879);
        EXPECT_GE(engine::bbox_top(p), 95);
    }
    EXPECT_GE(engine::bbox_right(p), 876);
}

TEST(PlayerNet, ClimbSoundOnEveryEighthMovingStepAndTheJumpOff) {
    PlayerWorld w(testing::kTerrainRoom);
    obj_player& p = placed(w, 824, 120);
    w.hold(kUp);
    w.steps();
    w.release(kUp);
    w.steps(3);
    w.hold(kRight);
    w.steps();  // 0.375: not yet moving
    for (int k = 1; k <= 7; ++k) {
        w.steps();
        EXPECT_EQ(w.plays(snd_climb), 0) << k;
    }
    w.steps();
    EXPECT_EQ(w.plays(snd_climb), 1);
    w.release(kRight);
    w.hold(kJump);
    w.steps();
    EXPECT_EQ(p.isclimb, 0);
    EXPECT_EQ(p.startedtojump, 1);
    EXPECT_EQ(p.alarm[3], 8);
    EXPECT_DOUBLE_EQ(p.yspeed, -3.3) << "held to twice 1.65 in its first step";
    EXPECT_EQ(w.plays(snd_jumpfence), 1);
}

// The narrow net against the old right wall climbs above the room's top, where a jump
// crosses the wall into the east part; the tall net there leads back.
TEST(PlayerNet, TheTestRoomsEastPartIsReachableBothWays) {
    PlayerWorld w(testing::kTerrainRoom);
    obj_player& p = placed(w, 935, 176);
    w.hold(kUp);
    ASSERT_TRUE(step_until(w, [&] { return p.isclimb == 1 && p.y < -20; }));
    w.hold(kRight);
    w.hold(kJump);
    w.steps();
    w.release(kUp);
    ASSERT_TRUE(step_until(w, [&] { return p.state == kPlayerInAir; }));
    ASSERT_TRUE(step_until(w, [&] { return p.state < kPlayerInAir; }));
    EXPECT_GT(p.x, 960);
    EXPECT_EQ(p.y, 176);
    w.release(kRight);
    w.release(kJump);
    w.hold(kLeft);
    ASSERT_TRUE(step_until(w, [&] { return p.x < 1000; }));
    w.release(kLeft);
    w.hold(kUp);
    ASSERT_TRUE(step_until(w, [&] { return p.isclimb == 1 && p.y < -20; }));
    w.hold(kLeft);
    w.hold(kJump);
    w.steps();
    w.release(kUp);
    ASSERT_TRUE(step_until(w, [&] { return p.state == kPlayerInAir; }));
    ASSERT_TRUE(step_until(w, [&] { return p.state < kPlayerInAir; }));
    EXPECT_LT(p.x, 944);
}

// ---- pole climbing -----------------------------------------------------------------------------

obj_player& on_pole(PlayerWorld& w) {
    obj_player& p = placed(w, kPoleX + 2, 120);
    w.steps();
    EXPECT_EQ(p.isclimb2, 1);
    return p;
}

TEST(PlayerPole, HoldsASideSwingsRoundClimbsAndLeaps) {
    PlayerWorld w(testing::kTerrainRoom);
    obj_player& p = on_pole(w);
    EXPECT_EQ(p.x, kPoleX + 2);
    EXPECT_EQ(p.direct, 1);
    // Right while on the left side swings round: centred for 4 steps, then on the right.
    w.hold(kRight);
    w.steps();
    EXPECT_EQ(p.isturn, 1);
    EXPECT_EQ(p.direct, -1);
    EXPECT_EQ(p.x, kPoleX + 8);
    w.steps(3);
    EXPECT_EQ(p.x, kPoleX + 8);
    w.steps();
    EXPECT_EQ(p.isturn, 0);
    EXPECT_EQ(p.x, kPoleX + 14);
    // Right again on the right side: no swing.
    w.release(kRight);
    w.steps();
    w.hold(kRight);
    w.steps();
    EXPECT_EQ(p.isturn, 0);
    EXPECT_EQ(p.x, kPoleX + 14);
    w.release(kRight);

    const double y = p.y;
    w.hold(kUp);
    double anim = 0;
    for (int k = 1; k <= 14; ++k) {
        w.steps();
        EXPECT_EQ(p.yspeed, std::max(-0.375 * k, -1.0)) << k;
        anim += 0.125;
        if (anim > 1.5) anim = 0;
        EXPECT_EQ(p.xanim, anim) << k;
    }
    EXPECT_LT(p.y, y - 10);
    EXPECT_TRUE(playing(snd_poleclimb));
    w.hold(kJump);
    w.steps();
    EXPECT_EQ(p.isclimb2, 0);
    EXPECT_EQ(p.xspeed, 3.75);
    EXPECT_EQ(p.direct, 1);
    EXPECT_EQ(w.plays(snd_walljump), 1);
    EXPECT_FALSE(playing(snd_poleclimb));
    w.steps(6);
    EXPECT_EQ(p.isclimb2, 0) << "no grab while the jump has just started";
    EXPECT_GT(p.x, kPoleX + 22);
}

TEST(PlayerPole, GrabReleasesTheHeldKeysAndClimbsToTheTopOnly) {
    PlayerWorld w(testing::kTerrainRoom);
    w.hold(kRight);
    w.steps();
    obj_player& p = on_pole(w);
    w.steps();
    EXPECT_FALSE(w.r.input.check(kRight)) << "the grab let go of the key";
    w.hold(kUp);
    w.steps(150);
    EXPECT_EQ(p.isclimb2, 1);
    EXPECT_GE(engine::bbox_top(p), 96) << "the top row stays on the pole";
    EXPECT_LE(engine::bbox_top(p), 98);
    // Sliding down off the pole's lower end drops it, and the scrape stops.
    w.release(kUp);
    w.hold(kDown);
    ASSERT_TRUE(step_until(w, [&] { return p.isclimb2 == 0; }));
    w.steps();
    EXPECT_FALSE(playing(snd_wallslide));
    EXPECT_EQ(p.state, kPlayerInAir);
    w.release(kDown);
    ASSERT_TRUE(step_until(w, [&] { return p.state < kPlayerInAir; }));
    EXPECT_EQ(p.y, 176);
}

// A star collected while climbing: the climbing loops stop with the pole state.
TEST(PlayerPole, LoopsStopWhenTheStateIsLeftAnotherWay) {
    PlayerWorld w(testing::kTerrainRoom);
    obj_player& p = on_pole(w);
    w.hold(kUp);
    w.steps(3);
    ASSERT_TRUE(playing(snd_poleclimb));
    p.starget = 1;
    w.steps();
    EXPECT_FALSE(playing(snd_poleclimb));

    // The player going away while sliding down stops the scrape.
    PlayerWorld v(testing::kTerrainRoom);
    obj_player& q = on_pole(v);
    v.hold(kUp);
    v.steps(3);
    v.release(kUp);
    v.hold(kDown);
    v.steps(2);
    ASSERT_TRUE(playing(snd_wallslide));
    engine::instance_destroy(q.id);
    v.steps();
    EXPECT_FALSE(playing(snd_wallslide));
}

// ---- alternate characters ----------------------------------------------------------------------

TEST(PlayerSprites, AlternateCharactersScripts) {
    struct Case {
        const char* what;
        int who;
        double state, xspeed, yspeed, image_index;
        double invincible, isturn, shot, starget, groundpound, isclimb2, xanim, trilbojump;
        int sprite;
        double frame, speed;
        int mask;  // -1: left as it was
    };
    const int misc = spr_trilbo_misc;
    const Case cases[] = {
        {"walrus standing", 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, spr_walrus, 0, 0, -1},
        {"walrus walking", 2, 1, 2, 0, 3.5, 0, 0, 0, 0, 0, 0, 0, 0, spr_walrus, 1.5, 0.25, -1},
        {"walrus in the air", 2, 2, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, spr_walrus, 1, 0, -1},
        {"walrus turning", 2, 1, 2, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, spr_walrus, 2, 0, -1},
        {"walrus throwing", 2, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, spr_walrus, 3, 0, -1},
        {"walrus hurt", 2, 0, 0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0, spr_walrus, 4, 0, -1},
        {"trilbo standing", 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, spr_trilbo_stand, 0, 0.5,
         spr_playermask_big},
        {"trilbo star pose held", 3, 0, 0, 0, 12, 0, 0, 0, 1, 0, 0, 0, 0, spr_player_starget, 12, 0,
         spr_playermask_big},
        {"trilbo star pose playing", 3, 0, 0, 0, 11, 0, 0, 0, 1, 0, 0, 0, 0, spr_player_starget, 11,
         0.1875, spr_playermask_big},
        {"trilbo walking", 3, 1, 1.5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, spr_trilbo_walk, 0, 0.21875,
         spr_playermask_big},
        {"trilbo pounding", 3, 2, 0, 4, 0, 0, 0, 0, 0, 1, 0, 0, 0, spr_trilbo_starspin, 0, 0.25,
         spr_playermask_big},
        {"trilbo rolled up", 3, 2, 0, -2, 0, 0, 0, 0, 0, 0, 0, 0, 1, spr_trilbo_starspin, 0, 0.25,
         spr_playermask_starspin},
        {"trilbo falling", 3, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, misc, 1, 0, spr_playermask_big},
        {"trilbo rising", 3, 2, 0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, misc, 0, 0, spr_playermask_big},
        {"trilbo on a pole", 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0.5, 0, misc, 23.5, 0,
         spr_playermask_big},
        {"trilbo turning", 3, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, misc, 8, 0, spr_playermask_big},
        {"trilbo hurt rising", 3, 2, 0, -2, 0, 1, 0, 0, 0, 0, 0, 0, 0, misc, 10, 0,
         spr_playermask_big},
        {"any other character", 1, 2, 0, -2, 5, 1, 0, 0, 0, 0, 0, 0, 0, spr_player_duck, 5, 0.5,
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerWorld w;
        obj_player& p = settled(w);
        global().player = c.who;
        p.state = c.state, p.xspeed = c.xspeed, p.yspeed = c.yspeed, p.dspeed = 0.125;
        p.invincible = c.invincible, p.isturn = c.isturn, p.shot = c.shot, p.starget = c.starget;
        p.groundpound = c.groundpound, p.isclimb2 = c.isclimb2, p.xanim = c.xanim;
        p.trilbojump = c.trilbojump;
        p.sprite_index = spr_player_duck, p.image_index = c.image_index, p.image_speed = 0.5;
        p.mask_index = spr_playermask_small;
        w.as(p, [&] { p.end_step(); });
        EXPECT_EQ(p.sprite_index, c.sprite);
        EXPECT_DOUBLE_EQ(p.image_index, c.frame);
        EXPECT_DOUBLE_EQ(p.image_speed, c.speed);
        EXPECT_EQ(p.mask_index, c.mask < 0 ? spr_playermask_small : c.mask);
    }
}

// ---- intro walker ------------------------------------------------------------------------------

TEST(IntroWalker, WalksRightAndMovesOnWhenItHasLeftTheRoom) {
    testing::TestWorld w;
    register_terrain_objects(w.r.objects);
    register_player_objects(w.r.objects);
    engine::RoomDef& first = w.add_room("rm_first", 200, 240);
    engine::PlacedInstance walker;
    walker.object = ids::obj_introbrolt;
    walker.id = 100000;
    walker.x = 16;
    walker.y = 100;
    first.instances.push_back(walker);
    w.add_room("rm_second");
    w.start();
    const auto* f = engine::first<obj_introbrolt>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->x, 0);
    w.steps(200);
    EXPECT_EQ(engine::first<obj_introbrolt>()->x, 200);
    EXPECT_EQ(engine::room(), 0);
    // The room changes in the step in which the box has wholly left the room.
    for (int n = 0; n < 60 && engine::room() == 0; ++n) {
        const double left_after_move = engine::bbox_left(*engine::first<obj_introbrolt>()) + 1;
        w.steps();
        EXPECT_EQ(engine::room() == 1, left_after_move >= 200) << left_after_move;
    }
    EXPECT_EQ(engine::room(), 1);
}

}  // namespace
}  // namespace game
