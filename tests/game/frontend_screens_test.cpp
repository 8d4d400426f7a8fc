// The screens from the disclaimer to the star select: their timing, the keys each accepts,
// where each leads, the intro flag in the settings file, the name entry's limits, the star
// select's gating, and one scripted run from the first room into the first level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "common/asset_ids.h"
#include "common/globals.h"
#include "engine/api/audio.h"
#include "engine/api/fs.h"
#include "engine/api/particles.h"
#include "engine/api/rooms.h"
#include "engine/audio/mixer.h"
#include "engine/core/maths.h"
#include "engine/gfx/particles.h"
#include "engine/runner/headless.h"
#include "frontend/obj_disclaimer.h"
#include "frontend/obj_effectstar.h"
#include "frontend/obj_logo.h"
#include "frontend/obj_menu.h"
#include "frontend/obj_savepipe.h"
#include "frontend/obj_starscreen.h"
#include "frontend/obj_title.h"
#include "player/obj_player.h"
#include "scenery/background_strip.h"
#include "tests/engine/gfx_test_util.h"
#include "tests/game/core_fixture.h"
#include "tests/game/frontend_screens_fixture.h"

namespace game::testing {
namespace {

constexpr int kJump = 16, kLeft = 37, kRight = 39, kUp = 38, kDown = 40, kEnter = 13, kY = 89;

// The disclaimer accepts the jump key from its 180th step; a key before that, or a second
// one during the zoom-out, does nothing. Without a key it closes itself at step 720. The
// logo follows 60 steps after the notice has shrunk away.
TEST(FrontDisclaimer, KeysCountFromStep180AndItClosesItselfAt720) {
    struct Case {
        int key_at;     // steps after creation; 0: no key
        int closes_at;  // step of the close action
    };
    for (Case c : {Case{179, 720}, Case{181, 181}, Case{0, 720}}) {
        FrontWorld w;
        auto* d = w.find<obj_disclaimer>();
        ASSERT_NE(d, nullptr);
        int step = 0, closed = -1, logo = -1;
        while (step < 900 && logo < 0) {
            ++step;
            if (step == c.key_at) {
                w.press(kJump);
            } else {
                w.r.step();
            }
            if (closed < 0 && w.played(snd_disclaimer2) > 0) closed = step;
            if (w.find<obj_logo>() != nullptr) logo = step;
        }
        EXPECT_EQ(closed, c.closes_at) << c.key_at;
        // 30 steps of zoom-out, then alarm 1's 60 steps.
        EXPECT_NEAR(logo, c.closes_at + 90, 2) << c.key_at;
        EXPECT_EQ(w.played(snd_disclaimer), 1);
        EXPECT_EQ(w.played(snd_disclaimer2), 1) << c.key_at;
    }
}

// The display check: 16:9 and 1366 x 768 pass; other shapes get a message naming the first
// listed size the display reaches; a narrower one still gets a message and the game goes on.
TEST(FrontDisclaimer, DisplayMessageNamesASizeTheDisplayReaches) {
    struct Case {
        double w, h;
        std::string tail;  // "" for no message
    };
    const Case cases[] = {
        {1920, 1080, ""},
        {1280, 720, ""},
        {1366, 768, ""},
        {1360, 768, "1280 x 720."},
        {1680, 1050, "1600 x 900."},
        {1152, 864, "1152 x 648."},
        {1024, 768, "one with a 16:9 aspect ratio."},
    };
    for (const Case& c : cases) {
        const std::string m = display_message(c.w, c.h);
        if (c.tail.empty()) {
            EXPECT_EQ(m, "") << c.w;
            continue;
        }
        ASSERT_GE(m.size(), c.tail.size());
        EXPECT_EQ(m.substr(m.size() - c.tail.size()), c.tail) << c.w;
        EXPECT_EQ(m.rfind("Your screen resolution is not compatible with the game.", 0), 0u);
    }
}

// The display check runs at every start, in a window as well: a display of another shape
// is told at once which resolution full screen wants; a 16:9 one hears nothing.
TEST(FrontDisclaimer, WrongScreenShapeIsToldAtStartInAWindow) {
    struct Case {
        int w, h;
        const char* ini;
        std::string tail;  // "" for no message
    };
    const Case cases[] = {
        {1680, 1050, "", "1600 x 900."},
        {1360, 768, "[QELT]\nresolution=1\n", "1280 x 720."},
        {1280, 1024, "[QELT]\nresolution=3\n", "1280 x 720."},
        {1920, 1080, "[QELT]\nresolution=0\n", ""},
    };
    for (const Case& c : cases) {
        CoreGame g;
        g.window().display_w = c.w;
        g.window().display_h = c.h;
        if (*c.ini != 0) g.write_ini(c.ini);
        g.start();
        g.step();
        const auto& shown = g.window().messages;
        if (c.tail.empty()) {
            EXPECT_TRUE(shown.empty()) << c.w;
            continue;
        }
        ASSERT_EQ(shown.size(), 1u) << c.w;
        EXPECT_EQ(shown[0], display_message(c.w, c.h));
        EXPECT_EQ(shown[0].substr(shown[0].size() - c.tail.size()), c.tail) << c.w;
        // The box wraps the text, never inside the size it names, in any font the game may
        // have set (none, at the start).
        for (int font = -1; font < static_cast<int>(g.r.assets.fonts.size()); ++font) {
            engine::draw_set_font(font);
            const std::vector<std::string> lines = g.r.gfx.message_lines(shown[0]);
            EXPECT_GT(lines.size(), 1u) << c.w << ", font " << font;
            EXPECT_TRUE(std::any_of(
                lines.begin(), lines.end(),
                [&](const std::string& l) { return l.find(c.tail) != std::string::npos; }))
                << c.w << ", font " << font << ": " << ::testing::PrintToString(lines);
        }
        EXPECT_NE(engine::first<obj_disclaimer>(), nullptr) << "the game goes on";
    }
}

// The notice's two sounds keep their own gain whatever the sound volume is; the logo's
// jingle after them plays at that volume.
TEST(FrontDisclaimer, SoundsIgnoreTheSoundVolume) {
    CoreGame g;
    g.write_ini("[QELT]\nvolume=30\n");
    g.start();
    g.step(181);
    g.tap(kJump);
    g.step(90 + 20);
    ASSERT_NE(engine::first<obj_logo>(), nullptr);
    EXPECT_EQ(global().volume, 30);
    int plays = 0;
    for (const auto& call : g.r.audio.recorded()) {
        if (call.sound != snd_disclaimer && call.sound != snd_disclaimer2) continue;
        EXPECT_NE(call.name, "gain") << call.sound;
        EXPECT_NE(call.name, "stop") << call.sound;
        plays += call.name == "play";
    }
    EXPECT_EQ(plays, 2);
    EXPECT_EQ(engine::audio_sound_get_gain(snd_disclaimer), 1);
    EXPECT_EQ(engine::audio_sound_get_gain(snd_disclaimer2), 1);
    EXPECT_DOUBLE_EQ(engine::audio_sound_get_gain(snd_quellinlogo), 0.3);
}

// The logo reads the intro flag at its end and writes it on the first run only; both runs
// lead to the title room.
TEST(FrontLogo, IntroFlagIsWrittenOnceAndBothRunsGoToTheTitle) {
    FrontWorld w;
    for (int run = 0; run < 2; ++run) {
        w.r.room_goto(rm_logo);
        w.r.step();
        engine::instance_destroy(w.find<obj_disclaimer>()->id);
        auto* logo = engine::create<obj_logo>(0, 0);
        const auto file = w.dir / "qelt.ini";
        const auto before = std::filesystem::exists(file) ? std::filesystem::last_write_time(file)
                                                          : std::filesystem::file_time_type{};
        const int steps = w.steps_until_room_changes(400);
        (void)logo;
        EXPECT_NEAR(steps, 262, 2) << run;
        EXPECT_EQ(engine::room(), rm_menu);
        engine::FS_ini_open("qelt.ini");
        EXPECT_EQ(engine::FS_ini_read_real("QELT", "intro", 0), 1);
        engine::FS_ini_close();
        if (run == 1) {
            EXPECT_EQ(std::filesystem::last_write_time(file), before);
        }
    }
}

// The title takes any key once its prompt has faded in: a coin, two rings, sixteen sparkles;
// the menu comes 78 steps later. Earlier keys and a second key do nothing, and the rings'
// systems are gone once their rings have died.
TEST(FrontTitle, AnyKeyAfterThePromptBringsTheMenu) {
    FrontWorld w;
    w.enter(rm_menu);
    auto* t = w.find<obj_title>();
    ASSERT_NE(t, nullptr);
    while (engine::rlt(t->mny, 24)) {
        if (w.r.step_count % 50 == 0) {
            w.press(kLeft);
        } else {
            w.r.step();
        }
    }
    EXPECT_EQ(t->ready, 1);
    EXPECT_EQ(t->light, 0);
    EXPECT_EQ(w.played(snd_coin), 0);
    EXPECT_EQ(engine::instance_number(ids::obj_effectstar), 0);
    w.press(65);
    EXPECT_EQ(t->ready, 2);
    EXPECT_EQ(w.played(snd_coin), 1);
    EXPECT_EQ(engine::instance_number(ids::obj_effectstar), 16);
    const int systems = static_cast<int>(t->ps1);
    EXPECT_TRUE(engine::part_system_exists(systems));
    int menu_at = -1;
    for (int i = 1; i <= 100 && menu_at < 0; ++i) {
        if (i == 5) {
            w.press(kJump);  // a second key
        } else {
            w.r.step();
        }
        if (w.find<obj_menu>() != nullptr) menu_at = i + 1;
    }
    EXPECT_EQ(menu_at, 78);
    EXPECT_EQ(t->ready, 3);
    EXPECT_EQ(w.played(snd_coin), 1);
    EXPECT_FALSE(engine::part_system_exists(systems));
    EXPECT_EQ(engine::instance_number(ids::obj_menu), 1);
}

// The trailer alarm is never armed by the title's own run, key and menu included; armed, it
// opens the trailer's page through the launcher once and leaves the scene as it was.
TEST(FrontTitle, TrailerAlarmOpensThePageAndNothingArmsIt) {
    FrontWorld w;
    w.enter(rm_menu);
    auto* t = w.find<obj_title>();
    ASSERT_NE(t, nullptr);
    const auto& calls = w.r.platform.launcher.records();
    bool armed = false;
    for (int i = 0; i < 600 && !engine::req(t->ready, 3); ++i) {
        if (engine::req(t->mny, 24) && engine::req(t->ready, 1)) {
            w.press(kJump);
        } else {
            w.r.step();
        }
        armed = armed || t->alarm[5] > 0;
    }
    ASSERT_EQ(t->ready, 3);
    EXPECT_FALSE(armed);
    EXPECT_TRUE(calls.empty());
    t->alarm[5] = 2;
    w.r.step();
    EXPECT_TRUE(calls.empty());
    const double bgr1 = t->bgr1;
    w.r.step();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, engine::LaunchRecord::Kind::Url);
    EXPECT_EQ(calls[0].target, kTrailerAddress);
    EXPECT_EQ(engine::room(), rm_menu);
    EXPECT_EQ(t->ready, 3);
    EXPECT_DOUBLE_EQ(t->bgr1, bgr1 + 0.333333333333333);
    for (int i = 0; i < 30; ++i) w.r.step();
    EXPECT_EQ(calls.size(), 1u);
}

// A ready menu: the highlight wraps both ways and up plus down together stays put; each
// entry does what it says.
struct MenuWorld : FrontWorld {
    obj_menu* menu = nullptr;
    MenuWorld() {
        enter(rm_menu);
        engine::with<obj_title>([](obj_title& t) { t.ready = 3; });
        menu = engine::create<obj_menu>(0, 0);
        for (int i = 0; i < 90 && !engine::is_true(menu->ready); ++i) r.step();
    }
};

TEST(FrontMenu, HighlightWrapsAndEachEntryActs) {
    {
        MenuWorld w;
        ASSERT_EQ(w.menu->ready, 1);
        std::vector<double> seen;
        for (int key : {kUp, kDown, kDown, kDown, kDown, kDown}) {
            w.press(key);
            seen.push_back(w.menu->selection);
        }
        EXPECT_EQ(seen, (std::vector<double>{3, 0, 1, 2, 3, 0}));
        w.r.input.post_key(kUp, true);
        w.r.input.post_key(kDown, true);
        w.r.step();
        EXPECT_EQ(w.menu->selection, 0);
        EXPECT_EQ(w.played(snd_move), 7);
    }
    {  // Start Game: the loading screen follows about 96 steps after the choice.
        MenuWorld w;
        w.press(kJump);
        EXPECT_EQ(w.menu->go, 1);
        EXPECT_EQ(w.played(snd_brolt_letsgo), 1);
        EXPECT_NEAR(w.steps_until_room_changes(200), 96, 3);
        EXPECT_EQ(engine::room(), rm_loading);
    }
    {  // Quit Game ends the run.
        MenuWorld w;
        w.press(kUp);
        w.press(kJump);
        EXPECT_EQ(w.played(snd_brolt_goodbye), 1);
        w.steps_until_room_changes(200);
        EXPECT_FALSE(w.r.running());
    }
    {  // Help opens the page through the launcher, again on every choice.
        MenuWorld w;
        w.press(kDown);
        w.press(kDown);
        w.press(kJump);
        w.press(kJump);
        const auto& calls = w.r.platform.launcher.records();
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].kind, engine::LaunchRecord::Kind::Url);
        EXPECT_EQ(calls[0].target, kHelpAddress);
        EXPECT_EQ(engine::room(), rm_menu);
        EXPECT_EQ(w.played(snd_coin), 2);
    }
}

// The menu takes a choice only with the last entry in place: Start or Quit chosen in the very
// step it becomes ready slides every entry out, and the run goes on to the loading screen or
// ends (with the last entry a fraction short of 0 it never left and the others slid for ever).
TEST(FrontMenu, ChoiceInTheFirstReadyStepLeaves) {
    const auto menu_in = [](FrontWorld& w) {
        w.enter(rm_menu);
        engine::with<obj_title>([](obj_title& t) { t.ready = 3; });
        return engine::create<obj_menu>(0, 0);
    };
    int ready_step = 0;
    {
        FrontWorld w;
        obj_menu* m = menu_in(w);
        for (int i = 1; i <= 90 && ready_step == 0; ++i) {
            w.r.step();
            if (engine::is_true(m->ready)) ready_step = i;
        }
        ASSERT_GT(ready_step, 0);
        EXPECT_EQ(m->thex4, 0);
    }
    for (const bool quit : {false, true}) {
        FrontWorld w;
        obj_menu* m = menu_in(w);
        for (int i = 1; i < ready_step; ++i) w.r.step();
        if (quit) m->selection = 3;
        w.press(kJump);
        EXPECT_TRUE(engine::is_true(m->go)) << quit;
        EXPECT_GT(w.steps_until_room_changes(200), 0) << quit;
        if (quit) {
            EXPECT_FALSE(w.r.running());
        } else {
            EXPECT_EQ(engine::room(), rm_loading);
        }
    }
}

// A choice while the entries still arrive does nothing.
TEST(FrontMenu, ChoosingWaitsForTheLastEntry) {
    FrontWorld w;
    w.enter(rm_menu);
    auto* m = engine::create<obj_menu>(0, 0);
    w.r.step();
    w.press(kJump);
    EXPECT_EQ(m->go, 0);
    EXPECT_EQ(m->ready, 0);
}

// The loading screen whitens after its second pass and leaves for the file select in its
// 252nd step.
TEST(FrontLoading, LeavesForTheFileSelectAfterTwoPasses) {
    FrontWorld w;
    w.enter(rm_loading);
    EXPECT_EQ(w.steps_until_room_changes(400), 251);
    EXPECT_EQ(engine::room(), rm_fileselect);
}

// The name entry: the player sinks 64 steps; Enter needs 3 to 8 characters, typing beyond
// the eighth is dropped, and only what the font can draw is taken (and the dump shows).
TEST(FrontFileSelect, NameEntryTakesThreeToEightCharacters) {
    struct Case {
        std::string typed, kept;
        bool accepted;
    };
    const Case cases[] = {
        {"", "", false},
        {"ab", "ab", false},
        {"abc", "abc", true},
        {"abcdefgh", "abcdefgh", true},
        {"abcdefghijk", "abcdefgh", true},
        {"a\xc3\xa9\tb", "ab", false},
    };
    for (const Case& c : cases) {
        FrontWorld w;
        w.enter(rm_fileselect);
        auto* p = w.find<obj_player>();
        ASSERT_NE(p, nullptr);
        obj_savepipe* pipe = nullptr;
        engine::with<obj_savepipe>([&](obj_savepipe& s) {
            if (pipe == nullptr) pipe = &s;
        });
        ASSERT_NE(pipe, nullptr);
        p->x = pipe->x;
        p->y = pipe->y;
        w.r.input.post_key(kDown, true);
        w.r.step();
        w.r.step();
        ASSERT_EQ(pipe->broltcome, 1) << c.typed;
        w.r.input.post_key(kDown, false);
        w.press(kEnter);  // while sinking: nothing
        EXPECT_EQ(w.played(snd_wrong), 0);
        for (int i = 0; i < 64; ++i) w.r.step();
        w.r.input.post_text(c.typed);
        w.r.step();
        EXPECT_EQ(pipe->typedtext, c.kept) << c.typed;
        // The state dump shows the name as the pipe holds it.
        EXPECT_NE(engine::state_dump(w.r).find("\"typedtext\":\"" + c.kept + "\""),
                  std::string::npos)
            << c.typed;
        w.press(kEnter);
        EXPECT_EQ(w.played(snd_wrong), c.accepted ? 0 : 1) << c.typed;
        if (!c.accepted) continue;
        // The fade: all sound stops at full white, the star select follows.
        EXPECT_EQ(w.steps_until_room_changes(100), 65) << c.typed;
        EXPECT_EQ(engine::room(), rm_starscreen);
    }
}

// The five layers scroll down for as long as the screen stays; tiled both ways they cover
// the view wherever they have got to, so no black band opens above them.
TEST(FrontFileSelect, BackgroundLayersCoverTheViewWhereverTheyScrolled) {
    for (const double y : {0.0, 60.0, 239.5, 1000.25}) {
        FrontWorld w;
        engine::draw_enable_drawevent(true);
        w.enter(rm_fileselect);
        for (int k = 0; k < 5; ++k) w.r.room.backgrounds[static_cast<std::size_t>(k)].y = y;
        w.r.step();
        int black = 0;
        for (const std::uint32_t px : w.r.gfx.frame().pixels) black += (px & 0xFFFFFF) == 0;
        EXPECT_EQ(black, 0) << "layers scrolled down by " << y;
    }
}

// Down while in the air does not enter a pipe.
TEST(FrontFileSelect, NoEntryInTheAir) {
    FrontWorld w;
    w.enter(rm_fileselect);
    auto* p = w.find<obj_player>();
    obj_savepipe* pipe = nullptr;
    engine::with<obj_savepipe>([&](obj_savepipe& s) {
        if (pipe == nullptr) pipe = &s;
    });
    p->x = pipe->x;
    p->y = pipe->y - 30;
    w.r.input.post_key(kDown, true);
    for (int i = 0; i < 3; ++i) {
        p->state = 2;
        w.r.step();
    }
    EXPECT_EQ(pipe->broltcome, 0);
}

// Left and right move the highlight only once the first mission's lumenite is collected;
// Y leads to the second level only with the second and third missions' lumenites. The
// choice sets the mission and clears the level time.
TEST(FrontStarSelect, GatingShortcutAndChoice) {
    struct Case {
        std::array<double, 4> lumenite;
        std::vector<int> keys;
        double selection;  // the mission chosen
        int room;          // where it leads
        int wrong;         // refused Y presses
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, {kRight, kJump}, 0, rm_level1, 0},
        {{1, 0, 0, 0}, {kRight, kJump}, 1, rm_level1, 0},
        {{1, 0, 0, 0}, {kLeft, kJump}, 2, rm_level1, 0},
        {{1, 0, 0, 0}, {kLeft, kLeft, kLeft, kRight, kJump}, 1, rm_level1, 0},
        {{1, 0, 0, 0}, {kY, kRight, kJump}, 1, rm_level1, 1},
        {{1, 1, 1, 0}, {kRight, kY}, 0, rm_level2, 0},
        {{1, 1, 1, 0}, {kRight, kJump, kY}, 0, rm_level2, 0},
    };
    for (const Case& c : cases) {
        FrontWorld w;
        global().lumenite = c.lumenite;
        global().seconds = 99;
        w.enter(rm_starscreen);
        for (int key : c.keys) w.press(key);
        EXPECT_EQ(w.played(snd_wrong), c.wrong);
        const int steps = w.steps_until_room_changes(100);
        EXPECT_GT(steps, 0);
        EXPECT_EQ(engine::room(), c.room);
        EXPECT_EQ(global().selection, c.selection);
        EXPECT_EQ(global().seconds, 0);
    }
}

// Confirming fades for 33 steps and changes the room in the 34th.
TEST(FrontStarSelect, ConfirmFadesThenStartsTheLevel) {
    FrontWorld w;
    w.enter(rm_starscreen);
    w.press(kJump);
    EXPECT_EQ(w.steps_until_room_changes(100), 34);
    EXPECT_EQ(global().missionnames[0], "Dad Aroved Urude raz Evazezur");
}

// The game from its first room with a key script: every screen in turn, each room starting
// at its step, the name typed by key presses, and the first level in the first mission.
TEST(FrontRun, FromTheFirstRoomIntoTheFirstLevel) {
    FrontWorld w;
    std::ifstream in(std::string(TARNWICK_SOURCE_DIR) + "/tests/replays/front_to_level1.keys");
    std::stringstream text;
    text << in.rdbuf();
    std::vector<engine::ScriptedKey> keys;
    std::string err;
    ASSERT_TRUE(engine::parse_input_script(text.str(), keys, err)) << err;
    engine::InputScript script(keys);
    std::vector<std::pair<int, long>> starts{{engine::room(), 0}};
    for (long s = 1; s <= 3000 && engine::room() != rm_level1; ++s) {
        script.apply(w.r, s);
        w.r.step();
        if (engine::room() != starts.back().first) starts.push_back({engine::room(), s});
    }
    const std::vector<std::pair<int, long>> expected{
        // Key at 200; the logo 90 steps later runs 262 steps.
        {rm_logo, 0},
        {rm_menu, 551},
        // Key at 1000, the menu at rest 155 steps later; Start at 1170 leaves in 96 steps.
        {rm_loading, 1266},
        {rm_fileselect, 1518},
        // Enter at 1800: 65 steps of fade.
        {rm_starscreen, 1865},
        // Jump at 1900: 34 steps of fade.
        {rm_level1, 1934},
    };
    ASSERT_EQ(starts.size(), expected.size());
    for (std::size_t i = 0; i < starts.size(); ++i) {
        EXPECT_EQ(starts[i].first, expected[i].first) << i;
        EXPECT_EQ(starts[i].second, expected[i].second) << i;
    }
    EXPECT_EQ(global().selection, 0);
    EXPECT_EQ(global().seconds, 0);
}

// The disclaimer turns texture interpolation on and the title's drawing turns it off: the
// blurred file select after it samples its picture unsmoothed, as the star select does.
TEST(FrontRun, TitleDrawingLeavesTheLaterScreensUnsmoothed) {
    FrontWorld w;
    engine::draw_enable_drawevent(true);
    EXPECT_TRUE(w.r.gfx.interpolation());
    w.enter(rm_menu);
    w.r.step();
    EXPECT_FALSE(w.r.gfx.interpolation());
    for (int room : {rm_loading, rm_fileselect, rm_starscreen}) {
        w.enter(room);
        for (int i = 0; i < 10; ++i) w.r.step();
        EXPECT_FALSE(w.r.gfx.interpolation()) << room;
    }
}

// Relative luminance of a pixel (sRGB), 0 for black to 1 for white.
double luminance(std::uint32_t px) {
    auto linear = [](std::uint32_t v) {
        const double c = v / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(px & 0xFF) + 0.7152 * linear(px >> 8 & 0xFF) +
           0.0722 * linear(px >> 16 & 0xFF);
}

// The menu's rows stand where they must, low on the title scene: the scene around each white
// row is dark enough for white text (a contrast of 4.5 to 1, which a luminance above 0.183
// falls short of), but for the odd star drifting through. Each row is checked while another
// is chosen, at four moments of the scene's drift.
TEST(FrontTitleMenu, WhiteRowsStandOnADarkScene) {
    FrontWorld w;
    engine::draw_enable_drawevent(true);
    w.enter(rm_menu);
    for (int i = 0; i < 470; ++i) w.r.step();
    w.press(kJump);
    for (int i = 0; i < 200; ++i) w.r.step();
    ASSERT_NE(w.find<obj_menu>(), nullptr);
    const std::string rows[] = {"Start Game", "Options", "Help / Credits", "Quit Game"};
    auto row_y = [](int row) { return 240 - 72 + row * 16; };
    auto row_half = [&rows](int row) { return 7 * static_cast<int>(rows[row].size()) / 2 + 4; };
    std::vector<engine::Image> frames;
    for (int chosen = 0; chosen < 4; ++chosen) {
        const engine::Image& img = w.r.gfx.frame();
        frames.push_back(img);
        for (int row = 0; row < 4; ++row) {
            if (row == chosen) continue;  // in its highlight colour, on the darkened band
            SCOPED_TRACE(rows[row] + " while " + rows[chosen] + " is chosen");
            const int cy = row_y(row), half = row_half(row);
            int scene = 0, light = 0, text = 0;
            for (int y = cy - 6; y <= cy + 5; ++y) {
                for (int x = 213 - half; x <= 213 + half; ++x) {
                    const std::uint32_t px = img.at(x, y);
                    if ((px & 0xFFFFFF) == 0xFFFFFF) {
                        ++text;
                        continue;
                    }
                    ++scene;
                    light += luminance(px) > 0.183;
                }
            }
            EXPECT_GT(text, 20);
            EXPECT_GT(scene, 400);
            EXPECT_LE(light, scene / 50);
        }
        w.press(kDown);
        for (int i = 0; i < 40; ++i) w.r.step();
    }
    // A chosen row, in its own colour on the darkened band, keeps nearly the contrast its
    // colour has on black (the band takes no more than a tenth of it): its letters are where
    // they stand in white while another row is chosen.
    const std::uint32_t colours[] = {0x20F828, 0xF82820, 0x00D8F8, 0x2028F8};  // 0xBBGGRR
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(rows[row] + " chosen");
        const engine::Image& white = frames[static_cast<std::size_t>((row + 1) % 4)];
        const engine::Image& lit = frames[static_cast<std::size_t>(row)];
        double text = 0, band = 0;
        int letters = 0, around = 0;
        for (int y = row_y(row) - 6; y <= row_y(row) + 5; ++y) {
            for (int x = 213 - row_half(row); x <= 213 + row_half(row); ++x) {
                const double l = luminance(lit.at(x, y));
                if ((white.at(x, y) & 0xFFFFFF) == 0xFFFFFF) {
                    text += l, ++letters;
                } else {
                    band += l, ++around;
                }
            }
        }
        ASSERT_GT(letters, 20);
        const double t = text / letters, b = band / around;
        const double on_black = (luminance(colours[row]) + 0.05) / 0.05;
        EXPECT_GE((std::max(t, b) + 0.05) / (std::min(t, b) + 0.05), 0.9 * on_black);
    }
}

// The bottom band stands 23 pixels above the room's bottom, and the last row's text (centred
// at y 216, rows 212 to 220) must not lie on it: the band keeps its art below y 221 at every
// phase of its scroll, and still covers the bottom of the room.
TEST(FrontTitleMenu, BottomBandKeepsBelowTheLastRow) {
    FrontWorld w;
    engine::draw_enable_drawevent(true);
    w.enter(rm_menu);
    const int s = engine::surface_create(426, 240);
    for (double x : {0.0, 1.0 / 3, 2.0 / 3, 7.0, 12.5}) {
        SCOPED_TRACE(x);
        engine::surface_set_target(s);
        engine::draw_clear_alpha(0, 0);
        draw_background_tiled_horizontal_1x(bgr_curtainmenu2, x, 240 - 23, 1);
        engine::surface_reset_target();
        const engine::Image& img = *w.r.gfx.surface(s);
        int above = 0, below = 0;
        for (int y = 0; y < img.height; ++y)
            for (int px = 0; px < img.width; ++px) {
                const bool shown = (img.at(px, y) >> 24) != 0;
                if (y <= 221) above += shown;
                if (y >= 228) below += shown;
            }
        EXPECT_EQ(above, 0);
        EXPECT_EQ(below, 426 * 12);
    }
    engine::surface_free(s);
}

// The menu font is drawn monospaced, 7 columns a letter: each letter narrower than that
// stands in the middle of its 7 columns, so "Options" does not read "Opt i ons".
TEST(FrontTitleMenu, MenuFontCentresEachLetterInItsPitch) {
    FrontWorld w;
    engine::draw_enable_drawevent(true);
    w.enter(rm_menu);
    const int s = engine::surface_create(16, 16);
    engine::draw_set_font(engine::font_add_sprite(spr_font, 33, false, -2));
    engine::draw_set_colour(engine::c_white);
    engine::draw_set_alpha(1);
    engine::draw_set_halign(engine::fa_left);
    engine::draw_set_valign(engine::fa_top);
    int narrow = 0;
    for (int c = 33; c <= 126; ++c) {
        if (c == '#') continue;  // a line break in drawn text
        const std::string text(1, static_cast<char>(c));
        engine::surface_set_target(s);
        engine::draw_clear_alpha(0, 0);
        engine::draw_text(0, 0, text);
        engine::surface_reset_target();
        const engine::Image& img = *w.r.gfx.surface(s);
        int left = img.width, right = -1;
        for (int x = 0; x < img.width; ++x)
            for (int y = 0; y < img.height; ++y)
                if ((img.at(x, y) >> 24) != 0) left = std::min(left, x), right = std::max(right, x);
        if (right < left || right - left + 1 >= 7) continue;  // blank, or as wide as its pitch
        ++narrow;
        EXPECT_LE(std::abs(left - (6 - right)), 1) << text;
    }
    EXPECT_GT(narrow, 40);
    engine::surface_free(s);
}

// The title with its prompt, the menu at rest over it, and the star select with three stars
// and its backdrop, each at a fixed step.
TEST(FrontGolden, TitleMenuAndStarSelect) {
    const std::string golden = std::string(TARNWICK_SOURCE_DIR) + "/tests/game/golden/";
    {
        FrontWorld w;
        engine::draw_enable_drawevent(true);
        w.enter(rm_menu);
        for (int i = 0; i < 470; ++i) w.r.step();
        gfx_test::expect_golden_file(w.r.gfx.frame(), golden + "front_title.png");
        w.press(kJump);
        for (int i = 0; i < 200; ++i) w.r.step();
        ASSERT_NE(w.find<obj_menu>(), nullptr);
        w.press(kDown);
        for (int i = 0; i < 10; ++i) w.r.step();
        gfx_test::expect_golden_file(w.r.gfx.frame(), golden + "front_menu.png");
    }
    {
        FrontWorld w;
        engine::draw_enable_drawevent(true);
        global().lumenite = {1, 0, 1, 0};
        w.enter(rm_starscreen);
        w.press(kRight);
        for (int i = 0; i < 40; ++i) w.r.step();
        gfx_test::expect_golden_file(w.r.gfx.frame(), golden + "front_starselect.png");
    }
}

}  // namespace
}  // namespace game::testing
