// Pockrels, dravons, cactorns and the floating hazards in a room with a floor at y = 208, the
// real player and view 0 over the room's left 426 pixels: how a touching player meets each
// kind, the upside-down pockrel's kick and what it kills, the dravon's two stages, cactorn
// columns, and the mines, wispens, voltrins and voltrinplivs.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "common/globals.h"
#include "effects/obj_smoke.h"
#include "enemies/obj_cactorn.h"
#include "enemies/obj_dravon.h"
#include "enemies/obj_dravon_squished.h"
#include "enemies/obj_enemydead.h"
#include "enemies/obj_mine.h"
#include "enemies/obj_pockrel.h"
#include "enemies/obj_pockrel_reversed.h"
#include "enemies/obj_trudlet.h"
#include "enemies/obj_voltrin.h"
#include "enemies/obj_voltrinpliv.h"
#include "enemies/obj_wispen.h"
#include "engine/core/maths.h"
#include "tests/game/enemies_fixture.h"

namespace game::testing {
namespace {

struct Touching {
    double fervik = 0, isslide = 0, spinjump = 0, groundpound = 0;
};

void dress(obj_player& p, const Touching& t) {
    p.fervik = t.fervik, p.isslide = t.isslide, p.spinjump = t.spinjump;
    p.groundpound = t.groundpound;
}

// The flat body left by a stomp or pound (null when none).
obj_smoke* flat_body() {
    obj_smoke* flat = nullptr;
    engine::with<obj_smoke>([&](obj_smoke& s) {
        if (s.enemymode > 0) flat = &s;
    });
    return flat;
}

int flashes() {
    int n = 0;
    engine::with<obj_smoke>([&](obj_smoke& s) { n += s.sprite_index == spr_hit; });
    return n;
}

// The steps (from 1) of `n` in which `p` was hurt, with the player put back at (x, y), still,
// hurtable and with full health before each; `dress_up` runs then too.
std::vector<int> hurt_steps(EnemyWorld& w, obj_player& p, double x, double y, int n,
                            const std::function<void()>& dress_up = {}) {
    std::vector<int> at;
    for (int k = 1; k <= n; ++k) {
        p.x = x, p.y = y, p.xspeed = p.yspeed = 0, p.invincible = 0, p.healt = 3;
        if (dress_up) dress_up();
        w.steps(1);
        if (p.healt < 3) at.push_back(k);
    }
    return at;
}

// A player meets a pockrel walking right at 0.5 and a dravon in each stage: what each case
// leaves. The player's kick flag is set, so nothing is kicked at once.
TEST(PockrelAndDravon, ContactCases) {
    enum What { pockrel, dravon, squished };
    struct Case {
        const char* name;
        What kind;
        double py;  // the enemy stands at y = 192
        Touching t;
        bool bounced, hurt, left;
        int bodies, flat_mode, flat_sprite, spinsmokes, next;  // next: reversed or squished
    };
    const Case cases[] = {
        {"pockrel: star power", pockrel, 165, {1, 1, 0, 0}, false, false, false, 1, 0, -1, 0, 0},
        {"pockrel: slide", pockrel, 176, {0, 1, 0, 0}, true, false, false, 0, 0, -1, 0, 0},
        {"pockrel: side", pockrel, 176, {}, false, true, true, 0, 0, -1, 0, 0},
        {"pockrel: 24 above is a side touch", pockrel, 168, {}, false, true, true, 0, 0, -1, 0, 0},
        {"pockrel: spin jump", pockrel, 165, {0, 0, 1, 0}, false, false, false, 0, 0, -1, 1, 0},
        {"pockrel: pound",
         pockrel,
         165,
         {0, 0, 0, 1},
         false,
         false,
         false,
         0,
         2,
         spr_pockrel_stomped,
         0,
         0},
        {"pockrel: stomp turns it over", pockrel, 167.5, {}, true, false, false, 0, 0, -1, 0, 1},
        {"dravon: stomp squishes it", dravon, 167.5, {}, true, false, false, 0, 0, -1, 0, 1},
        {"dravon: pound skips the squished stage",
         dravon,
         165,
         {0, 0, 0, 1},
         false,
         false,
         false,
         0,
         2,
         spr_dravon_stomped,
         0,
         0},
        {"dravon: star power", dravon, 165, {1, 0, 0, 0}, false, false, false, 1, 0, -1, 0, 0},
        {"squished: 27 above is a side touch",
         squished,
         165,
         {},
         false,
         true,
         true,
         0,
         0,
         -1,
         0,
         0},
        {"squished: stomp leaves a paying body",
         squished,
         164.5,
         {},
         true,
         false,
         false,
         0,
         1,
         spr_dravon_stomped,
         0,
         0},
        {"squished: spin jump", squished, 163, {0, 0, 1, 0}, false, false, false, 0, 0, -1, 1, 0},
        {"squished: slide", squished, 176, {0, 1, 0, 0}, true, false, false, 0, 0, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyWorld w;
        const int obj = c.kind == pockrel  ? ids::obj_pockrel
                        : c.kind == dravon ? ids::obj_dravon
                                           : ids::obj_dravon_squished;
        const int next = c.kind == pockrel ? ids::obj_pockrel_reversed : ids::obj_dravon_squished;
        auto& e = dynamic_cast<par_enemy&>(w.make(obj, 199.5, kGround));
        e.xspeed = c.kind == squished ? 1 : 0.5;
        obj_player& p = w.player(200, c.py);
        dress(p, c.t);
        p.kick = 1;
        const double health = p.healt;
        w.steps(1);
        EXPECT_EQ(w.count(obj), c.left ? 1 : 0);
        EXPECT_EQ(p.yspeed < -3, c.bounced) << p.yspeed;
        EXPECT_EQ(p.healt, c.hurt ? health - 1 : health);
        EXPECT_EQ(w.count(ids::obj_enemydead), c.bodies);
        if (c.bodies > 0) {
            EXPECT_EQ(w.find<obj_enemydead>()->givecoin, 0);
        }
        obj_smoke* flat = flat_body();
        EXPECT_EQ(flat != nullptr ? flat->enemymode : 0, c.flat_mode);
        if (flat != nullptr) {
            EXPECT_EQ(flat->sprite_index, c.flat_sprite);
            EXPECT_EQ(flat->givecoin, c.flat_mode == 1 ? 1 : 0);
            EXPECT_EQ(flat->image_speed, c.flat_mode == 1 ? 0.25 : 0.5);
        }
        EXPECT_EQ(flashes(), c.bounced && !c.t.isslide ? 1 : 0);
        EXPECT_EQ(w.count(ids::obj_spinsmoke), c.spinsmokes);
        if (c.kind != squished) {
            EXPECT_EQ(w.count(next), c.next);
        }
        EXPECT_EQ(w.plays(snd_stomp), c.bounced || c.bodies > 0 ? 1 : 0);
    }
}

// What a stomp leaves keeps the walker's motion: the upside-down pockrel its speed (then it
// slides to rest in its 15th End Step), the squished dravon twice the speed and the same
// vertical speed.
TEST(PockrelAndDravon, StompLeavesTheWalkersMotion) {
    {
        EnemyWorld w;
        auto& e = w.make<obj_pockrel>(199.5, kGround);
        e.xspeed = 0.5;
        obj_player& p = w.player(200, 167);
        p.kick = 1;
        w.steps(1);
        auto* r = w.find<obj_pockrel_reversed>();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->xstart, 200);
        EXPECT_EQ(r->held, 0);
        EXPECT_EQ(r->image_speed, 0.125);
        EXPECT_NEAR(r->xspeed, 0.5 - 0.0313, 1e-9) << "its first End Step on the ground";
        int steps = 1;
        while (r->xspeed > 0 && steps < 40) {
            w.steps(1);
            ++steps;
        }
        EXPECT_EQ(steps, 15);
    }
    {
        EnemyWorld w;
        auto& e = w.make<obj_dravon>(200, 100);
        e.xspeed = -0.5, e.yspeed = 2;
        w.player(199, 75.5);
        w.steps(1);
        auto* s = w.find<obj_dravon_squished>();
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->xspeed, -1);
        EXPECT_EQ(s->yspeed, 2) << "the dravon's own, gravity not yet added";
        EXPECT_EQ(s->x, 199.5);
        EXPECT_EQ(s->y, 102);
    }
}

// The stomp height moves with a dravon's own falling speed, not with the squished one's.
TEST(PockrelAndDravon, StompHeightOfAFallingEnemy) {
    struct Case {
        int obj;
        double py;
        bool stomped;
    };
    // Both fall at 2 from y 100: they stand at 102 when the contact is made.
    const Case cases[] = {
        {ids::obj_dravon, 75.5, true},
        {ids::obj_dravon, 76, false},
        {ids::obj_dravon_squished, 74.5, true},
        {ids::obj_dravon_squished, 75.5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.py);
        EnemyWorld w;
        auto& e = dynamic_cast<par_enemy&>(w.make(c.obj, 200, 100));
        e.yspeed = 2;
        obj_player& p = w.player(200, c.py);
        const double health = p.healt;
        w.steps(1);
        EXPECT_EQ(w.count(c.obj) == 0, c.stomped);
        EXPECT_EQ(p.healt, c.stomped ? health : health - 1);
    }
}

// Out of view both stages stop dead, also in mid-air; back in view a standing one walks
// toward the player, a dravon at 0.5, a squished one at 1.0; with no player a dravon walks
// left and a squished one keeps standing.
TEST(PockrelAndDravon, ViewStep) {
    struct Case {
        int obj;
        bool with_player;
        double walk;
    };
    const Case cases[] = {
        {ids::obj_dravon, true, 0.5},         {ids::obj_dravon_squished, true, 1},
        {ids::obj_pockrel, true, 0.5},        {ids::obj_dravon, false, -0.5},
        {ids::obj_dravon_squished, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.obj);
        EnemyWorld w;
        if (c.with_player) w.player(420, 176);
        auto& e = dynamic_cast<par_enemy&>(w.make(c.obj, 700, 100));
        e.xspeed = -1;
        w.steps(1);
        EXPECT_EQ(e.xspeed, 0);
        EXPECT_EQ(e.yspeed, 0);
        EXPECT_NEAR(e.y, 100, 1e-9) << "stopped in mid-air";
        e.x = 300;
        w.steps(1);
        EXPECT_EQ(e.xspeed, c.walk);
    }
}

// With `respawn` on, a stomped pockrel or dravon waits at the parking place while what its
// stomp left lives, even with its start point far out of view; then it comes back at its
// start, walking toward the player, paying no coin any more.
TEST(PockrelAndDravon, ParkedWhileTheSonLives) {
    for (const int obj : {ids::obj_pockrel, ids::obj_dravon}) {
        SCOPED_TRACE(obj);
        EnemyWorld w;
        auto& e = dynamic_cast<par_enemy&>(w.make(obj, 900, kGround));
        w.r.instance_code.at("enemy_respawn")(e);
        obj_player& p = w.player(900, 167);
        p.kick = 1;
        w.steps(1);
        const int son =
            obj == ids::obj_pockrel ? ids::obj_pockrel_reversed : ids::obj_dravon_squished;
        ASSERT_EQ(w.count(son), 1);
        p.x = 100, p.y = 176;
        w.steps(5);
        EXPECT_EQ(e.x, -32);
        EXPECT_EQ(e.y, -32);
        EXPECT_EQ(e.givecoin, 0);
        engine::with(son, [](engine::Instance&) { engine::instance_destroy(); });
        w.steps(1);
        EXPECT_EQ(e.x, 900);
        EXPECT_EQ(e.xspeed, -0.5);
    }
}

// The upside-down pockrel: a player still on it when it is made kicks it at once; kicked, it
// slides into a walker and both die; lying still it harms nobody; a kicked one passes a
// resting one unharmed.
TEST(PockrelReversed, KickAndWhatItKills) {
    {
        EnemyWorld w;
        auto& e = w.make<obj_pockrel>(199.5, kGround);
        e.xspeed = 0.5;
        obj_player& p = w.player(200, 167);
        w.steps(1);
        auto* r = w.find<obj_pockrel_reversed>();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(w.plays(snd_kick), 1);
        EXPECT_EQ(p.kick, 1);
        EXPECT_EQ(r->xspeed, p.direct + p.xspeed);
        EXPECT_EQ(r->yspeed, -0.5);
        EXPECT_EQ(flashes(), 2) << "the stomp's and the kick's";
    }
    struct Case {
        const char* name;
        int target;
        double xspeed;
        int body;  // the target's body, -1: both live
    };
    const Case cases[] = {
        {"kicked right into a walker", ids::obj_trudlet, 2, spr_trudlet},
        {"kicked right into a resting shell", ids::obj_shell, 2, spr_shell_green},
        {"kicked right into an ice block", ids::obj_iceblock, 2, -1},
        {"kicked left into nothing", ids::obj_trudlet, -2, -1},
        {"lying still", ids::obj_trudlet, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyWorld w;
        w.player(40, 176);  // with no player a free carried object is gone
        auto& r = w.make<obj_pockrel_reversed>(200, kGround);
        r.xspeed = c.xspeed;
        auto& t = dynamic_cast<par_enemy&>(w.make(c.target, 222, kGround));
        t.xspeed = c.xspeed == 0 ? -0.5 : 0;
        const int rid = r.id, tid = t.id;
        w.steps(30);
        const bool killed = c.body >= 0;
        EXPECT_EQ(engine::instance_exists(tid), !killed);
        EXPECT_EQ(engine::instance_exists(rid), !killed);
        std::vector<int> bodies;
        engine::with<obj_enemydead>([&](obj_enemydead& d) {
            bodies.push_back(d.sprite_index);
            EXPECT_EQ(d.givecoin, 1) << "every body pays";
        });
        EXPECT_EQ(bodies,
                  killed ? (std::vector<int>{c.body, spr_pockrel_reversed}) : std::vector<int>{});
    }
    {
        EnemyWorld w;
        w.player(40, 176);
        auto& kicked = w.make<obj_pockrel_reversed>(100, kGround);
        kicked.xspeed = 2;
        w.make<obj_pockrel_reversed>(140, kGround);
        w.steps(40);
        EXPECT_EQ(w.count(ids::obj_pockrel_reversed), 2);
        EXPECT_EQ(w.count(ids::obj_enemydead), 0);
    }
}

// Carried, it kills the enemy it touches even when still, and the player's hands are free.
TEST(PockrelReversed, CarriedIntoAnEnemy) {
    EnemyWorld w;
    obj_player& p = w.player(100, 176);
    w.hold(global().runkey);
    auto& r = w.make<obj_pockrel_reversed>(104, kGround);
    w.steps(1);
    ASSERT_EQ(r.held, 1);
    EXPECT_EQ(p.holding, 1);
    w.make<obj_trudlet>(118, kGround).xspeed = -0.5;
    w.steps(3);
    EXPECT_EQ(w.count(ids::obj_trudlet), 0);
    EXPECT_EQ(w.count(ids::obj_pockrel_reversed), 0);
    EXPECT_EQ(p.holding, 0);
}

// Columns of cactorn segments placed 16 px apart, whatever order they were placed in: one
// head on top, and all walk at the bottom segment's speed, 16 px apart.
TEST(Cactorn, ColumnsHoldTogether) {
    for (const bool bottom_first : {true, false}) {
        SCOPED_TRACE(bottom_first);
        EnemyWorld w;
        w.player(40, 176);
        std::vector<obj_cactorn*> col(4);
        for (int k = 0; k < 4; ++k) {
            const int level = bottom_first ? k : 3 - k;
            col[level] = &w.make<obj_cactorn>(300, kGround - 16 * level);
        }
        for (obj_cactorn* c : col) c->xspeed = -0.5;  // as the room's start gives them
        for (int step = 1; step <= 120; ++step) {
            w.steps(1);
            for (int k = 0; k < 4; ++k) {
                ASSERT_EQ(col[k]->sprite_index, k == 3 ? spr_cactorn_head : spr_cactorn_body)
                    << step << " " << k;
                ASSERT_EQ(col[k]->y, kGround - 16 * k) << step;
                ASSERT_EQ(col[k]->x, col[0]->x) << step;
            }
        }
        EXPECT_EQ(col[0]->x, 300 - 60);
        for (obj_cactorn* c : col) EXPECT_EQ(c->xspeed, -0.5);
        for (obj_cactorn* c : col) EXPECT_GE(c->image_index, 0);
    }
}

// Every touch hurts, from above too; a slide knocks the touched segment away (no body), star
// power kills it (a body without a coin). Several steps of contact hurt each time.
TEST(Cactorn, Contact) {
    struct Case {
        const char* name;
        int segments;  // a head on a body, or one segment alone
        double px, py;
        Touching t;
        bool hurt, bounced;
        int bodies;
    };
    const Case cases[] = {
        {"stomp on the head", 2, 300, 150, {}, true, false, 0},
        {"spin jump on the head", 2, 300, 150, {0, 0, 1, 0}, true, false, 0},
        {"pound on the head: the hurt ignores it", 2, 300, 150, {0, 0, 0, 1}, false, false, 0},
        {"side", 1, 292, 176, {}, true, false, 0},
        {"slide", 1, 292, 176, {0, 1, 0, 0}, false, true, 0},
        {"star power", 1, 292, 176, {1, 0, 0, 0}, false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyWorld w;
        for (int k = 0; k < c.segments; ++k) w.make<obj_cactorn>(300, kGround - 16 * k);
        obj_player& p = w.player(c.px, c.py);
        dress(p, c.t);
        const double health = p.healt;
        w.steps(1);
        const bool killed = c.bounced || c.bodies > 0;
        EXPECT_EQ(p.healt, c.hurt ? health - 1 : health);
        EXPECT_EQ(p.yspeed < -3, c.bounced) << p.yspeed;
        EXPECT_EQ(w.count(ids::obj_cactorn), c.segments - (killed ? 1 : 0));
        EXPECT_EQ(w.count(ids::obj_enemydead), c.bodies);
        if (c.bodies > 0) {
            EXPECT_EQ(w.find<obj_enemydead>()->givecoin, 0);
        }
        EXPECT_EQ(w.plays(snd_stomp), killed ? 1 : 0);
    }
}

// A segment killed by a shell: the part above falls and sits 16 px above what is left (a
// killed bottom: the lowest one left walks on the ground); a killed head passes the head on.
TEST(Cactorn, KilledSegments) {
    for (const int killed : {0, 1, 3}) {
        SCOPED_TRACE(killed);
        EnemyWorld w;
        std::vector<obj_cactorn*> col(4);
        for (int k = 0; k < 4; ++k) col[k] = &w.make<obj_cactorn>(300, kGround - 16 * k);
        w.steps(2);
        engine::with(col[killed]->id, [](engine::Instance&) { engine::event_user(0); });
        col.erase(col.begin() + killed);
        w.steps(40);
        EXPECT_EQ(w.count(ids::obj_cactorn), 3);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(col[k]->y, kGround - 16 * k) << k;
            EXPECT_EQ(col[k]->x, col[0]->x) << k;
            EXPECT_EQ(col[k]->sprite_index, k == 2 ? spr_cactorn_head : spr_cactorn_body) << k;
        }
    }
}

// With no player the view step is skipped: a standing segment stays standing, also far out
// of view.
TEST(Cactorn, NoPlayerNoViewStep) {
    EnemyWorld w;
    auto& near = w.make<obj_cactorn>(300, kGround);
    auto& far = w.make<obj_cactorn>(900, kGround);
    far.xspeed = -0.5;
    w.steps(10);
    EXPECT_EQ(near.xspeed, 0);
    EXPECT_EQ(far.xspeed, -0.5);
    EXPECT_EQ(far.x, 895);
}

// A mine hurts the player whose box overlaps it on every step of overlap (stomping or
// sliding does not matter); a voltrinpliv only in the 3 steps of each crossing of the
// player's plane, once every 113 steps. A second player elsewhere is left alone.
TEST(FloatingHazards, HurtOnlyTheTouchingPlayer) {
    struct Case {
        int obj;
        double hx, hy, px, py;
        int steps;
        std::vector<int> hurt_at;
    };
    const Case cases[] = {
        {ids::obj_mine, 200, 150, 204, 130, 5, {1, 2, 3, 4, 5}},
        // From z 0 moving away: -6 in the first step; then crossings of 3 steps, 113 apart.
        {ids::obj_voltrinpliv, 300, 150, 300, 140, 226, {1, 112, 113, 114, 225, 226}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.obj);
        EnemyWorld w;
        w.make(c.obj, c.hx, c.hy);
        obj_player& p = w.player(c.px, c.py);
        obj_player& far = w.player(600, 176);
        const double far_health = far.healt;
        const auto hurt_at =
            hurt_steps(w, p, c.px, c.py, c.steps, [&] { p.isslide = 1, p.spinjump = 1; });
        EXPECT_EQ(hurt_at, c.hurt_at);
        EXPECT_EQ(far.healt, far_health);
    }
}

// The hurt that turns back on the attacker does nothing to a mine.
TEST(FloatingHazards, MineSurvivesItsHurtTurnedBack) {
    EnemyWorld w;
    auto& m = w.make<obj_mine>(200, 150);
    obj_player& p = w.player(204, 130);
    p.powerup = 3;
    const double health = p.healt;
    w.steps(1);
    EXPECT_TRUE(engine::instance_exists(m.id));
    EXPECT_EQ(m.brolt, p.id);
    EXPECT_EQ(p.healt, health);
}

// A wispen on an obj_up marker for 10 steps leaves with yspeed -0.324 and drifts on at that
// speed; nothing stops it at walls.
TEST(FloatingHazards, WispenDrift) {
    EnemyWorld w;
    auto& up = w.make(ids::obj_up, 200, 100);
    auto& s = w.make<obj_wispen>(208, 100);
    EXPECT_EQ(s.image_speed, 0.125);
    w.steps(10);
    EXPECT_NEAR(s.yspeed, -0.324, 1e-9);
    EXPECT_EQ(s.xspeed, 0);
    engine::with(up.id, [](engine::Instance&) { engine::instance_destroy(); });
    const double y = s.y;
    w.steps(100);
    EXPECT_NEAR(s.yspeed, -0.324, 1e-9);
    EXPECT_NEAR(s.y, y - 32.4, 1e-6);
    // Into a wall: it passes through.
    auto& r = w.make<obj_wispen>(100, 150);
    r.xspeed = 2;
    w.make(ids::obj_solid, 120, 140);
    w.steps(20);
    EXPECT_EQ(r.x, 140);
}

// A voltrin between a right and a left marker swings between them at no more than 1.5
// horizontally at the end of any step, facing its travel.
TEST(FloatingHazards, VoltrinSwingsWithinItsLimit) {
    EnemyWorld w;
    w.make(ids::obj_right, 96, 96);
    w.make(ids::obj_left, 304, 96);
    auto& v = w.make<obj_voltrin>(104, 96);
    EXPECT_GE(v.image_speed, 0.125);
    EXPECT_LE(v.image_speed, 0.25);
    double lo = v.x, hi = v.x;
    int turns = 0;
    double last = 0;
    for (int k = 0; k < 600; ++k) {
        w.steps(1);
        ASSERT_LE(std::abs(v.xspeed), 1.5) << k;
        if (v.xspeed != 0) {
            EXPECT_EQ(v.image_xscale, engine::sign(v.xspeed));
        }
        if (last != 0 && engine::sign(v.xspeed) == -engine::sign(last)) ++turns;
        if (v.xspeed != 0) last = v.xspeed;
        lo = std::min(lo, v.x), hi = std::max(hi, v.x);
    }
    EXPECT_GE(turns, 4);
    EXPECT_GT(lo, 60);
    EXPECT_LT(hi, 340);
    EXPECT_EQ(v.yspeed, 0);
}

// In a marker a voltrin speeds up by 0.1324 a step (0.0324 after its first move, 0.1 after
// its second); standing, it faces the player.
TEST(FloatingHazards, VoltrinSteeringAndFacing) {
    {
        EnemyWorld w;
        w.make(ids::obj_down, 200, 100);
        auto& v = w.make<obj_voltrin>(208, 100);
        w.steps(1);
        EXPECT_NEAR(v.yspeed, 0.1324, 1e-12);
        EXPECT_NEAR(v.y, 100.0324, 1e-12) << "the first move stands, the second goes";
        w.steps(1);
        EXPECT_NEAR(v.yspeed, 0.2648, 1e-12);
    }
    struct Case {
        const char* name;
        double player_x;  // NAN: no player
        double xspeed;
        double facing;
    };
    const Case cases[] = {
        {"player left", 100, 0, -1},
        {"player right", 300, 0, 1},
        {"player at the same x", 200, 0, 1},
        {"no player", NAN, 0, 1},
        {"moving left, player right", 300, -0.5, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyWorld w;
        if (!std::isnan(c.player_x)) w.player(c.player_x, 176);
        auto& v = w.make<obj_voltrin>(200 - c.xspeed * 2, 40);
        v.xspeed = c.xspeed;
        w.steps(1);
        EXPECT_EQ(v.image_xscale, c.facing);
    }
}

// The voltrinpliv's depth sweep: from z 48 it reads 42, 36, ... and crosses the player's
// plane at 6, 0, -6; the swing runs between -195 and 195 with a period of 226 steps; its
// drawing depth follows z.
TEST(FloatingHazards, VoltrinplivSweep) {
    EnemyWorld w;
    auto& v = w.make<obj_voltrinpliv>(300, 60);
    v.z = 48;
    std::vector<double> zs;
    double lo = 0, hi = 0;
    for (int k = 0; k < 226 * 2; ++k) {
        w.steps(1);
        zs.push_back(v.z);
        lo = std::min(lo, v.z), hi = std::max(hi, v.z);
        ASSERT_DOUBLE_EQ(v.depth, 8 - v.z / 8) << k;
    }
    const std::vector<double> first(zs.begin(), zs.begin() + 9);
    EXPECT_EQ(first, (std::vector<double>{42, 36, 30, 24, 18, 12, 6, 0, -6}));
    EXPECT_NEAR(lo, -195, 1e-9);
    EXPECT_NEAR(hi, 195, 1e-9);
    for (int k = 0; k + 226 < static_cast<int>(zs.size()); ++k)
        ASSERT_NEAR(zs[k], zs[k + 226], 1e-9);
}

}  // namespace
}  // namespace game::testing
