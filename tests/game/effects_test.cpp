// The effect objects, the pseudo-3D drawing and the level stand-ins, in a small runner with
// the real sprites and stand-ins for the player, the lightning sheet and the bouncing coin.
#include "effects/effects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "common/asset_ids.h"
#include "common/globals.h"
#include "common/object_ids.h"
#include "common/shader_ids.h"
#include "effects/obj_bubble.h"
#include "effects/obj_chargeeff.h"
#include "effects/obj_shard.h"
#include "effects/obj_smoke.h"
#include "effects/obj_spinsmoke.h"
#include "effects/pliv.h"
#include "engine/api/collision.h"
#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/api/shader.h"
#include "engine/collision/collision.h"
#include "engine/content/content_loader.h"
#include "engine/content/sound_loader.h"
#include "engine/core/maths.h"
#include "engine/gfx/shader.h"
#include "level/level.h"
#include "level/obj_camera.h"
#include "level/obj_parallax.h"
#include "player/obj_player.h"
#include "player/obj_startrail.h"
#include "terrain/terrain.h"
#include "tests/game/test_world.h"

namespace game {
namespace {

// The player with only a walk of its own, so effects see a player without its behaviour.
struct test_player : obj_player {
    double walk = 0;
    void step() { x += walk; }
};

// The lightning sheet and the bouncing coin: presence only.
struct test_plain : engine::Instance {
    static constexpr int index = ids::obj_thunder_sheet;
};

struct EffectsWorld : testing::TestWorld {
    // The palette index the palette shader was last given.
    double palette_index() {
        return r.gfx.shaders().uniform_value(static_cast<int>(global().Pal_Index))[0];
    }
    int red_box = -1;  // 4 x 4, origin 0, 0
    int striped = -1;  // 4 x 4, three frames: red, green, blue

    explicit EffectsWorld(bool with_jumpcoin = true, int start_room = 0) {
        red_box = add_sprite({0xFF0000FFu});
        striped = add_sprite({0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u});
        register_terrain_objects(r.objects);
        register_level_objects(r.objects);
        register_effect_objects(r.objects);
        r.objects.define<obj_startrail>();
        r.objects.add<par_physics>(ids::par_player, "par_player", ids::par_physics);
        auto& p = r.objects.add<test_player>(ids::obj_player, "obj_player", ids::par_player);
        p.sprite = spr_npcmask;
        engine::Handlers<test_player>(p).on(engine::EventType::Step, &test_player::step);
        r.objects.add<test_plain>(ids::obj_thunder_sheet, "obj_thunder_sheet");
        if (with_jumpcoin) r.objects.add<test_plain>(ids::obj_jumpcoin, "obj_jumpcoin");
        for (int i = 0; i <= rm_level1_c; ++i) add_room("room" + std::to_string(i), 960, 480);
        start(start_room);
        global().Pal_Index = engine::shader_get_uniform(game::shd_pal_swapper, "palette_index");
    }

    int add_sprite(const std::vector<std::uint32_t>& colours) {
        engine::SpriteAsset s;
        s.name = "spr_test" + std::to_string(r.assets.sprites.size());
        s.width = s.height = 4;
        s.bbox_right = s.bbox_bottom = 3;
        for (std::uint32_t c : colours) s.frames.emplace_back(4, 4, c);
        r.assets.sprites.push_back(s);
        return static_cast<int>(r.assets.sprites.size()) - 1;
    }

    template <class T>
    T* make(double x, double y) {
        return engine::create<T>(x, y);
    }
    bool alive(int id) const { return r.find_id(id) != nullptr; }

    // Runs an instance's Draw into a fresh transparent surface of w x h.
    int draw_into(engine::Instance& inst, int w, int h) {
        const int s = engine::surface_create(w, h);
        engine::surface_set_target(s);
        engine::draw_clear_alpha(engine::c_black, 0);
        r.perform(inst, engine::EventId{engine::EventType::Draw, 0});
        engine::surface_reset_target();
        return s;
    }
    static int lit_pixels(int s, int w, int h) {
        int n = 0;
        for (int py = 0; py < h; ++py) {
            for (int px = 0; px < w; ++px) n += engine::surface_getpixel(s, px, py) != 0;
        }
        return n;
    }
};

// ---- pseudo-3D ------------------------------------------------------------------------------

TEST(PlivCalculateZ, BranchesAndWorkedValues) {
    struct Case {
        double z, expect, tol;
    } cases[] = {
        {0, 0, 1e-15},
        {1e-10, 1.0e-10, 1e-16},    // still the far-side formula: about z itself
        {2e-10, 1.6e-10, 1e-16},    // near side: 0.8 z
        {-1e-10, -1.0e-10, 1e-16},  // far side, mirrored
        {-100, -83.3333, 1e-3},
        {-500, -250, 1e-9},
        {-1000, -333.3333, 1e-3},
        {-10000, -476.1905, 1e-3},
        {16, 13.2246, 1e-3},
        {48, 44.1743, 1e-3},
        {96, 107.1907, 1e-3},
        {192, 332.8288, 1e-3},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(pliv_calculate_z(c.z), c.expect, c.tol) << "z = " << c.z;
    }
}

// View 40 x 24 at (0, 0): centre (20, 12). The 4 x 4 box at (30, 12) with z = 96 is scaled
// by 1.2094 about the centre: it covers x 32.09 .. 36.93 and y 12 .. 16.84.
// Far away (z = -500, s = 0.5117) the box at (0, 0) covers x 9.77 .. 11.81, y 5.86 .. 7.91.
TEST(PlivDrawSprite, ScalesPositionAndSizeAboutTheViewCentre) {
    EffectsWorld w;
    engine::View& v = w.r.room.views[0];
    v.xview = 0;
    v.yview = 0;
    v.wview = 40;
    v.hview = 24;
    auto* caller = w.make<obj_parallax>(0, 0);
    auto drawn = [&](double x, double y, double z) {
        const int s = engine::surface_create(40, 24);
        engine::surface_set_target(s);
        engine::draw_clear_alpha(engine::c_black, 0);
        w.r.with_instance(*caller,
                          [&](engine::Instance&) { pliv_draw_sprite(w.red_box, 0, x, y, z); });
        engine::surface_reset_target();
        return s;
    };
    const int red = engine::c_red;

    const int near = drawn(30, 12, 96);
    // Pixels whose centres lie inside: 32 .. 36 by 12 .. 16.
    EXPECT_EQ(EffectsWorld::lit_pixels(near, 40, 24), 25);
    EXPECT_EQ(engine::surface_getpixel(near, 32, 12), red);
    EXPECT_EQ(engine::surface_getpixel(near, 36, 16), red);
    EXPECT_EQ(engine::surface_getpixel(near, 31, 13), 0);  // covered when drawn flat

    const int flat = drawn(30, 12, 0);  // unchanged at (30, 12), 4 x 4
    EXPECT_EQ(EffectsWorld::lit_pixels(flat, 40, 24), 16);
    EXPECT_EQ(engine::surface_getpixel(flat, 30, 12), red);
    EXPECT_EQ(engine::surface_getpixel(flat, 33, 15), red);

    const int far = drawn(0, 0, -500);
    EXPECT_EQ(EffectsWorld::lit_pixels(far, 40, 24), 4);
    EXPECT_EQ(engine::surface_getpixel(far, 10, 6), red);
    EXPECT_EQ(engine::surface_getpixel(far, 11, 7), red);
    EXPECT_EQ(engine::surface_getpixel(far, 9, 6), 0);
    EXPECT_EQ(engine::surface_getpixel(far, 12, 6), 0);

    // At the centre only the size changes.
    const int centred = drawn(20, 12, 96);
    EXPECT_EQ(engine::surface_getpixel(centred, 20, 12), red);
    EXPECT_EQ(engine::surface_getpixel(centred, 24, 16), red);
    EXPECT_EQ(engine::surface_getpixel(centred, 19, 12), 0);
    EXPECT_EQ(engine::surface_getpixel(centred, 20, 11), 0);
}

TEST(PlivDrawSprite, DropsTheFractionOfTheFrameAndUsesTheCallersImageSettings) {
    EffectsWorld w;
    auto* caller = w.make<obj_parallax>(0, 0);
    caller->image_xscale = 2;
    const int s = engine::surface_create(16, 8);
    engine::surface_set_target(s);
    engine::draw_clear_alpha(engine::c_black, 0);
    w.r.with_instance(*caller,
                      [&](engine::Instance&) { pliv_draw_sprite(w.striped, 2.7, 2, 2, 0); });
    engine::surface_reset_target();
    EXPECT_EQ(engine::surface_getpixel(s, 2, 2), engine::c_blue);  // frame 2, not 3 (= 0)
    EXPECT_EQ(engine::surface_getpixel(s, 9, 5), engine::c_blue);  // twice as wide
    EXPECT_EQ(engine::surface_getpixel(s, 10, 5), 0);
}

// ---- obj_smoke ------------------------------------------------------------------------------

TEST(Smoke, PlainPuffLivesOnePassOfItsAnimation) {
    struct Case {
        double speed;
        int life;
    } cases[] = {{1, 5}, {0.25, 20}, {0.5, 10}};
    for (const Case& c : cases) {
        EffectsWorld w;
        auto* s = w.make<obj_smoke>(50, 50);
        EXPECT_EQ(s->sprite_index, spr_smoke);
        EXPECT_EQ(s->depth, -2);
        s->image_speed = c.speed;
        s->givecoin = 1;  // ignored by a plain puff
        const int id = s->id;
        w.steps(c.life - 1);
        EXPECT_TRUE(w.alive(id)) << c.speed;
        w.steps();
        EXPECT_FALSE(w.alive(id)) << c.speed;
        EXPECT_EQ(engine::instance_number(ids::obj_jumpcoin), 0);
        EXPECT_EQ(engine::instance_number(ids::obj_smoke), 0);
    }
}

// A body ends its pass, rests on frame 3, puffs at alarm 1 and goes at alarm 0. Both alarms
// are set in the animation stage and counted down in the same step's alarm stage, so they
// fire one step before their value has passed again.
TEST(Smoke, FlattenedBodyPuffsThenVanishes) {
    struct Case {
        double enemymode, speed, givecoin;
        int puff_at, gone_at, coins;
    } cases[] = {
        {1, 0.25, 1, 16 + 27, 16 + 31, 1},
        {1, 0.25, 0.5, 16 + 27, 16 + 31, 0},  // not above 0.5
        {2, 0.5, 0, 8 + 11, 8 + 15, 0},
        {2, 0.5, 1, 8 + 11, 8 + 15, 1},
    };
    for (const Case& c : cases) {
        EffectsWorld w;
        auto* s = w.make<obj_smoke>(100, 60);
        s->sprite_index = spr_trudlet_stomped;  // four frames
        ASSERT_EQ(s->image_number(), 4);
        s->image_speed = c.speed;
        s->enemymode = c.enemymode;
        s->givecoin = c.givecoin;
        const int id = s->id;
        w.steps(c.puff_at - 1);
        ASSERT_TRUE(w.alive(id));
        EXPECT_EQ(s->image_index, 3);
        EXPECT_EQ(s->image_speed, 0);
        EXPECT_EQ(engine::instance_number(ids::obj_smoke), 1);
        w.steps();
        ASSERT_EQ(engine::instance_number(ids::obj_smoke), 2) << c.enemymode;
        auto* puff =
            static_cast<obj_smoke*>(engine::instance_get(engine::instance_find(ids::obj_smoke, 1)));
        EXPECT_EQ(puff->x, 92);
        EXPECT_EQ(puff->y, 64);
        EXPECT_EQ(puff->image_speed, 0.25);
        EXPECT_EQ(puff->sprite_index, spr_smoke);
        EXPECT_EQ(engine::instance_number(ids::obj_jumpcoin), c.coins);
        if (c.coins > 0) {
            const engine::Instance* coin = engine::instance_get(ids::obj_jumpcoin);
            EXPECT_EQ(coin->x, 92);
            EXPECT_EQ(coin->y, 60);
        }
        w.steps(c.gone_at - c.puff_at - 1);
        EXPECT_TRUE(w.alive(id));
        w.steps();
        EXPECT_FALSE(w.alive(id));
    }
}

TEST(Smoke, BodyWithoutACoinObjectStillPuffs) {
    EffectsWorld w(/*with_jumpcoin=*/false);
    auto* s = w.make<obj_smoke>(100, 60);
    s->enemymode = 2;
    s->givecoin = 1;
    s->image_speed = 1;  // spr_smoke, five frames: ends in step 5
    w.steps(5 + 11);
    EXPECT_EQ(engine::instance_number(ids::obj_smoke), 2);
    EXPECT_TRUE(w.r.errors.messages().empty());
}

// The glow is drawn under three sprites only; with the sprites' own pixels blanked, any lit
// pixel is glow.
TEST(Smoke, GlowOnlyUnderSparklesAndCindersAndShrinksWithTheFrame) {
    EffectsWorld w;
    for (int spr : {spr_coinspark, spr_silverspark, spr_cinder, spr_greenstarspark, spr_smoke}) {
        for (engine::Image& f : w.r.assets.sprites[spr].frames) {
            std::fill(f.pixels.begin(), f.pixels.end(), 0u);
        }
    }
    auto glow = [&](int spr, double frame) {
        auto* s = w.make<obj_smoke>(16, 16);
        s->sprite_index = spr;
        s->image_index = frame;
        const int surf = w.draw_into(*s, 32, 32);
        engine::instance_destroy(s->id);
        return surf;
    };
    EXPECT_EQ(EffectsWorld::lit_pixels(glow(spr_silverspark, 0), 32, 32), 0);
    EXPECT_EQ(EffectsWorld::lit_pixels(glow(spr_smoke, 0), 32, 32), 0);

    const int big = glow(spr_coinspark, 0);
    const int half = glow(spr_coinspark, 1.5);
    const int small = glow(spr_coinspark, 2);
    const int n0 = EffectsWorld::lit_pixels(big, 32, 32);
    const int n15 = EffectsWorld::lit_pixels(half, 32, 32);
    const int n2 = EffectsWorld::lit_pixels(small, 32, 32);
    EXPECT_GT(n0, n15);
    EXPECT_GT(n15, n2);
    EXPECT_GT(n2, 0);
    // Radius 6 around (15, 15): (15, 10) lies in it at frame 0, not at frame 2 (radius 4).
    EXPECT_NE(engine::surface_getpixel(big, 15, 10), 0);
    EXPECT_EQ(engine::surface_getpixel(small, 15, 10), 0);
    const int centre = engine::surface_getpixel(big, 15, 15);
    // Added onto black, the middle shows nearly the inner colour, the coin gold at half
    // strength (125, 96, 30), fading toward black at the rim.
    EXPECT_NEAR(engine::colour_get_red(centre), 115, 12);
    EXPECT_NEAR(engine::colour_get_green(centre), 88, 10);
    EXPECT_NEAR(engine::colour_get_blue(centre), 27, 4);

    EXPECT_GT(EffectsWorld::lit_pixels(glow(spr_cinder, 0), 32, 32), 0);
    EXPECT_GT(EffectsWorld::lit_pixels(glow(spr_greenstarspark, 0), 32, 32), 0);
}

// ---- obj_spinsmoke --------------------------------------------------------------------------

TEST(SpinSmoke, StarsSpreadForTwentyStepsBetweenTwoPuffs) {
    EffectsWorld w;
    auto* b = w.make<obj_spinsmoke>(40, 80);
    const int id = b->id;
    ASSERT_EQ(engine::instance_number(ids::obj_smoke), 2);
    std::vector<double> hs;
    engine::with<obj_smoke>([&](obj_smoke& s) {
        hs.push_back(s.hspeed);
        EXPECT_EQ(s.x, 40);
        EXPECT_EQ(s.y, 80);
        EXPECT_EQ(s.image_speed, 0.25);
    });
    EXPECT_EQ(hs, (std::vector<double>{-1.25, 1.25}));

    struct Case {
        int updates;
        double starx, stary;
    } cases[] = {{5, 0.742, 0.495}, {10, 3.926, 2.617}, {19, 15.289, 10.193}};
    int done = 0;
    for (const Case& c : cases) {
        w.steps(c.updates - done);
        done = c.updates;
        ASSERT_TRUE(w.alive(id));
        EXPECT_NEAR(b->starx, c.starx, 1e-3) << c.updates;
        EXPECT_NEAR(b->stary, c.stary, 1e-3) << c.updates;
    }
    EXPECT_EQ(b->starfrick, 0.75);  // held since the 12th update
    EXPECT_EQ(b->starstop, 0);      // alarm 1 (24) never ran
    w.steps();
    EXPECT_FALSE(w.alive(id));
}

// ---- obj_shard ------------------------------------------------------------------------------

TEST(Shard, FallsByUpdateVarsUpToFourPixelsAStep) {
    EffectsWorld w;
    auto* s = w.make<obj_shard>(100, 100);
    EXPECT_EQ(s->sprite_index, spr_shard);
    EXPECT_TRUE(engine::runner().objects.is_a(ids::obj_shard, ids::par_physics));
    EXPECT_EQ(s->grav, 0.25);
    EXPECT_EQ(s->image_speed, 0.25);
    s->yspeed = -4;
    s->xspeed = 1;
    const int id = s->id;
    // Position after each step: moved by the speed held before it, then yspeed += 0.25.
    struct Row {
        int step;
        double x, y, yspeed;
    } rows[] = {{1, 101, 96, -3.75}, {2, 102, 92.25, -3.5}, {16, 116, 66, 0},
                {32, 132, 96, 4},    {33, 133, 100, 4},     {40, 140, 128, 4}};
    int done = 0;
    for (const Row& r : rows) {
        w.steps(r.step - done);
        done = r.step;
        EXPECT_DOUBLE_EQ(s->x, r.x) << r.step;
        EXPECT_DOUBLE_EQ(s->y, r.y) << r.step;
        EXPECT_DOUBLE_EQ(s->yspeed, r.yspeed) << r.step;
    }
    // View 0 is 240 high at y 0: gone once y is past 256.
    w.steps(32);
    EXPECT_EQ(s->y, 256);
    EXPECT_TRUE(w.alive(id));
    w.r.room.views[0].yview = 8;  // the limit follows the view
    w.steps(2);
    EXPECT_EQ(s->y, 264);
    EXPECT_TRUE(w.alive(id));
    w.steps();
    EXPECT_FALSE(w.alive(id));
}

TEST(Shard, TakesTheDarkSpriteOnlyInTheCaveLevel) {
    EffectsWorld cave(true, rm_level1_c);
    EXPECT_EQ(cave.make<obj_shard>(0, 0)->sprite_index, spr_shard_b);
    EffectsWorld other(true, rm_level1_c - 1);
    EXPECT_EQ(other.make<obj_shard>(0, 0)->sprite_index, spr_shard);
}

// ---- obj_startrail --------------------------------------------------------------------------

TEST(StarTrail, LifetimeByKind) {
    struct Case {
        double notsmooth, alpha;
        int last_step_alive;
        double alpha_after_first;
    } cases[] = {
        {0, 1, 32, 1 - 0.03125},      // fades to 0 in 32 steps, goes in the 33rd
        {0, 0.5, 16, 0.5 - 0.03125},  // from a half-faded player
        {1, 0.25, 12, 0.25 - 0.0078125},
        {1, 1, 12, 1 - 0.0078125},  // a notsmooth image lives by its counter only
    };
    for (const Case& c : cases) {
        EffectsWorld w;
        auto* t = w.make<obj_startrail>(0, 0);
        EXPECT_EQ(t->fakealpha, 12);
        EXPECT_EQ(t->image_speed, 0);
        EXPECT_EQ(t->depth, 11);
        t->notsmooth = c.notsmooth;
        t->image_alpha = c.alpha;
        const int id = t->id;
        w.steps();
        EXPECT_DOUBLE_EQ(t->image_alpha, c.alpha_after_first);
        w.steps(c.last_step_alive - 1);
        EXPECT_TRUE(w.alive(id)) << c.notsmooth << " " << c.alpha;
        w.steps();
        EXPECT_FALSE(w.alive(id)) << c.notsmooth << " " << c.alpha;
    }
}

TEST(StarTrail, DrawsInThePlayersPaletteUnlessLightningFlashes) {
    EffectsWorld w;
    auto* t = w.make<obj_startrail>(2, 2);
    t->sprite_index = w.red_box;

    EXPECT_EQ(EffectsWorld::lit_pixels(w.draw_into(*t, 8, 8), 8, 8), 0);  // no player
    EXPECT_EQ(w.palette_index(), 0);

    auto* p = w.make<test_player>(0, 0);
    p->palettesprite = spr_player_palette;
    p->current_pal = 3;
    EXPECT_EQ(EffectsWorld::lit_pixels(w.draw_into(*t, 8, 8), 8, 8), 16);
    EXPECT_EQ(w.palette_index(), 3);
    EXPECT_EQ(engine::shader_current(), -1);  // reset after drawing

    p->current_pal = 5;
    w.make<test_plain>(0, 0);  // the lightning sheet: plain colours, no palette
    EXPECT_EQ(EffectsWorld::lit_pixels(w.draw_into(*t, 8, 8), 8, 8), 16);
    EXPECT_EQ(w.palette_index(), 3);
}

// The second, additive pass: a half-transparent red image reaches full red only with it.
TEST(StarTrail, GlowsForRunningImagesAndAFullyChargedFlash) {
    struct Case {
        double notsmooth, flash, charge;
        bool glow;
    } cases[] = {
        {0, 0, 0, false}, {1, 0, 0, true},     {0.7, 0, 0, false},  // notsmooth whole part
        {0, 1, 65, true}, {0, 1.9, 64, false}, {0, 0.9, 100, false},
    };
    for (const Case& c : cases) {
        EffectsWorld w;
        auto* p = w.make<test_player>(0, 0);
        p->flash = c.flash;
        p->charge = c.charge;
        auto* t = w.make<obj_startrail>(0, 0);
        t->sprite_index = w.red_box;
        t->notsmooth = c.notsmooth;
        t->image_alpha = 0.5;
        const int red =
            engine::colour_get_red(engine::surface_getpixel(w.draw_into(*t, 4, 4), 1, 1));
        if (c.glow) {
            EXPECT_GT(red, 200) << c.notsmooth << " " << c.flash << " " << c.charge;
        } else {
            EXPECT_LT(red, 200) << c.notsmooth << " " << c.flash << " " << c.charge;
        }
    }
}

// ---- obj_chargeeff --------------------------------------------------------------------------

TEST(ChargeEffect, NeedsAPlayer) {
    EffectsWorld w;
    const int lone = engine::instance_create(10, 10, ids::obj_chargeeff);
    w.steps();
    EXPECT_FALSE(w.alive(lone));

    auto* p = w.make<test_player>(200, 100);
    auto* e = w.make<obj_chargeeff>(100, 0);
    const int id = e->id;
    EXPECT_GE(e->radius, 1);
    EXPECT_LT(e->radius, 2);
    EXPECT_EQ(e->alpha, 0);
    engine::instance_destroy(p->id);
    w.steps();
    EXPECT_FALSE(w.alive(id));
}

TEST(ChargeEffect, FliesTowardThePlayerAndFadesInForAtMost32Steps) {
    EffectsWorld w;
    w.make<test_player>(200, 100);
    auto* e = w.make<obj_chargeeff>(100, 0);
    const int id = e->id;
    EXPECT_NEAR(e->speed(), 0.75, 1e-12);
    EXPECT_NEAR(e->direction(), engine::point_direction(100, 0, 200, 124), 1e-9);
    const double d0 = std::hypot(200 - e->x, 124 - e->y);
    w.steps();
    EXPECT_NEAR(std::hypot(200 - e->x, 124 - e->y), d0 - 0.75, 1e-9);
    EXPECT_EQ(e->alpha, 0.0625);
    w.steps(12);
    EXPECT_EQ(e->alpha, 0.8125);  // one step past 0.75 before it is held there
    w.steps();
    EXPECT_EQ(e->alpha, 0.75);
    w.steps(31 - 14);
    EXPECT_TRUE(w.alive(id));
    w.steps();
    EXPECT_FALSE(w.alive(id));
}

TEST(ChargeEffect, AimsFourStepsAheadOfAMovingPlayer) {
    EffectsWorld w;
    auto* p = w.make<test_player>(200, 100);
    p->walk = 2;
    auto* e = w.make<obj_chargeeff>(100, 0);
    w.steps();
    // The player moved from 200 to 202 this step: the aim is 202 + 8.
    EXPECT_NEAR(e->direction(), engine::point_direction(e->x, e->y, 210, 124), 1e-9);
}

TEST(ChargeEffect, VanishesWhenLinedUpWithThePlayerOrOnTheRunKey) {
    struct Case {
        double x, y;
        bool pressed, gone;
    } cases[] = {
        {199.5, 0, false, true},    // within a pixel of the player's x
        {150, 124.5, false, true},  // within a pixel of the player's y + 24
        {150, 0, false, false},
        {150, 0, true, true},
    };
    for (const Case& c : cases) {
        EffectsWorld w;
        w.make<test_player>(200, 100);
        auto* e = w.make<obj_chargeeff>(c.x, c.y);
        e->hspeed = e->vspeed = 0;  // judged where it is placed
        const int id = e->id;
        if (c.pressed) w.r.input.post_key(static_cast<int>(global().runkey), true);
        w.steps();
        EXPECT_EQ(w.alive(id), !c.gone) << c.x << " " << c.y << " " << c.pressed;
    }
}

// ---- obj_bubble -----------------------------------------------------------------------------

TEST(Bubble, RisesFasterUpToHalfAPixelAndBurstsAtTheSurface) {
    EffectsWorld w;
    auto* water = w.r.create(0, 0, ids::obj_swim);
    water->image_xscale = 40;
    water->image_yscale = 40;
    auto* b = w.make<obj_bubble>(64, 200);
    EXPECT_EQ(b->depth, -6);
    EXPECT_EQ(b->image_speed, 0.125);
    EXPECT_EQ(w.plays(snd_bubble), 1);
    const int id = b->id;
    w.steps();
    EXPECT_DOUBLE_EQ(b->yspeed, -0.0156);
    w.steps(31);
    EXPECT_NEAR(b->yspeed, -0.0156 * 32, 1e-12);
    w.steps();
    EXPECT_EQ(b->yspeed, -0.5);
    // It lives while the row above its mask still touches the water (top edge at y 0).
    int last_bottom = 0;
    for (int guard = 0; guard < 1000 && w.alive(id); ++guard) {
        EXPECT_EQ(b->x, 64);  // only rises
        last_bottom = engine::bbox_bottom(*b);
        w.steps();
    }
    EXPECT_FALSE(w.alive(id));
    EXPECT_GE(last_bottom, 0);
    EXPECT_LE(last_bottom, 2);
}

TEST(Bubble, BurstsUnderACeilingAndAboveTheWaterAtOnce) {
    EffectsWorld w;
    auto* water = w.r.create(0, 0, ids::obj_swim);
    water->image_xscale = 40;
    water->image_yscale = 40;
    auto* ceiling = w.r.create(0, 100, ids::obj_solid);
    const double below = engine::bbox_bottom(*ceiling) + 1;  // first free row
    auto* b = w.make<obj_bubble>(4, 200);
    b->y += below + 3 - engine::bbox_top(*b);  // mask top 3 rows under the ceiling
    b->yspeed = -0.5;                          // at top speed: half a row a step
    const int id = b->id;
    w.steps(4);
    EXPECT_TRUE(w.alive(id));  // top at below + 1: the row above is still free
    w.steps(2);
    EXPECT_FALSE(w.alive(id));

    EffectsWorld dry;
    const int out = engine::instance_create(8, 8, ids::obj_bubble);
    dry.steps();
    EXPECT_FALSE(dry.alive(out));
}

// ---- stand-ins ------------------------------------------------------------------------------

TEST(LevelStandIns, ControllerCountsItsAlarmsDown) {
    EffectsWorld w;
    auto* c = w.make<obj_camera>(0, 0);
    EXPECT_EQ(c->depth, -32);
    global().coins = 5;
    c->alarm[3] = 256;
    c->alarm[9] = 2;
    w.steps(255);
    EXPECT_EQ(global().coins, 5);
    w.steps();
    EXPECT_EQ(global().coins, 0);  // the death alarm ran
    EXPECT_EQ(c->starhud, 4);      // the result alarm ran and re-armed itself
    EXPECT_EQ(w.make<obj_parallax>(0, 0)->depth, 100);
}

}  // namespace
}  // namespace game
