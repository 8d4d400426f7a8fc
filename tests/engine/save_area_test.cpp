#include "engine/platform/save_area.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/platform/platform.h"
#include "test_folder.h"

using engine_test::ScopedEnv;
using engine_test::TempFolder;
using engine_test::write_file;

namespace {

TEST(SaveArea, UsesXdgDataHomeElseHomeLocalShare) {
    TempFolder dir;
    {
        ScopedEnv xdg("XDG_DATA_HOME", (dir / "data").c_str());
        EXPECT_EQ(engine::save_area_for("tarnwick"), dir / "data" / "tarnwick");
    }
    ScopedEnv home("HOME", dir.path().c_str());
    for (const char* xdg_value : {static_cast<const char*>(nullptr), "", "relative/data"}) {
        ScopedEnv xdg("XDG_DATA_HOME", xdg_value);
        EXPECT_EQ(engine::save_area_for("tarnwick"), dir / ".local" / "share" / "tarnwick")
            << (xdg_value ? xdg_value : "(unset)");
    }
}

TEST(SaveArea, ProgramNameSanitizer) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"tarnwick", "tarnwick"},
        {"/usr/games/tarnwick", "tarnwick"},
        {"C:\\Games\\Demo", "Demo"},
        {"/Demo", "Demo"},
        {"", "fallback"},
        {".", "fallback"},
        {"..", "fallback"},
        {"a/..", "fallback"},
        {"dir/", "fallback"},
        {"bad\nname", "fallback"},
        {"my.game", "my.game"},
        {"with space", "with space"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::sanitize_program_name(c.text, "fallback"), c.expected) << c.text;
    }
}

TEST(SaveArea, FolderTextsResolveToTheSaveArea) {
    TempFolder dir;
    ScopedEnv xdg("XDG_DATA_HOME", dir.path().c_str());
    struct Case {
        const char* text;
        std::filesystem::path expected;
    };
    const Case cases[] = {
        {"%localappdata%/Demo", dir / "Demo"},
        {"%LocalAppData%/Demo", dir / "Demo"},
        {"%appdata%/Demo", dir / "Demo"},
        {"%localappdata%/", dir / "tarnwick"},
        {"%localappdata%/../../etc", dir / "etc"},  // only the last part counts
        {"%localappdata%//usr/bin/tarnwick", dir / "tarnwick"},
        {"/srv/settings/../x", "/srv/x"},
        {"relative/folder", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::resolve_folder_text(c.text), c.expected) << c.text;
    }
}

TEST(SaveArea, FolderIsCreatedUserOnly) {
    TempFolder dir;
    std::filesystem::path target = dir / "a" / "b";
    ASSERT_TRUE(engine::ensure_private_folder(target));
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(engine::ensure_private_folder(target)) << "existing folder";
    write_file(dir / "file", "x");
    EXPECT_FALSE(engine::ensure_private_folder(dir / "file" / "sub"));
}

TEST(SaveArea, BareNamesCannotLeaveTheFolder) {
    const std::filesystem::path folder = "/data/tarnwick";
    struct Case {
        const char* name;
        bool accepted;
    };
    const Case cases[] = {
        {"qelt.ini", true},     {"saves/slot1.ini", true},   {"./qelt.ini", true},   {"..", false},
        {"../qelt.ini", false}, {"a/../../qelt.ini", false}, {"/etc/passwd", false}, {"", false},
    };
    for (const Case& c : cases) {
        std::filesystem::path p = engine::resolve_bare_name(folder, c.name);
        EXPECT_EQ(!p.empty(), c.accepted) << c.name;
        if (c.accepted) {
            EXPECT_EQ(p, folder / c.name);
        }
    }
}

// The game's start-up as it runs: the working folder follows the folder text, and a
// --settings-dir given by a test or by the game to orvane wins over it.
TEST(PlatformFolders, StartUpSetsWhereBareNamesResolve) {
    TempFolder dir;
    ScopedEnv xdg("XDG_DATA_HOME", (dir / "data").c_str());
    engine::Platform p;
    EXPECT_EQ(p.working_folder(), dir / "data" / "tarnwick");
    EXPECT_FALSE(std::filesystem::exists(dir / "data")) << "nothing is created before start-up";

    EXPECT_TRUE(p.set_save_area("%localappdata%/Demo"));
    EXPECT_TRUE(p.set_working_folder("%localappdata%/Demo"));
    EXPECT_EQ(p.working_directory(), (dir / "data" / "Demo").string() + "/");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "data" / "Demo"));
    EXPECT_EQ(p.resolve("qelt.ini", "test"), dir / "data" / "Demo" / "qelt.ini");
    EXPECT_TRUE(p.resolve("../escape.ini", "test").empty());

    EXPECT_FALSE(p.set_working_folder("not/a/root"));
    EXPECT_EQ(p.working_folder(), dir / "data" / "Demo") << "a bad text changes nothing";

    p.set_settings_dir(dir / "override");
    EXPECT_TRUE(p.set_working_folder("%localappdata%/Other"));
    EXPECT_EQ(p.working_folder(), dir / "override");
    EXPECT_EQ(p.save_area(), dir / "override");
}

TEST(PlatformSystem, CommandLineAndTemporaryFolder) {
    engine::Platform p;
    const char* argv[] = {"/opt/tarnwick/tarnwick", "--headless", "two words"};
    p.set_command_line(3, argv);
    EXPECT_EQ(p.parameter_count(), 3) << "the program's own path counts";
    EXPECT_EQ(p.parameter_string(0), "/opt/tarnwick/tarnwick");
    EXPECT_EQ(p.parameter_string(2), "two words");
    EXPECT_EQ(p.parameter_string(3), "");
    EXPECT_EQ(p.parameter_string(-1), "");

    EXPECT_EQ(p.program_directory().back(), '/');
    std::string tmp = p.temp_directory();
    ASSERT_FALSE(tmp.empty());
    EXPECT_EQ(p.temp_directory(), tmp) << "one folder per run";
    EXPECT_TRUE(std::filesystem::is_directory(tmp));
    write_file(std::filesystem::path(tmp) / "scratch", "x");
    p.clean_temporary();
    EXPECT_FALSE(std::filesystem::exists(tmp));
}

}  // namespace
