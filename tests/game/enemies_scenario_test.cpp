// Enemies over many steps: walkers turning at walls, markers, ledges and each other; towers
// holding together; kicked shells and what they hit; ice blocks; the carry; bodies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "common/globals.h"
#include "effects/obj_smoke.h"
#include "enemies/obj_enemydead.h"
#include "enemies/obj_holdable.h"
#include "enemies/obj_iceblock.h"
#include "enemies/obj_iceblockhold.h"
#include "enemies/obj_shell.h"
#include "enemies/obj_shellhold.h"
#include "enemies/obj_trudlet.h"
#include "enemies/obj_trudlet_tower.h"
#include "engine/api/draw.h"
#include "engine/core/maths.h"
#include "tests/engine/gfx_test_util.h"
#include "tests/game/enemies_fixture.h"

namespace game::testing {
namespace {

par_enemy& walker(EnemyWorld& w, int obj, double x, double y, double xspeed, bool red) {
    auto& e = dynamic_cast<par_enemy&>(w.make(obj, x, y));
    if (red) w.r.instance_code.at("enemy_red")(e);
    e.xspeed = xspeed;
    return e;
}

// One walker on the floor or on a 80-pixel shelf (x 160..239, top 160) with a wall or a
// marker: it stays between `lo` and `hi` for 240 steps, turning there, and ends at `y_end`.
TEST(Walkers, TurnAtWallsMarkersAndLedges) {
    enum Furniture { wall_at_304, left_marker_at_304, right_marker_at_96, shelf };
    struct Case {
        const char* name;
        int obj;
        bool red;
        Furniture furniture;
        double x, y, xspeed;
        double lo, hi, y_end;
        bool turns;
    };
    const Case cases[] = {
        {"wall", ids::obj_trudlet, false, wall_at_304, 280, kGround, 0.5, 0, 300, kGround, true},
        {"left marker", ids::obj_trudlet, false, left_marker_at_304, 280, kGround, 0.5, 0, 300,
         kGround, true},
        {"right marker", ids::obj_carapod, false, right_marker_at_96, 140, kGround, -0.5, 112, 426,
         kGround, true},
        {"red shelled trudlet at a ledge", ids::obj_trudlet_shell, true, shelf, 200, 144, 0.5, 155,
         240, 144, true},
        {"red spiked trudlet at a ledge", ids::obj_trudlet_spike, true, shelf, 200, 144, -0.5, 155,
         240, 144, true},
        {"red carapod at a ledge", ids::obj_carapod, true, shelf, 200, 144, 0.5, 155, 240, 144,
         true},
        {"green shelled trudlet walks off", ids::obj_trudlet_shell, false, shelf, 200, 144, 0.5,
         155, 400, kGround, false},
        {"plain trudlet walks off", ids::obj_trudlet, false, shelf, 200, 144, -0.5, 0, 240, kGround,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyWorld w([&](engine::RoomDef& room) {
            switch (c.furniture) {
                case wall_at_304:
                    place(room, ids::obj_solid, 304, 176, 1, 2);
                    break;
                case left_marker_at_304:
                    place(room, ids::obj_left, 304, 192);
                    break;
                case right_marker_at_96:
                    place(room, ids::obj_right, 96, 192);
                    break;
                case shelf:
                    place(room, ids::obj_solid, 160, 160, 5, 1);
                    break;
            }
        });
        par_enemy& e = walker(w, c.obj, c.x, c.y, c.xspeed, c.red);
        int turns = 0;
        double was = c.xspeed;
        for (int k = 0; k < 240; ++k) {
            w.steps(1);
            ASSERT_GE(e.x, c.lo) << "step " << k;
            ASSERT_LE(e.x, c.hi) << "step " << k;
            turns += engine::sign(e.xspeed) != engine::sign(was);
            was = e.xspeed;
        }
        EXPECT_EQ(e.y, c.y_end);
        EXPECT_EQ(turns > 0, c.turns) << turns;
        EXPECT_EQ(std::abs(e.xspeed), 0.5);
    }
}

// Two walkers that meet turn apart and neither is hurt.
TEST(Walkers, TurnAtEachOther) {
    EnemyWorld w;
    par_enemy& a = walker(w, ids::obj_trudlet, 250, kGround, 0.5, false);
    par_enemy& b = walker(w, ids::obj_carapod, 290, kGround, -0.5, false);
    w.steps(60);
    EXPECT_EQ(a.xspeed, -0.5);
    EXPECT_EQ(b.xspeed, 0.5);
    EXPECT_LT(a.x + 10, b.x) << "they never overlapped";
    EXPECT_EQ(w.count(ids::obj_enemydead), 0);
}

// A column of a plain trudlet and two tower trudlets walks as one: each member snaps to the
// x of the one below (the lower one placed 3 pixels off), 16 pixels above it, with its frame.
// Without its base the lower member is a plain walker again and falls to the floor.
TEST(Towers, SnapToTheMemberBelowAndFallWithoutIt) {
    EnemyWorld w;
    auto& base = w.make<obj_trudlet>(200, kGround);
    auto& t1 = w.make<obj_trudlet_tower>(203, kGround - 16);
    auto& t2 = w.make<obj_trudlet_tower>(200, kGround - 32);
    base.xspeed = 0.5;
    for (int k = 0; k < 40; ++k) {
        w.steps(1);
        SCOPED_TRACE(k);
        ASSERT_EQ(t1.x, base.x);
        ASSERT_EQ(t1.y, base.y - 16);
        ASSERT_EQ(t2.x, t1.x);
        ASSERT_EQ(t2.y, t1.y - 16);
        ASSERT_EQ(t1.image_index, base.image_index);
        ASSERT_EQ(t2.image_index, base.image_index);
    }
    EXPECT_GT(base.image_index, 0) << "the base animates";
    for (auto* t : {&t1, &t2}) {
        EXPECT_EQ(t->sprite_index, spr_trudlet_tower);
        EXPECT_EQ(t->image_speed, 0);
    }
    engine::with(base.id, [](engine::Instance&) { engine::event_user(0); });
    w.steps(30);
    EXPECT_EQ(t1.sprite_index, spr_trudlet);
    EXPECT_EQ(t1.image_speed, 0.125);
    EXPECT_EQ(t1.y, kGround) << "fell to the floor";
    EXPECT_EQ(t2.sprite_index, spr_trudlet_tower) << "still on the lower member";
    EXPECT_EQ(t2.y, kGround - 16);
}

// A player walking into a resting shell kicks it to 2.5 pixels a step; it runs through a row
// of walkers, killing each with a body thrown its way and a coin, and slides on.
TEST(Shells, KickAndChainKills) {
    EnemyWorld w;
    obj_player& p = w.player(150, 176);
    const double health = p.healt;
    auto& s = w.make<obj_shell>(200, kGround);
    for (double x : {280.0, 310.0, 340.0}) w.make<obj_trudlet>(x, kGround);
    w.hold(global().rightkey);
    int kicked_at = 0;
    for (int k = 1; k <= 60 && kicked_at == 0; ++k) {
        w.steps(1);
        if (s.xspeed != 0) kicked_at = k;
    }
    ASSERT_GT(kicked_at, 0);
    w.release(global().rightkey);
    EXPECT_EQ(s.xspeed, 2.5);
    EXPECT_EQ(p.kick, 1);
    EXPECT_EQ(w.plays(snd_kick), 1);
    std::map<int, double> bodies;  // id: xspeed
    std::set<int> coins;
    double last_x = s.x;
    for (int k = 0; k < 70; ++k) {
        w.steps(1);
        ASSERT_EQ(s.xspeed, 2.5);
        ASSERT_EQ(s.x - last_x, 2.5);
        last_x = s.x;
        engine::with<obj_enemydead>([&](obj_enemydead& d) { bodies.emplace(d.id, d.xspeed); });
        engine::with(ids::obj_jumpcoin, [&](engine::Instance& i) { coins.insert(i.id); });
    }
    EXPECT_EQ(w.count(ids::obj_trudlet), 0);
    ASSERT_EQ(bodies.size(), 3u);
    for (const auto& [id, xspeed] : bodies) EXPECT_EQ(xspeed, 1) << id;
    EXPECT_EQ(coins.size(), 3u) << "each body's coin";
    EXPECT_EQ(p.healt, health);
}

// Touching the side of a kicked shell does nothing for seven steps; from the eighth on it
// hurts.
TEST(Shells, HurtsOnlyFromTheEighthStepAfterTheKick) {
    struct Case {
        int touch_step;  // steps after the kick
        bool hurt;
    };
    for (const Case c : {Case{1, false}, Case{7, false}, Case{8, true}, Case{12, true}}) {
        SCOPED_TRACE(c.touch_step);
        EnemyWorld w;
        obj_player& kicker = w.player(194, 176);
        auto& s = w.make<obj_shell>(200, kGround);
        w.steps(1);
        ASSERT_EQ(s.xspeed, 2.5);
        kicker.x = 900;
        w.steps(c.touch_step - 1);
        obj_player& p = w.player(s.x + 2.5 + 6, 176);
        const double health = p.healt;
        w.steps(1);
        EXPECT_EQ(p.healt, c.hurt ? health - 1 : health);
    }
}

// A thrown ice block that reaches a wall shatters with a puff and a bump, leaving no body and
// taking its solid with it; one resting against the wall stays; one in water melts.
TEST(IceBlocks, ShatterAtWallsAndMeltInWater) {
    struct Case {
        const char* name;
        double x, xspeed;
        bool gone;
        int bumps;
    };
    const Case cases[] = {
        {"thrown at the wall", 200, 2.5, true, 1},
        {"resting against the wall", 299, 0, false, 0},
        {"resting in water", 100, 0, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyWorld w([](engine::RoomDef& room) {
            place(room, ids::obj_solid, 304, 176, 1, 2);
            place(room, ids::obj_swim, 80, 176, 3, 2);
        });
        auto& ice = w.make<obj_iceblock>(c.x, kGround);
        const int ice_id = ice.id;  // read after it may be freed
        ice.xspeed = c.xspeed;
        const int solid = static_cast<int>(ice.mysolid);
        ASSERT_TRUE(engine::instance_exists(solid));
        double last_x = ice.x;
        int steps = 0;
        for (; steps < 60 && engine::instance_exists(ice_id); ++steps) {
            last_x = ice.x;
            w.steps(1);
        }
        EXPECT_EQ(!engine::instance_exists(ice_id), c.gone);
        EXPECT_EQ(engine::instance_exists(solid), !c.gone);
        EXPECT_EQ(w.plays(snd_bump), c.bumps);
        EXPECT_EQ(w.count(ids::obj_enemydead), 0);
        if (!c.gone) continue;
        const obj_smoke* puff = w.find<obj_smoke>();
        ASSERT_NE(puff, nullptr);
        EXPECT_EQ(puff->sprite_index, spr_smoke);
        EXPECT_NEAR(puff->x, last_x + c.xspeed - 8, 2.5);
    }
}

// A carried ice block melts when it reaches water, held or thrown, and the player's hands
// are free again.
TEST(IceBlocks, CarriedMeltsInWater) {
    for (const bool thrown : {false, true}) {
        SCOPED_TRACE(thrown ? "thrown ahead into water" : "carried into water");
        EnemyWorld w([](engine::RoomDef& room) { place(room, ids::obj_swim, 304, 176, 4, 2); },
                     false);
        obj_player& p = w.player(260, 176);
        w.hold(global().runkey);
        auto& ice = w.make<obj_iceblockhold>(270, 188);
        const int ice_id = ice.id;  // read after it may be freed
        p.holding = 1;
        w.steps(2);
        ASSERT_TRUE(engine::instance_exists(ice_id));
        if (thrown) {
            p.x = 288;
            w.release(global().runkey);
        } else {
            p.x = 300;
        }
        int k = 0;
        while (k < 20 && w.count(ids::obj_iceblockhold) + w.count(ids::obj_iceblock) > 0) {
            w.steps(1);
            ++k;
        }
        EXPECT_EQ(w.count(ids::obj_iceblockhold), 0);
        EXPECT_EQ(w.count(ids::obj_iceblock), 0) << "melted, not set down";
        EXPECT_EQ(p.holding, 0);
        bool puff = false;
        engine::with<obj_smoke>([&](obj_smoke& s) { puff |= s.sprite_index == spr_smoke; });
        EXPECT_TRUE(puff);
    }
}

// A free carried ice block (thrown up) that melts while the player carries something else
// leaves the player's hands full: no second object can be picked up.
TEST(IceBlocks, FreeOneMeltingLeavesTheCarryAlone) {
    EnemyWorld w([](engine::RoomDef& room) { place(room, ids::obj_swim, 304, 176, 4, 2); }, false);
    obj_player& p = w.player(100, 176);
    w.hold(global().runkey);
    auto& carried = w.make<obj_holdable>(100, 192);
    w.steps(1);
    ASSERT_EQ(carried.held, 1);
    auto& ice = w.make<obj_iceblockhold>(320, 156);
    const int ice_id = ice.id;  // read after it may be freed
    ice.held = 0;
    w.steps(10);
    ASSERT_FALSE(engine::instance_exists(ice_id)) << "melted";
    EXPECT_EQ(p.holding, 1);
    auto& spare = w.make<obj_holdable>(100, 192);
    w.steps(1);
    EXPECT_EQ(spare.held, 0);
}

// Who picks up a free object: only a player with the run key down, hands free, not sliding,
// spinning, climbing or rolling, and not 27 pixels or more above it.
TEST(CarriedObjects, PickUp) {
    struct Case {
        const char* name;
        double py;
        bool run, busy_hands;
        double obj_player::*state;
        bool picked;
    };
    const Case cases[] = {
        {"beside, run down", 176, true, false, nullptr, true},
        {"run up", 176, false, false, nullptr, false},
        {"hands full", 176, true, true, nullptr, false},
        {"27 above", 165, true, false, nullptr, false},
        {"26.5 above", 165.5, true, false, nullptr, true},
        {"sliding", 176, true, false, &obj_player::isslide, false},
        {"spin jump", 176, true, false, &obj_player::spinjump, false},
        {"climbing", 176, true, false, &obj_player::isclimb, false},
        {"rolling", 176, true, false, &obj_player::isroll, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyWorld w({}, false);
        obj_player& p = w.player(100, c.py);
        if (c.state != nullptr) p.*c.state = 1;
        p.holding = c.busy_hands ? 1 : 0;
        if (c.run) w.hold(global().runkey);
        auto& h = w.make<obj_holdable>(100, 192);
        w.steps(1);
        EXPECT_EQ(h.held, c.picked ? 1 : 0);
        EXPECT_EQ(p.holding, c.picked || c.busy_hands ? 1 : 0);
    }
}

// Carried objects swing from one side to the other when the player turns, by their own steps
// (halves round to even), drawn in front of the player until they arrive.
TEST(CarriedObjects, SwingToTheOtherSide) {
    struct Case {
        const char* name;
        int obj;
        std::vector<double> offsets;
    };
    const Case cases[] = {
        {"holdable", ids::obj_holdable, {8, 5, 2, 0, -2, -5, -8, -10}},
        {"key", ids::obj_key, {8, 5, 2, 0, -2, -5, -8, -10}},
        {"carried shell", ids::obj_shellhold, {7, 3, 0, -3, -7, -10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyWorld w({}, false);
        obj_player& p = w.player(200, 150);
        w.hold(global().runkey);
        auto& h = dynamic_cast<obj_holdable&>(w.make(c.obj, 200, 150));
        h.held = 1;
        p.holding = 1;
        w.steps(10);
        ASSERT_EQ(h.x - p.x, 10);
        ASSERT_EQ(h.y - p.y, 12);
        ASSERT_EQ(h.depth, 0);
        p.direct = -1;
        for (size_t k = 0; k < c.offsets.size(); ++k) {
            w.steps(1);
            EXPECT_EQ(h.x - p.x, c.offsets[k]) << "step " << k + 1;
            EXPECT_EQ(h.depth, k + 1 < c.offsets.size() ? -6 : 0) << "step " << k + 1;
        }
        EXPECT_EQ(h.image_xscale, -1);
    }
}

// Ducking moves a carried holdable 4 pixels further ahead over 16 steps and 5 down over 10.
TEST(CarriedObjects, DuckOffsetsStepTowardTheirTargets) {
    EnemyWorld w({}, false);
    obj_player& p = w.player(200, 150);
    w.hold(global().runkey);
    auto& h = w.make<obj_holdable>(200, 150);
    h.held = 1;
    p.holding = 1;
    w.steps(10);
    p.isduck = 1;
    int ahead_at = 0, down_at = 0;
    for (int k = 1; k <= 20; ++k) {
        w.steps(1);
        if (ahead_at == 0 && h.xpls == 4) ahead_at = k;
        if (down_at == 0 && h.ypls == 17) down_at = k;
    }
    EXPECT_EQ(ahead_at, 16);
    EXPECT_EQ(down_at, 10);
    EXPECT_EQ(h.x - p.x, 14);
    EXPECT_EQ(h.y - p.y, 17);
}

// Letting go of the run key throws ahead (one pixel a step faster than the player) or, with
// up held, up at half the player's speed; with the kick sound, a flash and the kick pose.
TEST(CarriedObjects, ThrowAheadAndUp) {
    struct Case {
        const char* name;
        double direct, pxspeed;
        bool up;
        double xspeed, yspeed;
    };
    const Case cases[] = {
        {"facing right, standing", 1, 0, false, 1, -1.25},
        {"facing left, standing", -1, 0, false, -1, -1.25},
        {"facing right, walking", 1, 1.5, false, 2.5, -1.25},
        {"up, running at 3", 1, 3, true, 1.5, -8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyWorld w({}, false);
        obj_player& p = w.player(200, 150);
        p.direct = c.direct;
        w.hold(global().runkey);
        auto& h = w.make<obj_holdable>(200, 150);
        h.held = 1;
        p.holding = 1;
        w.steps(10);
        p.xspeed = c.pxspeed;
        if (c.up) w.hold(global().upkey);
        w.release(global().runkey);
        w.steps(1);
        EXPECT_EQ(h.held, 0);
        EXPECT_EQ(p.holding, 0);
        EXPECT_EQ(h.xspeed, c.xspeed);
        EXPECT_EQ(h.yspeed, c.yspeed);
        EXPECT_EQ(w.plays(snd_kick), 1);
        EXPECT_EQ(p.kick, 1);
        EXPECT_EQ(p.alarm[4], 16);
        const obj_smoke* flash = w.find<obj_smoke>();
        ASSERT_NE(flash, nullptr);
        EXPECT_EQ(flash->sprite_index, spr_hit);
        EXPECT_EQ(flash->x, h.x - 8);
        EXPECT_EQ(flash->y, h.y - 4);
        const double x = h.x;
        w.steps(1);
        EXPECT_EQ(h.x - x, c.xspeed) << "moves from the next step";
    }
}

// A free object slides to a stop on the ground (31 steps from 1 pixel a step) and, dropped
// into water, notices it once.
TEST(CarriedObjects, FreeSlideAndWater) {
    EnemyWorld w([](engine::RoomDef& room) { place(room, ids::obj_swim, 48, 160, 4, 3); }, false);
    w.player(800, 176);  // free objects stay only while there is a player
    auto& slide = w.make<obj_holdable>(300, 192);
    slide.xspeed = 1;
    auto& drop = w.make<obj_holdable>(64, 100);
    int stopped_at = 0;
    for (int k = 1; k <= 60; ++k) {
        w.steps(1);
        if (stopped_at == 0 && slide.xspeed == 0) stopped_at = k;
    }
    EXPECT_EQ(stopped_at, 31);
    EXPECT_EQ(drop.swim, 1);
    EXPECT_EQ(drop.y, 192) << "sank to the floor";
    EXPECT_EQ(w.plays(snd_waterenemy), 1);
}

// A carried object whose player is gone removes itself with a puff, held or free, and the
// carried shell and ice block leave nothing in their place.
TEST(CarriedObjects, PlayerGone) {
    for (const int obj :
         {ids::obj_holdable, ids::obj_key, ids::obj_shellhold, ids::obj_iceblockhold}) {
        for (const bool held : {true, false}) {
            SCOPED_TRACE(::testing::Message() << obj << (held ? " held" : " free"));
            EnemyWorld w;
            obj_player& p = w.player(100, 176);
            w.hold(global().runkey);
            auto& h = dynamic_cast<obj_holdable&>(w.make(obj, 300, 192));
            if (held) {
                h.held = 1;
                p.holding = 1;
                h.x = 110;
            } else {
                h.held = 0;
            }
            w.steps(2);
            const int h_id = h.id;  // read after it is freed
            ASSERT_TRUE(engine::instance_exists(h_id));
            const double hx = h.x;
            engine::with(p.id, [](engine::Instance&) { engine::instance_destroy(); });
            w.release(global().runkey);
            w.steps(2);
            EXPECT_FALSE(engine::instance_exists(h_id));
            EXPECT_EQ(w.count(ids::obj_shell), 0);
            EXPECT_EQ(w.count(ids::obj_iceblock), 0);
            bool puff = false;
            engine::with<obj_smoke>([&](obj_smoke& s) { puff |= std::abs(s.x - (hx - 8)) < 3; });
            EXPECT_TRUE(puff);
        }
    }
}

// A body pops up at 6, falls at up to 4, spins by 5.625 a step (11.25 against its flight
// when thrown) and releases its coin once, in the step after it was made: a jumping coin, a
// dropped one when burnt (grey, smoking every 8 steps), none without a coin.
TEST(Bodies, PopSpinAndCoin) {
    struct Case {
        const char* name;
        double xspeed, givecoin, burnt;
        double turn;  // per step
        int jumpcoins, dropcoins;
    };
    const Case cases[] = {
        {"plain", 0, 1, 0, -5.625, 1, 0},
        {"thrown right", 1, 1, 0, -11.25, 1, 0},
        {"thrown left, burnt", -2, 1, 1, 11.25, 0, 1},
        {"no coin", 0, 0, 0, -5.625, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyWorld w;
        auto& b = w.make<obj_enemydead>(200, 100);
        b.sprite_index = spr_trudlet;
        b.xspeed = c.xspeed, b.givecoin = c.givecoin, b.burnt = c.burnt;
        w.steps(1);
        EXPECT_EQ(b.y, 94);
        EXPECT_EQ(b.yspeed, -5.75);
        EXPECT_EQ(b.image_angle, c.turn);
        EXPECT_EQ(w.count(ids::obj_jumpcoin), c.jumpcoins);
        EXPECT_EQ(w.count(ids::obj_dropcoin), c.dropcoins);
        if (auto* coin =
                engine::instance_get(c.burnt > 0 ? ids::obj_dropcoin : ids::obj_jumpcoin)) {
            EXPECT_EQ(coin->x, 192);
        }
        EXPECT_EQ(b.image_blend, c.burnt > 0 ? 8421504 : 0xFFFFFF);
        std::set<int> coins;
        auto note_coins = [&] {
            for (const int obj : {ids::obj_jumpcoin, ids::obj_dropcoin}) {
                engine::with(obj, [&](engine::Instance& i) { coins.insert(i.id); });
            }
        };
        note_coins();
        const double first_puff = b.ID;
        w.steps(7);
        EXPECT_EQ(b.ID, first_puff);
        w.steps(1);
        EXPECT_EQ(b.ID != first_puff, c.burnt > 0) << "smokes again after 8 steps";
        for (int k = 0; k < 32; ++k) {
            w.steps(1);
            note_coins();
        }
        EXPECT_EQ(b.yspeed, 4) << "falls at up to 4";
        EXPECT_EQ(b.image_angle, 41 * c.turn);
        EXPECT_EQ(coins.size(), static_cast<size_t>(c.jumpcoins + c.dropcoins)) << "one coin only";
    }
}

// Golden image: the frame three steps after a stomp, the player bouncing off, the spark and
// the squashed trudlet, everything drawn back to front by depth as the Draw stage would.
TEST(EnemiesDraw, StompGolden) {
    EnemyWorld w([](engine::RoomDef& room) { place(room, ids::obj_solid, 0, 56, 4, 1); });
    auto& t = w.make<obj_trudlet>(32, 40);
    t.xspeed = -0.5;
    w.steps(1);
    obj_player& p = w.player(30, 10);
    p.yspeed = 2;
    w.steps(1);
    ASSERT_EQ(w.count(ids::obj_trudlet), 0);
    w.steps(3);
    std::vector<engine::Instance*> drawn;
    for (const int obj : {ids::obj_player, ids::obj_smoke}) {
        for (engine::Instance* i : w.r.resolve(obj)) drawn.push_back(i);
    }
    std::stable_sort(drawn.begin(), drawn.end(),
                     [](const auto* a, const auto* b) { return a->depth > b->depth; });
    const int s = engine::surface_create(64, 64);
    engine::surface_set_target(s);
    engine::draw_clear_alpha(0, 0);
    for (engine::Instance* i : drawn) {
        if (!w.r.perform(*i, engine::EventId{engine::EventType::Draw, 0})) {
            w.r.with_instance(*i, [](engine::Instance&) { engine::draw_self(); });
        }
    }
    engine::surface_reset_target();
    gfx_test::expect_golden_file(*w.r.gfx.surface(s),
                                 std::string(TARNWICK_SOURCE_DIR) + "/tests/game/golden/stomp.png");
}

// The test room loads with every enemy and carried kind; its set-ups make the red walkers
// and the coloured mitterlings.
TEST(EnemiesRoom, HoldsEveryKind) {
    BlockWorld w(true, kEnemiesRoom);
    for (int obj : {ids::obj_trudlet,       ids::obj_mitterling,    ids::obj_trudlet_shell,
                    ids::obj_trudlet_spike, ids::obj_trudlet_tower, ids::obj_carapod,
                    ids::obj_shell,         ids::obj_iceblock,      ids::obj_key,
                    ids::obj_holdable,      ids::obj_left,          ids::obj_right,
                    ids::obj_swim,          ids::obj_pockrel,       ids::obj_dravon,
                    ids::obj_cactorn,       ids::obj_mine,          ids::obj_wispen,
                    ids::obj_voltrin,       ids::obj_voltrinpliv,   ids::obj_up,
                    ids::obj_down}) {
        EXPECT_GT(engine::instance_number(obj), 0) << obj;
    }
    w.steps(1);
    std::multiset<int> sprites;
    for (const int obj :
         {ids::obj_trudlet_shell, ids::obj_trudlet_spike, ids::obj_carapod, ids::obj_mitterling}) {
        for (engine::Instance* i : w.r.resolve(obj)) sprites.insert(i->sprite_index);
    }
    for (const int red : {spr_trudlet_shell_r, spr_trudlet_spike_r, spr_carapod_r}) {
        EXPECT_EQ(sprites.count(red), 1u) << red;
    }
    EXPECT_EQ(sprites.count(spr_mitterling_green), 1u);
    EXPECT_EQ(sprites.count(spr_mitterling_blue), 1u);
}

}  // namespace
}  // namespace game::testing
