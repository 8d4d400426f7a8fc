// The key binding tool in a headless runner with its own content: what it writes into the
// settings file, when, and what it shows.
#include "orvane/object0.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/api/fs.h"
#include "engine/api/instances.h"
#include "engine/input/input.h"
#include "engine/input/keys.h"
#include "engine/platform/save_area.h"
#include "engine/platform/window.h"
#include "engine/runner/headless.h"
#include "engine/settings/ini.h"
#include "orvane/startup.h"
#include "tests/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// What the tool asks for and writes, spelled out here rather than read from its own tables,
// so that a change to those tables fails.
struct Expected {
    const char* prompt;  // the name shown
    const char* inikey;  // the settings key written
};
constexpr Expected kAsked[] = {{"Left", "left"}, {"Right", "right"}, {"Up", "up"},
                               {"Down", "down"}, {"Jump", "jump"},   {"Secondary Jump", "sjump"},
                               {"Run", "run"},   {"Pause", "pause"}};
struct Default {
    const char* inikey;
    int code;
};
// The defaults, in the order they are written.
constexpr Default kDefaultKeys[] = {{"left", 37}, {"right", 39}, {"up", 38},    {"down", 40},
                                    {"run", 17},  {"jump", 16},  {"sjump", 32}, {"pause", 13}};

struct Orvane : ::testing::Test {
    engine::Runner r;
    engine::RunnerScope scope{r};
    fs::path dir;

    Orvane() {
        r.errors.quiet = true;
        dir = test_support::fresh_test_dir("orvane");
        r.platform.set_settings_dir(dir);
        r.platform.set_default_program(engine::kGameName);
        orvane::install(r, "content/orvane");
    }
    ~Orvane() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void start() {
        r.gfx.window().open(949, 556, "");
        r.start(0);
    }
    engine::HeadlessWindow& window() {
        return dynamic_cast<engine::HeadlessWindow&>(r.gfx.window());
    }
    orvane::object0& tool() { return *engine::first<orvane::object0>(); }
    // Presses and releases a key over two steps.
    void press(int code) {
        r.input.post_key(code, true);
        r.step();
        r.input.post_key(code, false);
        r.step();
    }
    double stored(const char* key) {
        engine::FS_ini_open(orvane::kSettingsFile);
        const double v = engine::FS_ini_read_real(orvane::kSection, key, -1);
        engine::FS_ini_close();
        return v;
    }
    std::string file_text() {
        std::ifstream in(dir / orvane::kSettingsFile);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(Orvane, WritesTheDefaultsOnlyWhenTheSectionIsMissing) {
    start();
    for (const Default& d : kDefaultKeys) EXPECT_EQ(stored(d.inikey), d.code) << d.inikey;
    // In the order given: each key's line after the one before it.
    const std::string text = file_text();
    std::size_t at = 0;
    for (const Default& d : kDefaultKeys) {
        const std::size_t line = text.find("\n" + std::string(d.inikey) + "=");
        ASSERT_NE(line, std::string::npos) << d.inikey << " in " << text;
        EXPECT_GT(line, at) << d.inikey << " out of order in " << text;
        at = line;
    }
}

TEST_F(Orvane, LeavesAnExistingSectionAsItIs) {
    fs::create_directories(dir);
    std::ofstream(dir / "qelt.ini") << "[CONTROLS]\nleft=65\n";
    start();
    EXPECT_EQ(file_text(), "[CONTROLS]\nleft=65\n");
}

TEST_F(Orvane, AsksForTheEightKeysInOrderAndWritesEachAtOnce) {
    start();
    r.step();
    int code = 65;
    double asked = 0;
    for (const Expected& p : kAsked) {
        EXPECT_EQ(tool().key, p.prompt);
        EXPECT_EQ(tool().inikey, p.inikey);
        press(code);
        EXPECT_EQ(stored(p.inikey), code) << p.inikey;
        EXPECT_EQ(tool().step, ++asked);
        ++code;
    }
    ASSERT_EQ(asked, 8);
    // Finished: the prompt stays, and keys change nothing more.
    EXPECT_EQ(tool().key, "Pause");
    press(90);
    EXPECT_EQ(stored("pause"), 72);
    EXPECT_TRUE(r.running());
}

TEST_F(Orvane, EnterBindsAtAPromptAndEndsOnceAllAreSet) {
    start();
    press(engine::vk_enter);
    EXPECT_EQ(stored("left"), engine::vk_enter);
    EXPECT_TRUE(r.running());
    for (int code = 70; code < 77; ++code) press(code);
    ASSERT_EQ(tool().step, 8);
    r.input.post_key(engine::vk_enter, true);
    r.step();
    EXPECT_FALSE(r.running());
}

// Enter ends the tool only when the file still holds every key it bound: keys another program
// put back meanwhile are written again; a file that cannot be written keeps the tool open.
TEST_F(Orvane, EndsOnlyWhenTheFileHoldsTheBoundKeys) {
    start();
    for (int code = 65; code < 73; ++code) press(code);
    ASSERT_EQ(tool().step, 8);
    // The game writes at the same time, with the old keys.
    std::ofstream(dir / "qelt.ini") << "[CONTROLS]\nleft=37\nright=39\n[QELT]\nresolution=1\n";
    fs::permissions(dir / "qelt.ini", fs::perms::owner_read | fs::perms::group_read);
    press(engine::vk_enter);
    EXPECT_TRUE(r.running());
    EXPECT_NE(tool().note.find("no longer holds"), std::string::npos) << tool().note;

    fs::permissions(dir / "qelt.ini", fs::perms::owner_read | fs::perms::owner_write);
    r.input.post_key(engine::vk_enter, true);
    r.step();
    EXPECT_FALSE(r.running());
    int code = 65;
    for (const Expected& p : kAsked) {
        EXPECT_EQ(stored(p.inikey), code) << p.inikey;
        ++code;
    }
    EXPECT_EQ(file_text().find("resolution=1") != std::string::npos, true)
        << "the game's key stays";
}

TEST_F(Orvane, RefusesNoKeyAndNotesDuplicatesAndReservedKeys) {
    start();
    r.step();
    struct Case {
        int code;
        double step_after;
        const char* note;  // part of the text shown
    };
    const Case cases[] = {
        {0, 0, "cannot be used"},       {65, 1, ""},
        {65, 2, "also set for 'Left'"}, {engine::vk_f11, 3, "F11"},
        {engine::vk_alt, 4, "Alt"},     {66, 5, ""},
    };
    for (const Case& c : cases) {
        r.input.lastkey = c.code;
        tool().key_any();
        r.step();  // the next prompt
        EXPECT_EQ(tool().step, c.step_after) << c.code;
        EXPECT_NE(tool().note.find(c.note), std::string::npos) << c.code << ": " << tool().note;
        if (*c.note == '\0') {
            EXPECT_TRUE(tool().note.empty()) << tool().note;
        }
    }
    EXPECT_EQ(stored("left"), 65);
    EXPECT_EQ(stored("right"), 65);  // a duplicate is written all the same
}

TEST_F(Orvane, AFailedWriteIsShownAndTheKeyAskedForAgain) {
    // The settings file cannot be written: a folder has its name.
    fs::create_directories(dir / "qelt.ini");
    start();
    EXPECT_NE(tool().note.find("could not be saved"), std::string::npos);
    press(65);
    EXPECT_EQ(tool().step, 0);
    EXPECT_NE(tool().note.find("could not be saved"), std::string::npos);
    fs::remove(dir / "qelt.ini");
    press(65);
    EXPECT_EQ(tool().step, 1);
    EXPECT_TRUE(tool().note.empty());
    EXPECT_EQ(stored("left"), 65);
}

// Another run of the tool (or the game) wrote over keys of this run before its last key: the
// keys are written again before "saved" is shown, not only when Enter is pressed.
TEST_F(Orvane, SavedIsShownOnlyAfterTheFileIsSeenToHoldTheKeys) {
    start();
    for (int code = 65; code < 72; ++code) press(code);
    ASSERT_EQ(tool().step, 7);
    EXPECT_FALSE(tool().saved);
    std::ofstream(dir / "qelt.ini") << "[CONTROLS]\nleft=37\nright=39\nup=38\n";
    press(72);
    ASSERT_EQ(tool().step, 8);
    EXPECT_TRUE(tool().saved);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(stored(orvane::kPrompts[static_cast<std::size_t>(i)].inikey), 65 + i) << i;
    }
}

// A write the settings file refuses shows the file's own reason, not only that it failed.
TEST_F(Orvane, AFailedWriteShowsItsReason) {
    fs::create_directories(dir);
    std::ofstream(dir / "qelt.ini") << "[QELT]\nintro=1\n"
                                    << std::string(engine::kIniMaxBytes - 20, ';') << "\n";
    start();
    EXPECT_NE(tool().note.find("could not be saved"), std::string::npos) << tool().note;
    EXPECT_NE(tool().note.find("past the 1048576"), std::string::npos) << tool().note;
    EXPECT_EQ(tool().note.find((dir / "qelt.ini").string()), std::string::npos) << tool().note;
    press(65);
    EXPECT_EQ(tool().step, 0);
    EXPECT_NE(tool().note.find("past the 1048576"), std::string::npos) << tool().note;
}

TEST_F(Orvane, NarrowWindowsShowSmallerText) {
    start();
    r.step();
    EXPECT_EQ(tool().fontsize, 2);
    r.gfx.window().set_size(859, 556);
    r.step();
    EXPECT_EQ(tool().fontsize, 1.5);
}

// While another program holds the settings folder's lock the keys cannot reach the file: the
// tool shows that it waits, is not "saved", and Enter does not end it yet, though the held keys
// read as written. Once the lock is let go and the keys are on disk, it is saved; an Enter
// pressed while it waited then ends it, without one it waits for Enter.
TEST_F(Orvane, WhileTheFolderIsBusyItWaitsAndIsNotSaved) {
    for (const bool enter_while_waiting : {true, false}) {
        SCOPED_TRACE(enter_while_waiting ? "Enter while waiting" : "no Enter while waiting");
        engine::Runner run;
        engine::RunnerScope in(run);
        run.errors.quiet = true;
        fs::remove_all(dir);
        fs::create_directories(dir);
        run.platform.set_settings_dir(dir);
        orvane::install(run, "content/orvane");
        run.gfx.window().open(949, 556, "");
        run.start(0);
        orvane::object0& t = *engine::first<orvane::object0>();
        const auto hit = [&](int code) {
            run.input.post_key(code, true);
            run.step();
            run.input.post_key(code, false);
            run.step();
        };
        const int other = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_EQ(::flock(other, LOCK_EX), 0);
        const std::string before = file_text();
        for (int code = 65; code < 73; ++code) hit(code);
        ASSERT_EQ(t.step, 8);
        EXPECT_FALSE(t.saved);
        EXPECT_NE(t.note.find("Waiting for another program"), std::string::npos) << t.note;
        if (enter_while_waiting) {
            hit(engine::vk_enter);
            EXPECT_TRUE(run.running());
            EXPECT_FALSE(t.saved);
            EXPECT_NE(t.note.find("then the tool ends"), std::string::npos) << t.note;
        }
        EXPECT_EQ(file_text(), before);

        ::close(other);
        EXPECT_EQ(run.ini.finish(std::chrono::seconds(20)), "");
        run.step();
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(stored(orvane::kPrompts[static_cast<std::size_t>(i)].inikey), 65 + i) << i;
        }
        // The tool ends only once its keys are seen saved; its instance is then gone.
        EXPECT_EQ(run.running(), !enter_while_waiting);
        if (!run.running()) continue;
        EXPECT_TRUE(t.saved) << t.note;
        EXPECT_TRUE(t.note.empty()) << t.note;
        hit(engine::vk_enter);
        EXPECT_FALSE(run.running());
    }
}

// A tool that ends while its keys wait for another program's lock: the wait shows over its
// picture and in its title, which names the folder printably; still held at the limit, the
// keys are named as not saved and the status is 1.
TEST_F(Orvane, TheExitWaitShowsAndNamesWhatIsNotSaved) {
    const fs::path folder = dir / "odd\\x1B \x1B[2J";
    fs::create_directories(folder);
    engine::Runner run;
    engine::RunnerScope in(run);
    run.errors.quiet = true;
    run.platform.set_settings_dir(folder);
    orvane::install(run, "content/orvane");
    auto& shown = dynamic_cast<engine::HeadlessWindow&>(run.gfx.window());
    shown.keep_window_image = true;
    shown.open(949, 556, "");
    run.start(0);
    const int other = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    run.input.post_key(65, true);
    run.step();
    ASSERT_TRUE(run.ini.any_held());
    const int presented = shown.presented;

    testing::internal::CaptureStderr();
    const int status = engine::finish_saving(run, "orvane", 0, std::chrono::milliseconds(200));
    const std::string said = testing::internal::GetCapturedStderr();
    ::close(other);
    EXPECT_EQ(status, 1);
    const std::string printed = dir.string() + "/odd\\\\x1B \\x1B[2J";
    EXPECT_NE(shown.caption().find(printed), std::string::npos) << shown.caption();
    EXPECT_NE(said.find("orvane: not saved: " + printed + "/qelt.ini"), std::string::npos) << said;
    EXPECT_EQ(said.find('\x1B'), std::string::npos) << said;
    // The message's box over the picture.
    EXPECT_GT(shown.presented, presented);
    const std::uint32_t navy = 0xFF000000u | 128u << 16;
    const auto boxed =
        std::count(shown.window_image.pixels.begin(), shown.window_image.pixels.end(), navy);
    EXPECT_GT(boxed, 949 * 556 / 5) << "the message's box covers a fifth of the window";
}

// Settings files whose writes cannot be saved: the note says why, whatever the cause.
TEST_F(Orvane, EveryFailedWriteShowsItsReason) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"over the cap",
         [](const fs::path& f) {
             std::ofstream(f) << "[QELT]\nintro=1\n" << std::string(engine::kIniMaxBytes, ';');
         },
         "larger than 1048576 bytes"},
        {"a folder in its place", [](const fs::path& f) { fs::create_directories(f); },
         "a folder, not a file"},
        {"growing past the cap",
         [](const fs::path& f) {
             std::ofstream(f) << "[QELT]\nintro=1\n"
                              << std::string(engine::kIniMaxBytes - 20, ';') << "\n";
         },
         "past the 1048576"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make(dir / orvane::kSettingsFile);
        engine::Runner fresh;
        engine::RunnerScope in(fresh);
        fresh.errors.quiet = true;
        fresh.platform.set_settings_dir(dir);
        orvane::install(fresh, "content/orvane");
        fresh.gfx.window().open(949, 556, "");
        fresh.start(0);
        const orvane::object0& t = *engine::first<orvane::object0>();
        EXPECT_NE(t.note.find("could not be saved"), std::string::npos) << t.note;
        EXPECT_NE(t.note.find(c.reason), std::string::npos) << t.note;
        EXPECT_EQ(t.note.find(dir.string()), std::string::npos) << t.note;
    }
}

// The white pixels of `img` from row `top` down: their box, or an empty one.
struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    bool empty() const { return x1 < 0; }
};
Box white_box(const engine::Image& img, int top) {
    Box b;
    for (int y = std::max(top, 0); y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            if (img.at(x, y) != 0xFFFFFFFFu) continue;
            b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y);
            b.x1 = std::max(b.x1, x), b.y1 = std::max(b.y1, y);
        }
    return b;
}

// On displays too small for its window the tool gets a smaller one, and its text is laid out
// in that window's pixels: the prompt's middle at (w / 2, h / 2 - 8 x fontsize).
TEST_F(Orvane, ThePromptSitsAtTheMiddleOfTheWindowItGets) {
    struct Case {
        int display_w, display_h, w, h;
        double fontsize;
    };
    const Case cases[] = {
        {1920, 1080, 949, 556, 2},
        {800, 600, 800, 468, 1.5},
        {768, 1366, 768, 449, 1.5},
        {320, 200, 320, 187, 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.display_w << "x" << c.display_h);
        window().display_w = c.display_w, window().display_h = c.display_h;
        r.gfx.window().open(949, 556, "");
        ASSERT_EQ(r.gfx.window().get_width(), c.w);
        ASSERT_EQ(r.gfx.window().get_height(), c.h);
        if (!r.running() || r.step_count == 0) r.start(0);
        r.step();
        const engine::Image& shown = r.gfx.shown_frame();
        ASSERT_EQ(shown.width, c.w);
        ASSERT_EQ(shown.height, c.h);
        const Box b = white_box(shown, 40);  // under the title
        ASSERT_FALSE(b.empty());
        EXPECT_NEAR((b.x0 + b.x1) / 2.0, c.w / 2.0, 8);
        EXPECT_NEAR((b.y0 + b.y1) / 2.0, c.h / 2.0 - 8 * c.fontsize, 8);
    }
}

// A long failure text wraps within the window, and the runner's band over the title says
// what went wrong in the tool's letters.
TEST_F(Orvane, AFailureReadsWithinTheWindowUnderABandWithText) {
    fs::create_directories(dir);
    std::ofstream(dir / "qelt.ini") << "[QELT]\nintro=1\n"
                                    << std::string(engine::kIniMaxBytes - 20, ';') << "\n";
    window().display_w = 800, window().display_h = 600;
    start();
    r.step();
    const engine::Image& shown = r.gfx.shown_frame();
    ASSERT_EQ(shown.width, 800);
    const Box note = white_box(shown, shown.height / 2);
    ASSERT_FALSE(note.empty());
    EXPECT_GE(note.x0, 8);
    EXPECT_LE(note.x1, shown.width - 8);
    EXPECT_LT(note.y1, shown.height - 1);
    const std::uint32_t band_title = 0xFF000000u | 110u << 16 | 120u << 8 | 255u;
    const auto titled = std::count(shown.pixels.begin(), shown.pixels.end(), band_title);
    EXPECT_GT(titled, 0) << "the band's title is drawn";
}

// The tool's letters are also the runner's band, which shows paths: every character from '!'
// to '~' leaves ink in its cell (an underscore once fell below it).
TEST_F(Orvane, EveryLetterOfTheToolsFontShows) {
    const engine::SpriteAsset& font = r.assets.sprites.at(orvane::spr_font);
    ASSERT_EQ(font.frames.size(), std::size_t{'~' - '!' + 1});
    for (std::size_t i = 0; i < font.frames.size(); ++i) {
        const auto& px = font.frames[i].pixels;
        EXPECT_TRUE(std::any_of(px.begin(), px.end(), [](std::uint32_t p) { return p >> 24; }))
            << "'" << static_cast<char>('!' + i) << "' draws nothing";
    }
}

// A key already down as the window gets the keyboard (the key that started the tool) binds
// nothing until it has come up and gone down again.
TEST_F(Orvane, AKeyHeldFromBeforeIsNoPress) {
    start();
    r.step();
    r.input.post_key(engine::vk_shift, true);
    r.input.hold_over(engine::vk_shift);
    r.step();
    r.step();
    EXPECT_EQ(tool().step, 0);
    r.input.post_key(engine::vk_shift, false);
    r.step();
    EXPECT_EQ(tool().step, 0) << "its release is no press either";
    press(engine::vk_shift);
    EXPECT_EQ(tool().step, 1);
    EXPECT_EQ(stored("left"), engine::vk_shift);
}

}  // namespace
