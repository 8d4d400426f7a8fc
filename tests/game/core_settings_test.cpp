// Game Start: the globals' initial values and the settings file read at start.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "common/globals.h"
#include "core/settings.h"
#include "tests/game/core_fixture.h"

namespace game {
namespace {

using testing::CoreGame;

// With no settings file the defaults apply, and the file written holds only the CONTROLS section;
// QELT stays absent until something stores a value in it.
TEST(CoreStart, FirstRunUsesDefaultsAndWritesOnlyTheControls) {
    CoreGame c;
    c.start();
    ASSERT_EQ(engine::instance_number(ids::obj_persistent), 1);
    const Globals& g = global();
    EXPECT_EQ(g.leftkey, 37);
    EXPECT_EQ(g.rightkey, 39);
    EXPECT_EQ(g.upkey, 38);
    EXPECT_EQ(g.downkey, 40);
    EXPECT_EQ(g.jumpkey, 16);
    EXPECT_EQ(g.spinjumpkey, 32);
    EXPECT_EQ(g.runkey, 17);
    EXPECT_EQ(g.pausekey, 13);
    EXPECT_EQ(g.frameskip, 0);
    EXPECT_EQ(g.muvolume, 100);
    EXPECT_EQ(g.volume, 100);
    obj_persistent* p = c.ctl();
    EXPECT_EQ(p->windowsize, 3);
    EXPECT_EQ(p->hq_active, 0);
    EXPECT_EQ(p->gamepadon, 1);
    EXPECT_EQ(p->vibration, 1);
    EXPECT_EQ(p->alarm[0], 1);

    engine::IniDocument ini = c.ini();
    EXPECT_FALSE(ini.has_section("QELT"));
    const char* keys[] = {"left", "right", "up", "down", "jump", "sjump", "run", "pause"};
    const double values[] = {37, 39, 38, 40, 16, 32, 17, 13};
    // The fallback of -1 lies outside every expected value, so a key missing from the file fails
    // rather than passing by accident.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(ini.read_real("CONTROLS", keys[i], -1), values[i]);
    // The exact text fixes the key order, the whole-number format and the absence of any other
    // section or trailing text.
    EXPECT_EQ(
        c.ini_text(),
        "[CONTROLS]\nleft=37\nright=39\nup=38\ndown=40\njump=16\nsjump=32\nrun=17\npause=13\n");
}

// Thirty steps run the controller's start-up and room changes, so these checks also show that
// nothing in those steps moves the state globals off their initial values.
TEST(CoreStart, GameStateGlobalsTakeTheirInitialValues) {
    CoreGame c;
    c.start();
    c.step(30);
    const Globals& g = global();
    EXPECT_EQ(g.player, 0);
    EXPECT_EQ(g.coins, 0);
    EXPECT_EQ(g.checkpoint, 0);
    EXPECT_EQ(g.selection, 0);
    EXPECT_EQ(g.tempdepo, 0);
    EXPECT_EQ(g.lumenite, (std::array<double, 4>{0, 0, 0, 0}));
    EXPECT_EQ(g.levelmusic, 1);
    EXPECT_EQ(g.piped, (std::array<double, 3>{0, 1, 2}));
    EXPECT_EQ(g.powerup, 0);
    EXPECT_EQ(g.star1, 68);
    EXPECT_EQ(g.star2, 68);
    EXPECT_EQ(g.star3, 68);
    EXPECT_EQ(g.grstar, (std::array<double, 3>{0, 0, 0}));
    EXPECT_EQ(g.gstar, (std::array<double, 3>{0, 0, 0}));
    EXPECT_EQ(g.levelroom, 5);
    EXPECT_EQ(g.checkroom, 5);
    // Persistent and placed once: still exactly one controller after steps.
    EXPECT_EQ(engine::instance_number(ids::obj_persistent), 1);
    EXPECT_TRUE(c.r.errors.messages().empty());
}

TEST(CoreStart, OneBindingKeptAndNothingWritten) {
    CoreGame c;
    // A file that already has a CONTROLS section is not rewritten: absent keys take their defaults
    // in memory only.
    c.write_ini("[CONTROLS]\nleft=65\n");
    c.start();
    EXPECT_EQ(global().leftkey, 65);
    EXPECT_EQ(global().rightkey, 39);
    EXPECT_EQ(global().pausekey, 13);
    EXPECT_EQ(c.ini_text(), "[CONTROLS]\nleft=65\n");
}

TEST(CoreStart, MissingControlsAddedBesideExistingSection) {
    CoreGame c;
    // vsync=1 feeds frameskip and the window's vsync flag; vibration is absent, so it keeps its
    // default.
    c.write_ini("[QELT]\nresolution=1\ngamepad=0\nhqshader=1\nvsync=1\nmuvolume=0\nvolume=40\n");
    c.start();
    obj_persistent* p = c.ctl();
    EXPECT_EQ(p->windowsize, 1);
    EXPECT_EQ(p->gamepadon, 0);  // Create's 1 replaced at Game Start
    EXPECT_EQ(p->hq_active, 1);
    EXPECT_EQ(p->vibration, 1);
    EXPECT_EQ(global().frameskip, 1);
    EXPECT_EQ(global().muvolume, 0);
    EXPECT_EQ(global().volume, 40);
    EXPECT_TRUE(c.window().vsync);
    engine::IniDocument ini = c.ini();
    EXPECT_EQ(ini.read_real("CONTROLS", "pause", -1), 13);
    EXPECT_EQ(ini.read_real("QELT", "resolution", -1), 1);
    // A default used for a missing QELT key is not written back; only missing controls are added.
    EXPECT_FALSE(ini.get("QELT", "vibration").has_value());
    // The window takes its stored size during a step, not at start: resolution 1 gives 854 by 480.
    c.step();
    EXPECT_EQ(c.window().get_width(), 854);
    EXPECT_EQ(c.window().get_height(), 480);
}

// Each bad value falls back to its default, is reported, and stays as it was in the file.
struct BadValue {
    // The whole settings file written before start, which the test also expects to find unchanged
    // afterwards.
    const char* text;
    // Names the setting to check; the chain below maps it to the global or controller field that
    // holds it.
    const char* key;
    // The default the setting should fall back to.
    double expected;
};

class CoreBadSetting : public ::testing::TestWithParam<BadValue> {};

TEST_P(CoreBadSetting, FallsBackToDefault) {
    const BadValue& b = GetParam();
    CoreGame c;
    c.write_ini(b.text);
    c.start();
    const Globals& g = global();
    obj_persistent* p = c.ctl();
    std::string key = b.key;
    // vsync is read through frameskip because that is where Game Start stores it; -999 for an
    // unlisted key makes a mistyped key fail.
    double got = key == "left"         ? g.leftkey
                 : key == "jump"       ? g.jumpkey
                 : key == "volume"     ? g.volume
                 : key == "muvolume"   ? g.muvolume
                 : key == "vsync"      ? g.frameskip
                 : key == "resolution" ? p->windowsize
                 : key == "gamepad"    ? p->gamepadon
                 : key == "hqshader"   ? p->hq_active
                                       : -999;
    EXPECT_EQ(got, b.expected);
    EXPECT_FALSE(c.r.errors.messages().empty());
    EXPECT_EQ(c.ini_text(), b.text);  // CONTROLS exists in every case: nothing written
}

INSTANTIATE_TEST_SUITE_P(
    Values, CoreBadSetting,
    ::testing::Values(BadValue{"[CONTROLS]\nleft=1000\n", "left", 37},
                      BadValue{"[CONTROLS]\nleft=-1\n", "left", 37},
                      BadValue{"[CONTROLS]\njump=16.5\n", "jump", 16},
                      BadValue{"[CONTROLS]\n[QELT]\nvolume=300\n", "volume", 100},
                      BadValue{"[CONTROLS]\n[QELT]\nmuvolume=-5\n", "muvolume", 100},
                      BadValue{"[CONTROLS]\n[QELT]\nvsync=2\n", "vsync", 0},
                      BadValue{"[CONTROLS]\n[QELT]\nresolution=7\n", "resolution", 3},
                      BadValue{"[CONTROLS]\n[QELT]\nresolution=4\n", "resolution", 3},
                      BadValue{"[CONTROLS]\n[QELT]\nresolution=-1\n", "resolution", 3},
                      BadValue{"[CONTROLS]\n[QELT]\ngamepad=0.5\n", "gamepad", 1},
                      BadValue{"[CONTROLS]\n[QELT]\nhqshader=1e308\n", "hqshader", 0},
                      BadValue{"[CONTROLS]\n[QELT]\nvolume=nan\n", "volume", 100},
                      BadValue{"[CONTROLS]\n[QELT]\nmuvolume=-inf\n", "muvolume", 100},
                      BadValue{"[CONTROLS]\nleft=0x41\n", "left", 37},
                      BadValue{"[CONTROLS]\njump=space\n", "jump", 16},
                      BadValue{"[CONTROLS]\n[QELT]\nresolution=\n", "resolution", 3}));

// The bad stored 9 falls back to 3; F11 then writes only the new size, 0, so the bad value is gone
// from the file.
TEST(CoreStart, BadStoredSizeIsNotWrittenBackOnF11) {
    CoreGame c;
    c.write_ini("[CONTROLS]\n[QELT]\nresolution=9\n");
    c.start();
    c.tap(engine::vk_f11);  // 3 (the default) -> 0
    EXPECT_EQ(c.ctl()->windowsize, 0);
    EXPECT_EQ(c.ini().read_real("QELT", "resolution", -1), 0);
}

// A settings file the game cannot read whole stays byte for byte as it was, however often
// the game writes (Game Start adds missing controls, F11 stores the window size); the
// problem is told once and the game plays on with what it read.
TEST(CoreStart, SettingsFileNotReadWholeIsLeftAsItWas) {
    // The comment line makes the file longer than kIniMaxBytes: left=65 before it is read,
    // resolution=1 after it is not.
    const std::string over_cap = "[CONTROLS]\nleft=65\n; " +
                                 std::string(engine::kIniMaxBytes, 'x') +
                                 "\n[QELT]\nresolution=1\n";
    // With a folder in the file's place nothing is read, so left stays 37; past the cap the early
    // binding is kept.
    for (bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "a folder in its place" : "over the read cap");
        CoreGame c;
        if (folder) {
            std::filesystem::create_directories(c.ini_path());
            // A file inside the folder shows its contents survive the writes at start and on F11.
            std::ofstream(c.ini_path() / "keep", std::ios::binary) << "keep";
        } else {
            c.write_ini(over_cap);
        }
        c.start();
        EXPECT_EQ(global().leftkey, folder ? 37 : 65);
        EXPECT_EQ(c.ctl()->windowsize, 3);  // stored past the cap: not read
        // Two F11 taps take the size from 3 to 0 and then to 1, each of which would normally write
        // the file.
        c.tap(engine::vk_f11);
        c.tap(engine::vk_f11);
        EXPECT_EQ(c.ctl()->windowsize, 1);
        if (folder) {
            EXPECT_TRUE(std::filesystem::is_directory(c.ini_path()));
            EXPECT_EQ(engine::read_text_capped(c.ini_path() / "keep"), "keep");
        } else {
            std::ifstream in(c.ini_path(), std::ios::binary);
            // The four-iterator std::equal also fails if the file grew or shrank, not only if a
            // byte changed.
            EXPECT_TRUE(std::equal(over_cap.begin(), over_cap.end(),
                                   std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()));
        }
        // Counts messages naming the file: the start and both F11 writes must give exactly one
        // report between them.
        int told = 0;
        for (const std::string& m : c.r.errors.messages())
            told += m.find("qelt.ini") != std::string::npos;
        EXPECT_EQ(told, 1);
    }
}

TEST(CoreStart, AltRRestartResetsGlobalsAndRereadsBindings) {
    CoreGame c;
    c.start();
    c.step();
    global().coins = 42;
    global().lumenite[0] = 1;
    global().grstar[1] = 1;
    // The key binding tool changes a key while the game runs.
    c.write_ini("[CONTROLS]\nleft=65\n");
    EXPECT_EQ(global().leftkey, 37);
    c.r.input.post_key(engine::vk_alt, true);
    // 82 is the R key's code, held together with Alt.
    c.r.input.post_key(82, true);
    // The restart is asked for in this step and carried out in the next.
    c.step();  // restart requested
    c.r.input.post_key(82, false);
    c.r.input.post_key(engine::vk_alt, false);
    c.step();
    EXPECT_EQ(global().coins, 0);
    EXPECT_EQ(global().lumenite[0], 0);
    EXPECT_EQ(global().grstar[1], 0);
    EXPECT_EQ(global().leftkey, 65);
    EXPECT_EQ(engine::instance_number(ids::obj_persistent), 1);
    // After the restart the game is back in the logo room with one controller, not a second copy
    // of the persistent one.
    EXPECT_EQ(c.r.room.index, rm_logo);
}

// Key bindings accept 0 to 255 inclusive; resolution accepts any value below 4, fractions
// included; NaN fails every comparison and is rejected.
TEST(CoreSettings, RangeTable) {
    EXPECT_TRUE(setting_in_range(kLeft, 0));
    EXPECT_TRUE(setting_in_range(kLeft, 255));
    EXPECT_FALSE(setting_in_range(kLeft, 256));
    EXPECT_TRUE(setting_in_range(kResolution, 3.5));
    EXPECT_FALSE(setting_in_range(kResolution, 4));
    EXPECT_TRUE(setting_in_range(kVolume, 33.3));
    EXPECT_FALSE(setting_in_range(kVolume, std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(setting_in_range(kIntro, 0.5));
}

}  // namespace
}  // namespace game
