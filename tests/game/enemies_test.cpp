// Enemies in a room with a floor at y = 208, the real player, blocks and items, and view 0
// over the room's left 426 pixels: how a touching player meets each enemy, walkers, towers,
// shells, ice blocks, bodies and carried objects.
#include <gtest/gtest.h>

#include <cmath>

#include "common/globals.h"
#include "effects/obj_smoke.h"
#include "enemies/obj_carapod.h"
#include "enemies/obj_enemydead.h"
#include "enemies/obj_holdable.h"
#include "enemies/obj_iceblock.h"
#include "enemies/obj_iceblockhold.h"
#include "enemies/obj_mitterling.h"
#include "enemies/obj_shell.h"
#include "enemies/obj_shellhold.h"
#include "enemies/obj_trudlet.h"
#include "enemies/obj_trudlet_shell.h"
#include "enemies/obj_trudlet_spike.h"
#include "enemies/obj_trudlet_tower.h"
#include "engine/api/particles.h"
#include "engine/gfx/particles.h"
#include "tests/game/enemies_fixture.h"

namespace game::testing {
namespace {

// The player touches a standing trudlet from where each case puts it: which case fires, the
// bounce, the hurt, what is left and the score (none of it pays by itself).
TEST(EnemyContact, TrudletCases) {
    struct Case {
        const char* name;
        double py;  // the player's y; the trudlet stands at y = 192
        double fervik, isslide, spinjump, groundpound;
        bool bounced, hurt, trudlet_left;
        int bodies, flat_mode, spinsmokes, flashes;
    };
    const Case cases[] = {
        {"star power from above", 165, 1, 1, 0, 0, false, false, false, 1, 0, 0, 0},
        {"slide", 176, 0, 1, 0, 0, true, false, false, 0, 0, 0, 0},
        {"side", 176, 0, 0, 0, 0, false, true, true, 0, 0, 0, 0},
        {"24 above: still a side touch", 168, 0, 0, 0, 0, false, true, true, 0, 0, 0, 0},
        {"24.5 above: a stomp", 167.5, 0, 0, 0, 0, true, false, false, 0, 1, 0, 1},
        {"spin jump", 165, 0, 0, 1, 0, false, false, false, 0, 0, 1, 0},
        {"ground pound", 165, 0, 0, 0, 1, false, false, false, 0, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyWorld w;
        w.make<obj_trudlet>(200, kGround);
        obj_player& p = w.player(196, c.py);
        p.fervik = c.fervik, p.isslide = c.isslide, p.spinjump = c.spinjump;
        p.groundpound = c.groundpound;
        const double health = p.healt;
        w.steps(1);
        EXPECT_EQ(w.count(ids::obj_trudlet), c.trudlet_left ? 1 : 0);
        EXPECT_EQ(p.yspeed < -3, c.bounced) << p.yspeed;
        EXPECT_EQ(p.healt, c.hurt ? health - 1 : health);
        EXPECT_EQ(w.count(ids::obj_enemydead), c.bodies);
        int flat = 0, flashes = 0;
        engine::with<obj_smoke>([&](obj_smoke& s) {
            if (s.enemymode > 0) {
                flat = static_cast<int>(s.enemymode);
                EXPECT_EQ(s.sprite_index, spr_trudlet_stomped);
                EXPECT_EQ(s.givecoin, c.flat_mode == 1 ? 1 : 0);
            }
            flashes += s.sprite_index == spr_hit;
        });
        EXPECT_EQ(flat, c.flat_mode);
        EXPECT_EQ(flashes, c.flashes);
        EXPECT_EQ(w.count(ids::obj_spinsmoke), c.spinsmokes);
        if (c.spinsmokes > 0) {
            EXPECT_LT(p.yspeed, 1) << "the spin stomp stops the player";
        }
        if (c.bodies > 0) {
            EXPECT_EQ(w.find<obj_enemydead>()->givecoin, 0);
        }
        EXPECT_EQ(w.score(), 0);
    }
}

// The shell's cases: resting, it is kicked away or picked up; sliding, a stomp stops it, a
// side touch hurts only once it is ready; spin jumps, pounds, slides and star power end it.
TEST(EnemyContact, ShellCases) {
    struct Case {
        const char* name;
        double px, py;
        double xspeed, readyh;
        double fervik, isslide, spinjump, groundpound;
        bool run;
        double xspeed_after;  // NAN: the shell is gone
        bool hurt, carried, body, bounced;
    };
    const double gone = NAN;
    const Case cases[] = {
        {"star power", 196, 176, 0, 0, 1, 0, 0, 0, false, gone, false, false, true, false},
        {"slide", 196, 176, 0, 0, 0, 1, 0, 0, false, gone, false, false, false, true},
        {"spin from above", 200, 162, 2.5, 0, 0, 0, 1, 0, false, gone, false, false, false, false},
        {"pound from above", 200, 162, 0, 0, 0, 0, 0, 1, false, gone, false, false, false, false},
        {"stomp on a sliding shell", 200, 162, 2.5, 0, 0, 0, 0, 0, false, 0, false, false, false,
         true},
        {"from above, resting: kicked", 196, 162, 0, 0, 0, 0, 0, 0, false, 2.5, false, false, false,
         false},
        {"side, resting: kicked away", 206, 176, 0, 0, 0, 0, 0, 0, false, -2.5, false, false, false,
         false},
        {"level x: kicked left", 200, 176, 0, 0, 0, 0, 0, 0, false, -2.5, false, false, false,
         false},
        {"side, resting, run key: picked up", 196, 176, 0, 0, 0, 0, 0, 0, true, gone, false, true,
         false, false},
        {"side, sliding, not ready", 206, 176, -2.5, 0, 0, 0, 0, 0, false, -2.5, false, false,
         false, false},
        {"side, sliding, ready", 206, 176, -2.5, 1, 0, 0, 0, 0, false, -2.5, true, false, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyWorld w;
        auto& s = w.make<obj_shell>(200, kGround);
        s.xspeed = c.xspeed, s.readyh = c.readyh;
        obj_player& p = w.player(c.px + c.xspeed, c.py);  // where the shell is going
        p.fervik = c.fervik, p.isslide = c.isslide, p.spinjump = c.spinjump;
        p.groundpound = c.groundpound;
        if (c.run) w.hold(global().runkey);
        const double health = p.healt;
        w.steps(1);
        if (std::isnan(c.xspeed_after)) {
            EXPECT_EQ(w.count(ids::obj_shell), 0);
        } else {
            ASSERT_EQ(w.count(ids::obj_shell), 1);
            EXPECT_EQ(s.xspeed, c.xspeed_after);
        }
        EXPECT_EQ(p.healt, c.hurt ? health - 1 : health);
        EXPECT_EQ(w.count(ids::obj_shellhold), c.carried ? 1 : 0);
        EXPECT_EQ(p.holding, c.carried ? 1 : 0);
        EXPECT_EQ(w.count(ids::obj_enemydead), c.body ? 1 : 0);
        if (c.body) {
            EXPECT_EQ(w.find<obj_enemydead>()->givecoin, 0);
        }
        EXPECT_EQ(p.yspeed < -3, c.bounced) << p.yspeed;
    }
}

// The other walkers' differences: a spiked trudlet hurts even a stomping player; a stomped
// shelled trudlet leaves a walking trudlet and a shell piece; a stomped carapod leaves a
// resting shell; a stomped mitterling leaves a flat body of its colour.
TEST(EnemyContact, WalkerDifferences) {
    {
        EnemyWorld w;
        w.make<obj_trudlet_spike>(200, kGround);
        obj_player& p = w.player(200, 165);
        p.yspeed = 2;
        w.steps(1);
        EXPECT_EQ(p.healt, 3);
        EXPECT_EQ(w.count(ids::obj_trudlet_spike), 1);
    }
    {
        EnemyWorld w;
        auto& t = w.make<obj_trudlet_shell>(200, kGround);
        w.steps(2);  // walking left toward a player at x < 200
        w.player(t.x, t.y - 26);
        w.steps(1);
        EXPECT_EQ(w.count(ids::obj_trudlet_shell), 0);
        ASSERT_EQ(w.count(ids::obj_trudlet), 1);
        EXPECT_EQ(w.find<obj_trudlet>()->xspeed, -0.5);
        // The shelled trudlet is gone now: its burst is the one system of this fresh world.
        int burst = -1;
        for (int ps = 0; ps < 16; ++ps) {
            if (engine::part_system_exists(ps)) burst = ps;
        }
        EXPECT_EQ(engine::part_particles_count(burst), 1);
        EXPECT_EQ(w.count(ids::obj_smoke), 1) << "the flash only: no flat body";
    }
    {
        EnemyWorld w;
        w.make<obj_carapod>(200, kGround);
        w.player(200, 166);
        w.steps(1);
        EXPECT_EQ(w.count(ids::obj_carapod), 0);
        ASSERT_EQ(w.count(ids::obj_shell), 1);
        EXPECT_EQ(w.find<obj_shell>()->xspeed, 0);
        EXPECT_EQ(w.count(ids::obj_enemydead), 0);
    }
    {
        EnemyWorld w;
        auto& m = w.make<obj_mitterling>(200, kGround);
        m.color = 3;
        w.steps(1);
        EXPECT_EQ(m.sprite_index, spr_mitterling_blue);
        w.player(m.x, 166);
        w.steps(1);
        obj_smoke* flat = nullptr;
        engine::with<obj_smoke>([&](obj_smoke& s) {
            if (s.enemymode > 0) flat = &s;
        });
        ASSERT_NE(flat, nullptr);
        EXPECT_EQ(flat->sprite_index, spr_mitterling_blue_stomped);
    }
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

// A kicked shell slides at 2.5, hurts only from the eighth step after the kick, and meets a
// wall with one puff and one bump; a shell resting against a wall makes neither.
TEST(Shells, KickGraceAndWalls) {
    EnemyWorld w([](engine::RoomDef& room) {
        engine::PlacedInstance wall;
        wall.object = ids::obj_solid, wall.id = 200100, wall.x = 300, wall.y = 192;
        room.instances.push_back(wall);
    });
    auto& s = w.make<obj_shell>(200, kGround);
    w.steps(1);
    s.xspeed = 2.5;
    s.alarm[4] = 8;
    int ready_at = 0;
    for (int k = 1; k <= 50; ++k) {
        w.steps(1);
        if (s.readyh > 0 && ready_at == 0) ready_at = k;
    }
    EXPECT_EQ(ready_at, 8);
    EXPECT_EQ(s.xspeed, -2.5) << "turned at the wall";
    EXPECT_EQ(w.plays(snd_bump), 1);
    EXPECT_EQ(w.count(ids::obj_spinsmoke), 1);
    w.make<obj_shell>(295, kGround);  // its box ends at the wall's left edge
    s.y = -100;                       // out of the way
    const int bumps = w.plays(snd_bump);
    w.steps(30);
    EXPECT_EQ(w.plays(snd_bump), bumps);
}

// Two bodies keep their own enemies' pictures; a standing enemy keeps its last facing; a
// body thrown sideways out of the room near the top is gone.
TEST(Bodies, OwnPictureFacingAndLeavingTheRoom) {
    EnemyWorld w;
    auto& a = w.make<obj_trudlet>(100, kGround);
    auto& b = w.make<obj_carapod>(300, kGround);
    w.steps(2);
    a.xspeed = 0;
    w.steps(1);
    EXPECT_EQ(a.image_xscale, -1) << "walking left (no player), then standing";
    engine::with(a.id, [](engine::Instance&) { engine::event_user(0); });
    engine::with(b.id, [](engine::Instance&) { engine::event_user(0); });
    w.steps(3);
    std::vector<int> sprites;
    engine::with<obj_enemydead>([&](obj_enemydead& d) { sprites.push_back(d.sprite_index); });
    EXPECT_EQ(sprites, (std::vector<int>{spr_trudlet, spr_carapod_g}));
    EXPECT_EQ(w.count(ids::obj_jumpcoin), 2);
    auto& side = w.make<obj_enemydead>(950, 4);
    side.sprite_index = spr_trudlet;
    side.xspeed = 12;
    const int side_id = side.id;  // the body is freed once it goes
    w.steps(4);
    EXPECT_FALSE(engine::instance_exists(side_id));
}

// Destroying a free carried object leaves the player's carry alone; the shell burst's
// system frees itself once its piece is gone.
TEST(CarriedObjects, OnlyTheCarriedOneLetsGoAndBurstsAreFreed) {
    EnemyWorld w;
    obj_player& p = w.player(100, 176);
    w.hold(global().runkey);
    auto& held = w.make<obj_holdable>(100, 192);
    w.steps(1);
    EXPECT_EQ(held.held, 1);
    EXPECT_EQ(p.holding, 1);
    auto& spare = w.make<obj_holdable>(400, 192);
    engine::with(spare.id, [](engine::Instance&) { engine::instance_destroy(); });
    w.steps(1);
    EXPECT_EQ(p.holding, 1);
    auto& t = w.make<obj_trudlet_shell>(300, kGround);
    engine::with(t.id, [](engine::Instance&) { engine::event_user(2); });
    const int ps = static_cast<int>(t.ps1);
    EXPECT_TRUE(engine::part_system_exists(ps));
    w.steps(1030);
    EXPECT_FALSE(engine::part_system_exists(ps));
}

}  // namespace
}  // namespace game::testing
