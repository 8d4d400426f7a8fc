// The runner's error display: what game code's errors put into the shown picture, for how
// many steps, what stays out of the game's own picture, and what the log keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/content/content_loader.h"
#include "engine/core/value.h"
#include "engine/platform/window.h"
#include "engine/runner/runner.h"
#include "gfx_test_util.h"

namespace engine {
namespace {

// Game code with two faults it can be told to make in its Step: arithmetic on a string and
// a read past the end of an array.
struct Faulty : Instance {
    bool bad_operands = false;
    bool bad_index = false;
    double got = 0;
    void step() {
        if (bad_operands) got = (Value("coins") * Value(2)).real();
        if (bad_index) got = Value::make_array(3).get(7).real();
    }
    void draw() {
        draw_set_colour(make_colour_rgb(60, 160, 70));
        draw_rectangle(0, 200, 425, 239, false);  // ground
        draw_set_colour(make_colour_rgb(230, 200, 40));
        draw_circle(x, y, 10, false);
    }
};

// The game's own debug font: the first loaded font, as in the game.
SpriteAsset debug_font_sprite() {
    Image strip = load_png(std::string(TARNWICK_SOURCE_DIR) + "/content/sprites/spr_fnt_debug.png");
    SpriteAsset s;
    s.name = "spr_fnt_debug";
    s.width = 7, s.height = strip.height;
    for (int k = 0; k * 7 < strip.width; ++k) {
        Image g(7, strip.height);
        for (int y = 0; y < strip.height; ++y) {
            for (int x = 0; x < 7; ++x) g.at(x, y) = strip.at(k * 7 + x, y);
        }
        s.frames.push_back(g);
    }
    return s;
}

class ErrorDisplayTest : public testing::Test {
protected:
    void SetUp() override {
        r.errors.quiet = true;
        r.assets.sprites.push_back(debug_font_sprite());
        r.assets.fonts.push_back(FontAsset{"fnt_debug", 0, 32, {}, false, 0});
        ObjectDef& d = r.objects.add<Faulty>(0, "obj_faulty");
        Handlers<Faulty>(d).on(EventType::Step, &Faulty::step).on(EventType::Draw, &Faulty::draw);
        r.objects.seal();
        RoomDef room;
        room.name = "rm_faults";
        room.width = 426, room.height = 240;
        room.colour = make_colour_rgb(90, 150, 230);
        r.rooms.push_back(room);
        r.start(0);
        faulty = static_cast<Faulty*>(r.create(200, 120, 0));
    }
    // Runs steps until the runner has counted `step`.
    void run_to(std::uint64_t step) {
        while (r.step_count < step) r.step();
    }
    bool differs(const Image& a, const Image& b) { return a.pixels != b.pixels; }

    Runner r;
    RunnerScope scope{r};
    Faulty* faulty = nullptr;
};

TEST_F(ErrorDisplayTest, GameCodeErrorsShowInThePictureButNotInTheGamesOwn) {
    auto& window = static_cast<HeadlessWindow&>(r.gfx.window());
    window.keep_window_image = true;
    window.set_size(426, 240);
    run_to(3);
    EXPECT_EQ(&r.gfx.shown_frame(), &r.gfx.frame()) << "nothing shown before an error";
    const Image clean = r.gfx.frame();

    faulty->bad_operands = true;
    run_to(4);
    faulty->bad_operands = false;
    ASSERT_EQ(r.errors.total(), 1u);
    const Image& shown = r.gfx.shown_frame();
    ASSERT_TRUE(differs(shown, clean)) << "the error shows in the picture";
    EXPECT_NE(shown.at(200, 20), clean.at(200, 20)) << "the band covers the top";
    EXPECT_EQ(shown.at(200, 120), clean.at(200, 120)) << "the rest of the picture stays";
    gfx_test::expect_golden(shown, "error_display");
    EXPECT_FALSE(differs(window.window_image, shown)) << "the window presents it";

    // Game code reads only its own picture: the application surface, the finished frame
    // and what screen_save and surface_getpixel see stay free of the display.
    EXPECT_FALSE(differs(r.gfx.frame(), clean));
    EXPECT_FALSE(differs(*r.gfx.surface(kApplicationSurface), clean));
    EXPECT_EQ(surface_getpixel(kApplicationSurface, 200, 20),
              static_cast<int>(clean.at(200, 20) & 0xFFFFFF));
}

TEST_F(ErrorDisplayTest, ShowsForAFixedNumberOfStepsAfterTheLastReport) {
    run_to(9);
    faulty->bad_index = true;
    run_to(10);  // reported in step 10
    faulty->bad_index = false;
    EXPECT_EQ(faulty->got, 0) << "play goes on with the fallback value";
    const Image at_report = r.gfx.shown_frame();
    run_to(10 + kErrorShowSteps - 1);
    EXPECT_NE(&r.gfx.shown_frame(), &r.gfx.frame()) << "still showing on the last step";
    EXPECT_FALSE(differs(r.gfx.shown_frame(), at_report));
    run_to(10 + kErrorShowSteps);
    EXPECT_EQ(&r.gfx.shown_frame(), &r.gfx.frame()) << "gone after the chosen steps";
    EXPECT_TRUE(r.running());

    // An error made every step keeps showing; a new one goes on top at once.
    faulty->bad_index = true;
    run_to(1000);
    EXPECT_NE(&r.gfx.shown_frame(), &r.gfx.frame());
    faulty->bad_operands = true;
    run_to(1001);
    faulty->bad_operands = false;
    ErrorNotice n = r.errors.notice(r.step_count);
    EXPECT_NE(n.text.find("wrong operand kinds"), std::string_view::npos) << n.text;
    EXPECT_EQ(n.more, 1);
    gfx_test::expect_golden(r.gfx.shown_frame(), "error_display_more");
}

// A long text (a path, a dump of values) wraps to at most four lines, and a '#' in it is a
// character, not a line break: the band keeps its height.
TEST_F(ErrorDisplayTest, ALongTextKeepsTheBandSmall) {
    std::string text = "file_text_open_read: cannot read ";
    for (int i = 0; i < 40; ++i) text += "#folder" + std::to_string(i) + "/";
    runner_error(text);
    run_to(1);
    const Image& shown = r.gfx.shown_frame();
    int band = 0;
    while (band < shown.height && shown.at(2, band) != r.gfx.frame().at(2, band)) ++band;
    EXPECT_EQ(band, 4 + 12 + 2 + 4 * 12 + 4 + 2) << "title and four lines of a 12-pixel font";
}

// The drawing of the display and of the message picture hands game code's ids to nobody and
// leaves the draw state as game code set it.
TEST_F(ErrorDisplayTest, DrawingTheDisplayTakesNoIdsAndKeepsTheDrawState) {
    int before = surface_create(8, 8);
    draw_set_alpha(0.25);
    draw_set_halign(fa_right);
    draw_set_font(-1);
    faulty->bad_operands = true;
    run_to(5);
    Image msg = r.gfx.message_picture("hello");
    EXPECT_TRUE(differs(msg, r.gfx.frame())) << "the message picture has the text";
    EXPECT_EQ(surface_create(8, 8), before + 1);
    EXPECT_EQ(font_add_sprite(0, 33, false, 0), kAddedFontBase) << "the first font added";
    EXPECT_EQ(draw_get_colour(), make_colour_rgb(230, 200, 40)) << "as the Draw event left it";
    EXPECT_EQ(draw_get_alpha(), 0.25);
    EXPECT_EQ(r.gfx.halign(), fa_right);
    EXPECT_EQ(r.gfx.font(), -1);
}

// ---- the log --------------------------------------------------------------------------

// A name from a file in a message: a NUL would cut it short where it is shown, an ESC would
// drive the terminal.
TEST(ErrorLog, ControlBytesInAMessageAreShownEscaped) {
    ErrorLog log;
    log.quiet = true;
    const std::string text("room rm_a\0\x1B[2J: unknown creation code", 37);
    log.report(text, 1);
    log.report(text, 2);
    const std::string shown = "room rm_a\\x00\\x1B[2J: unknown creation code";
    ASSERT_EQ(log.messages().size(), 2u);
    EXPECT_EQ(log.messages().back(), shown);
    EXPECT_EQ(log.notice(2).text, shown);
    EXPECT_EQ(log.count(text), 2u) << "counted by the text reported";
}

TEST(ErrorLog, WhatShowsAtAStep) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::uint64_t, std::string>> reports;
        std::uint64_t at;
        std::string text;  // "" for nothing shown
        int more;
    };
    const std::uint64_t k = kErrorShowSteps;
    const std::vector<Case> cases = {
        {"nothing reported", {}, 5, "", 0},
        {"on the report's step", {{5, "a"}}, 5, "a", 0},
        {"last step shown", {{5, "a"}}, 5 + k - 1, "a", 0},
        {"gone after", {{5, "a"}}, 5 + k, "", 0},
        {"a repeat keeps it", {{5, "a"}, {200, "a"}}, 200 + k - 1, "a", 0},
        {"newest on top", {{5, "a"}, {6, "b"}}, 6, "b", 1},
        {"a repeat stays below a newer text", {{5, "a"}, {6, "b"}, {7, "a"}}, 7, "b", 1},
        {"the older gone", {{5, "a"}, {6, "b"}}, 5 + k, "b", 0},
        {"back on top after it had gone", {{5, "a"}, {6, "b"}, {6 + k, "a"}}, 6 + k, "a", 0},
        {"three pending", {{1, "a"}, {2, "b"}, {3, "c"}}, 3, "c", 2},
    };
    for (const Case& c : cases) {
        ErrorLog log;
        log.quiet = true;
        for (const auto& [step, text] : c.reports) log.report(text, step);
        ErrorNotice n = log.notice(c.at);
        EXPECT_EQ(n.text, c.text) << c.what;
        EXPECT_EQ(n.more, c.more) << c.what;
        EXPECT_EQ(log.showing(c.at), !c.text.empty()) << c.what;
    }
}

TEST(ErrorLog, PrintsEachTextOnce) {
    Runner r;
    RunnerScope scope{r};
    testing::internal::CaptureStderr();
    for (int i = 0; i < 1000; ++i) {
        runner_error("ds_list_size: data structure with index 3 does not exist");
        runner_error(i % 2 ? "odd" : "even");
    }
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err,
              "runner error: ds_list_size: data structure with index 3 does not exist\n"
              "runner error: even\n"
              "runner error: odd\n");
    EXPECT_EQ(r.errors.total(), 2000u);
    EXPECT_EQ(r.errors.count("odd"), 500u);
}

// A per-step error, or one whose text changes every time, must not grow memory in a long run.
TEST(ErrorLog, StaysBoundedOverALongRun) {
    for (bool distinct : {false, true}) {
        ErrorLog log;
        log.quiet = true;
        const std::uint64_t n = 100000;
        for (std::uint64_t i = 0; i < n; ++i) {
            log.report(distinct ? "no buffer " + std::to_string(i) : "no buffer 1", i);
        }
        EXPECT_EQ(log.total(), n);
        EXPECT_LE(log.messages().size(), ErrorLog::kKeptMessages);
        EXPECT_LE(log.distinct(), ErrorLog::kKeptTexts);
        EXPECT_EQ(log.messages().back(), distinct ? "no buffer 99999" : "no buffer 1");
        ErrorNotice shown = log.notice(n - 1);
        EXPECT_EQ(shown.text, log.messages().back());
        EXPECT_EQ(log.count("no buffer 1"), distinct ? 0u : n) << "forgotten when pushed out";
        log.clear();
        EXPECT_FALSE(log.showing(n - 1));
        EXPECT_TRUE(log.messages().empty());
    }
}

}  // namespace
}  // namespace engine
