// Writing files without losing the old one: links, read-only files, full disks, devices,
// leftovers of killed writers and two programs writing one settings file at once.
#include "engine/platform/write_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/settings/ini.h"
#include "test_folder.h"
#include "tests/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using engine::IniFile;
using engine::write_file_atomic;
using engine_test::read_file;
using engine_test::TempFolder;
using engine_test::write_file;

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// A settings file kept elsewhere and linked into the save area gets the change, and the link
// stays a link: relative, absolute and chained links alike.
TEST(WriteFile, LinksAreWrittenThroughToTheirTarget) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links;  // link name, what it names
    };
    const Case cases[] = {
        {"relative", {{"save/qelt.ini", "../dotfiles/qelt.ini"}}},
        {"absolute", {{"save/qelt.ini", "@/dotfiles/qelt.ini"}}},
        {"chain", {{"save/qelt.ini", "middle.ini"}, {"save/middle.ini", "../dotfiles/qelt.ini"}}},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        fs::create_directories(dir / "save");
        fs::create_directories(dir / "dotfiles");
        write_file(dir / "dotfiles/qelt.ini", "[QELT]\nresolution=3\n");
        for (const auto& [link, to] : c.links) {
            const std::string target = to[0] == '@' ? (dir.path() / to.substr(2)).string() : to;
            fs::create_symlink(target, dir / link);
        }
        IniFile f;
        f.open(dir / "save/qelt.ini");
        EXPECT_EQ(f.read_real("QELT", "resolution", -1), 3) << c.name;
        f.write_real("QELT", "resolution", 1);
        std::string error;
        EXPECT_TRUE(f.close(&error)) << c.name << ": " << error;
        for (const auto& link : c.links) {
            EXPECT_TRUE(fs::is_symlink(dir / link.first)) << c.name << ": " << link.first;
        }
        EXPECT_EQ(read_file(dir / "dotfiles/qelt.ini"), "[QELT]\nresolution=1\n") << c.name;
        EXPECT_EQ(names_in(dir / "dotfiles"), std::vector<std::string>{"qelt.ini"}) << c.name;
    }
}

// A file its owner made read-only is not replaced (the rename would ignore its mode); the
// settings file says so once, not at every write.
TEST(WriteFile, ReadOnlyFilesAreRefusedAndToldOnce) {
    TempFolder dir;
    const fs::path ini = dir / "qelt.ini";
    const std::string old = "[QELT]\nresolution=3\n";
    write_file(ini, old);
    ::chmod(ini.c_str(), 0444);

    std::string error;
    EXPECT_FALSE(write_file_atomic(ini, "new", &error));
    EXPECT_NE(error.find("read-only"), std::string::npos) << error;
    EXPECT_NE(error.find("qelt.ini"), std::string::npos) << error;

    IniFile f;
    for (int i = 0; i < 3; ++i) {
        f.open(ini);
        f.write_real("QELT", "resolution", i);
        error.clear();
        EXPECT_FALSE(f.close(&error)) << "write " << i;
        EXPECT_EQ(error.find("read-only") != std::string::npos, i == 0)
            << "write " << i << ": " << error;
    }
    EXPECT_EQ(read_file(ini), old);
    struct stat st {};
    ASSERT_EQ(::stat(ini.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0444u);
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"qelt.ini"});
}

// A write that fails half-way (full disk) leaves the old file whole and no temporary file; a
// device takes the bytes in place and its errors are reported, never renamed over.
TEST(WriteFile, FailedWritesKeepTheOldFile) {
    TempFolder dir;
    const fs::path png = dir / "screenie.png";
    const std::string old(3000, 'o');
    write_file(png, old);
    std::string error;
    const bool ok = test_support::with_file_size_limit(
        4096, [&] { return write_file_atomic(png, std::string(10000, 'n'), &error); });
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find("screenie.png"), std::string::npos) << error;
    EXPECT_EQ(read_file(png), old);
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"screenie.png"});

    error.clear();
    EXPECT_FALSE(write_file_atomic("/dev/full", "{}\n", &error));
    EXPECT_NE(error.find("/dev/full"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_character_file("/dev/full"));
    EXPECT_TRUE(write_file_atomic("/dev/null", "{}\n"));

    error.clear();
    fs::create_directory(dir / "folder.png");
    EXPECT_FALSE(write_file_atomic(dir / "folder.png", "x", &error));
    EXPECT_NE(error.find("folder"), std::string::npos) << error;
}

// The replaced file keeps its permissions; a new one gets the usual ones.
TEST(WriteFile, KeepsTheModeOfTheFileItReplaces) {
    TempFolder dir;
    write_file(dir / "a.json", "old");
    ::chmod((dir / "a.json").c_str(), 0640);
    ASSERT_TRUE(write_file_atomic(dir / "a.json", "new"));
    struct stat st {};
    ASSERT_EQ(::stat((dir / "a.json").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(read_file(dir / "a.json"), "new");
}

// Temporary files a killed writer left are removed at the next write of the same file, and
// nothing else is.
TEST(WriteFile, LeftoverTemporaryFilesOfTheFileAreRemoved) {
    TempFolder dir;
    const std::vector<std::string> leftovers = {".qelt.ini.AbC123", ".qelt.ini.zzzzzz"};
    const std::vector<std::string> others = {".qelt.ini.lock", ".qelt.ini.1234567",
                                             ".other.ini.abcdef", "qelt.ini.abcdef", "notes.txt"};
    for (const std::string& n : leftovers) write_file(dir / n, "[QELT]\nresolution=");
    for (const std::string& n : others) write_file(dir / n, "keep");
    IniFile f;
    f.open(dir / "qelt.ini");
    f.write_real("QELT", "resolution", 2);
    ASSERT_TRUE(f.close());
    std::vector<std::string> expected = others;
    expected.push_back("qelt.ini");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names_in(dir.path()), expected);
    for (const std::string& n : others) EXPECT_EQ(read_file(dir / n), "keep") << n;
}

// Two programs writing one settings file keep every key each wrote, however their writes
// interleave: each access re-reads and writes under the folder's lock.
TEST(WriteFile, TwoProcessesWritingOneSettingsFileLoseNothing) {
    TempFolder dir;
    const fs::path ini = dir / "qelt.ini";
    constexpr int kWrites = 60;
    std::vector<pid_t> children;
    for (const char* section : {"GAME", "TOOL"}) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            bool ok = true;
            for (int i = 0; i < kWrites; ++i) {
                IniFile f;
                f.open(ini);
                f.write_real(section, "k" + std::to_string(i), i);
                ok = f.close() && ok;
            }
            ::_exit(ok ? 0 : 1);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    IniFile check;
    check.open(ini);
    int missing = 0;
    for (const char* section : {"GAME", "TOOL"}) {
        for (int i = 0; i < kWrites; ++i) {
            missing += check.read_real(section, "k" + std::to_string(i), -1) != i;
        }
    }
    EXPECT_EQ(missing, 0);
}

// A key another program changed while this access had the file open keeps that change: the
// game writing its default keys does not undo the keys the binding tool just wrote.
TEST(WriteFile, AKeyChangedSinceOpenKeepsTheOtherProgramsValue) {
    TempFolder dir;
    const fs::path ini = dir / "qelt.ini";
    IniFile game, tool;
    game.open(ini);
    EXPECT_FALSE(game.section_exists("CONTROLS"));
    tool.open(ini);
    tool.write_real("CONTROLS", "left", 65);
    ASSERT_TRUE(tool.close());
    game.write_real("CONTROLS", "left", 37);
    game.write_real("CONTROLS", "right", 39);
    game.write_real("CONTROLS", "left", 38);  // twice: still the value found at open counts
    ASSERT_TRUE(game.close());
    IniFile check;
    check.open(ini);
    EXPECT_EQ(check.read_real("CONTROLS", "left", -1), 65);
    EXPECT_EQ(check.read_real("CONTROLS", "right", -1), 39);
}

}  // namespace
