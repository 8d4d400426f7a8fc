// The scenery: background strips and each level room's layer stack (golden images at two view
// positions), the birds' take-off band and flight, butterflies, the water surface's springs,
// splashes and swim zone (with a golden image after a splash), rain with its lightning (a
// golden bolt), and the message box holding the weather still.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "common/asset_ids.h"
#include "common/globals.h"
#include "effects/obj_shard.h"
#include "enemies/obj_trudlet.h"
#include "engine/api/collision.h"
#include "engine/api/particles.h"
#include "engine/api/random.h"
#include "engine/api/rooms.h"
#include "engine/collision/collision.h"
#include "engine/core/random.h"
#include "engine/gfx/particles.h"
#include "frontend/obj_messagebox.h"
#include "level/obj_parallax.h"
#include "scenery/animals.h"
#include "scenery/background_strip.h"
#include "scenery/decoration.h"
#include "scenery/lightning.h"
#include "scenery/water.h"
#include "scenery/weather.h"
#include "tests/engine/gfx_test_util.h"
#include "tests/game/level_fixture.h"

namespace game::testing {
namespace {

const std::string kGolden = std::string(TARNWICK_SOURCE_DIR) + "/tests/game/golden/";
constexpr double kJump = 16;

std::vector<double> strip_lefts(double w, double x, double xv, double wv) {
    std::vector<double> lefts;
    for_each_strip_copy(w, x, xv, wv, [&](double l) { lefts.push_back(l); });
    return lefts;
}

// Anchored anywhere, a row starts left of the view, ends past it and joins without gaps.
TEST(BackgroundStrip, CoversTheViewFromAnyAnchor) {
    struct Case {
        double w, x, xv;
        double first;
        std::size_t count;
    };
    const Case cases[] = {
        {426, 1000 - 100, 1000, 1000 - 526, 3},  // negative remainder
        {426, 1000 + 100, 1000, 1000 - 326, 2},
        {16, 500, 500, 484, 28},  // a third of a 48-pixel band
        {16, 499, 500, 483, 28},
        {16, 494, 500, 478, 29},
        {16, 500 - 16 * 40 - 5, 500, 500 - 16 - 5, 28},  // far below the view
    };
    for (const Case& c : cases) {
        const auto lefts = strip_lefts(c.w, c.x, c.xv, 426);
        ASSERT_EQ(lefts.size(), c.count) << c.x;
        EXPECT_DOUBLE_EQ(lefts.front(), c.first) << c.x;
        EXPECT_LE(lefts.front(), c.xv);
        EXPECT_GE(lefts.back() + c.w, c.xv + 426);
    }
    EXPECT_TRUE(strip_lefts(0, 0, 0, 426).empty());
    EXPECT_TRUE(strip_lefts(16, std::nan(""), 0, 426).empty());
}

// What the parallax drawer paints with view 0 at (vx, vy).
engine::Image backdrop(CameraWorld& w, double vx, double vy) {
    engine::view_xview(0) = vx;
    engine::view_yview(0) = vy;
    auto* par = w.find<obj_parallax>();
    return w.picture(
        [&](obj_camera&) {
            engine::d3d_transform_set_translation(-vx, -vy, 0);
            w.r.with_instance(*par, [&](engine::Instance&) { par->draw(); });
            engine::d3d_transform_set_identity();
        },
        0);
}

// Each level room's stack at the room's start and further along: the layers scroll at their
// own rates, so the second picture is not the first moved over.
TEST(Parallax, LayerStacksAtTwoViewPositions) {
    struct Case {
        int room;
        const char* name;
        int width, height;
    };
    const Case cases[] = {
        {rm_level1, "meadow", 8128, 480},        {rm_level1_c, "cave", 864, 480},
        {rm_level2, "hills", 4000, 480},         {rm_level2_e, "rocks", 4000, 480},
        {rm_level2_c, "pelkor_cave", 4000, 480}, {rm_level3, "mountains", 4000, 480},
    };
    for (const Case& c : cases) {
        CameraWorld w;
        engine::random_set_seed(3);
        w.enter(w.level(c.width, c.height, 100, c.room));
        ASSERT_NE(w.find<obj_parallax>(), nullptr) << c.name;
        const std::string base = kGolden + "parallax_" + c.name;
        gfx_test::expect_golden_file(backdrop(w, 0, 0), base + "_0.png");
        gfx_test::expect_golden_file(backdrop(w, 600, 120), base + "_600.png");
    }
}

// While a flash lasts, the fog it left on from the frame before reaches the sky too, which
// turns black behind the flash; fog that outlives its flash (the room changed under it)
// never does.
TEST(Parallax, FlashFogBlackensTheSkyOnlyWhileTheFlashLasts) {
    CameraWorld w;
    w.enter(w.level(4000, 480, 100, rm_level3));
    const engine::Image clear = backdrop(w, 300, 0);
    auto black = [](const engine::Image& img) {
        return std::all_of(img.pixels.begin(), img.pixels.end(),
                           [](std::uint32_t p) { return (p & 0xFFFFFFu) == 0; });
    };
    ASSERT_FALSE(black(clear));
    engine::d3d_set_fog(true, 0, 0, 0);
    EXPECT_TRUE(clear.pixels == backdrop(w, 300, 0).pixels) << "no flash";
    engine::instance_create(0, 0, ids::obj_thunder_sheet);
    ASSERT_TRUE(engine::instance_exists(ids::obj_thunder_sheet));
    engine::d3d_set_fog(true, 0, 0, 0);
    EXPECT_TRUE(black(backdrop(w, 300, 0))) << "under the flash";
    engine::d3d_set_fog(false, 0, 0, 0);
    EXPECT_TRUE(clear.pixels == backdrop(w, 300, 0).pixels) << "fog off";
}

TEST(Parallax, DriftCaveWallPhaseAndFileSelectScreens) {
    CameraWorld w;
    w.enter(w.level(4000, 480, 100, rm_level2_c));
    auto* par = w.find<obj_parallax>();
    std::vector<double> phases;
    for (int i = 0; i < 5; ++i) {
        phases.push_back(par->chng);
        w.steps(8);
    }
    EXPECT_EQ(phases, (std::vector<double>{0, 1, 2, 3, 0}));
    EXPECT_DOUBLE_EQ(par->move, -0.0625 * 41);

    // The file-select room's view jumps by whole screens; its slots fall at their own speeds.
    for (double px : {400.0, 450.0}) {
        CameraWorld f;
        f.enter(f.level(852, 240, px, rm_fileselect));
        const auto& slots = f.r.room.backgrounds;
        const double y0 = slots[0].y, y4 = slots[4].y;
        f.steps(4);
        EXPECT_EQ(engine::view_xview(0), px < 426 ? 0 : 426) << px;
        EXPECT_DOUBLE_EQ(slots[0].y - y0, 0.25);
        EXPECT_DOUBLE_EQ(slots[4].y - y4, 3);
    }
}

// A bird takes off when the player's box reaches into the band 48 pixels to either side,
// from the room's top down to the bird; then it climbs to the right and never lands.
TEST(Birds, TakeOffBandAndFlight) {
    struct Case {
        double dx, dy;
        bool flies;
    };
    for (Case c :
         {Case{40, 0, true}, Case{60, 0, false}, Case{-40, 0, true}, Case{20, -100, true}}) {
        CameraWorld w;
        w.enter(w.level(2000, 480, 400));
        obj_player* p = w.player();
        auto* bird = engine::create<obj_bird>(p->x + c.dx, 192);
        engine::set<engine::Instance>(p->id, &engine::Instance::y, p->y + c.dy);
        w.r.with_instance(*bird, [&](engine::Instance&) { bird->step(); });
        EXPECT_EQ(bird->fly, c.flies ? 1 : 0) << c.dx << "," << c.dy;
        if (!c.flies) continue;
        EXPECT_EQ(bird->hspeed, 0);
        for (int i = 0; i < 16; ++i) {
            w.r.with_instance(*bird, [&](engine::Instance&) { bird->step(); });
        }
        EXPECT_NEAR(bird->hspeed, 1.5, 1e-9);
        EXPECT_NEAR(bird->vspeed, -2, 1e-9);
        EXPECT_NEAR(bird->z, 16 * bird->dir, 1e-9);  // z grows from the first flying step
        EXPECT_EQ(bird->depth, engine::req(bird->dir, 2) ? -29 : 8);
    }
}

// A bird walking into a wall is put back by its step and turns; a far bird walks home.
TEST(Birds, WallBounceAndWalkHome) {
    CameraWorld w;
    w.enter(w.level(2000, 480, 1500));
    auto* bird = engine::create<obj_bird>(300, 192);
    bird->xprevious = 300.75;
    bird->x = 300;
    bird->hspeed = -0.75;
    w.r.with_instance(*bird, [&](engine::Instance&) { bird->hit_solid(); });
    EXPECT_DOUBLE_EQ(bird->x, 301.5);
    EXPECT_DOUBLE_EQ(bird->hspeed, 0.75);
    bird->x = bird->xstart + 70;
    w.r.with_instance(*bird, [&](engine::Instance&) { bird->alarm1(); });
    EXPECT_DOUBLE_EQ(bird->hspeed, -0.75);
}

// A butterfly low in the room always turns upward on its rightward leg, and its depth
// follows its z in front of the display.
TEST(Butterflies, LegsAndReflection) {
    CameraWorld w;
    w.enter(w.level(2000, 480, 1500));
    for (int i = 0; i < 20; ++i) {
        auto* b = engine::create<obj_butterfly>(300, 470);
        EXPECT_NEAR(b->depth, -30 - b->z, 1e-9);
        EXPECT_GE(b->z, 16);
        EXPECT_LE(b->z, 96);
        w.r.with_instance(*b, [&](engine::Instance&) { b->alarm1(); });
        EXPECT_LT(b->vspeed, -0.49);
        EXPECT_GT(b->hspeed, 0.24);
        w.r.with_instance(*b, [&](engine::Instance&) { b->alarm0(); });
        EXPECT_LT(b->hspeed, 0);
        const double v = b->vspeed;
        w.r.with_instance(*b, [&](engine::Instance&) { b->boundary(); });
        EXPECT_EQ(b->vspeed, -v);
    }
}

// A ray near the viewer shifts away from the view's centre; its sway rests 8 to 12 steps at
// either end and returns with delays shrinking toward the middle.
TEST(LightRays, ParallaxShiftAndSway) {
    CameraWorld w;
    w.enter(w.level(2000, 240, 1500));
    engine::view_xview(0) = 0;
    struct Case {
        double x, frame, xx;
    };
    for (Case c : {Case{369, 1, 423.08}, Case{256, 0, 260.80}}) {
        auto* ray = engine::create<obj_godray>(c.x, 0);
        ray->image_index = c.frame;
        w.picture([&](obj_camera&) {
            w.r.with_instance(*ray, [&](engine::Instance&) { ray->draw_ray(); });
        });
        EXPECT_NEAR(ray->xx, c.xx, 0.01) << c.x;
    }
    auto* ray = engine::create<obj_godray>(500, 0);
    ray->vigg = 2 - 0.333333333333333;
    w.r.with_instance(*ray, [&](engine::Instance&) { ray->alarm0(); });
    EXPECT_NEAR(ray->vigg, 2, 1e-9);
    const int rest = ray->alarm[1].steps();
    EXPECT_GE(rest, 8);
    EXPECT_LE(rest, 12);
    std::vector<int> delays;
    for (int i = 0; i < 7; ++i) {
        w.r.with_instance(*ray, [&](engine::Instance&) { ray->alarm1(); });
        delays.push_back(ray->alarm[1].steps());
    }
    EXPECT_EQ(delays, (std::vector<int>{11, 9, 7, 5, 3, 1, 3}));
}

// A ray fades from grey 64 at its top to black at its end, strip by strip; a ray whose length
// changes fades over its new length, as a ray placed with that length does.
TEST(LightRays, FadeFollowsTheLength) {
    CameraWorld w;
    w.enter(w.level(2000, 240, 1500));
    engine::view_xview(0) = 0;
    auto draw = [&](obj_godray& ray) {
        return w.picture([&](obj_camera&) {
            w.r.with_instance(ray, [&](engine::Instance&) { ray.draw_ray(); });
        });
    };
    auto* changed = engine::create<obj_godray>(213, 0);
    int lit = 0;
    for (double length : {3.0, 5.0, 2.0}) {
        const engine::Image before = draw(*changed);
        changed->length = length;
        auto* placed = engine::create<obj_godray>(213, 0);
        placed->length = length;
        const engine::Image after = draw(*changed);
        EXPECT_EQ(after.pixels, draw(*placed).pixels) << length;
        EXPECT_NE(after.pixels, before.pixels) << length;
        // Lit rows end where the ray does.
        int last = -1;
        for (int y = 0; y < after.height; ++y)
            for (int x = 0; x < after.width; ++x)
                if ((after.at(x, y) & 0xFFFFFF) != 0) last = y, ++lit;
        EXPECT_LT(last, 16 * length) << length;
        EXPECT_GT(last, 8 * length) << length;
    }
    EXPECT_GT(lit, 1000);
}

struct WaterRoom {
    CameraWorld w;
    obj_waterticker* water = nullptr;
    explicit WaterRoom(int width = 2000) {
        w.enter(w.level(width, 480, width - 40));
        water = engine::create<obj_waterticker>(0, 60);
    }
    // Centres the body's box on node k's point.
    void put(engine::Instance& body, int k, double yspeed) {
        const double centre = (engine::bbox_top(body) + engine::bbox_bottom(body)) / 2.0;
        engine::set<engine::Instance>(body.id, &engine::Instance::x,
                                      water->x + k * water->nodewidth);
        engine::set<engine::Instance>(body.id, &engine::Instance::y,
                                      body.y + water->yy[static_cast<std::size_t>(k)] - centre);
        dynamic_cast<Motion&>(body).yspeed = yspeed;
    }
    void pass() {
        w.r.with_instance(*water, [&](engine::Instance&) { water->spring_pass(); });
    }
};

TEST(Water, SwimZoneAndPinnedEnds) {
    WaterRoom room;
    obj_waterticker& t = *room.water;
    EXPECT_EQ(t.nodes, 251);
    auto* zone = engine::instance_get(static_cast<int>(t.ID));
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->object_index, ids::obj_swim);
    EXPECT_EQ(zone->y, 68);
    EXPECT_EQ(zone->image_xscale, 2000 / 16.0);
    EXPECT_NE(engine::collision_point(1000, 300, ids::obj_swim, false, false), engine::noone);
    EXPECT_EQ(engine::collision_point(1000, 66, ids::obj_swim, false, false), engine::noone);
    // A still room never settles, but its ends stay pinned to the rest line.
    for (int i = 0; i < 300; ++i) room.w.steps(1);
    double moved = 0;
    for (double y : t.yy) moved = std::max(moved, std::abs(y - 60));
    EXPECT_GT(moved, 0.01);
    EXPECT_LT(moved, 16);
    EXPECT_EQ(t.yy.front(), 60);
    EXPECT_EQ(t.yy.back(), 60);
}

// A body crossing a node replaces its speed by the body's vertical speed over 3 (player),
// 3.5 (other bodies) or 12 (shards); a body resting in the water leaves it alone.
TEST(Water, SplashStrengthByKind) {
    struct Case {
        int kind;  // 0 player, 1 enemy, 2 shard
        double yspeed, node_speed;
    };
    const Case cases[] = {
        {0, 4, 4 / 3.0}, {1, 4, 4 / 3.5}, {2, 4, 4 / 12.0}, {0, -3, -1}, {1, 0.125, 0}};
    for (const Case& c : cases) {
        WaterRoom room;
        engine::Instance* body = nullptr;
        if (c.kind == 0) body = room.w.player();
        if (c.kind == 1) body = engine::create<obj_trudlet>(0, 0);
        if (c.kind == 2) body = engine::create<obj_shard>(0, 0);
        ASSERT_NE(body, nullptr);
        room.put(*body, 100, c.yspeed);
        room.pass();
        const double got = room.water->ysp[100];
        if (c.node_speed == 0) {
            EXPECT_NEAR(got, 0, 1e-9) << c.kind;
        } else {
            EXPECT_NEAR(got, c.node_speed, 1e-9) << c.kind << " " << c.yspeed;
        }
    }
}

// The surface a few steps after the player fell in.
TEST(Water, SurfaceAfterSplashPicture) {
    WaterRoom room(426);
    room.put(*room.w.player(), 26, 4);
    room.pass();
    engine::set<engine::Instance>(room.w.player()->id, &engine::Instance::y, 400.0);
    for (int i = 0; i < 12; ++i) room.pass();
    EXPECT_GT(room.water->yy[26], 60);
    engine::view_xview(0) = 0;
    engine::view_yview(0) = 0;
    const engine::Image img = room.w.picture(
        [&](obj_camera&) {
            room.w.r.with_instance(*room.water, [&](engine::Instance&) { room.water->draw(); });
        },
        0x402010);
    gfx_test::expect_golden_file(img, kGolden + "water_splash.png");
}

// The water plane fills the space down to y = 240 and follows the view at 0.8 vertically.
TEST(Water, PlaneSqueezedBelowItsTop) {
    CameraWorld w;
    w.enter(w.level(2000, 480, 1500));
    auto* plane = engine::create<obj_waterbg>(0, 0);
    struct Case {
        double vy, y, scale;
    };
    for (Case c : {Case{0, 160, 80 / 240.0}, Case{100, 240, 0}, Case{200, 320, -80 / 240.0}}) {
        engine::view_yview(0) = c.vy;
        w.picture([&](obj_camera&) {
            w.r.with_instance(*plane, [&](engine::Instance&) { plane->draw(); });
        });
        EXPECT_DOUBLE_EQ(plane->y, c.y);
        EXPECT_NEAR(plane->_Scale, c.scale, 1e-12);
        EXPECT_DOUBLE_EQ(plane->PartHeight, 3.75);
    }
    EXPECT_DOUBLE_EQ(plane->X, 0.75);
}

TEST(Lightning, BoltWithFixedSeed) {
    CameraWorld w;
    w.enter(w.level(2000, 240, 1900));
    auto* bolt = engine::create<obj_thunder>(200, 0);
    engine::random_set_seed(11);
    const engine::Image img = w.picture(
        [&](obj_camera&) { w.r.with_instance(*bolt, [&](engine::Instance&) { bolt->draw(); }); },
        0);
    engine::d3d_set_fog(false, 0, 0, 0);
    gfx_test::expect_golden_file(img, kGolden + "lightning_bolt.png");
    EXPECT_NEAR(bolt->alpha, 1 - 0.0556, 1e-12);
}

// A strike's flash fades in and out over 19 steps and outlives its bolt; while a bolt exists
// no new strike starts, and the odds are one in 192 per step.
TEST(Lightning, StrikeLifecycleAndOdds) {
    CameraWorld w;
    w.enter(w.level(2000, 240, 100));
    engine::random_set_seed(5);
    auto* rain = engine::create<obj_rain>(0, 0);
    ASSERT_NE(rain, nullptr);
    int strikes = 0, bolt_steps = 0, sheet_steps = 0;
    bool overlap = false;
    const int steps = 192 * 40;
    for (int i = 0; i < steps; ++i) {
        const int before = engine::instance_number(ids::obj_thunder_sheet);
        const bool bolt_before = engine::instance_exists(ids::obj_thunder);
        w.steps(1);
        const int bolts = engine::instance_number(ids::obj_thunder);
        overlap |= bolts > 1;
        if (bolts > 0) ++bolt_steps;
        if (engine::instance_number(ids::obj_thunder_sheet) > 0) ++sheet_steps;
        if (!bolt_before && bolts == 1 &&
            engine::instance_number(ids::obj_thunder_sheet) > before) {
            ++strikes;
        }
    }
    EXPECT_FALSE(overlap);
    ASSERT_GT(strikes, 10);
    EXPECT_LT(strikes, 60);
    // The bolt is gone in its 18th Draw; the sheet lives from its creation through 19 Steps.
    EXPECT_NEAR(static_cast<double>(bolt_steps) / strikes, 17, 1.01);
    EXPECT_NEAR(static_cast<double>(sheet_steps) / strikes, 19, 1.01);
}

// The level controller makes the weather and the animals by room and mission.
TEST(Weather, MadeByRoomAndMission) {
    struct Case {
        int room;
        double selection;
        int rain, snow, butterflies, far_birds;
    };
    const Case cases[] = {{rm_level1, 1, 1, 0, 0, 0},
                          {rm_level1, 0, 0, 0, 16, 127},
                          {rm_level2, 0, 0, 0, 16, 0},
                          {rm_level3, 2, 0, 1, 0, 0}};
    for (const Case& c : cases) {
        CameraWorld w;
        w.g().selection = c.selection;
        w.enter(w.level(c.room == rm_level1 ? 8128 : 4000, 480, 100, c.room));
        EXPECT_EQ(engine::instance_number(ids::obj_rain), c.rain) << c.room;
        EXPECT_EQ(engine::instance_number(ids::obj_snow), c.snow) << c.room;
        EXPECT_EQ(engine::instance_number(ids::obj_butterfly), c.butterflies) << c.room;
        EXPECT_EQ(engine::instance_number(ids::obj_marti), c.far_birds) << c.room;
    }
}

// Rain follows the view: its emitter band lies just above view 0, wherever it moves.
TEST(Weather, EmittersFollowTheView) {
    CameraWorld w;
    w.enter(w.level(8000, 240, 100));
    auto* rain = engine::create<obj_rain>(0, 0);
    auto* snow = engine::create<obj_snow>(0, 0);
    for (double vx : {0.0, 3000.0, 7000.0}) {
        engine::view_xview(0) = vx;
        w.r.with_instance(*rain, [&](engine::Instance&) { rain->step(); });
        w.r.with_instance(*snow, [&](engine::Instance&) { snow->step(); });
        const auto& parts = w.r.gfx.particles();
        const auto& re = *parts.system(static_cast<int>(rain->rain3))->emitters[0];
        EXPECT_EQ(re.x1, vx - 96);
        EXPECT_EQ(re.x2, vx + 426 + 320);
        EXPECT_EQ(re.y1, engine::view_yview(0) - 16);
        const auto& se = *parts.system(static_cast<int>(snow->snow_system))->emitters[0];
        EXPECT_EQ(se.x1, vx - 640);
        EXPECT_EQ(se.x2, vx + 426 + 544);
        EXPECT_EQ(parts.system(static_cast<int>(snow->snow_system))->depth, -29);
    }
}

// The message box holds the rain still and lets it go on afterwards: the same system at its
// own depth, no second particle type, the rain sound not started again.
TEST(Weather, MessageBoxHoldsTheRainStill) {
    CameraWorld w;
    w.enter(w.level(2000, 240, 100));
    auto* rain = engine::create<obj_rain>(0, 0);
    w.steps(30);
    const int system = static_cast<int>(rain->rain3);
    const double type = rain->raindrop;
    const auto& parts = w.r.gfx.particles();
    const int rain_plays = w.plays(snd_rain);
    const bool next_type = engine::part_type_exists(static_cast<int>(type) + 1);
    scr_messagebox("Hi", -4);
    int guard = 0;
    while (w.find<obj_messagebox>()->textnow == 0 && guard++ < 40) w.steps(1);
    const int held = parts.particle_count(system);
    ASSERT_GT(held, 0);
    w.steps(20);
    EXPECT_EQ(parts.particle_count(system), held);
    EXPECT_FALSE(parts.system(system)->automatic_draw);
    w.hold(kJump);
    w.steps(1);
    w.release(kJump);
    w.steps(3);
    EXPECT_EQ(rain->rain3, system);
    EXPECT_EQ(rain->raindrop, type);
    EXPECT_TRUE(parts.system(system)->automatic_update);
    EXPECT_TRUE(parts.system(system)->automatic_draw);
    EXPECT_EQ(parts.system(system)->depth, -29);
    EXPECT_EQ(engine::part_type_exists(static_cast<int>(type) + 1), next_type);
    EXPECT_EQ(w.plays(snd_rain), rain_plays);
    // The room's end frees both the system and its type.
    w.r.with_instance(*rain, [&](engine::Instance&) { rain->room_end(); });
    EXPECT_FALSE(engine::part_system_exists(system));
    EXPECT_FALSE(engine::part_type_exists(static_cast<int>(type)));
}

}  // namespace
}  // namespace game::testing
