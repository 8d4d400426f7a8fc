// The items with players placed where each case needs them: coins and their collect
// animation, drop coins, coin stacks, power-ups, stars, the lumenite and the fireball, and
// two golden images (a bumped block, a coin being collected).
#include <gtest/gtest.h>

#include <string>

#include "blocks/obj_qblock.h"
#include "common/globals.h"
#include "engine/api/draw.h"
#include "engine/api/particles.h"
#include "engine/api/rooms.h"
#include "engine/gfx/particles.h"
#include "items/obj_coin_stack.h"
#include "items/obj_dropcoin.h"
#include "items/obj_fervik.h"
#include "items/obj_fireball.h"
#include "items/obj_flower.h"
#include "items/obj_jumpcoin.h"
#include "items/obj_mushroom.h"
#include "items/obj_twinplum.h"
#include "level/obj_camera.h"
#include "tests/engine/gfx_test_util.h"
#include "tests/game/blocks_fixture.h"

namespace game::testing {
namespace {

// Steps until `obj` has no instance left; gives how many steps that took (-1: never).
int steps_until_gone(BlockWorld& w, int obj, int limit = 400) {
    for (int k = 1; k <= limit; ++k) {
        w.steps(1);
        if (w.count(obj) == 0) return k;
    }
    return -1;
}

// A touched coin becomes a jumping coin; the award comes when it has fallen back: 10 points
// and a coin at its 47th step (44th for a coin out of a block), not at the touch.
TEST(Coins, CollectTimelineAndAward) {
    for (double fromblock : {0.0, 1.0}) {
        BlockWorld w;
        auto& c = w.make<obj_jumpcoin>(100, 100);
        c.fromblock = fromblock;
        double peak = 100;
        int award_step = -1;
        for (int k = 1; k <= 60 && award_step < 0; ++k) {
            w.steps(1);
            if (w.count(ids::obj_jumpcoin) == 0) {
                award_step = k;
            } else {
                peak = std::min(peak, c.y);
            }
        }
        EXPECT_EQ(award_step, fromblock > 0 ? 44 : 47);
        EXPECT_EQ(100 - peak, 75);
        EXPECT_EQ(w.score(), 10);
        EXPECT_EQ(global().coins, 1);
        EXPECT_EQ(w.count(ids::obj_smoke) >= 5, true) << "the sparkle shower";
    }
}

// A coin is collected by a player, a shell (resting or not) or a block in a bump, and not by
// a block at rest.
TEST(Coins, WhatCollectsThem) {
    struct Case {
        const char* name;
        int obj;
        bool bump;
        bool collected;
    };
    const Case cases[] = {
        {"player", ids::obj_player, false, true},
        {"shell", ids::obj_shell, false, true},
        {"ice block", ids::obj_iceblock, false, true},
        {"block at rest", ids::obj_qblock_item, false, false},
        {"bumped block", ids::obj_qblock_item, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BlockWorld w;
        w.make(ids::obj_coin, 200, 84);
        engine::Instance& other = w.make(c.obj, 200, c.obj == ids::obj_qblock_item ? 100 : 84);
        if (c.bump) w.player_at(208, 116);
        w.steps(2);
        EXPECT_EQ(w.count(ids::obj_coin), c.collected ? 0 : 1);
        EXPECT_EQ(w.count(ids::obj_jumpcoin), c.collected ? 1 : 0);
        (void)other;
    }
}

// A drop coin pops up, bounces at half its falling speed while that is above 0.5, and rests
// on the solid's top; it is a coin like any other.
TEST(Coins, DropCoinBouncesAndRests) {
    BlockWorld w;
    auto& d = w.make<obj_dropcoin>(300, 150);
    EXPECT_EQ(d.yspeed, -4);
    EXPECT_EQ(w.plays(snd_coin), 1);
    int bounces = 0;
    double last = d.yspeed;
    for (int k = 0; k < 200; ++k) {
        w.steps(1);
        if (last > 0 && d.yspeed < 0) ++bounces;
        last = d.yspeed;
    }
    EXPECT_GE(bounces, 1);
    EXPECT_EQ(d.y, 208 - 16);
    EXPECT_TRUE(w.r.objects.is_a(ids::obj_dropcoin, ids::obj_coin));
}

// A stack pays 500 points at once and hands 5 coins to the controller, which counts them in
// one every 6 steps; a second stack touched meanwhile adds its coins to those still due.
TEST(Coins, StacksCountInEveryCoin) {
    BlockWorld w;
    auto& cam = w.make<obj_camera>(0, 0);
    w.make<obj_coin_stack>(100, 192);
    w.make<obj_coin_stack>(300, 192);
    obj_player& p = w.player_at(108, 182);
    w.steps(1);
    EXPECT_EQ(w.score(), 500);
    EXPECT_EQ(cam.ccount, 5);
    w.steps(7);
    EXPECT_EQ(global().coins, 2);
    p.x = 308;
    w.steps(1);
    EXPECT_EQ(w.score(), 1000);
    w.steps(120);
    EXPECT_EQ(global().coins, 10);
    EXPECT_EQ(cam.ccount, 0);
}

// A purple coin vanishes at a touch and counts nothing.
TEST(Coins, PurpleCoinCountsNothing) {
    BlockWorld w;
    w.make(ids::obj_diamond, 100, 170);
    w.player_at(110, 182);
    w.steps(1);
    EXPECT_EQ(w.count(ids::obj_diamond), 0);
    EXPECT_EQ(w.score(), 0);
    EXPECT_EQ(global().coins, 0);
}

// Power-ups set off towards the first player (or stand still without one), pop up and
// land; the flower slides to a stop, the fervik bounces.
TEST(PowerUps, EmergeAndMove) {
    struct Case {
        double player_x;
        double xspeed;
    };
    for (Case c : {Case{400, 0.75}, Case{100, -0.75}, Case{200, 0}, Case{-1, 0}}) {
        BlockWorld w;
        if (c.player_x >= 0) w.player_at(c.player_x, 182);
        auto& m = w.make<obj_mushroom>(200, 150);
        EXPECT_EQ(m.xspeed, c.xspeed);
        EXPECT_EQ(m.yspeed, -2.5);
    }
    BlockWorld w;
    w.player_at(900, 182);
    auto& f = w.make<obj_flower>(200, 192);
    int ground = 0;
    for (int k = 0; k < 200 && f.xspeed > 0; ++k) {
        w.steps(1);
        ground += f.yspeed == 0;
    }
    EXPECT_EQ(f.xspeed, 0);
    EXPECT_EQ(ground, 23);
    auto& v = w.make<obj_fervik>(300, 100);
    double lowest_bounce = -100;
    for (int k = 0; k < 300; ++k) {
        const double before = v.yspeed;
        w.steps(1);
        if (before >= 0 && v.yspeed < 0) lowest_bounce = std::max(lowest_bounce, v.yspeed);
    }
    EXPECT_EQ(lowest_bounce, -0.875);
    EXPECT_GT(v.y, 100);
}

// An item that falls out of the bottom of the room goes.
TEST(PowerUps, FallingOutOfTheRoomEnds) {
    BlockWorld w(false, "", 960, 240);
    w.make<obj_mushroom>(200, 260);
    w.make<obj_fervik>(300, 260);
    w.make<obj_dropcoin>(400, 260);
    w.steps(20);
    EXPECT_EQ(w.count(ids::par_item), 0);
    EXPECT_EQ(w.count(ids::obj_dropcoin), 0);
}

// Each pickup: 1000 points and its effect on the touching player only.
TEST(PowerUps, PickupEffects) {
    struct Case {
        const char* name;
        int obj;
        double healt_before, healt_after;
        double powerup, fervik;
        int alarm10, alarm6;
    };
    const Case cases[] = {
        {"mushroom at 3", ids::obj_mushroom, 3, 4, 0, 0, -1, -1},
        {"mushroom at 4", ids::obj_mushroom, 4, 4, 0, 0, -1, -1},
        {"mushroom at 1", ids::obj_mushroom, 1, 2, 0, 0, -1, -1},
        {"flower", ids::obj_flower, 2, 2, 1, 0, 4, -1},
        {"fervik", ids::obj_fervik, 2, 2, 0, 1, -1, 640},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BlockWorld w;
        obj_player& other = w.player_at(600, 182);
        obj_player& p = w.player_at(108, 182);
        p.healt = c.healt_before;
        w.make(c.obj, 100, 192);
        w.steps(1);
        EXPECT_EQ(w.count(ids::par_item), 0);
        EXPECT_EQ(w.score(), 1000);
        EXPECT_EQ(p.healt, c.healt_after);
        EXPECT_EQ(p.powerup, c.powerup);
        EXPECT_EQ(p.fervik, c.fervik);
        EXPECT_EQ(p.alarm[10], c.alarm10);
        EXPECT_EQ(p.alarm[6], c.alarm6);
        EXPECT_EQ(other.powerup + other.fervik, 0);
        EXPECT_EQ(other.healt, 4);
        EXPECT_EQ(w.plays(snd_powerup), c.obj == ids::obj_fervik ? 0 : 1);
    }
}

// The twinplum adds a player 24 pixels left of the touching one, or on the right when a wall
// stands there, never inside a solid.
TEST(PowerUps, TwinplumPlayerNeverInAWall) {
    for (bool wall : {false, true}) {
        BlockWorld w;
        if (wall) w.make(ids::obj_solid, 60, 176).image_yscale = 2;
        obj_player& p = w.player_at(90, 182);
        w.make<obj_twinplum>(85, 192);
        w.steps(1);
        ASSERT_EQ(w.count(ids::obj_player), 2);
        obj_player* twin = nullptr;
        engine::with<obj_player>([&](obj_player& q) {
            if (&q != &p) twin = &q;
        });
        ASSERT_NE(twin, nullptr);
        EXPECT_EQ(twin->x, wall ? p.x + 24 : p.x - 24);
        EXPECT_EQ(twin->y, p.y);
    }
}

// Green stars: one slot each by instance id, none in the later missions; a star matching no
// slot still scores, 1000 in the 38th step after the touch.
TEST(Stars, GreenStarSlotsByIdAndMission) {
    for (double selection : {0.0, 1.0}) {
        BlockWorld w;
        global().selection = selection;
        engine::Instance& a = w.make(ids::obj_greenstar, 100, 170);
        if (selection > 0) {
            EXPECT_EQ(w.count(ids::obj_greenstar), 0);
            continue;
        }
        engine::Instance& b = w.make(ids::obj_greenstar, 300, 170);
        global().star2 = a.id;
        w.player_at(108, 182);
        w.steps(1);
        EXPECT_EQ(global().grstar, (std::array<double, 3>{0, 1, 0}));
        EXPECT_EQ(w.plays(snd_greenstar2), 1);
        EXPECT_EQ(w.score(), 0);
        EXPECT_EQ(steps_until_gone(w, ids::obj_jumpgreenstar), 38);
        EXPECT_EQ(w.score(), 1000);
        // A star in no slot, collected by a shell.
        w.make(ids::obj_shell, b.x, b.y);
        w.steps(1);
        EXPECT_EQ(global().grstar, (std::array<double, 3>{0, 1, 0}));
        w.steps(40);
        EXPECT_EQ(w.score(), 2000);
    }
}

// The lumenite marks the lumenite of the mission being played 40 steps after the touch and
// arms the controller's end of the mission; a second one leaves that timing alone.
TEST(Stars, LumenitePerMission) {
    for (double selection : {0.0, 2.0}) {
        BlockWorld w;
        global().selection = selection;
        auto& cam = w.make<obj_camera>(0, 0);
        w.make(ids::obj_lumenite, 100, 170);
        obj_player& p = w.player_at(108, 182);
        w.steps(1);
        EXPECT_EQ(p.starget, 1);
        EXPECT_EQ(cam.alarm[11], 768);
        EXPECT_EQ(cam.alarm[9], 192);
        EXPECT_EQ(steps_until_gone(w, ids::obj_jumplumenite), 40);
        EXPECT_EQ(w.score(), 1000);
        EXPECT_EQ(global().lumenite[static_cast<int>(selection)], 1);
        w.steps(60);
        // Another lumenite: its award again, the end's timing as it was.
        const int left = cam.alarm[11];
        w.make(ids::obj_lumenite, 100, 170);
        w.steps(1);
        EXPECT_EQ(cam.alarm[11], left - 1);
        EXPECT_EQ(engine::instance_get(ids::obj_jumplumenite)->sprite_index,
                  spr_lumenite_unfinished);
    }
}

// The silver star changes the score only, by 1000, in the 38th step after the touch.
TEST(Stars, SilverStarOnlyScores) {
    BlockWorld w;
    w.make(ids::obj_silverstar, 100, 170);
    obj_player& p = w.player_at(108, 182);
    w.steps(1);
    EXPECT_EQ(w.plays(snd_starget), 1);
    EXPECT_EQ(steps_until_gone(w, ids::obj_jumpsilverstar), 38);
    EXPECT_EQ(w.score(), 1000);
    EXPECT_EQ(global().coins, 0);
    EXPECT_EQ(p.starget, 0);
}

// A collect animation cut short by a room change still pays while a player goes on; the
// burst particle systems free themselves once their particles have died.
TEST(Coins, AwardsSurviveARoomChangeAndBurstsAreFreed) {
    BlockWorld w;
    w.add_room("rm_next");
    w.player_at(500, 182);
    for (int k = 0; k < 20; ++k) w.make<obj_coin>(100 + 16 * k, 100);
    w.make(ids::obj_shell, 100, 100);
    w.make(ids::obj_shell, 116, 100);
    w.steps(80);
    EXPECT_EQ(global().coins, 2);
    EXPECT_EQ(engine::runner().gfx.particles().drawn_systems().size(), 0u);
    w.make(ids::obj_player, 600, 0);
    engine::with(ids::obj_coin, [](engine::Instance& c) { c.y = 400; });
    w.make<obj_jumpcoin>(300, 100);
    w.steps(10);
    engine::room_goto(1);
    w.steps(1);
    EXPECT_EQ(global().coins, 3);
}

// Fireballs fly their thrower's way at 2 pixels a step, bounce up at 3 off the floor, turn at
// walls with a bump and go up in a puff after 196 steps.
TEST(Fireball, FlightBounceWallAndLife) {
    BlockWorld w;
    auto& f = w.make<obj_fireball>(100, 180);
    f.face(-1);
    EXPECT_EQ(f.xspeed, -2);
    EXPECT_EQ(f.image_xscale, -1);
    w.make(ids::obj_solid, 40, 150).image_yscale = 4;
    bool bounced = false, turned = false;
    for (int k = 0; k < 80; ++k) {
        w.steps(1);
        bounced |= f.yspeed == -3 + 0.25 || f.yspeed == -3;
        turned |= f.xspeed > 0;
        ASSERT_LE(f.yspeed, 4);
    }
    EXPECT_TRUE(bounced);
    EXPECT_TRUE(turned);
    EXPECT_EQ(f.image_xscale, 1);
    EXPECT_GE(w.plays(snd_bump), 1);
    EXPECT_EQ(steps_until_gone(w, ids::obj_fireball), 196 - 80);
    EXPECT_EQ(w.plays(snd_fireballpoof), 1);
}

// A rising fireball that meets the underside of a full solid drops at 1 with a bump, also in
// the step it bounced off a floor under a low ceiling; a one-way solid lets it through.
TEST(Fireball, Ceilings) {
    struct Case {
        const char* name;
        int ceiling;
        double ceiling_y, y, yspeed;
        int hit_step;  // the step that meets the ceiling; 0: none within 30 steps
    };
    const Case cases[] = {
        {"full solid", ids::obj_solid, 140, 180, -3, 7},
        {"one-way solid", ids::obj_solidtop, 140, 180, -3, 0},
        {"low ceiling over the floor", ids::obj_solid, 180, 202, 0.5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BlockWorld w;
        auto& f = w.make<obj_fireball>(100, c.y);
        f.face(1);
        f.yspeed = c.yspeed;
        w.make(c.ceiling, 0, c.ceiling_y).image_xscale = 20;
        int hit = 0;
        int top = engine::bbox_top(f);
        for (int k = 1; k <= 30 && hit == 0; ++k) {
            w.steps(1);
            top = std::min(top, engine::bbox_top(f));
            if (w.plays(snd_bump) > 0) {
                hit = k;
                EXPECT_EQ(f.yspeed, 1);
            }
        }
        EXPECT_EQ(hit, c.hit_step);
        if (c.hit_step == 0) {
            EXPECT_LT(top, c.ceiling_y + 16) << "up into the one-way solid";
        }
    }
}

// The real player throws with the run key in the fire form, two at most at a time, each the
// way its own thrower faces.
TEST(Fireball, ThrownByPlayersTwoAtMost) {
    BlockWorld w(true);
    obj_player& p = *engine::create<obj_player>(100, 176);
    p.powerup = 1;
    obj_player& q = *engine::create<obj_player>(300, 176);
    q.direct = -1;
    const double run = global().runkey;
    int thrown = 0;
    for (int n = 0; n < 4; ++n) {
        w.hold(run);
        w.steps(1);
        w.release(run);
        w.steps(1);
        thrown = w.count(ids::obj_fireball);
    }
    EXPECT_EQ(thrown, 2);
    q.powerup = 1;
    p.powerup = 0;
    engine::with(ids::obj_fireball, [](engine::Instance&) { engine::instance_destroy(); });
    w.hold(run);
    w.steps(1);
    auto* f = engine::first<obj_fireball>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->xspeed, -2) << "the second player's own facing";
}

// Draws every instance of the given objects as the Draw stage would, back to front, into a
// 64 x 64 picture.
engine::Image picture(BlockWorld& w, std::initializer_list<int> objects) {
    const int s = engine::surface_create(64, 64);
    engine::surface_set_target(s);
    engine::draw_clear_alpha(0, 0);
    for (int obj : objects) {
        for (engine::Instance* i : w.r.resolve(obj)) {
            if (!w.r.perform(*i, engine::EventId{engine::EventType::Draw, 0})) {
                w.r.with_instance(*i, [](engine::Instance&) { engine::draw_self(); });
            }
        }
    }
    engine::surface_reset_target();
    return *w.r.gfx.surface(s);
}

// Golden images: a question block half way up its bump, and a coin at the end of its collect
// animation with its sparkle shower.
TEST(ItemsDraw, BlockBumpGolden) {
    BlockWorld w;
    w.make<obj_qblock>(24, 32);
    obj_player& p = w.player_at(32, 48);
    w.steps(1);
    p.x = 800;
    w.steps(4);
    gfx_test::expect_golden_file(
        picture(w, {ids::obj_qblock}),
        std::string(TARNWICK_SOURCE_DIR) + "/tests/game/golden/block_bump.png");
}

TEST(ItemsDraw, CoinCollectGolden) {
    BlockWorld w;
    w.make<obj_jumpcoin>(24, 40);
    w.steps(46);
    ASSERT_EQ(w.count(ids::obj_jumpcoin), 1);
    const engine::Image rising = picture(w, {ids::obj_jumpcoin});
    w.steps(1);
    ASSERT_EQ(w.count(ids::obj_jumpcoin), 0);
    engine::Image img = picture(w, {ids::obj_smoke});
    // The last frame of the coin and the first of its sparkles, side by side in one picture.
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            if ((img.at(x, y) >> 24) == 0) img.at(x, y) = rising.at(x, y);
        }
    }
    gfx_test::expect_golden_file(
        img, std::string(TARNWICK_SOURCE_DIR) + "/tests/game/golden/coin_collect.png");
}

}  // namespace
}  // namespace game::testing
