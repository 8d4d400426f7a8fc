// The biters nobody can stomp: gnashel plants in pipes (upright and hanging), land plants and
// kravshots. Their cycles and aim, how a touching player meets them and what else kills them.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "common/globals.h"
#include "enemies/foe_rules.h"
#include "enemies/obj_enemydead.h"
#include "enemies/obj_gnashelplant.h"
#include "enemies/obj_gnashelplant_reversed.h"
#include "enemies/obj_holdable.h"
#include "enemies/obj_kravshot.h"
#include "enemies/obj_landgnashel.h"
#include "enemies/obj_shell.h"
#include "enemies/obj_shellhold.h"
#include "engine/api/rooms.h"
#include "items/obj_fireball.h"
#include "tests/game/enemies_fixture.h"

namespace game::testing {
namespace {

constexpr double kPlantX = 300, kPlantY = 184;

// Steps the world to `step` steps after the plant's creation and reads its y.
struct Timeline {
    EnemyWorld& w;
    int done = 0;
    double y_at(const engine::Instance& plant, int step) {
        w.steps(step - done);
        done = step;
        return plant.y;
    }
};

// The cycle's alarms are 100 (hidden), 44 (rising), 100 (out) and 44 (sinking). An alarm set
// by a lower one counts down in that same step, so the rise and the sink move 0.75 a step for
// 43 steps (32.25 pixels, then the plant is set exactly 32 out or back home) and it stays out
// for 99. Upright plants rise, hanging ones come down.
TEST(PipePlants, CycleOf100And44Steps) {
    struct Point {
        int step;
        double out;  // pixels out of the pipe
    };
    const Point points[] = {{99, 0},      {100, 0.75},  {142, 32.25}, {143, 32}, {241, 32},
                            {242, 31.25}, {284, -0.25}, {285, 0},     {384, 0},  {385, 0.75}};
    for (int way : {-1, 1}) {
        SCOPED_TRACE(way < 0 ? "upright" : "hanging");
        EnemyWorld w({}, false);
        w.player(40, 176);  // far away
        const engine::Instance& plant =
            way < 0 ? w.make(ids::obj_gnashelplant, kPlantX, kPlantY)
                    : w.make(ids::obj_gnashelplant_reversed, kPlantX, kPlantY);
        EXPECT_EQ(plant.depth, 12);
        EXPECT_EQ(plant.image_yscale, way < 0 ? 1 : -1);
        Timeline t{w};
        for (const Point& p : points) {
            EXPECT_EQ(t.y_at(plant, p.step), kPlantY + way * p.out) << "step " << p.step;
        }
        EXPECT_EQ(plant.image_speed, 0.2) << "it chews on from its first rise";
    }
}

// A player within 40 pixels across and 128 up or down (strictly) keeps the plant in its
// pipe, tried again every step; once the player steps away it rises in the next step. With
// no player at all the plant keeps trying, and rises once a player far away appears.
TEST(PipePlants, HeldBackByANearbyPlayer) {
    struct Case {
        const char* name;
        double dx, dy;  // the player's place from the plant's
        bool held;
    };
    const Case cases[] = {
        {"on the pipe, 30 across and 20 up", 30, -20, true},
        {"39.5 across", -39.5, -20, true},
        {"40 across", 40, -20, false},
        {"127 up", 0, -127, true},
        {"128 up", 0, -128, false},
        {"200 up", 0, -200, false},
        {"127 down", 0, 127, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyWorld w({}, false);
        auto& plant = w.make<obj_gnashelplant>(kPlantX, kPlantY);
        obj_player& p = w.player(kPlantX + c.dx, kPlantY + c.dy);
        w.steps(110);
        EXPECT_EQ(plant.y == kPlantY, c.held) << plant.y;
        if (!c.held) continue;
        EXPECT_EQ(plant.alarm[0].steps(), 1) << "tries again next step";
        p.x = kPlantX + 40;
        w.steps(1);
        EXPECT_EQ(plant.y, kPlantY - 0.75);
        EXPECT_EQ(plant.alarm[1].steps(), 43);
    }
    EnemyWorld w({}, false);
    auto& plant = w.make<obj_gnashelplant>(kPlantX, kPlantY);
    w.steps(150);
    EXPECT_EQ(plant.y, kPlantY);
    EXPECT_EQ(plant.alarm[0].steps(), 1) << "no player: the cycle waits, it does not stop";
    w.player(40, 176);
    w.steps(1);
    EXPECT_EQ(plant.y, kPlantY - 0.75);
}

// How a touching player meets each biter: a touch from any side, above too, hurts the
// player and leaves the biter; star power kills it without a coin; the metal form turns
// the hit back and the biter dies with its coin.
TEST(Biters, PlayerTouch) {
    enum How { above, side, star, metal };
    const std::pair<int, const char*> kinds[] = {{ids::obj_kravshot, "kravshot"},
                                                 {ids::obj_gnashelplant, "pipe plant"},
                                                 {ids::obj_landgnashel, "land plant"}};
    const std::pair<How, const char*> hows[] = {
        {above, "from above"}, {side, "side"}, {star, "star power"}, {metal, "metal"}};
    for (auto [obj, kind] : kinds) {
        for (auto [how, name] : hows) {
            SCOPED_TRACE(std::string(kind) + ", " + name);
            EnemyWorld w;
            const double by = obj == ids::obj_landgnashel ? kGround : kPlantY;
            w.make(obj, kPlantX, by);
            // Above: the feet 9 pixels into the biter's top; side: level with it, 8 right.
            obj_player& p =
                how == side ? w.player(kPlantX + 8, by - 16) : w.player(kPlantX, by - 22);
            p.fervik = how == star;
            p.powerup = how == metal ? 3 : 0;
            const double health = p.healt;
            w.steps(1);
            const bool dies = how == star || how == metal;
            EXPECT_EQ(w.count(obj), dies ? 0 : 1);
            EXPECT_EQ(p.healt, dies ? health : health - 1);
            ASSERT_EQ(w.count(ids::obj_enemydead), dies ? 1 : 0);
            if (!dies) continue;
            EXPECT_EQ(w.find<obj_enemydead>()->givecoin, how == metal ? 1 : 0);
            EXPECT_EQ(w.plays(snd_stomp), 1);
        }
    }
}

// With two players, the one that touches is the one hurt (and its star power is the one that
// counts); the other one is left alone.
TEST(Biters, OnlyTheTouchingPlayerIsHurt) {
    for (int obj : {ids::obj_gnashelplant, ids::obj_kravshot, ids::obj_landgnashel}) {
        SCOPED_TRACE(obj);
        EnemyWorld w;
        obj_player& far = w.player(40, 176);
        far.fervik = 1;
        obj_player& near = w.player(kPlantX, kPlantY - 22);
        w.make(obj, kPlantX, obj == ids::obj_landgnashel ? kGround : kPlantY);
        const double health = near.healt;
        w.steps(1);
        EXPECT_EQ(near.healt, health - 1);
        EXPECT_EQ(far.healt, health);
        EXPECT_EQ(w.count(obj), 1);
    }
}

// What else kills a pipe plant, and how its body flies: any shell, moving or not; a carried
// shell that is held (the player lets go, the carried shell dies too); fire, which burns the
// body, throws it away from the fire and keeps its coin. A kravshot lets all of them pass.
TEST(Biters, ShellsCarriedShellsAndFire) {
    struct Case {
        const char* name;
        int obj;
        double xspeed, held;
        bool plant_dies;
        double body_xspeed, body_yspeed, burnt;
        int left;  // of the two (the one at the kravshot is never used up by it)
    };
    const Case cases[] = {
        {"resting shell", ids::obj_shell, 0, 0, true, 0, -6, 0, 2},
        // The other one is set down as a shell: the player let go of everything.
        {"held carried shell", ids::obj_shellhold, 0, 1, true, 0, -6, 0, 0},
        {"still carried shell, let go", ids::obj_shellhold, 0, 0, false, 0, 0, 0, 2},
        {"fireball going left", ids::obj_fireball, -3, 0, true, -2, -3, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyWorld w({}, false);
        obj_player& p = w.player(40, 176);
        p.holding = c.held;
        w.make<obj_gnashelplant>(kPlantX, kPlantY);  // may die: not read afterwards
        auto& krav = w.make<obj_kravshot>(kPlantX - 100, kPlantY);
        for (double x : {kPlantX, krav.x - 2}) {
            engine::Instance& o = w.make(c.obj, x, kPlantY + 4);
            dynamic_cast<Motion&>(o).xspeed = c.xspeed;
            if (auto* h = dynamic_cast<obj_holdable*>(&o)) h->held = c.held;
        }
        w.steps(1);
        EXPECT_EQ(w.count(ids::obj_kravshot), 1);
        EXPECT_EQ(w.count(ids::obj_gnashelplant), c.plant_dies ? 0 : 1);
        int plant_bodies = 0;
        const obj_enemydead* b = nullptr;
        engine::with<obj_enemydead>([&](obj_enemydead& d) {
            EXPECT_NE(d.sprite_index, spr_kravshot);
            if (d.sprite_index == spr_gnashelplant) {
                ++plant_bodies;
                b = &d;
            }
        });
        EXPECT_EQ(plant_bodies, c.plant_dies ? 1 : 0);
        EXPECT_EQ(w.count(c.obj), c.left);
        if (!c.plant_dies) continue;
        EXPECT_EQ(p.holding, 0);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->xspeed, c.body_xspeed);
        EXPECT_EQ(b->yspeed, c.body_yspeed) << "made in the collision stage: not moved yet";
        EXPECT_EQ(b->burnt, c.burnt);
        EXPECT_EQ(b->givecoin, 1);
        EXPECT_EQ(b->sprite_index, spr_gnashelplant);
    }
}

// The land plant's head points at the middle of the player's height, and it chomps once every
// 24 steps, each time the head snaps shut, but not as it is made.
TEST(LandPlants, AimAndChomp) {
    struct Case {
        double px, py;
        double direction;
    };
    const Case cases[] = {{400, 176, 0}, {300, 76, 90}, {200, 176, 180}, {400, 276, 315}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        EnemyWorld w({}, false);
        auto& plant = w.make<obj_landgnashel>(kPlantX, kGround);
        w.player(c.px, c.py);
        w.steps(1);
        EXPECT_NEAR(plant.direction(), c.direction, 1e-9);
        EXPECT_EQ(plant.sprite_index, spr_landgnashel_head);
    }
    EnemyWorld w({}, false);
    w.player(40, 176);
    w.make<obj_landgnashel>(kPlantX, kGround);
    const int chomps[][2] = {{23, 0}, {24, 1}, {47, 1}, {48, 2}, {120, 5}};
    int done = 0;
    for (const auto& [step, n] : chomps) {
        w.steps(step - done);
        done = step;
        EXPECT_EQ(w.plays(snd_gnashelplant), n) << "after " << step << " steps";
    }
}

// A kravshot waits at its start column (drawn 2 pixels left of it) while both it and that
// column are more than 48 pixels outside the view; it flies 2 a step once it is within 48;
// with its start still in view it flies on past the view's left edge, and it goes back once
// neither is seen. With no player it flies and never goes back.
TEST(Kravshots, ReturnToTheirStartColumn) {
    EnemyWorld w({}, false);
    w.player(40, 176);
    auto& k = w.make<obj_kravshot>(800, 100);
    double& vx = engine::view_xview(0);
    vx = 0;
    w.steps(10);
    EXPECT_EQ(k.x, 798) << "waiting";
    vx = 323;  // the right edge plus 48 is 797
    w.steps(3);
    EXPECT_EQ(k.x, 798);
    vx = 324;  // ... and 798: seen
    w.steps(3);
    EXPECT_EQ(k.x, 792);
    vx = 400;  // start in view: on past the left edge
    w.steps(297);
    EXPECT_EQ(k.x, 198);
    EXPECT_EQ(k.y, 100);
    vx = 900;
    w.steps(1);
    EXPECT_EQ(k.x, 798) << "back to its column";

    EnemyWorld none({}, false);
    auto& lone = none.make<obj_kravshot>(800, 100);
    none.steps(10);
    EXPECT_EQ(lone.x, 780);
}

}  // namespace
}  // namespace game::testing
