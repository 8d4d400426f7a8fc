// The start-up name scripts, the utility scripts and the key binding tool's launch.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/utility.h"
#include "core/filesys.h"
#include "core/launch.h"
#include "engine/api/ds.h"
#include "engine/core/ds.h"
#include "engine/runner/runner.h"
#include "tests/temp_dir.h"

namespace game {
namespace {

namespace fs = std::filesystem;

fs::path fresh_dir(const std::string& name) {
    fs::path d = test_support::fresh_test_dir("core_scripts_" + name);
    fs::create_directories(d);
    return d;
}

struct Bare {
    engine::Runner r;
    engine::RunnerScope scope{r};
    Bare() { r.errors.quiet = true; }
};

TEST(CoreFilesys, StringRpos) {
    EXPECT_EQ(_string_rpos("\\", "C:\\a\\b.exe"), 5);
    EXPECT_EQ(_string_rpos(".", "b.exe"), 2);
    EXPECT_EQ(_string_rpos(".", "my.game.exe"), 8);
    EXPECT_EQ(_string_rpos("aa", "aaa"), 2);  // overlapping occurrences
    EXPECT_EQ(_string_rpos(".", "noext"), 0);
    EXPECT_EQ(_string_rpos("x", ""), 0);
}

TEST(CoreFilesys, ProjectNameTable) {
    struct Case {
        std::vector<std::string> args;
        std::string name;
    };
    const Case cases[] = {
        {{"C:\\Games\\Demo.exe"}, "Demo"},
        {{"C:\\x\\my.game.exe"}, "my.game"},
        {{}, ""},
        {{"C:\\Dev\\Runner.exe", "-game", "C:\\Work\\Demo.win"}, "Demo"},
        {{"C:\\Dev\\Runner.exe", "-GAME", "C:\\Work\\Demo.win"}, "Runner"},
        {{"C:\\Dev\\Runner.exe", "-game"}, "Runner"},
        {{"C:\\Dev\\runner.exe", "-game", "C:\\Work\\Demo.win"}, "runner"},
        {{"/usr/games/tarnwick"}, "tarnwick"},        // no dot: the whole name
        {{"/home/u/my.build/tarnwick"}, "tarnwick"},  // a dot in a folder is no extension
        {{"Demo"}, "Demo"},
    };
    for (const Case& c : cases) {
        Bare b;
        b.r.platform.set_command_line(c.args);
        EXPECT_EQ(_guess_project_filename(), c.name) << (c.args.empty() ? "" : c.args[0]);
    }
}

TEST(CoreFilesys, SaveAreaIsASafeFolderInTheDataFolder) {
    fs::path data = fresh_dir("xdg");
    const char* old = std::getenv("XDG_DATA_HOME");
    std::string saved = old != nullptr ? old : "";
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    struct Case {
        std::vector<std::string> args;
        std::string folder;
    };
    const Case cases[] = {
        {{"/opt/Demo.exe"}, "Demo"},
        {{}, "tarnwick"},                // no name: the game's own
        {{"C:\\x\\..exe"}, "tarnwick"},  // "." would be the data folder itself
        {{"Runner.exe", "-game", "C:\\w\\..\\..\\evil.win"}, "evil"},
    };
    for (const Case& c : cases) {
        Bare b;
        b.r.platform.set_command_line(c.args);
        EXPECT_EQ(FS_filesys_initialize_detail(), 0);
        EXPECT_EQ(b.r.platform.save_area(), data / c.folder);
        EXPECT_EQ(b.r.platform.working_folder(), data / c.folder);
    }
    if (old != nullptr) {
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    } else {
        unsetenv("XDG_DATA_HOME");
    }
    fs::remove_all(data);
}

TEST(CoreUtility, Table) {
    EXPECT_EQ(divide(5, 0), 0);
    EXPECT_EQ(divide(5, 0.00000000001), 0);
    EXPECT_DOUBLE_EQ(divide(5, 0.001), 5000);
    EXPECT_EQ(divide(-6, 3), -2);
    EXPECT_EQ(string_zeroes(42, 6), "000042");
    EXPECT_EQ(string_zeroes(1234567, 6), "1234567");
    EXPECT_EQ(string_zeroes(42, 6.9), "000042");
    EXPECT_EQ(string_zeroes(0, 6), "000000");
    EXPECT_EQ(string_zeroes(-5, 3), "0-5");
    EXPECT_EQ(string_zeroes(42, "6"), "42");  // a width that is no real pads nothing
    EXPECT_EQ(string_reverse("abc"), "cba");
    EXPECT_EQ(string_reverse(12), "21");
    EXPECT_EQ(string_reverse(""), "");
    EXPECT_EQ(scrLinearInterpolate(10, 20, 1.5), 25);
    EXPECT_EQ(scrLinearInterpolate(10, 20, -1), 0);
}

// A grid of `rows` rows whose cells hold 10 * row + column.
double numbered_grid(int w, int rows) {
    double g = engine::ds_grid_create(w, rows);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < w; ++x) engine::ds_grid_set(g, x, y, 10 * y + x);
    return g;
}

double cell(double g, int x, int y) { return engine::ds_grid_get(g, x, y).real(); }

TEST(CoreUtility, GridRows) {
    Bare b;
    double g = numbered_grid(2, 3);
    EXPECT_EQ(ds_grid_add_row(g), 3);
    EXPECT_EQ(engine::ds_grid_height(g), 4);

    double h = numbered_grid(2, 3);
    double h2 = ds_grid_delete_row(h, 2);
    EXPECT_NE(h2, h);
    EXPECT_FALSE(engine::ds_exists(h, engine::ds_type_grid));
    EXPECT_EQ(engine::ds_grid_height(h2), 2);
    EXPECT_EQ(cell(h2, 1, 1), 11);

    double m = numbered_grid(2, 3);
    double m2 = ds_grid_delete_row(m, 0);
    EXPECT_EQ(cell(m2, 0, 0), 10);
    EXPECT_EQ(cell(m2, 1, 1), 21);
    EXPECT_EQ(ds_grid_delete_row(m2, 5), m2);  // past the end: unchanged

    // One row: a new empty grid of the same width; the old one is freed like in every
    // other deletion, so a caller that keeps the result leaks nothing.
    double one = numbered_grid(3, 1);
    double none = ds_grid_delete_row(one, 0);
    EXPECT_EQ(engine::ds_grid_width(none), 3);
    EXPECT_EQ(engine::ds_grid_height(none), 0);
    // Freed ids are handed out again: the new grid takes the old one's, which is free only
    // once the old grid is gone.
    EXPECT_EQ(none, one);
    double probe = engine::ds_grid_create(1, 1);
    EXPECT_NE(probe, one);  // the one-row grid's id is taken by `none`, not free

    double ins = numbered_grid(2, 3);
    ds_grid_insert_row(ins, 0);
    ASSERT_EQ(engine::ds_grid_height(ins), 4);
    EXPECT_EQ(cell(ins, 1, 0), 1);
    EXPECT_EQ(cell(ins, 1, 1), 1);
    EXPECT_EQ(cell(ins, 1, 2), 11);
    EXPECT_EQ(cell(ins, 1, 3), 21);
    EXPECT_TRUE(b.r.errors.messages().empty());
}

TEST(CoreLaunch, OrvaneNextToTheGame) {
    Bare b;
    fs::path bin = fresh_dir("bin");
    fs::path settings = fresh_dir("settings");
    b.r.platform.set_program_folder(bin);
    b.r.platform.set_settings_dir(settings);
    EXPECT_EQ(FS_file_exists("Orvane.exe"), 0);
    ExecuteShell("Orvane.exe", 1);  // missing: reported, nothing started
    EXPECT_TRUE(b.r.platform.launcher.records().empty());
    EXPECT_FALSE(b.r.errors.messages().empty());

    std::ofstream(bin / "orvane") << "#!/bin/sh\n";
    fs::permissions(bin / "orvane", fs::perms::owner_all);
    // A file of that name in the settings folder does not count.
    std::ofstream(settings / "Orvane.exe") << "x";
    EXPECT_EQ(FS_file_exists("Orvane.exe"), 1);
    EXPECT_EQ(FS_file_exists("qelt.ini"), 0);
    ExecuteShell("Orvane.exe", 1);
    ASSERT_EQ(b.r.platform.launcher.records().size(), 1u);
    const auto& rec = b.r.platform.launcher.records()[0];
    EXPECT_EQ(rec.target, (bin / "orvane").string());
    EXPECT_EQ(rec.args, (std::vector<std::string>{"--settings-dir", settings.string()}));

    ExecuteShell("/bin/sh", 1);  // only the tool can be started
    EXPECT_EQ(b.r.platform.launcher.records().size(), 1u);
    fs::remove_all(bin);
    fs::remove_all(settings);
}

}  // namespace
}  // namespace game
