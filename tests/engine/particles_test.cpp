#include "engine/gfx/particles.h"

#include <gtest/gtest.h>

#include "engine/api/particles.h"
#include "engine/api/random.h"
#include "engine/core/random.h"
#include "engine/gfx/colour.h"
#include "engine/gfx/renderer.h"
#include "gfx_test_util.h"

namespace engine {
namespace {

class ParticlesTest : public testing::Test {
protected:
    // A system with one emitter at the point (x, y) and a type set by the caller.
    int point_system(double x, double y) {
        int ps = w.system_create();
        int em = w.emitter_create(ps);
        w.emitter_region(ps, em, x, x, y, y, ps_shape_rectangle, ps_distr_linear);
        return ps;
    }
    ParticleType& new_type(int& pt) {
        pt = w.type_create();
        return *w.type(pt, "test");
    }
    ParticleWorld w;
    Random rng;
};

TEST_F(ParticlesTest, LowestFreeIndexAndEmittersFromZero) {
    EXPECT_EQ(w.system_create(), 0);
    EXPECT_EQ(w.system_create(), 1);
    EXPECT_EQ(w.system_create(), 2);
    w.system_destroy(1);
    EXPECT_FALSE(w.system_exists(1));
    EXPECT_EQ(w.system_create(), 1);  // the freed index comes back first
    EXPECT_EQ(w.system_create(), 3);

    EXPECT_EQ(w.emitter_create(1), 0);
    EXPECT_EQ(w.emitter_create(1), 1);
    EXPECT_EQ(w.emitter_create(2), 0);  // numbered per system
    w.emitter_destroy(1, 0);
    EXPECT_EQ(w.emitter_create(1), 0);

    // The weather pattern: destroy a system, build it again, the old handles name the new one.
    int rain = 1, emitter = 0;
    w.system_destroy(rain);
    int again = w.system_create();
    EXPECT_EQ(again, rain);
    EXPECT_EQ(w.emitter_create(again), emitter);
}

TEST_F(ParticlesTest, BurstCountsAndLife) {
    int pt;
    ParticleType& made = new_type(pt);
    made.life_min = made.life_max = 16;
    int ps = point_system(10, 10);
    w.emitter_burst(ps, 0, pt, 12, rng);
    EXPECT_EQ(w.particle_count(ps), 12);
    for (int step = 1; step < 16; ++step) w.update(rng);
    EXPECT_EQ(w.particle_count(ps), 12);  // drawn at ages 0 .. 15
    w.update(rng);
    EXPECT_EQ(w.particle_count(ps), 0);

    // Life 0 is never added; a life range gives whole numbers within it.
    ParticleType& t = *w.type(pt, "test");
    t.life_min = t.life_max = 0;
    w.emitter_burst(ps, 0, pt, 5, rng);
    EXPECT_EQ(w.particle_count(ps), 0);
    t.life_min = 3, t.life_max = 5;
    w.emitter_burst(ps, 0, pt, 200, rng);
    for (const Particle& p : w.system(ps)->particles) {
        EXPECT_GE(p.life, 3);
        EXPECT_LE(p.life, 5);
    }
    w.update(rng), w.update(rng), w.update(rng);
    int left = w.particle_count(ps);
    EXPECT_GT(left, 0);
    EXPECT_LT(left, 200);
}

TEST_F(ParticlesTest, GravitySpeedIncrementAndDirection) {
    int pt;
    ParticleType& t = new_type(pt);
    t.life_min = t.life_max = 100;
    t.gravity = 0.5, t.gravity_dir = 270;  // down
    int ps = point_system(0, 0);
    w.emitter_burst(ps, 0, pt, 1, rng);
    w.update(rng);
    const Particle* p = &w.system(ps)->particles[0];
    EXPECT_DOUBLE_EQ(p->y, 0.5);
    EXPECT_NEAR(p->x, 0, 1e-12);
    w.update(rng);
    p = &w.system(ps)->particles[0];
    EXPECT_DOUBLE_EQ(p->y, 1.5);  // accelerating: 0.5 then 1.0
    EXPECT_NEAR(p->direction, 270, 1e-9);

    // Speed 1 to the right slowing by 0.6 a step stops at 0 and stays there.
    int pt2;
    ParticleType& s = new_type(pt2);
    s.life_min = s.life_max = 100;
    s.speed = {1, 1, -0.6, 0};
    s.direction = {0, 0, 0, 0};
    int ps2 = point_system(0, 0);
    w.emitter_burst(ps2, 0, pt2, 1, rng);
    w.update(rng);
    EXPECT_NEAR(w.system(ps2)->particles[0].x, 0.4, 1e-12);
    w.update(rng), w.update(rng);
    EXPECT_NEAR(w.system(ps2)->particles[0].x, 0.4, 1e-12);
    EXPECT_EQ(w.system(ps2)->particles[0].speed, 0);

    // Directions count counter-clockwise from right: 90 moves up (y falls).
    s.speed = {2, 2, 0, 0};
    s.direction = {90, 90, 0, 0};
    w.particles_clear(ps2);
    w.emitter_burst(ps2, 0, pt2, 1, rng);
    w.update(rng);
    EXPECT_NEAR(w.system(ps2)->particles[0].y, -2, 1e-12);
}

TEST_F(ParticlesTest, FixedBurstLeavesTheRandomSequenceAlone) {
    int pt;
    ParticleType& t = new_type(pt);
    t.life_min = t.life_max = 16;
    t.size = {1, 1, -0.0625, 0};
    int ps = point_system(5, 5);
    auto before = rng.state();
    w.emitter_burst(ps, 0, pt, 1, rng);
    w.update(rng);
    EXPECT_EQ(rng.state(), before);
    // A region and ranges do draw, and stay inside their bounds.
    w.emitter_region(ps, 0, 0, 10, 20, 30, ps_shape_ellipse, ps_distr_linear);
    t.direction = {230, 200, 0, 0};  // min above max is allowed
    w.emitter_burst(ps, 0, pt, 100, rng);
    EXPECT_NE(rng.state(), before);
    for (const Particle& p : w.system(ps)->particles) {
        if (p.age > 0) continue;
        double dx = (p.x - 5) / 5, dy = (p.y - 25) / 5;
        EXPECT_LE(dx * dx + dy * dy, 1 + 1e-9);
        EXPECT_GE(p.direction, 200);
        EXPECT_LE(p.direction, 230);
    }
}

TEST_F(ParticlesTest, AutoFreeReleasesTheIndexOnceEmpty) {
    int pt;
    ParticleType& t = new_type(pt);
    t.life_min = t.life_max = 2;
    int ps = point_system(0, 0);
    w.system_auto_free(ps);
    w.emitter_burst(ps, 0, pt, 3, rng);
    w.update(rng);
    EXPECT_TRUE(w.system_exists(ps));
    w.update(rng);
    EXPECT_FALSE(w.system_exists(ps));
    EXPECT_EQ(w.system_create(), ps);

    // Without automatic update a system is left alone.
    int still = point_system(0, 0);
    w.system_automatic_update(still, false);
    w.emitter_burst(still, 0, pt, 1, rng);
    w.update(rng), w.update(rng), w.update(rng);
    EXPECT_EQ(w.particle_count(still), 1);
}

TEST_F(ParticlesTest, StreamsEmitEveryUpdate) {
    int pt;
    ParticleType& t = new_type(pt);
    t.life_min = t.life_max = 1000;
    int ps = point_system(0, 0);
    w.emitter_stream(ps, 0, pt, 3);
    w.update(rng), w.update(rng);
    EXPECT_EQ(w.particle_count(ps), 6);
    w.emitter_stream(ps, 0, pt, 0);
    w.update(rng);
    EXPECT_EQ(w.particle_count(ps), 6);
}

TEST_F(ParticlesTest, ColourAndAlphaRunOverTheLife) {
    int pt;
    ParticleType& t = new_type(pt);
    t.life_min = t.life_max = 4;
    t.colours = {0x000000, 0x0000FF, 0xFF0000};  // black -> red -> blue (BGR)
    t.alphas = {1, 0.5, 0};
    int ps = point_system(1.5, 1.5);
    Renderer r;
    r.begin_frame(3, 3);
    t.shape = pt_shape_pixel;
    w.emitter_burst(ps, 0, pt, 1, rng);
    w.update(rng), w.update(rng);  // age 2: half the life, the middle colour at alpha 0.5
    r.draw_clear_alpha(c_black, 1);
    w.system_draw(ps, r);
    EXPECT_EQ(r.surface(kApplicationSurface)->at(1, 1), gfx_test::rgba(128, 0, 0));
}

// Two rings as the coin makes them (additive, then normal), at size 1 and after 8 steps.
TEST_F(ParticlesTest, RingBurstGolden) {
    Renderer r;
    r.begin_frame(96, 64);
    r.draw_clear_alpha(c_black, 1);
    for (int i = 0; i < 2; ++i) {
        int pt;
        ParticleType& t = new_type(pt);
        t.shape = pt_shape_ring;
        t.size = {1, 1, -0.0625, 0};
        t.life_min = t.life_max = 16;
        t.alphas = {0.75, 0.75, 0.75};
        t.additive = i == 0;
        t.colours = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
        int ps = point_system(i == 0 ? 32 : 72, 32);
        w.emitter_burst(ps, 0, pt, 1, rng);
    }
    for (int i = 0; i < 8; ++i) w.update(rng);  // the right ring is at size 0.5 now
    int late = point_system(32, 32);
    w.emitter_burst(late, 0, 0, 1, rng);  // a fresh additive ring over the left one
    for (int ps : {0, 1, late}) w.system_draw(ps, r);
    gfx_test::expect_golden(*r.surface(kApplicationSurface), "particles_ring");
}

}  // namespace
}  // namespace engine
