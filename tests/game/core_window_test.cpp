// The controller's window keys, size cycle, aspect fallback, caption and view ports.
#include <gtest/gtest.h>

#include "core/settings.h"
#include "engine/api/input.h"
#include "engine/api/rooms.h"
#include "engine/platform/window.h"
#include "tests/game/core_fixture.h"

namespace game {
namespace {

using testing::CoreGame;

// The stored window size is the QELT section's resolution value, or -1 when the key is absent.
double stored_size(const CoreGame& c) { return c.ini().read_real("QELT", "resolution", -1); }

struct Size {
    int w, h;
    bool full;
};

Size window_state(CoreGame& c) {
    return {c.window().get_width(), c.window().get_height(), c.window().get_fullscreen()};
}

// Sizes 0, 1 and 2 are 1x, 2x and 3x of 426 x 240, and 3 is full screen. Each F11 stores (i + 1) %
// 4, so the fourth press wraps back to 0.
TEST(CoreWindow, F11CyclesThroughTheFourSizes) {
    CoreGame c;
    c.write_ini("[CONTROLS]\n[QELT]\nresolution=0\n");
    c.start();
    c.step();
    EXPECT_EQ(c.window().centre_calls, 1);  // Alarm 0 in the first step
    Size s = window_state(c);
    EXPECT_EQ(s.w, 426);
    EXPECT_EQ(s.h, 240);
    EXPECT_FALSE(s.full);

    // Full screen reports the display's size, as a real window does.
    const Size expected[] = {
        {854, 480, false}, {1280, 720, false}, {1920, 1080, true}, {426, 240, false}};
    for (int i = 0; i < 4; ++i) {
        c.tap(engine::vk_f11);
        s = window_state(c);
        EXPECT_EQ(s.w, expected[i].w) << i;
        EXPECT_EQ(s.h, expected[i].h) << i;
        EXPECT_EQ(s.full, expected[i].full) << i;
        EXPECT_EQ(stored_size(c), (i + 1) % 4) << i;
    }
    // Centred on every press, after the size was applied.
    EXPECT_EQ(c.window().centre_calls, 5);
    // The default display is 1920 x 1080, so the 1x window's corner is ((1920 - 426) / 2, (1080 -
    // 240) / 2) = (747, 420).
    EXPECT_EQ(c.window().pos_x, (1920 - 426) / 2);
    EXPECT_EQ(c.window().pos_y, (1080 - 240) / 2);
}

// A 1024 x 768 display fails the aspect check. F11 from size 2 still goes full screen and stores
// 3, but the next step sets windowsize to 0 and shows the 426-wide window.
TEST(CoreWindow, UnsupportedDisplayFallsBackFromFullScreen) {
    CoreGame c;
    c.window().display_w = 1024;
    c.window().display_h = 768;
    c.write_ini("[CONTROLS]\n[QELT]\nresolution=2\n");
    c.start();
    c.step();
    c.tap(engine::vk_f11);
    EXPECT_TRUE(c.window().get_fullscreen());
    EXPECT_EQ(stored_size(c), 3);
    c.step();
    EXPECT_EQ(c.ctl()->windowsize, 0);
    EXPECT_FALSE(c.window().get_fullscreen());
    EXPECT_EQ(c.window().get_width(), 426);
    EXPECT_EQ(stored_size(c), 3);  // the fallback writes nothing
}

// With no stored size, the first run picks full screen only on displays display_aspect_accepted
// allows. 1280 x 1024 is refused, and a height of 0 is treated as accepted.
TEST(CoreWindow, FirstRunPicksFullScreenOnlyOnAcceptedDisplays) {
    struct Case {
        int w, h;
        bool full;
    };
    for (Case k : {Case{1920, 1080, true}, Case{1366, 768, true}, Case{1280, 1024, false},
                   Case{1920, 0, true}}) {
        CoreGame c;
        c.window().display_w = k.w;
        c.window().display_h = k.h;
        c.start();
        c.step(2);
        EXPECT_EQ(c.window().get_fullscreen(), k.full) << k.w << "x" << k.h;
    }
}

// Alt stays held through both taps: the first Enter goes from size 1 to full screen (3), the
// second back to the 1x window (0), and each result is stored.
TEST(CoreWindow, AltEnterTogglesBetweenFullScreenAndSmallWindow) {
    CoreGame c;
    c.write_ini("[CONTROLS]\n[QELT]\nresolution=1\n");
    c.start();
    c.step();
    c.r.input.post_key(engine::vk_alt, true);
    c.tap(engine::vk_enter);
    EXPECT_TRUE(c.window().get_fullscreen());
    EXPECT_EQ(stored_size(c), 3);
    c.tap(engine::vk_enter);
    EXPECT_FALSE(c.window().get_fullscreen());
    EXPECT_EQ(c.window().get_width(), 426);
    EXPECT_EQ(stored_size(c), 0);
}

// In a window Esc changes nothing and leaves the file exactly as written. In full screen it sets
// windowsize and the stored value to 0 at once, but the window shrinks only after the next step.
TEST(CoreWindow, EscLeavesFullScreenOnly) {
    CoreGame c;
    c.write_ini("[CONTROLS]\n[QELT]\nresolution=2\n");
    c.start();
    c.step();
    c.tap(engine::vk_escape);  // in a window: nothing, nothing written
    EXPECT_EQ(c.ctl()->windowsize, 2);
    EXPECT_EQ(stored_size(c), 2);
    EXPECT_EQ(c.ini_text(), "[CONTROLS]\n[QELT]\nresolution=2\n");
    c.tap(engine::vk_f11);
    EXPECT_TRUE(c.window().get_fullscreen());
    c.tap(engine::vk_escape);
    EXPECT_EQ(c.ctl()->windowsize, 0);
    EXPECT_EQ(stored_size(c), 0);
    c.step();  // Esc is handled after this step's size was applied
    EXPECT_FALSE(c.window().get_fullscreen());
    EXPECT_EQ(c.window().get_width(), 426);
    EXPECT_EQ(stored_size(c), 0);
}

// A stored 1.5 acts as size 1 (854 wide). F11 adds 1 to the unrounded value, so 2.5 is kept and
// stored and picks the 1280 size, and 3.5 still means full screen.
TEST(CoreWindow, FractionalSizeIsTruncated) {
    CoreGame c;
    c.write_ini("[CONTROLS]\n[QELT]\nresolution=1.5\n");
    c.start();
    c.step();
    EXPECT_EQ(c.window().get_width(), 854);
    c.tap(engine::vk_f11);
    EXPECT_EQ(c.ctl()->windowsize, 2.5);
    EXPECT_EQ(c.window().get_width(), 1280);
    EXPECT_EQ(stored_size(c), 2.5);
    c.tap(engine::vk_f11);  // 3.5: full screen, and still storable
    EXPECT_TRUE(c.window().get_fullscreen());
    EXPECT_EQ(stored_size(c), 3.5);
}

// A key pressed and released by code between steps leaves windowsize at 0 until the following step
// handles it.
TEST(CoreWindow, InjectedF11IsSeenOneStepLater) {
    CoreGame c;
    c.write_ini("[CONTROLS]\n[QELT]\nresolution=0\n");
    c.start();
    c.step();
    engine::keyboard_key_press(engine::vk_f11);
    engine::keyboard_key_release(engine::vk_f11);
    EXPECT_EQ(c.ctl()->windowsize, 0);
    c.step();
    EXPECT_EQ(c.ctl()->windowsize, 1);
}

// With Alt held, a tap of F4 stops the runner.
TEST(CoreWindow, AltF4EndsTheGame) {
    CoreGame c;
    c.start();
    c.step();
    c.r.input.post_key(engine::vk_alt, true);
    c.tap(engine::vk_f4);
    EXPECT_FALSE(c.r.running());
}

// The frame rate sits before the target of 60. The starting rate prints as 60, while an fps of
// 59.5 prints with two decimals, and window_caption_text returns the same string.
TEST(CoreWindow, CaptionShowsFrameRateEveryStep) {
    CoreGame c;
    c.start();
    c.step();
    EXPECT_EQ(c.window().caption(), "Tarnwick (60 / 60)");
    c.r.fps = 59.5;
    c.step();
    EXPECT_EQ(c.window().caption(), "Tarnwick (59.50 / 60)");
    EXPECT_EQ(window_caption_text(), "Tarnwick (59.50 / 60)");
}

// The port is four times the view, so a 1280 x 720 view gives 5120 x 2880. In rm_level2old the
// view is 256 x 224, giving 1024 x 896.
TEST(CoreWindow, RoomStartSetsPortToFourTimesTheView) {
    CoreGame c;
    c.start();
    EXPECT_EQ(c.r.room.views[0].wport, 5120);
    EXPECT_EQ(c.r.room.views[0].hport, 2880);
    EXPECT_EQ(c.ctl()->view_width, 1280);
    engine::room_goto(rm_level2old);
    c.step();
    EXPECT_EQ(c.r.room.views[0].wport, 1024);
    EXPECT_EQ(c.r.room.views[0].hport, 896);
    EXPECT_EQ(c.ctl()->view_height, 224);
}

// The game on a display of each shape, its window opened as the real one is (at 2x, before
// the start message) and then at the stored 1x: F11 through every size and back, and Esc from
// full screen, leave it centred, fitted where a size is larger than the display.
TEST(CoreWindow, TheWindowStaysCentredOnTheDisplayOfEveryShape) {
    struct Display {
        int w, h;
    };
    for (Display d : {Display{800, 600}, Display{1280, 1024}, Display{1366, 768},
                      Display{1920, 1080}, Display{320, 200}, Display{768, 1366}}) {
        SCOPED_TRACE(::testing::Message() << d.w << "x" << d.h);
        CoreGame c;
        c.window().display_w = d.w;
        c.window().display_h = d.h;
        c.window().open(854, 480, "Tarnwick");
        c.write_ini("[CONTROLS]\n[QELT]\nresolution=0\n");
        c.start();
        c.step();
        // The expected rectangle comes from engine::centred_window on a display rectangle at the
        // origin, so it applies the same fitting to sizes larger than the display. The window must
        // also be out of full screen.
        const auto expect_centred = [&](int w, int h) {
            const engine::FitRect r = engine::centred_window({0, 0, d.w, d.h}, w, h);
            EXPECT_FALSE(c.window().get_fullscreen()) << w;
            EXPECT_EQ(c.window().get_width(), r.w) << w;
            EXPECT_EQ(c.window().get_height(), r.h) << w;
            EXPECT_EQ(c.window().pos_x, r.x) << w;
            EXPECT_EQ(c.window().pos_y, r.y) << w;
        };
        expect_centred(426, 240);
        c.tap(engine::vk_f11);
        expect_centred(854, 480);
        c.tap(engine::vk_f11);
        expect_centred(1280, 720);
        c.tap(engine::vk_f11);
        // Displays that refuse full screen fall back to 1x in this step. Otherwise Esc and one
        // more step bring the window back, so both paths end at 426 x 240.
        c.step();  // a display full screen is refused on falls back to 1x here
        if (c.window().get_fullscreen()) {
            c.tap(engine::vk_escape);
            c.step();
        }
        expect_centred(426, 240);
    }
}

// On 800 x 600 the 1x window sits at ((800 - 426) / 2, (600 - 240) / 2) = (187, 180). The 2x and
// 3x sizes are wider than the display, so both are fitted to 800 x 450 at (0, 75), which keeps
// 16:9.
TEST(CoreWindow, TheStartMessageOnA4To3DisplayLeavesTheWindowCentred) {
    CoreGame c;
    c.window().display_w = 800;
    c.window().display_h = 600;
    c.window().open(854, 480, "Tarnwick");
    c.start();
    c.step();
    EXPECT_EQ(c.window().messages.size(), 1u);
    EXPECT_EQ(c.window().pos_x, 187);  // not (-27, 60), where the 2x window's corner was
    EXPECT_EQ(c.window().pos_y, 180);
    c.tap(engine::vk_f11);  // 2x: as large as fits
    EXPECT_EQ(c.window().get_width(), 800);
    EXPECT_EQ(c.window().pos_x, 0);
    EXPECT_EQ(c.window().pos_y, 75);
    c.tap(engine::vk_f11);  // 3x: not 1280 x 720 at (-240, -60)
    EXPECT_EQ(c.window().get_width(), 800);
    EXPECT_EQ(c.window().get_height(), 450);
    EXPECT_EQ(c.window().pos_x, 0);
    EXPECT_EQ(c.window().pos_y, 75);
}

// Each press centres on the display size of that moment. After the change to 1280 x 1024 the 2x
// window lands at (213, 272), and on 800 x 600 the 3x size is fitted to 800 wide at y 75.
TEST(CoreWindow, AfterTheDisplayChangesSizeTheWindowIsCentredOnTheNewOne) {
    CoreGame c;
    c.write_ini("[CONTROLS]\n[QELT]\nresolution=0\n");
    c.start();
    c.step();
    EXPECT_EQ(c.window().pos_x, (1920 - 426) / 2);
    c.window().display_w = 1280;
    c.window().display_h = 1024;
    c.tap(engine::vk_f11);
    EXPECT_EQ(c.window().pos_x, (1280 - 854) / 2);
    EXPECT_EQ(c.window().pos_y, (1024 - 480) / 2);
    c.window().display_w = 800;
    c.window().display_h = 600;
    c.tap(engine::vk_f11);
    EXPECT_EQ(c.window().get_width(), 800);
    EXPECT_EQ(c.window().pos_y, 75);
}

// 1366 x 768 is accepted though it is not exactly 16:9, while 1360 x 768 and the 16:10 1920 x 1200
// are refused.
TEST(CoreWindow, AspectTable) {
    EXPECT_TRUE(display_aspect_accepted(1920, 1080));
    EXPECT_TRUE(display_aspect_accepted(1280, 720));
    EXPECT_TRUE(display_aspect_accepted(1366, 768));
    EXPECT_FALSE(display_aspect_accepted(1360, 768));
    EXPECT_FALSE(display_aspect_accepted(1920, 1200));
    EXPECT_TRUE(display_aspect_accepted(1920, 0));  // unknown display: not judged
}

}  // namespace
}  // namespace game
