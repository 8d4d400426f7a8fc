/*
 * Tests for the launcher that starts programs from a folder and opens web addresses. One group
 * checks that `check` and `start` give the same error for each bad name. One shows that a started
 * script gets its name and arguments byte for byte, that no shell expands them, and that the child
 * is reaped. One shows that recording mode validates and logs requests without running anything.
 * The last checks that `executable_folder` is absolute. The helpers write `/bin/sh` scripts with a
 * chosen file mode and poll `reap` until no child is left.
 */
#include "engine/platform/launcher.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "test_folder.h"

using engine::Launcher;
using engine::LaunchError;
using engine_test::read_file;
using engine_test::TempFolder;
using engine_test::write_file;

namespace {

// The mode decides the outcome: 0755 makes a runnable script, while 0644 makes a plain file the
// launcher must refuse as `NotExecutable`.
void make_script(const std::filesystem::path& p, const std::string& body, unsigned mode) {
    write_file(p, "#!/bin/sh\n" + body);
    ::chmod(p.c_str(), mode);
}

// Reaps until every child has ended; the bound, far beyond a loaded machine's start of a
// script, only keeps a broken launch from hanging the suite.
void wait_for_children(Launcher& l) {
    // Polling every 5 ms, with `reap` called after each sleep, lets `running_children` fall to
    // zero as soon as the script exits.
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (l.running_children() > 0 && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        l.reap();
    }
}

TEST(Launcher, RefusesWhatIsNotAPlainExecutableFile) {
    TempFolder dir;
    make_script(dir / "tool", "exit 0\n", 0755);
    make_script(dir / "plain", "exit 0\n", 0644);
    std::filesystem::create_directory(dir / "folder");
    struct Case {
        std::string name;
        LaunchError expected;
    };
    // Only a single plain entry of the folder is accepted: "folder/../tool" is refused as
    // `BadName` although it resolves to the runnable script, as are empty, "..", and absolute
    // names.
    const Case cases[] = {
        {"tool", LaunchError::None},
        {"missing", LaunchError::Missing},
        {"plain", LaunchError::NotExecutable},
        {"folder", LaunchError::NotExecutable},
        {"", LaunchError::BadName},
        {"..", LaunchError::BadName},
        {"folder/../tool", LaunchError::BadName},
        {"/bin/sh", LaunchError::BadName},
    };
    Launcher l;
    for (const Case& c : cases) {
        EXPECT_EQ(Launcher::check(dir.path(), c.name), c.expected) << c.name;
        // `start` is tried only on the failing cases, so this test never launches a child and the
        // count stays at zero.
        if (c.expected != LaunchError::None) {
            EXPECT_EQ(l.start(dir.path(), c.name, {}), c.expected) << c.name;
        }
    }
    // A relative folder is refused even when the name itself is valid.
    EXPECT_EQ(Launcher::check("relative/folder", "tool"), LaunchError::BadName);
    EXPECT_EQ(l.running_children(), 0u);
}

TEST(Launcher, ArgumentsReachTheProgramIntactWithoutAShell) {
    TempFolder dir;
    // A name a shell would split or unquote, and arguments a shell would expand.
    const std::string name = "it's a \"tool\" $(x)";
    // The script exists under this exact name, so `start` succeeds only if the name reaches exec
    // unquoted and unsplit.
    make_script(dir / name,
                "out=\"$1\"; shift\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out\"\n",
                0755);
    // The script shifts off the first argument as its output file and prints each remaining
    // argument on its own line.
    const std::vector<std::string> args = {(dir / "argv.txt").string(),
                                           "two words",
                                           "quote\"d",
                                           "$(touch " + (dir / "pwned").string() + ")",
                                           "a;b|c",
                                           "*"};
    Launcher l;
    ASSERT_EQ(l.start(dir.path(), name, args), LaunchError::None);
    wait_for_children(l);
    EXPECT_EQ(l.running_children(), 0u);
    EXPECT_EQ(read_file(dir / "argv.txt"),
              "two words\nquote\"d\n$(touch " + (dir / "pwned").string() + ")\na;b|c\n*\n");
    // This file would exist only if a shell had run the `$(touch ...)` argument.
    EXPECT_FALSE(std::filesystem::exists(dir / "pwned"));
    // Reaped: no zombie child is left behind.
    errno = 0;
    // With WNOHANG, `waitpid` gives a pid for an unreaped zombie and 0 for a running child; -1
    // with ECHILD means no children remain.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST(Launcher, RecordingModeStartsNothing) {
    TempFolder dir;
    make_script(dir / "tool", "touch \"$1\"\n", 0755);
    Launcher l;
    // Two records are expected: the failed `start` and both refused addresses add none.
    l.record_only = true;
    EXPECT_EQ(l.start(dir.path(), "tool", {(dir / "ran").string()}), LaunchError::None);
    EXPECT_EQ(l.start(dir.path(), "missing", {}), LaunchError::Missing);
    EXPECT_TRUE(l.open_url("https://example.org/qelthelp.html"));
    EXPECT_FALSE(l.open_url("--help")) << "only web addresses";
    EXPECT_FALSE(l.open_url("file:///etc/passwd"));
    ASSERT_EQ(l.records().size(), 2u);
    EXPECT_EQ(l.records()[0].target, (dir / "tool").string());
    EXPECT_EQ(l.records()[0].args, std::vector<std::string>{(dir / "ran").string()});
    EXPECT_EQ(l.records()[1].kind, engine::LaunchRecord::Kind::Url);
    EXPECT_EQ(l.running_children(), 0u);
    EXPECT_FALSE(std::filesystem::exists(dir / "ran"));
}

// The folder must hold the test binary itself, named engine_tests.
TEST(Launcher, ExecutableFolderIsTheTestBinarysFolder) {
    std::filesystem::path folder = engine::executable_folder();
    ASSERT_TRUE(folder.is_absolute());
    EXPECT_TRUE(std::filesystem::exists(folder / "engine_tests"));
}

}  // namespace
