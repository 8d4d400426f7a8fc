// The waving flags draw only the strips the target shows: the picture is the one every strip
// drawn gives, wherever the target cuts the flag, and the strip counter is the running sum of
// its step to the bit.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/api/draw.h"
#include "engine/core/maths.h"
#include "levelobj/flag_wave.h"
#include "levelobj/obj_poleflag.h"
#include "tests/game/levelobj_fixture.h"

namespace game::testing {
namespace {

TEST(FlagWave, StripCounterIsTheRunningSumToTheBit) {
    double sum = 0;  // the step added k times
    for (long long k = 0; k <= 50'000'000; ++k) {
        // Every count up to a quarter million, then samples past the strips of a flag at the
        // loader's largest scale.
        if (k <= (1 << 18) || k % 9'973 == 0 || k == 50'000'000) {
            ASSERT_EQ(strip_counter(k), sum) << k;
        }
        sum += 0.3333;
    }
}

// Every strip, as the flag was drawn before the target's area was asked.
void draw_every_strip(const engine::Instance& self, const FlagWave& w, double dx, double dy) {
    const double width = engine::sprite_get_width(self.sprite_index) * self.image_xscale;
    const double height = engine::sprite_get_height(self.sprite_index) * self.image_yscale;
    const double x = engine::round(self.x), y = engine::round(self.y);
    for (double i = 0; engine::rle(i, width / w.part); i += 0.3333) {
        engine::draw_sprite_part(self.sprite_index, 0, i * w.part, 0, w.part, height,
                                 x + i * w.part + dx, y + std::sin(w.angle + i) + dy);
    }
}

TEST(FlagWave, DrawsThePixelsOfEveryStripWhereverTheTargetCutsTheFlag) {
    LevelWorld w(false);
    w.enter(w.add_room("rm_flags"));
    auto* flag = engine::create<obj_poleflag>(0, 0);
    ASSERT_NE(flag, nullptr);
    flag->angle = 0.7;
    struct Case {
        const char* what;
        double x, y, xscale, yscale, tx, ty;
        bool shows;
    };
    // A strip beyond the sprite's own width shows nothing: a wide flag shows its first strips
    // only, and where the target shows just the rest, nothing is drawn either way.
    const Case cases[] = {
        {"inside", 20, 10, 1, 1, 0, 0, true},
        {"cut on the left", -9.6, 10, 1, 1, 0, 0, true},
        {"cut on the right", 80.4, 12, 3, 1, 0, 0, true},
        {"wider than the target", -3, 5, 20, 1, 0, 0, true},
        {"far wider", 2.5, 20, 400, 1, 0, 0, true},
        {"at the loader's largest scale", 30, 20, 1e5, 1, 0, 0, true},
        {"its start far left", -5000.5, 20, 400, 1, 0, 0, false},
        {"largest, its start far left", -1e6, 20, 1e5, 1, 0, 0, false},
        {"moved by the transform", 30, 10, 5, 1, -57.5, 3.25, true},
        {"above, a row showing", 10, -30, 2, 1, 0, 0, true},
        {"stretched down", 10, 20, 2, 3, 0, 0, true},
        {"wholly left", -500, 10, 2, 1, 0, 0, false},
        {"wholly below", 10, 60, 2, 1, 0, 0, false},
        {"mirrored", 50, 10, -2, 1, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        flag->x = c.x, flag->y = c.y;
        flag->image_xscale = c.xscale, flag->image_yscale = c.yscale;
        int shown = 0;
        engine::Image pictures[2];
        for (int k = 0; k < 2; ++k) {
            const int s = engine::surface_create(96, 48);
            engine::surface_set_target(s);
            engine::draw_clear_alpha(0, 0);
            engine::d3d_transform_set_translation(c.tx, c.ty, 0);
            if (k == 0) {
                draw_waving_flag(*flag, *flag, 0, 1, 8);
            } else {
                draw_every_strip(*flag, *flag, 1, 8);
            }
            engine::d3d_transform_set_identity();
            engine::surface_reset_target();
            pictures[k] = *w.r.gfx.surface(s);
            engine::surface_free(s);
        }
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 96; ++x) {
                ASSERT_EQ(pictures[0].at(x, y), pictures[1].at(x, y)) << x << ", " << y;
                shown += pictures[0].at(x, y) != 0;
            }
        }
        EXPECT_EQ(shown > 0, c.shows) << shown;
    }
}

}  // namespace
}  // namespace game::testing
