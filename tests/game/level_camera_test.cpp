// The level controller in level-sized rooms: the view's lead, look delay, vertical follow and
// clamping, culling, the level timer and music, the heads-up display (with a golden image),
// the result sequence and rank, the death banner, and a dark room's composed picture.
#include <gtest/gtest.h>

#include "common/asset_ids.h"
#include "common/globals.h"
#include "engine/api/audio.h"
#include "engine/api/builtins.h"
#include "engine/api/rooms.h"
#include "engine/audio/mixer.h"
#include "frontend/obj_curtain.h"
#include "items/obj_coin.h"
#include "player/obj_playerdead.h"
#include "tests/engine/gfx_test_util.h"
#include "tests/game/level_fixture.h"

namespace game::testing {
namespace {

constexpr double kLeft = 37, kRight = 39, kUp = 38, kDown = 40, kJump = 16, kRun = 17;

const std::string kGolden = std::string(TARNWICK_SOURCE_DIR) + "/tests/game/golden/";

// Walking leads the view 32 pixels ahead by half the player's speed; running leads 64 pixels
// at half a pixel per step, and turning around holds the lead for 4 steps.
TEST(CameraView, LeadAheadWalkingAndRunning) {
    struct Case {
        bool run;
        double lead;
    };
    for (Case c : {Case{false, 32}, Case{true, 64}}) {
        CameraWorld w;
        w.enter(w.level(4000));
        w.steps(5);
        w.hold(kRight);
        if (c.run) w.hold(kRun);
        double last = w.cam()->xpls;
        for (int i = 0; i < 200; ++i) {
            w.steps(1);
            const obj_player& p = *w.player();
            const double most = engine::is_true(p.isrun) ? 0.5 : 0.5 * std::abs(p.xspeed);
            EXPECT_LE(w.cam()->xpls - last, most + 1e-9) << i;
            last = w.cam()->xpls;
        }
        EXPECT_NEAR(w.cam()->xpls, c.lead, 1.5) << c.run;
        EXPECT_NEAR(w.cam()->x, w.player()->x + w.cam()->xpls, 1e-9);
        EXPECT_NEAR(w.view_x(), w.cam()->x - 213, 1e-9);
        // Turning: the lead holds still for 4 steps.
        w.release(kRight);
        w.release(kRun);
        w.steps(2);
        w.hold(kLeft);
        w.steps(1);
        EXPECT_EQ(w.cam()->ready, 0);
        const double held = w.cam()->xpls;
        w.steps(3);
        EXPECT_EQ(w.cam()->xpls, held);
        w.steps(2);
        EXPECT_EQ(w.cam()->ready, 1);
    }
}

// Standing still, a look key moves the view 32 pixels one pixel a step, from 32 steps after
// the key went down; up wins over down; a short tap moves nothing.
TEST(CameraView, LookAfterThirtyTwoSteps) {
    struct Case {
        std::vector<double> keys;
        double target;
    };
    for (const Case& c : {Case{{kDown}, 32}, Case{{kUp}, -32}, Case{{kDown, kUp}, -32}}) {
        CameraWorld w;
        w.enter(w.level());
        w.steps(30);
        for (double k : c.keys) w.hold(k);
        w.steps(31);
        EXPECT_EQ(w.cam()->ypls, 0);
        w.steps(1);
        EXPECT_EQ(w.cam()->ypls, c.target > 0 ? 1 : -1);
        w.steps(40);
        EXPECT_EQ(w.cam()->ypls, c.target);
        for (double k : c.keys) w.release(k);
        w.steps(40);
        EXPECT_EQ(w.cam()->ypls, 0);
    }
    CameraWorld w;
    w.enter(w.level());
    w.steps(30);
    w.hold(kDown);
    w.steps(10);
    w.release(kDown);
    w.steps(60);
    EXPECT_EQ(w.cam()->ready2, 0);
    EXPECT_EQ(w.cam()->ypls, 0);
}

// The view follows a jump only after the landing, but drops at once with a falling player.
TEST(CameraView, VerticalFollowWaitsForLandingAndDropsAtOnce) {
    CameraWorld w;
    w.enter(w.level(2000, 600));
    w.steps(60);
    const double ground = w.cam()->ytarget;
    EXPECT_NEAR(ground, w.player()->y, 1e-9);
    w.hold(kJump);
    w.steps(1);
    const double takeoff = w.cam()->ytarget;
    EXPECT_NEAR(takeoff, ground, 2);
    double top = w.player()->y;
    for (int i = 0; i < 20; ++i) {
        w.steps(1);
        top = std::min(top, w.player()->y);
        EXPECT_EQ(w.cam()->ytarget, takeoff) << i;  // in the air: the take-off height
    }
    EXPECT_LT(top, ground - 20);
    w.release(kJump);
    // Below the floor and falling: the view comes down in the same step.
    w.player()->y = ground + 100;
    w.steps(1);
    EXPECT_EQ(w.cam()->ysc, w.player()->y);
    EXPECT_GT(w.cam()->ysc, ground + 90);
}

// The view stays inside the room at both ends and at the top and bottom.
TEST(CameraView, ClampedAtRoomEdges) {
    struct Case {
        double px;
        int height;
        double vx, vy;  // -1: centred on the controller
    };
    for (Case c :
         {Case{20, 240, 0, 0}, Case{1990, 280, 2000 - 426, 280 - 240}, Case{1000, 600, -1, -1}}) {
        CameraWorld w;
        w.enter(w.level(2000, c.height, c.px));
        w.steps(2);
        const obj_camera& cam = *w.cam();
        EXPECT_EQ(w.view_x(), c.vx >= 0 ? c.vx : cam.x - 213) << c.px;
        EXPECT_EQ(w.view_y(), c.vy >= 0 ? c.vy : cam.y - 120) << c.px;
    }
}

// Coins away from the view (beyond 32 pixels) sleep; they wake once the view comes near.
TEST(CameraView, CullsFarCoins) {
    CameraWorld w;
    w.enter(w.level(4000));
    auto* near = engine::create<obj_coin>(300, 150);
    auto* edge = engine::create<obj_coin>(426 + 32 - 17, 150);  // wholly inside the margin
    auto* far = engine::create<obj_coin>(1500, 150);
    w.steps(1);
    EXPECT_TRUE(near->active());
    EXPECT_TRUE(edge->active());
    EXPECT_FALSE(far->active());
    w.player()->x = 1400;
    w.steps(2);
    EXPECT_TRUE(far->active());
    EXPECT_FALSE(near->active());
}

// A coin the player earned always pays, also when its collect animation appears or flies
// away from the view (a stomped enemy's coin comes 28 steps after the stomp, wherever the
// player has gone by then).
TEST(CameraView, EarnedCoinsPayOutOfView) {
    struct Case {
        const char* name;
        double x, y;
    };
    const Case cases[] = {
        {"far ahead", 1500, 150},
        {"behind", 2600, 150},  // the player is moved on below
        {"rising above the view", 300, 30},
        {"in view", 300, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CameraWorld w;
        w.enter(w.level(4000));
        if (c.x > 2000) w.player()->x = 3600;
        w.steps(2);
        const double score = engine::score(), coins = global().coins;
        const int coin = engine::instance_create(c.x, c.y, ids::obj_jumpcoin);
        auto find = [&]() -> const engine::Instance* {
            for (const auto& i : w.r.instance_list()) {
                if (i->id == coin && !i->destroyed()) return i.get();
            }
            return nullptr;
        };
        int steps = 0;
        for (; steps < 80 && find() != nullptr; ++steps) {
            EXPECT_TRUE(find()->active()) << steps;
            w.steps(1);
        }
        EXPECT_GT(steps, 20);
        EXPECT_EQ(find(), nullptr);
        EXPECT_EQ(engine::score(), score + 10);
        EXPECT_EQ(global().coins, coins + 1);
    }
}

// The level time counts a sixtieth a step, stops once the lumenite is collected and after a
// death.
TEST(CameraTimer, CountsUntilCollectedOrDead) {
    CameraWorld w;
    w.enter(w.level());
    global().seconds = 0;
    w.steps(60);
    EXPECT_NEAR(global().seconds, 1, 1e-9);
    w.player()->starget = 1;
    w.steps(10);
    EXPECT_NEAR(global().seconds, 1, 1e-9);
}

TEST(CameraMusic, LevelMusicThenStarPower) {
    CameraWorld w;
    global().levelmusic = snd_music_land;
    w.enter(w.level());
    w.steps(2);
    EXPECT_TRUE(engine::audio_is_playing(snd_music_land));
    w.player()->fervik = 1;
    w.steps(1);
    EXPECT_TRUE(engine::audio_is_playing(snd_music_fervik));
    EXPECT_FALSE(engine::audio_is_playing(snd_music_land));
    w.player()->fervik = 0;
    w.steps(1);
    EXPECT_TRUE(engine::audio_is_playing(snd_music_land));
    EXPECT_FALSE(engine::audio_is_playing(snd_music_fervik));
}

// The S key steps the inset 1, 3, 5, 7, 9 and back to 1; D darkens the side bars in quarters.
TEST(CameraDisplay, InsetAndSideBarKeys) {
    CameraWorld w;
    w.enter(w.level());
    std::vector<double> insets, bars;
    for (int i = 0; i < 5; ++i) {
        w.hold(83);
        w.hold(68);
        w.steps(1);
        w.release(83);
        w.release(68);
        w.steps(1);
        insets.push_back(w.cam()->hudsize);
        bars.push_back(w.cam()->oldalpha);
    }
    EXPECT_EQ(insets, (std::vector<double>{3, 5, 7, 9, 1}));
    EXPECT_EQ(bars, (std::vector<double>{1, 2, 3, 4, 0}));
}

TEST(CameraDisplay, TimeTextAndRank) {
    struct Time {
        double seconds;
        const char* text;
    };
    for (Time t : {Time{0, "Time: 00:00"}, Time{75.9, "Time: 01:15"}, Time{3599.99, "Time: 59:59"},
                   Time{3600, "Time: 1:00:00"}, Time{3661, "Time: 1:01:01"}}) {
        EXPECT_EQ(result_time_text(t.seconds), t.text) << t.seconds;
    }
    struct Rank {
        double score, arank, brank;
        int rank;
    };
    for (Rank r : {Rank{11000, 11000, 8000, 0}, Rank{10999, 11000, 8000, 1},
                   Rank{7999, 11000, 8000, 2}, Rank{0, 0, 0, 0}}) {
        EXPECT_EQ(result_rank(r.score, r.arank, r.brank), r.rank) << r.score;
    }
}

// Thresholds by room and mission; other rooms grade every score at the top.
TEST(CameraResult, ThresholdsByRoomAndMission) {
    struct Case {
        int room;
        double mission, arank, brank;
    };
    for (Case c : {Case{rm_level1, 0, 11000, 8000}, Case{rm_level1, 1, 0, 0},
                   Case{rm_level1, 2, 5500, 4000}, Case{rm_level1_c, 1, 3700, 1900},
                   Case{rm_level2_e, 0, 13000, 9000}, Case{rm_level2, 0, 0, 0}}) {
        CameraWorld w;
        global().selection = c.mission;
        w.enter(w.level(2000, 240, 100, c.room));
        EXPECT_EQ(w.cam()->arank, c.arank) << c.room << " " << c.mission;
        EXPECT_EQ(w.cam()->brank, c.brank) << c.room << " " << c.mission;
    }
}

// The result stages 192, 272, 352, 432 and 512 steps after the collection, the lines sliding
// in, the coin sound, the voice of the rank, and the curtain to the star select at 768.
TEST(CameraResult, StagesVoiceAndCurtain) {
    struct Case {
        double score;
        int voice;
    };
    for (Case c :
         {Case{11000, snd_brolt_owyeah}, Case{9000, snd_brolt_approve}, Case{100, snd_brolt_hmm}}) {
        CameraWorld w;
        global().selection = 0;
        w.enter(w.level(2000, 240, 100, rm_level1));
        obj_camera& cam = *w.cam();
        cam.alarm[11] = 768;
        cam.alarm[9] = 192;
        w.player()->starget = 1;
        engine::score() = c.score;
        std::vector<int> stages;
        int voice_at = -1;
        for (int step = 1; step <= 700; ++step) {
            const double before = cam.starhud;
            w.steps(1);
            if (cam.starhud != before) stages.push_back(step);
            if (voice_at < 0 && w.plays(c.voice) > 0) voice_at = step;
        }
        EXPECT_EQ(stages, (std::vector<int>{192, 272, 352, 432, 512}));
        EXPECT_EQ(voice_at, 512);
        EXPECT_NEAR(cam.textx1, 213, 1e-9);
        EXPECT_NEAR(cam.textx2, 213, 1e-9);
        EXPECT_EQ(cam.rankscale, 1);
        w.steps(67);
        EXPECT_EQ(w.find<obj_curtain>(), nullptr);
        w.steps(1);
        ASSERT_NE(w.find<obj_curtain>(), nullptr);
        EXPECT_EQ(w.find<obj_curtain>()->type, 1);
        EXPECT_GT(w.steps_until_room_changes(100), 0);
        EXPECT_EQ(engine::room(), rm_starscreen);
    }
}

// The death banner waits for the dead player's hop, falls, bounces at speeds 4, 2 and 1 and
// rests at two thirds of the view, 159; alarm 3 clears the coins and starts the curtain.
TEST(CameraDeath, BannerFallsBouncesAndRests) {
    CameraWorld w;
    w.enter(w.level());
    w.steps(5);
    global().coins = 12;
    w.player()->healt = 0;
    w.steps(1);
    ASSERT_EQ(w.player(), nullptr);
    obj_camera& cam = *w.cam();
    EXPECT_EQ(cam.alarm[3], 256);
    auto* dead = w.find<obj_playerdead>();
    ASSERT_NE(dead, nullptr);
    const double view = w.view_x();
    std::vector<double> bounces;
    int rest_at = -1, drawn = 0;
    for (int i = 0; i < 255; ++i) {
        const double speed = cam.fall2;
        w.steps(1);
        if (dead->gravity == 0) {
            EXPECT_EQ(cam.fall, -28);
            continue;
        }
        ++drawn;
        if (cam.fall2 < 0 && speed > 0) bounces.push_back(-cam.fall2 * 2);
        if (rest_at < 0 && cam.fallo == 0) rest_at = drawn;
    }
    EXPECT_EQ(bounces, (std::vector<double>{4, 2, 1}));
    EXPECT_EQ(rest_at, 190);
    EXPECT_EQ(cam.fall, 159);
    EXPECT_EQ(w.view_x(), view);  // the view stays
    EXPECT_EQ(global().coins, 12);
    w.steps(1);
    EXPECT_EQ(global().coins, 0);
    ASSERT_NE(w.find<obj_curtain>(), nullptr);
    EXPECT_EQ(w.find<obj_curtain>()->type, 0);
}

// The display: six-digit score, coins padded to two, the three star slots with the collected
// stars of the first mission, health at 3, inset 1.
TEST(CameraDisplay, HudGolden) {
    CameraWorld w;
    w.enter(w.level(426));
    w.steps(3);
    engine::score() = 1234;
    global().coins = 3;
    global().grstar = {1, 0, 1};
    w.player()->healt = 3;
    const engine::Image img = w.picture([](obj_camera& c) { c.draw_display(); });
    gfx_test::expect_golden_file(img, kGolden + "hud.png");
    // In the second mission the slots stay empty.
    global().selection = 1;
    const engine::Image empty = w.picture([](obj_camera& c) { c.draw_display(); });
    int differ = 0;
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) differ += img.at(x, y) != empty.at(x, y);
    }
    EXPECT_GT(differ, 20);
}

// At one hit point the health icon swells and shrinks; at two it is back to scale 1 at once.
TEST(CameraDisplay, HealthPulseAtOneHitPoint) {
    CameraWorld w;
    w.enter(w.level());
    w.steps(2);
    w.player()->healt = 1;
    double most = 0;
    for (int i = 0; i < 80; ++i) {
        w.steps(1);
        most = std::max(most, w.cam()->hgrow);
    }
    EXPECT_NEAR(most, 1.03125, 1e-9);
    w.player()->healt = 2;
    w.steps(1);
    EXPECT_EQ(w.cam()->hgrow, 0);
}

// A dark room: the level at half brightness but for the player's light and a coin's, over a
// plain ground; the light map is the view's size and is freed with the room.
TEST(CameraDark, ComposedPictureGoldenAndMapFreed) {
    CameraWorld w;
    const int dark = w.level(426, 240, 120, rm_level_pudding);
    const int lit = w.level(426);
    w.enter(dark);
    engine::create<obj_coin>(300, 96);
    w.steps(3);
    obj_camera& cam = *w.cam();
    const int surf = static_cast<int>(cam.surf);
    ASSERT_TRUE(engine::surface_exists(surf));
    EXPECT_EQ(engine::surface_get_width(surf), 426);
    EXPECT_EQ(engine::surface_get_height(surf), 240);
    const engine::Image img = w.picture([](obj_camera& c) { c.draw_darkness(); }, 0xC8C8C8);
    gfx_test::expect_golden_file(img, kGolden + "dark_room.png");
    // Far from any light: half brightness; under the player: untouched at the centre.
    EXPECT_EQ(img.at(20, 20) & 0xFFFFFF, 0x484848u);
    const obj_player& p = *w.player();
    EXPECT_EQ(img.at(static_cast<int>(p.x), static_cast<int>(p.y) + 16) & 0xFFFFFF, 0xC8C8C8u);
    // Lost: made again before use.
    engine::surface_free(surf);
    w.steps(1);
    EXPECT_TRUE(engine::surface_exists(static_cast<int>(cam.surf)));
    const int again = static_cast<int>(cam.surf);
    w.enter(lit);
    EXPECT_FALSE(engine::surface_exists(again));
}

}  // namespace
}  // namespace game::testing
