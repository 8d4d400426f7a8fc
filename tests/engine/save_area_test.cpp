#include "engine/platform/save_area.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string_view>

#include "engine/api/fs.h"
#include "engine/api/system.h"
#include "engine/platform/platform.h"
#include "engine/platform/write_file.h"
#include "engine/runner/runner.h"
#include "error_capture.h"
#include "test_folder.h"

using engine_test::read_file;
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

// A default save folder that another user controls is not used, so nobody can plant links
// there that redirect the user's screenshots or settings; it is told once. A folder named
// with --settings-dir is the user's choice and used as it is.
TEST(PlatformFolders, ADefaultSaveFolderOthersControlIsNotUsed) {
    struct Case {
        const char* name;
        mode_t mode;       // 0: a file in the folder's place
        uid_t owner;       // kept when it is the tester
        const char* says;  // empty: used
    };
    const uid_t me = ::geteuid();
    const Case cases[] = {
        {"user-only", 0700, me, ""},
        {"others may read", 0755, me, ""},
        {"others may write", 0777, me, "may be written by others (mode 0777)"},
        {"the group may write", 0770, me, "may be written by others (mode 0770)"},
        {"sticky, others may write", 01777, me, "may be written by others"},
        {"another user's", 0700, 54321, "belongs to uid 54321, not to you"},
        {"a file", 0, me,
         "is not a folder (a file of that name is in its place), so nothing is "
         "read or written there; move that file away"},
    };
    for (const Case& c : cases) {
        if (c.owner != me && me != 0) continue;  // giving a folder away needs root
        TempFolder dir;
        ScopedEnv xdg("XDG_DATA_HOME", dir.path().c_str());
        const std::filesystem::path area = dir / "tarnwick";
        if (c.mode == 0) {
            write_file(area, "x");
        } else {
            std::filesystem::create_directory(area);
            ::chmod(area.c_str(), c.mode);
            ASSERT_EQ(::chown(area.c_str(), c.owner, static_cast<gid_t>(-1)), 0) << c.name;
        }
        engine::Platform p;
        ErrorCapture errors;
        const std::filesystem::path first = p.resolve("screenie.png", "test");
        const std::filesystem::path second = p.resolve("qelt.ini", "test");
        const std::string told = errors.take();
        if (*c.says == '\0') {
            EXPECT_EQ(first, area / "screenie.png") << c.name;
            EXPECT_EQ(told, "") << c.name;
            continue;
        }
        EXPECT_TRUE(first.empty() && second.empty()) << c.name;
        EXPECT_NE(told.find(c.says), std::string::npos) << c.name << ": " << told;
        EXPECT_NE(told.find(area.string()), std::string::npos) << c.name << ": " << told;
        EXPECT_EQ(told.find("runner error"), told.rfind("runner error")) << c.name << ": told once";

        if (c.mode == 0) continue;
        engine::Platform chosen;
        chosen.set_settings_dir(area);
        EXPECT_EQ(chosen.resolve("qelt.ini", "test"), area / "qelt.ini") << c.name;
    }
}

// The game hands its save area to the key binding tool as its chosen folder: a default one
// that may not be used is not handed on, so the tool does not take it for the user's choice.
TEST(PlatformFolders, AnUnusableSaveAreaIsNotHandedOn) {
    TempFolder dir;
    ScopedEnv xdg("XDG_DATA_HOME", dir.path().c_str());
    engine::Runner r;
    engine::RunnerScope scope(r);
    r.errors.quiet = true;
    r.platform.set_default_program(engine::kGameName);
    std::filesystem::create_directory(dir / "tarnwick");
    ::chmod((dir / "tarnwick").c_str(), 0700);
    EXPECT_EQ(engine::save_area_directory(), (dir / "tarnwick").string());
    ::chmod((dir / "tarnwick").c_str(), 0777);
    EXPECT_EQ(engine::save_area_directory(), "");
}

// Without a home folder there is no save area: nothing falls back to the shared temporary
// folder, and bare names resolve nowhere. The game naming its folders and files then hears of
// it once, in the words of the system it runs on.
TEST(PlatformFolders, NoHomeMeansNoSaveArea) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as a user without a home";
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::alarm(20);
        // A uid with no entry in the password database, as a bare service account runs.
        bool ok = ::setgid(54321) == 0 && ::setuid(54321) == 0 && ::getpwuid(54321) == nullptr;
        ::unsetenv("HOME");
        ::unsetenv("XDG_DATA_HOME");
        ok = ok && engine::save_area_root().empty() && engine::save_area_for("tarnwick").empty();
        engine::Platform p;
        ErrorCapture errors;
        ok = ok && !p.set_save_area("%localappdata%/tarnwick");
        ok = ok && !p.set_working_folder("%localappdata%/tarnwick");
        ok = ok && p.resolve("qelt.ini", "test").empty();
        ok = ok && p.resolve("screenie.png", "test").empty();
        const std::string told = errors.take();
        ok = ok && told.find("no save area") != std::string::npos;
        ok = ok && told.find("runner error:") == told.rfind("runner error:");
        ok = ok && told.find("%localappdata%") == std::string::npos;
        ok = ok && engine::save_folder_problem(p.working_folder()).find("no save area") !=
                       std::string::npos;
        if (!ok) std::fprintf(stderr, "%s\n", told.c_str());
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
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

// The save folder is opened and checked once; every later access goes through that handle.
// Swapping the folder for a link afterwards redirects nothing, and a link in the folder's
// place is followed only when it is the user's own and leads to a folder of the user's.
TEST(PlatformFolders, TheSaveFolderIsReachedThroughItsHandle) {
    struct Case {
        const char* name;
        bool swap_after_open;  // the folder is renamed away and a link put in its place
        uid_t link_owner;      // of the link in the folder's place (none when swapped later)
        uid_t target_owner;    // of the folder the link leads to
        const char* lands;     // the folder qelt.ini ends in; empty: refused, written nowhere
    };
    const uid_t me = ::geteuid();
    const Case cases[] = {
        {"folder swapped for a link after the check", true, me, me, "moved"},
        {"a link of the user's to the user's folder", false, me, me, "real"},
        {"a link another user owns", false, 54321, me, ""},
        {"a link of the user's to another user's folder", false, me, 54321, ""},
    };
    for (const Case& c : cases) {
        if ((c.link_owner != me || c.target_owner != me) && me != 0) continue;  // needs root
        TempFolder dir;
        ScopedEnv xdg("XDG_DATA_HOME", dir.path().c_str());
        const std::filesystem::path area = dir / "tarnwick";
        const std::filesystem::path real = dir / "real";
        std::filesystem::create_directory(real);
        ::chmod(real.c_str(), 0700);
        ASSERT_EQ(::chown(real.c_str(), c.target_owner, static_cast<gid_t>(-1)), 0) << c.name;
        if (c.swap_after_open) {
            std::filesystem::create_directory(area);
            ::chmod(area.c_str(), 0700);
        } else {
            std::filesystem::create_directory_symlink(real, area);
            ASSERT_EQ(::lchown(area.c_str(), c.link_owner, static_cast<gid_t>(-1)), 0) << c.name;
        }
        engine::Runner r;
        engine::RunnerScope scope(r);
        r.errors.quiet = true;
        r.platform.set_default_program(engine::kGameName);
        engine::FS_ini_open("qelt.ini");
        engine::FS_ini_write_real("QELT", "volume", 40);
        if (c.swap_after_open) {
            std::filesystem::rename(area, dir / "moved");
            std::filesystem::create_directory_symlink(real, area);
        }
        engine::FS_ini_close();
        engine::FS_ini_open("qelt.ini");  // a second access after the swap
        engine::FS_ini_write_real("QELT", "music", 50);
        engine::FS_ini_close();

        const std::filesystem::path where = *c.lands ? dir / c.lands / "qelt.ini" : "";
        for (const char* folder : {"moved", "real"}) {
            const std::filesystem::path ini = dir / folder / "qelt.ini";
            const std::string want = ini == where ? "[QELT]\nvolume=40\nmusic=50\n" : "";
            EXPECT_EQ(std::filesystem::exists(ini) ? read_file(ini) : "", want)
                << c.name << ": " << folder;
        }
    }
}

// A player deleting the save folder while the game runs (to reset the settings) loses no later
// change: the folder is made and opened again by name, with the same checks, and written.
TEST(PlatformFolders, ASaveFolderDeletedWhileTheGameRunsIsMadeAgainAndWritten) {
    TempFolder dir;
    ScopedEnv xdg("XDG_DATA_HOME", dir.path().c_str());
    const std::filesystem::path area = dir / "tarnwick";
    engine::Runner r;
    engine::RunnerScope scope(r);
    ErrorCapture errors;
    r.platform.set_default_program(engine::kGameName);
    engine::FS_ini_open("qelt.ini");
    engine::FS_ini_write_real("QELT", "volume", 40);
    engine::FS_ini_close();
    ASSERT_EQ(read_file(area / "qelt.ini"), "[QELT]\nvolume=40\n");

    std::filesystem::remove_all(area);
    engine::FS_ini_open("qelt.ini");
    EXPECT_EQ(engine::FS_ini_read_real("QELT", "volume", -1), -1);
    engine::FS_ini_write_real("QELT", "music", 50);
    engine::FS_ini_close();
    EXPECT_EQ(read_file(area / "qelt.ini"), "[QELT]\nmusic=50\n");
    const std::filesystem::path shot = r.platform.resolve("screenie.png", "test");
    std::string error;
    EXPECT_TRUE(
        engine::write_file_atomic(r.platform.folder_of(shot).get(), shot, "picture", &error))
        << error;
    EXPECT_EQ(read_file(area / "screenie.png"), "picture");
    EXPECT_EQ(errors.take(), "");
    EXPECT_EQ(r.ini.finish(std::chrono::milliseconds(0)), "");
}

// A save folder deleted while the game runs and replaced by something the checks refuse, or
// one that cannot be made again: nothing is written there, said once during play (and again
// should it come back once mended), and every change made meanwhile is named at exit with that
// reason, each key once, until a later change of the key lands.
TEST(PlatformFolders, ChangesToASaveFolderThatMayNotBeUsedAreNamedAtExit) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path& area)> put;  // in its place
        const char* says;
    };
    const uid_t me = ::geteuid();
    const Case cases[] = {
        {"nothing, and it cannot be made",
         [](const std::filesystem::path& area) {
             std::filesystem::remove_all(area.parent_path());
             write_file(area.parent_path(), "x");
         },
         "cannot be created"},
        {"a file", [](const std::filesystem::path& area) { write_file(area, "x"); },
         "is not a folder (a file of that name is in its place)"},
        {"a folder others may write",
         [](const std::filesystem::path& area) {
             std::filesystem::create_directory(area);
             ::chmod(area.c_str(), 0777);
         },
         "may be written by others (mode 0777)"},
        {"another user's link",
         [](const std::filesystem::path& area) {
             const std::filesystem::path theirs = area.parent_path().parent_path() / "theirs";
             std::filesystem::create_directory(theirs);
             ::chmod(theirs.c_str(), 0700);
             std::filesystem::create_directory_symlink(theirs, area);
             EXPECT_EQ(::lchown(area.c_str(), 54321, static_cast<gid_t>(-1)), 0);
         },
         "is a link that uid 54321 owns, not you"},
    };
    for (const Case& c : cases) {
        if (std::string_view(c.name) == "another user's link" && me != 0) continue;  // needs root
        TempFolder dir;
        ScopedEnv xdg("XDG_DATA_HOME", (dir / "data").c_str());
        const std::filesystem::path area = dir / "data" / "tarnwick";
        const std::filesystem::path ini = area / "qelt.ini";
        engine::Runner r;
        engine::RunnerScope scope(r);
        r.errors.quiet = true;
        r.platform.set_default_program(engine::kGameName);
        const auto change = [](const char* key, double value) {
            engine::FS_ini_open("qelt.ini");
            engine::FS_ini_write_real("QELT", key, value);
            engine::FS_ini_close();
        };
        change("volume", 40);
        ASSERT_EQ(read_file(ini), "[QELT]\nvolume=40\n") << c.name;

        std::filesystem::remove_all(area);
        c.put(area);
        change("music", 50);
        change("volume", 30);
        change("music", 60);
        ASSERT_EQ(r.errors.total(), 1u) << c.name << ": told once";
        const std::string told = r.errors.messages().front();
        EXPECT_NE(told.find(c.says), std::string::npos) << c.name << ": " << told;
        EXPECT_NE(told.find(area.string()), std::string::npos) << c.name << ": " << told;
        EXPECT_EQ(r.ini.finish(std::chrono::milliseconds(0)),
                  ini.string() + " (QELT music, QELT volume): " + told)
            << c.name;

        std::error_code gone;
        std::filesystem::remove_all(area, gone);
        if (!std::filesystem::is_directory(area.parent_path())) {
            std::filesystem::remove(area.parent_path());
        }
        change("music", 70);
        EXPECT_EQ(read_file(ini), "[QELT]\nmusic=70\n") << c.name;
        EXPECT_EQ(r.ini.finish(std::chrono::milliseconds(0)),
                  ini.string() + " (QELT volume): " + told)
            << c.name;

        // The same trouble again, once mended, is told again.
        std::filesystem::remove_all(area);
        c.put(area);
        change("music", 80);
        EXPECT_EQ(r.errors.total(), 2u) << c.name;
        EXPECT_EQ(r.ini.finish(std::chrono::milliseconds(0)),
                  ini.string() + " (QELT volume, QELT music): " + told)
            << c.name;
    }
}

// Another program holding the save folder's lock is a wait, not an error: the change is
// written as soon as it lets go. The wait is told once, as a note; a write that fails is still
// an error.
TEST(PlatformFolders, ABusySaveFolderIsToldAsAWaitNotAsAnError) {
    TempFolder dir;
    engine::Runner r;
    engine::RunnerScope scope(r);
    r.errors.quiet = true;
    r.platform.set_settings_dir(dir.path());
    const auto change = [](double volume) {
        engine::FS_ini_open("qelt.ini");
        engine::FS_ini_write_real("QELT", "volume", volume);
        engine::FS_ini_close();
    };
    const int other = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);
    change(40);
    change(30);
    EXPECT_EQ(r.errors.total(), 0u) << r.errors.messages().front();
    ASSERT_EQ(r.notes().size(), 1u);
    EXPECT_NE(r.notes()[0].find("the settings are busy"), std::string::npos) << r.notes()[0];
    ::close(other);
    EXPECT_EQ(r.ini.finish(std::chrono::seconds(20)), "");
    EXPECT_EQ(read_file(dir / "qelt.ini"), "[QELT]\nvolume=30\n");

    ::chmod((dir / "qelt.ini").c_str(), 0444);
    change(20);
    ASSERT_EQ(r.errors.total(), 1u);
    EXPECT_EQ(r.errors.messages().front().rfind("FS_ini_close: ", 0), 0u)
        << r.errors.messages().front();
    EXPECT_NE(r.errors.messages().front().find("read-only"), std::string::npos);
    EXPECT_EQ(r.notes().size(), 1u);
}
