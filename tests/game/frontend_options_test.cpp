// The options menu, the controls menu and the sound test: their animation, what each entry
// changes in the running game and in qelt.ini (and when it is written), the window size
// through the simulated F11 presses, the key binding tool's start, and the sound test's
// track choice.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/asset_ids.h"
#include "common/globals.h"
#include "core/obj_persistent.h"
#include "core/settings.h"
#include "engine/api/audio.h"
#include "engine/api/draw.h"
#include "engine/api/rooms.h"
#include "engine/audio/mixer.h"
#include "engine/core/maths.h"
#include "engine/platform/window.h"
#include "engine/settings/ini.h"
#include "frontend/obj_controls.h"
#include "frontend/obj_menu.h"
#include "frontend/obj_options.h"
#include "frontend/obj_soundtest.h"
#include "frontend/obj_title.h"
#include "tests/engine/gfx_test_util.h"
#include "tests/game/frontend_screens_fixture.h"

namespace game::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kJump = 16, kRun = 17, kLeft = 37, kRight = 39, kUp = 38, kDown = 40;
enum Row { kResolution, kVsyncRow, kMusic, kSound, kHq, kInput, kBack };

// The main menu at rest over the title, or a level room, with one of the panels opened and
// grown to full size.
struct PanelWorld : FrontWorld {
    explicit PanelWorld(int room = rm_menu) {
        enter(room);
        if (room == rm_menu) {
            engine::with<obj_title>([](obj_title& t) { t.ready = 3; });
            auto* m = engine::create<obj_menu>(0, 0);
            for (int i = 0; i < 90 && !engine::is_true(m->ready); ++i) r.step();
        }
    }
    obj_persistent* ctl() { return engine::first<obj_persistent>(); }
    engine::HeadlessWindow& window() {
        return dynamic_cast<engine::HeadlessWindow&>(r.gfx.window());
    }
    std::string ini_text() const { return engine::read_text_capped(dir / "qelt.ini"); }
    // The stored value, or -1 when the key is not in the file.
    double stored(const char* key) const {
        return engine::IniDocument(engine::read_text_capped(dir / "qelt.ini"))
            .read_real("QELT", key, -1);
    }
    void hold(int key, int steps) {
        r.input.post_key(key, true);
        for (int i = 0; i < steps; ++i) r.step();
    }
    void let_go(int key) {
        r.input.post_key(key, false);
        r.step();
    }
    // Steps until the panel's animation alarm is idle; the number of steps.
    // The panel is not touched once it is gone.
    template <class T>
    int settle(const T* panel) {
        const int id = panel->id;
        int n = 0;
        while (engine::instance_exists(id) && panel->alarm[1] >= 0 && n < 60) {
            r.step();
            ++n;
        }
        return n;
    }
    obj_options* open_options() {
        if (engine::room() == rm_menu) {
            press(kDown);
            press(kJump);
        } else {
            engine::instance_create(0, 0, ids::obj_options);
        }
        auto* o = engine::first<obj_options>();
        if (o != nullptr) settle(o);
        return o;
    }
    void to_row(obj_options* o, int row) {
        while (!engine::req(o->menu_choice, row)) press(kDown);
    }
    // The gain last set on `sound`, or -1.
    double last_gain(int sound) const {
        const auto& calls = r.audio.recorded();
        for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
            if (it->name == "gain" && it->sound == sound) return it->a;
        }
        return -1;
    }
};

TEST(OptionsMenu, OpensOverTheMainMenuAndWakesItWhenClosed) {
    PanelWorld w;
    w.press(kDown);
    w.press(kJump);
    auto* o = w.find<obj_options>();
    ASSERT_NE(o, nullptr);
    EXPECT_FALSE(engine::instance_exists(ids::obj_menu));  // asleep while the panel is up
    std::vector<double> scales;
    for (int i = 0; i < 14; ++i) {
        w.r.step();
        scales.push_back(o->scale);
    }
    EXPECT_EQ(scales[0], 0);  // the first run comes two steps after Create
    EXPECT_EQ(scales[1], 0.125);
    EXPECT_EQ(scales[5], 0.625);
    EXPECT_EQ(scales[6], 0.734375);
    EXPECT_EQ(scales[13], 1);  // the 13th run
    EXPECT_EQ(o->alpha, 1);
    EXPECT_EQ(w.played(snd_music_options), 1);
    EXPECT_EQ(o->menu[kResolution], "Resolution: Full");  // the default size
    w.ctl()->windowsize = 1;
    w.r.step();
    EXPECT_EQ(o->menu[kResolution], "Resolution: 2x");
    EXPECT_EQ(o->menu[kMusic], "Music: On");

    // Up from the first entry wraps to Back; Back shrinks the panel in 15 runs.
    w.press(kUp);
    EXPECT_EQ(o->menu_choice, kBack);
    w.press(kDown);
    EXPECT_EQ(o->menu_choice, kResolution);
    // A lost backdrop surface is made again before the title is drawn into it.
    w.r.gfx.lose_surfaces();
    w.r.step();
    w.press(kUp);
    const int surf = static_cast<int>(o->surf);
    ASSERT_TRUE(engine::surface_exists(surf));
    w.press(kJump);
    EXPECT_EQ(o->ready2, 2);
    EXPECT_EQ(w.settle(o), 15);
    EXPECT_FALSE(engine::instance_exists(ids::obj_options));
    EXPECT_TRUE(engine::instance_exists(ids::obj_menu));
    EXPECT_FALSE(engine::surface_exists(surf));  // no surface left behind per opening
    const auto& calls = w.r.audio.recorded();
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const auto& c) {
        return c.name == "stop" && c.sound == snd_music_options;
    }));
}

// Confirm changes v-sync, the volumes and the scaling pass at once and writes each; left or
// right toggles v-sync and the pass, written when the key comes up.
TEST(OptionsMenu, EntriesChangeTheGameAndTheFile) {
    struct Case {
        int row;
        const char* key;
        double first, second;  // the value after one and after two changes
    };
    const Case cases[] = {
        {kVsyncRow, "vsync", 1, 0},
        {kMusic, "muvolume", 0, 100},
        {kSound, "volume", 0, 100},
        {kHq, "hqshader", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        PanelWorld w;
        auto* o = w.open_options();
        ASSERT_NE(o, nullptr);
        w.to_row(o, c.row);
        auto value = [&] {
            const Globals& g = global();
            switch (c.row) {
                case kVsyncRow:
                    return g.frameskip;
                case kMusic:
                    return g.muvolume;
                case kSound:
                    return g.volume;
                default:
                    return w.ctl()->hq_active;
            }
        };
        const int centred = w.window().centre_calls;
        w.press(kJump);
        EXPECT_EQ(value(), c.first);
        EXPECT_EQ(w.stored(c.key), c.first);
        w.press(kJump);
        EXPECT_EQ(value(), c.second);
        EXPECT_EQ(w.stored(c.key), c.second);
        if (c.row == kVsyncRow) {
            EXPECT_FALSE(w.window().vsync);
        }
        if (c.row == kHq) {
            EXPECT_EQ(w.window().centre_calls, centred + 1);  // on switching off
        }
        if (c.row == kMusic) {
            w.press(kJump);  // the options music follows the music volume at once
            EXPECT_EQ(w.last_gain(snd_music_options), 0);
            w.press(kJump);
            EXPECT_EQ(w.last_gain(snd_music_options), 1);
        }
        if (c.row == kVsyncRow || c.row == kHq) {
            w.hold(kRight, 3);
            EXPECT_EQ(value(), c.first);  // toggled once on the press
            EXPECT_EQ(w.stored(c.key), c.second);
            w.let_go(kRight);
            EXPECT_EQ(w.stored(c.key), c.first);
            if (c.row == kVsyncRow) {
                EXPECT_TRUE(w.window().vsync);
            }
        }
    }
}

// A held key moves a volume by one a step within 0 to 100 and writes nothing until it is let
// go.
TEST(OptionsMenu, HeldKeyMovesVolumeOnePerStepAndWritesOnRelease) {
    PanelWorld w;
    auto* o = w.open_options();
    ASSERT_NE(o, nullptr);
    w.to_row(o, kMusic);
    Globals& g = global();
    w.hold(kLeft, 10);
    EXPECT_EQ(g.muvolume, 90);
    EXPECT_EQ(w.stored("muvolume"), -1);
    EXPECT_EQ(o->menu[kMusic], "Music: 91");  // labels are set before the keys are read
    w.let_go(kLeft);
    EXPECT_EQ(g.muvolume, 90);
    EXPECT_EQ(w.stored("muvolume"), 90);
    w.hold(kRight, 30);
    EXPECT_EQ(g.muvolume, 100);
    w.let_go(kRight);
    EXPECT_EQ(w.stored("muvolume"), 100);

    // A fraction from the file never takes a volume below 0.
    g.volume = 0.5;
    w.press(kDown);
    w.hold(kLeft, 3);
    EXPECT_EQ(g.volume, 0);
    w.let_go(kLeft);
    EXPECT_EQ(w.stored("volume"), 0);
    EXPECT_EQ(o->menu[kSound], "Sound: Off");
}

// A change not yet written because its key is still down is written when the highlight
// moves on and the key comes up, when the menu closes, and when the controls menu opens.
TEST(OptionsMenu, UnwrittenChangesAreNotLost) {
    struct Stored {
        const char* key;
        double value;  // -1: not written
    };
    struct Case {
        const char* name;
        int row, key;
        void (*then)(PanelWorld&);
        std::vector<Stored> expect;
    };
    const Case cases[] = {
        // Five steps of left on the music, one on the sound passing by, let go further down.
        {"highlight moved",
         kMusic,
         kLeft,
         [](PanelWorld& w) {
             w.press(kDown);
             w.press(kDown);
             w.let_go(kLeft);
         },
         {{"muvolume", 95}, {"volume", 49}}},
        {"back key",
         kSound,
         kRight,
         [](PanelWorld& w) { w.press(kRun); },
         {{"muvolume", -1}, {"volume", 56}}},
        // V-sync toggled on the press; passing the volume rows with the key down moved them.
        {"input settings",
         kVsyncRow,
         kLeft,
         [](PanelWorld& w) {
             for (int i = 0; i < 4; ++i) w.press(kDown);
             w.press(kJump);
             EXPECT_TRUE(engine::instance_exists(ids::obj_controls));
         },
         {{"vsync", 1}, {"muvolume", 99}, {"volume", 49}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PanelWorld w;
        auto* o = w.open_options();
        ASSERT_NE(o, nullptr);
        global().volume = 50;
        w.to_row(o, c.row);
        w.hold(c.key, 5);
        c.then(w);
        for (const Stored& e : c.expect) {
            EXPECT_EQ(w.stored(e.key), e.value) << e.key;
        }
        w.r.input.post_key(c.key, false);
    }
}

// Confirm and right step to the next window size with one F11 press; left steps back with
// three presses over four steps. The controller applies and writes each.
TEST(OptionsMenu, ResolutionGoesThroughTheWindowKey) {
    PanelWorld w;
    auto* o = w.open_options();
    ASSERT_NE(o, nullptr);
    w.ctl()->windowsize = 0;
    w.r.step();
    struct Move {
        int key, steps;
        double size;
        const char* label;
    };
    const Move moves[] = {
        {kJump, 1, 1, "Resolution: 2x"},    {kRight, 1, 2, "Resolution: 3x"},
        {kRight, 1, 3, "Resolution: Full"}, {kLeft, 4, 2, "Resolution: 3x"},
        {kLeft, 4, 1, "Resolution: 2x"},
    };
    for (const Move& m : moves) {
        w.press(m.key);
        for (int i = 0; i < m.steps; ++i) w.r.step();
        EXPECT_EQ(w.ctl()->windowsize, m.size) << m.label;
        EXPECT_EQ(w.stored("resolution"), m.size) << m.label;
        w.r.step();  // the label follows in the menu's next step
        EXPECT_EQ(o->menu[kResolution], m.label);
        EXPECT_EQ(w.window().get_fullscreen(), m.size == 3) << m.label;
    }
}

// Keys other than up and down wait for the panel to finish growing.
TEST(OptionsMenu, EntryKeysWaitForTheAnimation) {
    PanelWorld w;
    w.press(kDown);
    w.press(kJump);
    auto* o = w.find<obj_options>();
    ASSERT_NE(o, nullptr);
    w.press(kDown);
    w.press(kDown);
    EXPECT_EQ(o->menu_choice, kMusic);
    w.press(kJump);
    w.hold(kLeft, 3);
    w.let_go(kLeft);
    EXPECT_EQ(global().muvolume, 100);
    w.press(kRun);
    EXPECT_EQ(o->ready2, 1);
    EXPECT_EQ(w.stored("muvolume"), -1);
}

// Opened from a level (the pause menu's way), the panel wakes nothing when it closes, sets
// the level music's gain, and draws itself even while a lightning flash leaves fog on.
TEST(OptionsMenu, FromALevelAndUnderLightningFog) {
    PanelWorld w(rm_level1);
    engine::draw_enable_drawevent(true);
    auto* o = w.open_options();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(w.played(snd_music_options), 0);
    global().muvolume = 40;
    w.r.step();
    EXPECT_DOUBLE_EQ(w.last_gain(static_cast<int>(global().levelmusic)), 0.4);

    const engine::Image clear = w.r.gfx.frame();
    engine::create(engine::view_xview(0), engine::view_yview(0), ids::obj_thunder_sheet);
    w.r.step();
    const engine::Image& fogged = w.r.gfx.frame();
    // The panel shows its own colours, not a black silhouette.
    const int cx = 213, cy = 100;
    EXPECT_NE(clear.at(cx, cy) & 0xFFFFFFu, 0u);
    EXPECT_NE(fogged.at(cx, cy) & 0xFFFFFFu, 0u);

    w.press(kRun);
    w.settle(o);
    EXPECT_FALSE(engine::instance_exists(ids::obj_options));
    EXPECT_FALSE(engine::instance_exists(ids::obj_menu));
    EXPECT_EQ(w.r.errors.messages().size(), 0u);
}

// ---- controls menu ------------------------------------------------------------------------

struct ControlsWorld : PanelWorld {
    fs::path bin;
    obj_controls* c = nullptr;
    ControlsWorld() {
        bin = dir / "bin";
        fs::create_directories(bin);
        r.platform.set_program_folder(bin);
        auto* o = open_options();
        if (o == nullptr) return;
        to_row(o, kInput);
        press(kJump);
        c = find<obj_controls>();
        if (c != nullptr) settle(c);
    }
    void add_tool() {
        std::ofstream(bin / "orvane") << "#!/bin/sh\n";
        fs::permissions(bin / "orvane", fs::perms::owner_all);
    }
};

TEST(ControlsMenu, GamepadEntryTogglesAndWritesEachTime) {
    ControlsWorld w;
    ASSERT_NE(w.c, nullptr);
    auto* o = w.find<obj_options>();
    EXPECT_EQ(o->menu_choice, kInput);
    w.ctl()->gamepadon = 1;
    // Left and right do nothing on the other entries.
    for (int key : {kLeft, kRight}) w.press(key);
    w.press(kDown);
    w.press(kDown);
    for (int key : {kLeft, kRight}) w.press(key);
    EXPECT_EQ(w.ctl()->gamepadon, 1);
    EXPECT_EQ(w.stored("gamepad"), -1);
    w.press(kUp);
    double expect = 1;
    for (int key : {kJump, kLeft, kRight, 32}) {
        w.press(key);
        expect = 1 - expect;
        EXPECT_EQ(w.ctl()->gamepadon, expect) << key;
        EXPECT_EQ(w.stored("gamepad"), expect) << key;
    }
    w.press(kJump);
    w.r.step();
    EXPECT_EQ(w.c->menu[1], "Gamepad: Off");
    // The options menu's keys are held while the controls menu is up.
    EXPECT_EQ(o->menu_choice, kInput);
    w.press(kRun);
    EXPECT_EQ(w.settle(w.c), 15);
    EXPECT_FALSE(engine::instance_exists(ids::obj_controls));
    w.press(kDown);
    EXPECT_EQ(o->menu_choice, kBack);
}

TEST(ControlsMenu, KeyConfigurationStartsTheToolOrSaysItIsMissing) {
    {  // Missing: the wrong sound and the message, nothing started, the window kept.
        ControlsWorld w;
        ASSERT_NE(w.c, nullptr);
        w.ctl()->windowsize = 3;
        w.press(kJump);
        w.r.step();
        EXPECT_EQ(w.played(snd_wrong), 1);
        // The program named as it is installed: the path the game would start.
        const std::string tool = "'" + (w.bin / "orvane").string() + "' cannot be found.";
        EXPECT_EQ(w.window().messages, std::vector<std::string>{tool});
        EXPECT_TRUE(w.r.platform.launcher.records().empty());
        EXPECT_EQ(w.ctl()->windowsize, 3);
        EXPECT_TRUE(engine::instance_exists(w.c->id));
    }
    {  // Present, in full screen: the small window, not stored (the next start is in full
       // screen again), then the tool with our folder.
        ControlsWorld w;
        ASSERT_NE(w.c, nullptr);
        w.add_tool();
        save_setting(game::kResolution, 3);
        w.ctl()->windowsize = 3;
        w.r.step();
        ASSERT_TRUE(w.window().get_fullscreen());
        const std::string ini = w.ini_text();
        const int coins = w.played(snd_coin);
        w.press(kJump);
        EXPECT_EQ(w.ctl()->windowsize, 0);
        EXPECT_FALSE(w.window().get_fullscreen());
        EXPECT_EQ(w.window().get_width(), 426);
        EXPECT_EQ(w.stored("resolution"), 3);
        EXPECT_EQ(w.ini_text(), ini) << "nothing written";
        EXPECT_TRUE(w.r.platform.launcher.records().empty());  // a step later
        w.r.step();
        const auto& calls = w.r.platform.launcher.records();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].target, (w.bin / "orvane").string());
        EXPECT_EQ(calls[0].args, (std::vector<std::string>{"--settings-dir", w.dir.string()}));
        EXPECT_EQ(w.played(snd_coin), coins + 1);
        EXPECT_EQ(w.played(snd_wrong), 0);
        EXPECT_TRUE(w.window().messages.empty());
    }
    {  // Found, but gone when it is to start: told like a missing tool, no success sound.
        ControlsWorld w;
        ASSERT_NE(w.c, nullptr);
        w.add_tool();
        const int coins = w.played(snd_coin);
        w.press(kJump);
        fs::remove(w.bin / "orvane");
        w.r.step();
        EXPECT_TRUE(w.r.platform.launcher.records().empty());
        EXPECT_EQ(w.played(snd_coin), coins);
        EXPECT_EQ(w.played(snd_wrong), 1);
        EXPECT_EQ(w.window().messages, std::vector<std::string>{"'" + (w.bin / "orvane").string() +
                                                                "' cannot be found."});
    }
}

// ---- sound test ---------------------------------------------------------------------------

TEST(SoundTest, RowsWrapAndTheChoiceStaysInTheTrackTable) {
    PanelWorld w;
    auto* s = engine::create<obj_soundtest>(0, 0);
    engine::instance_deactivate_object(ids::obj_menu);
    EXPECT_EQ(w.settle(s), 14);
    EXPECT_EQ(s->scale, 1);
    EXPECT_EQ(w.played(snd_music_options), 0);

    w.press(kUp);
    EXPECT_EQ(s->menu_choice, 2);
    w.press(kDown);
    EXPECT_EQ(s->menu_choice, 0);

    // Every sequence of left and right names a track the table has.
    std::vector<double> seen;
    for (int key : {kLeft, kLeft, kLeft, kRight, kRight, kRight, kRight}) {
        w.press(key);
        seen.push_back(s->music_choice);
    }
    EXPECT_EQ(seen, (std::vector<double>{1, 0, 1, 0, 1, 0, 1}));

    auto plays = [&](int track) {
        const int before = w.played(track);
        w.press(kDown);
        w.press(kJump);
        w.press(kUp);
        return w.played(track) - before;
    };
    EXPECT_EQ(plays(snd_music_land), 1);
    w.press(kLeft);
    EXPECT_EQ(plays(snd_music_title), 1);
    EXPECT_TRUE(engine::audio_is_playing(snd_music_land));  // another track plays on

    // Row 2 only rings; row 0 does nothing on confirm.
    const int coins = w.played(snd_coin);
    w.press(kUp);
    w.press(kJump);
    EXPECT_EQ(w.played(snd_coin), coins + 1);
    w.press(kDown);
    w.press(kJump);
    EXPECT_EQ(w.played(snd_coin), coins + 1);

    const int surf = static_cast<int>(s->surf);
    w.press(kRun);
    EXPECT_EQ(w.settle(s), 15);
    EXPECT_FALSE(engine::instance_exists(ids::obj_soundtest));
    EXPECT_FALSE(engine::surface_exists(surf));
    EXPECT_TRUE(engine::instance_exists(ids::obj_menu));
    EXPECT_TRUE(engine::audio_is_playing(snd_music_title));  // closing stops no music
}

// ---- drawing ------------------------------------------------------------------------------

// The options menu grown over the blurred title, its highlight on the music entry, at a fixed
// step; and its controls menu over it.
TEST(OptionsGolden, OptionsAndControlsOverTheTitle) {
    const std::string golden = std::string(TARNWICK_SOURCE_DIR) + "/tests/game/golden/";
    PanelWorld w;
    engine::draw_enable_drawevent(true);
    auto* o = w.open_options();
    ASSERT_NE(o, nullptr);
    w.to_row(o, kMusic);
    for (int i = 0; i < 20; ++i) w.r.step();
    gfx_test::expect_golden_file(w.r.gfx.frame(), golden + "front_options.png");
    w.to_row(o, kInput);
    w.press(kJump);
    for (int i = 0; i < 30; ++i) w.r.step();
    gfx_test::expect_golden_file(w.r.gfx.frame(), golden + "front_controls.png");
    EXPECT_EQ(w.r.errors.messages().size(), 0u);  // nothing on the runner's error display
}

}  // namespace
}  // namespace game::testing
