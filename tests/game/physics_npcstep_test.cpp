// The shared NPC movement step over small fixture rooms: landing, one-way floors, slopes,
// downhill follow, walls and markers, enemies, ceilings, water, platforms and ledges.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "physics/probe.h"
#include "tests/game/terrain_fixture.h"

namespace game::testing {
namespace {

// One terrain instance handed to TerrainWorld::place; the scales stretch it, so kFloor's xscale of
// 20 spans columns 0..319. xspeed reaches the instance only when it is a Motion, which the test
// checks with a dynamic_cast, so on a plain solid it is ignored.
struct Placed {
    int obj;
    double x, y, xscale = 1, yscale = 1, xspeed = 0;  // xspeed: platforms only
};
// The walker fields the test sets before the run and reads back after it. Every field is compared
// with EXPECT_DOUBLE_EQ, so wanted values must be exact, such as 86.25 or -2.6875.
struct Mover {
    double x, y, xspeed, yspeed, grav, swim;
};
// Main runs update_vars(npc, 1) and then npcstep_main with 1. MainNoTurn does the same with 0,
// which differs only in whether par_enemy instances turn the walker. Cliff calls npcstep_cliff
// alone with no update_vars, so x and y never change and only xspeed can flip.
enum class Run { Main, MainNoTurn, Cliff };
// splashes defaults to 0, so only a case that enters water from outside sets it; the test compares
// it with how often snd_waterenemy played.
struct Case {
    const char* name;
    std::vector<Placed> terrain;
    Mover start;  // before update_vars(1) (Main) or as is (Cliff)
    Run run;
    Mover want;
    int splashes = 0;
};

// Names the case in failure messages.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// A floor under the whole fixture: columns 0..319, rows 160..175.
const Placed kFloor{ids::obj_solid, 0, 160, 20};
// Slope tiles hang in the air at (64, 96); the walker's inner ground columns are
// bbox_left + 1 .. bbox_right - 1 = x - 4 .. x + 3, so x = 61 puts only column 64 (the
// tile's first) under them, and x = 64 + width + 3 only the tile's last.
Placed slope(int obj) { return {obj, 64, 96}; }

// Built once as a function-local static. ValuesIn makes one test per entry, named through
// case_name, so every name must stay unique once its punctuation and spaces become underscores.
const std::vector<Case>& cases() {
    static const std::vector<Case> t = {
        // ---- landing and one-way floors ----
        {"lands on a solid 3 rows in",
         {kFloor},
         {100, 143, 0, 4, 0.3125, 0},
         Run::Main,
         {100, 144, 0, 0, 0, 0}},
        {"solid holds a bottom row deep inside",
         {kFloor},
         {100, 151, 0, 4, 0.3125, 0},
         Run::Main,
         {100, 144, 0, 0, 0, 0}},
        {"lands on a one-way floor from above",
         {{ids::obj_solidtop, 0, 160, 20}},
         {100, 143, 0, 4, 0.3125, 0},
         Run::Main,
         {100, 144, 0, 0, 0, 0}},
        {"falls through a one-way floor 4 rows past its top",
         {{ids::obj_solidtop, 0, 160, 20}},
         {100, 145, 0, 4, 0.3125, 0},
         Run::Main,
         {100, 149, 0, 4, 0.3125, 0}},
        {"rises through a one-way floor",
         {{ids::obj_solidtop, 0, 172, 20}},
         {100, 160, 0, -3, 0.3125, 0},
         Run::Main,
         {100, 157, 0, -2.6875, 0.3125, 0}},
        {"falls back into a one-way floor and is put on top",
         {{ids::obj_solidtop, 0, 168, 20}},
         {100, 153, 0, 1, 0, 0},
         Run::Main,
         {100, 152, 0, 0, 0, 0}},

        // ---- each slope tile at its first and last column (raised out of the band) ----
        {"slope_sl first column",
         {slope(ids::obj_slope_sl)},
         {61, 81, 0, 1, 0, 0},
         Run::Main,
         {61, 81, 0, 0, 0, 0}},
        {"slope_sl last column",
         {slope(ids::obj_slope_sl)},
         {83, 95, 0, 1, 0, 0},
         Run::Main,
         {83, 96, 0, 0, 0, 0}},
        {"slope_sl last column is one pixel deep",
         {slope(ids::obj_slope_sl)},
         {83, 96, 0, 1, 0, 0},
         Run::Main,
         {83, 97, 0, 1, 0.3125, 0}},
        {"slope_l first column",
         {slope(ids::obj_slope_l)},
         {61, 82, 0, 1, 0, 0},
         Run::Main,
         {61, 81, 0, 0, 0, 0}},
        {"slope_l last column",
         {slope(ids::obj_slope_l)},
         {99, 95, 0, 1, 0, 0},
         Run::Main,
         {99, 96, 0, 0, 0, 0}},
        {"slope_ll first column",
         {slope(ids::obj_slope_ll)},
         {61, 82, 0, 1, 0, 0},
         Run::Main,
         {61, 81, 0, 0, 0, 0}},
        {"slope_ll last column",
         {slope(ids::obj_slope_ll)},
         {131, 95, 0, 1, 0, 0},
         Run::Main,
         {131, 96, 0, 0, 0, 0}},
        {"slope_sr first column",
         {slope(ids::obj_slope_sr)},
         {61, 95, 0, 1, 0, 0},
         Run::Main,
         {61, 96, 0, 0, 0, 0}},
        {"slope_sr last column",
         {slope(ids::obj_slope_sr)},
         {83, 81, 0, 1, 0, 0},
         Run::Main,
         {83, 81, 0, 0, 0, 0}},
        {"slope_r first column",
         {slope(ids::obj_slope_r)},
         {61, 95, 0, 1, 0, 0},
         Run::Main,
         {61, 96, 0, 0, 0, 0}},
        {"slope_r last column",
         {slope(ids::obj_slope_r)},
         {99, 82, 0, 1, 0, 0},
         Run::Main,
         {99, 81, 0, 0, 0, 0}},
        {"slope_lr first column",
         {slope(ids::obj_slope_lr)},
         {61, 95, 0, 1, 0, 0},
         Run::Main,
         {61, 96, 0, 0, 0, 0}},
        {"slope_lr last column",
         {slope(ids::obj_slope_lr)},
         {131, 82, 0, 1, 0, 0},
         Run::Main,
         {131, 81, 0, 0, 0, 0}},

        // ---- downhill follow ----
        {"right over slope_l follows by |xspeed| / 2",
         {slope(ids::obj_slope_l)},
         {79, 87, 1, 0, 0, 0},
         Run::Main,
         {80, 87.5, 1, 0, 0, 0}},
        {"left over slope_l does not follow",
         {slope(ids::obj_slope_l)},
         {81, 87, -1, 0, 0, 0},
         Run::Main,
         {80, 87, -1, 0, 0, 0}},
        {"left over slope_r follows by |xspeed| / 2",
         {slope(ids::obj_slope_r)},
         {81, 87, -1, 0, 0, 0},
         Run::Main,
         {80, 87.5, -1, 0, 0, 0}},
        {"right over slope_sl follows by |xspeed| x 1.25",
         {slope(ids::obj_slope_sl)},
         {71, 85, 1, 0, 0, 0},
         Run::Main,
         {72, 86.25, 1, 0, 0, 0}},
        {"left over slope_sr follows by |xspeed| x 1.25",
         {slope(ids::obj_slope_sr)},
         {73, 85, -1, 0, 0, 0},
         Run::Main,
         {72, 86.25, -1, 0, 0, 0}},
        {"the 64-pixel slope never pulls down",
         {slope(ids::obj_slope_ll)},
         {79, 84, 1, 0, 0, 0},
         Run::Main,
         {80, 84, 1, 0, 0, 0}},

        // ---- walls, markers, steps and enemies (walker's box 95..104 x 144..159) ----
        {"wall 2 px left turns a walker moving left",
         {kFloor, {ids::obj_solid, 78, 144}},
         {101, 144, -1, 0, 0, 0},
         Run::Main,
         {100, 144, 1, 0, 0, 0}},
        {"wall 3 px left does not turn it yet",
         {kFloor, {ids::obj_solid, 77, 144}},
         {101, 144, -1, 0, 0, 0},
         Run::Main,
         {100, 144, -1, 0, 0, 0}},
        {"wall 2 px right turns a walker moving right",
         {kFloor, {ids::obj_solid, 106, 144}},
         {99, 144, 1, 0, 0, 0},
         Run::Main,
         {100, 144, -1, 0, 0, 0}},
        {"obj_right on the left sends it right",
         {kFloor, {ids::obj_right, 78, 144}},
         {101, 144, -1, 0, 0, 0},
         Run::Main,
         {100, 144, 1, 0, 0, 0}},
        {"obj_left on the right sends it left",
         {kFloor, {ids::obj_left, 106, 144}},
         {99, 144, 1, 0, 0, 0},
         Run::Main,
         {100, 144, -1, 0, 0, 0}},
        {"obj_left on the left is no wall",
         {kFloor, {ids::obj_left, 78, 144}},
         {101, 144, -1, 0, 0, 0},
         Run::Main,
         {100, 144, -1, 0, 0, 0}},
        {"a 4-pixel step does not turn",
         {kFloor, {ids::obj_solid, 106, 156}},
         {99, 144, 1, 0, 0, 0},
         Run::Main,
         {100, 144, 1, 0, 0, 0}},
        {"a 5-pixel step turns",
         {kFloor, {ids::obj_solid, 106, 155}},
         {99, 144, 1, 0, 0, 0},
         Run::Main,
         {100, 144, -1, 0, 0, 0}},
        {"walkers turn apart",
         {kFloor, {ids::par_enemy, 111, 144}},
         {99, 144, 1, 0, 0, 0},
         Run::Main,
         {100, 144, -1, 0, 0, 0}},
        {"without turn_at_enemies it passes enemies",
         {kFloor, {ids::par_enemy, 111, 144}},
         {99, 144, 1, 0, 0, 0},
         Run::MainNoTurn,
         {100, 144, 1, 0, 0, 0}},

        // ---- ceilings ----
        {"a solid ceiling stops a rising NPC",
         {kFloor, {ids::obj_solid, 90, 114}},
         {100, 132, 0, -2, 0.3125, 0},
         Run::Main,
         {100, 130, 0, 0, 0.3125, 0}},
        {"a one-way floor above does not",
         {kFloor, {ids::obj_solidtop, 90, 126}},
         {100, 132, 0, -2, 0.3125, 0},
         Run::Main,
         {100, 130, 0, -1.6875, 0.3125, 0}},

        // ---- water (rows 100..163) and the fall limit ----
        {"entering water splashes and halves gravity",
         {{ids::obj_swim, 0, 100, 20, 4}},
         {100, 120, 0, 1, 0.15625, 0},
         Run::Main,
         {100, 121, 0, 1.15625, 0.15625, 1},
         1},
        {"staying in water does not splash again",
         {{ids::obj_swim, 0, 100, 20, 4}},
         {100, 120, 0, 1, 0.15625, 1},
         Run::Main,
         {100, 121, 0, 1.15625, 0.15625, 1}},
        {"falls at most 2 in water",
         {{ids::obj_swim, 0, 100, 20, 4}},
         {100, 120, 0, 2, 0.15625, 1},
         Run::Main,
         {100, 122, 0, 2, 0.15625, 1}},
        {"falls at most 4 in air",
         {},
         {100, 120, 0, 4, 0.3125, 0},
         Run::Main,
         {100, 124, 0, 4, 0.3125, 0}},
        {"leaving water clears swim silently",
         {},
         {100, 120, 0, 1, 0.15625, 1},
         Run::Main,
         {100, 121, 0, 1.15625, 0.3125, 0}},

        // ---- moving platforms carry sideways ----
        {"carried by a one-way platform",
         {{ids::obj_platform_solidtop, 80, 160, 1, 1, 1.5}},
         {100, 144, 0, 0, 0, 0},
         Run::Main,
         {101.5, 144, 0, 0, 0, 0}},
        {"carried by a solid platform",
         {{ids::obj_platform_solid, 80, 160, 1, 1, -0.75}},
         {100, 144, 0, 0, 0, 0},
         Run::Main,
         {99.25, 144, 0, 0, 0, 0}},

        // ---- ledges (npcstep_cliff alone; upper floor top at 160) ----
        {"a drop of 14 is walked down",
         {{ids::obj_solid, 0, 160, 6}, {ids::obj_solid, 96, 174, 6}},
         {92, 144, 1, 0, 0, 0},
         Run::Cliff,
         {92, 144, 1, 0, 0, 0}},
        {"a drop of 15 turns a walker moving right",
         {{ids::obj_solid, 0, 160, 6}, {ids::obj_solid, 96, 175, 6}},
         {92, 144, 1, 0, 0, 0},
         Run::Cliff,
         {92, 144, -1, 0, 0, 0}},
        {"a drop of 15 turns a walker moving left",
         {{ids::obj_solid, 96, 160, 6}, {ids::obj_solid, 0, 175, 6}},
         {100, 144, -1, 0, 0, 0},
         Run::Cliff,
         {100, 144, 1, 0, 0, 0}},
        {"a one-way floor 14 below counts as ground",
         {{ids::obj_solid, 0, 160, 6}, {ids::obj_solidtop, 96, 174, 6}},
         {92, 144, 1, 0, 0, 0},
         Run::Cliff,
         {92, 144, 1, 0, 0, 0}},
        {"in the air, moving right: reversed once",
         {},
         {100, 100, 1, 0, 0, 0},
         Run::Cliff,
         {100, 100, -1, 0, 0, 0}},
        {"in the air, moving left: turned twice",
         {},
         {100, 100, -1, 0, 0, 0},
         Run::Cliff,
         {100, 100, -1, 0, 0, 0}},
    };
    // A reference to the static table, which lives as long as the program and so outlives every
    // parameterized test that reads it.
    return t;
}

// Empty fixture: it only fixes Case as the parameter type for GetParam.
class NpcStepEdges : public ::testing::TestWithParam<Case> {};

// Each case builds its own TerrainWorld, so terrain and sound counts from one case never reach
// another.
TEST_P(NpcStepEdges, EndsWhereExpected) {
    const Case& c = GetParam();
    TerrainWorld w;
    for (const Placed& p : c.terrain) {
        // Terrain is placed before the walker is created, so the walker's first move already meets
        // it.
        engine::Instance* i = w.place(p.obj, p.x, p.y, p.xscale, p.yscale);
        // Only moving objects such as the platforms are Motion; for every other placed object the
        // cast yields null and its xspeed is dropped.
        if (auto* m = dynamic_cast<Motion*>(i)) m->xspeed = p.xspeed;
    }
    auto* npc = engine::create<test_walker>(c.start.x, c.start.y);
    npc->xspeed = c.start.xspeed;
    npc->yspeed = c.start.yspeed;
    npc->grav = c.start.grav;
    npc->swim = c.start.swim;

    // With Cliff, start is used exactly as given. For example, "in the air, moving left" wants
    // xspeed -1 again because two turns cancel.
    if (c.run == Run::Cliff) {
        npcstep_cliff(*npc);
    } else {
        // update_vars moves by the speeds first and then adds grav. For "rises through a one-way
        // floor", y is 160 - 3 = 157 and yspeed is -3 + 0.3125 = -2.6875, which npcstep_main then
        // leaves alone because the floor is only hit from below.
        update_vars(*npc, 1);
        // The second argument is 1 for Main and 0 for MainNoTurn. The two par_enemy cases differ
        // only in this and end with opposite xspeed.
        npcstep_main(*npc, c.run == Run::Main ? 1 : 0);
    }

    // grav and swim are checked too, because water changes them. Entering water, the case wants
    // swim 1, and yspeed 1 + 0.15625 = 1.15625 shows that the halved gravity was the one applied.
    EXPECT_DOUBLE_EQ(npc->x, c.want.x);
    EXPECT_DOUBLE_EQ(npc->y, c.want.y);
    EXPECT_DOUBLE_EQ(npc->xspeed, c.want.xspeed);
    EXPECT_DOUBLE_EQ(npc->yspeed, c.want.yspeed);
    EXPECT_DOUBLE_EQ(npc->grav, c.want.grav);
    EXPECT_DOUBLE_EQ(npc->swim, c.want.swim);
    // Counts plays in this world only, so a second splash within one step would fail the water
    // cases.
    EXPECT_EQ(w.plays(snd_waterenemy), c.splashes);
}

// Builds the gtest name from the case text, keeping letters and digits and turning every other
// character into '_'. For example, "follows by |xspeed| / 2" becomes "follows_by__xspeed____2".
// The cast to unsigned char keeps isalnum defined for bytes above 127.
std::string case_name(const ::testing::TestParamInfo<Case>& info) {
    std::string s;
    for (const char* p = info.param.name; *p != '\0'; ++p) {
        s += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    }
    return s;
}

// Tests appear as Table/NpcStepEdges.EndsWhereExpected/<case_name>.
INSTANTIATE_TEST_SUITE_P(Table, NpcStepEdges, ::testing::ValuesIn(cases()), case_name);

// A mover deep inside a slope a room scaled up a thousandfold climbs out a bounded number of
// rows a step, and on over the next steps; one a few rows in rises just out, as ever.
TEST(RiseOutOfSlopes, BoundedPerStep) {
    // This local Case shadows the table's Case inside this test only.
    struct Case {
        const char* name;
        double scale, x, y;
        double rise;  // rows risen by one call
    };
    // In the normal case the walker at y = 98 is two rows into slope_sl and rises exactly 2, and a
    // second call finds it already out. The thousandfold slope puts it 9500 rows into the band, so
    // each call is capped at Probe::kMaxRise.
    const Case cases[] = {
        {"normal slope, 2 rows in", 1, 83, 98, 2},
        {"huge slope, deep inside its band", 1000, 64 + 8500, 96 + 9500, Probe::kMaxRise},
    };
    // A new world per case keeps the normal slope from sitting under the scaled one.
    for (const Case& c : cases) {
        TerrainWorld w;
        w.place(ids::obj_slope_sl, 64, 96, c.scale, c.scale);
        auto* npc = engine::create<test_walker>(c.x, c.y);
        // A fresh Probe on each call still sees the walker where the previous call left it.
        Probe(*npc).rise_out_of_slopes();
        EXPECT_DOUBLE_EQ(c.y - npc->y, c.rise) << c.name;
        Probe(*npc).rise_out_of_slopes();
        // The rise is measured from the start, so the huge slope must show twice the cap after two
        // calls, while the normal one stays at 2.
        EXPECT_DOUBLE_EQ(c.y - npc->y, c.scale > 1 ? 2 * c.rise : c.rise) << c.name;
    }
}

// The calls share one walker and accumulate. After the calls with 0 and 0.5, x = 13 and y = 16.
// The call with 1 then gives x = 14.5 and y = 14 using yspeed -2, and only afterwards yspeed
// becomes -2 + 0.25 = -1.75.
TEST(UpdateVars, GravityOnlyWhenAsked) {
    TerrainWorld w;
    auto* npc = engine::create<test_walker>(10, 20);
    npc->xspeed = 1.5;
    npc->yspeed = -2;
    npc->grav = 0.25;
    update_vars(*npc, 0);
    EXPECT_DOUBLE_EQ(npc->x, 11.5);
    EXPECT_DOUBLE_EQ(npc->y, 18);
    EXPECT_DOUBLE_EQ(npc->yspeed, -2);  // whatever grav holds
    update_vars(*npc, 0.5);             // not above 0.5: still no gravity
    EXPECT_DOUBLE_EQ(npc->yspeed, -2);
    update_vars(*npc, 1);
    EXPECT_DOUBLE_EQ(npc->x, 14.5);
    EXPECT_DOUBLE_EQ(npc->y, 14);  // moved by the old yspeed first
    EXPECT_DOUBLE_EQ(npc->yspeed, -1.75);
}

// Here the runner's own steps move the walker, from y = 60 through the water rows 100..163 and
// onto the solid whose top is at 164. It ends at y = 148, so its box 148..163 sits on that top.
// One splash over the many steps spent in the water shows that swim, once set, stops further
// sounds.
TEST(NpcStep, SplashesOnceWhenFallingIntoWaterOverSeveralSteps) {
    TerrainWorld w;
    w.place(ids::obj_swim, 0, 100, 20, 4);
    w.place(ids::obj_solid, 0, 164, 20);
    auto* npc = engine::create<test_walker>(100, 60);
    for (int i = 0; i < 120; ++i) w.r.step();
    EXPECT_EQ(w.plays(snd_waterenemy), 1);
    EXPECT_DOUBLE_EQ(npc->swim, 1);
    EXPECT_DOUBLE_EQ(npc->y, 148);  // resting on the floor under the water
    // Resting on ground clears grav, as the landing cases in the table also want.
    EXPECT_DOUBLE_EQ(npc->grav, 0);
}

// A probe keeps its mover's box between probes: whatever places the mask anew (moving,
// scaling, mirroring, another sprite or mask) must show in the next box it gives.
TEST(Probe, BoxFollowsEveryChangeOfTheMoversPlacement) {
    // The single probe is made once and kept across every change, which is what this test checks.
    TerrainWorld w;
    auto* npc = engine::create<test_walker>(100, 60);
    const Probe p(*npc);
    struct Change {
        const char* what;
        // A plain function pointer, which the captureless lambdas below convert to.
        void (*apply)(engine::Instance&);
    };
    // The changes are never undone, so each check also carries the earlier ones; the angle, for
    // example, still holds when the sprite and mask change.
    const Change changes[] = {
        {"x", [](engine::Instance& i) { i.x += 3.5; }},
        {"y", [](engine::Instance& i) { i.y -= 7; }},
        {"xscale", [](engine::Instance& i) { i.image_xscale = -2; }},
        {"yscale", [](engine::Instance& i) { i.image_yscale = 0.5; }},
        {"angle", [](engine::Instance& i) { i.image_angle = 30; }},
        {"sprite", [](engine::Instance& i) { i.sprite_index = spr_playermask_big; }},
        {"mask", [](engine::Instance& i) { i.mask_index = spr_playermask_small; }},
    };
    for (const Change& c : changes) {
        (void)p.box();  // kept
        c.apply(*npc);
        // The wanted box comes straight from the engine for the walker's current placement, with
        // the runner's assets.
        const engine::PixelBox want = engine::bounding_box(w.r.assets, *npc);
        const engine::PixelBox got = p.box();
        EXPECT_EQ(got.left, want.left) << c.what;
        EXPECT_EQ(got.top, want.top) << c.what;
        EXPECT_EQ(got.right, want.right) << c.what;
        EXPECT_EQ(got.bottom, want.bottom) << c.what;
    }
}

}  // namespace
}  // namespace game::testing
