// Writing files without losing the old one: links, read-only files, full disks, devices,
// leftovers of killed writers and two programs writing one settings file at once.
#include "engine/platform/write_file.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/read_file.h"
#include "engine/platform/save_area.h"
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

// Plays a file system without some calls (or with hooks in them) for one scope: the calls
// `get()` hands out are `calls` meanwhile.
template <class Calls, Calls& (*get)()>
class ScopedCalls {
public:
    explicit ScopedCalls(const Calls& calls) : saved_(get()) { get() = calls; }
    ~ScopedCalls() { get() = saved_; }
    ScopedCalls(const ScopedCalls&) = delete;
    ScopedCalls& operator=(const ScopedCalls&) = delete;

private:
    Calls saved_;
};
using WithCalls = ScopedCalls<engine::WriteCalls, engine::write_calls>;
using WithReadCalls = ScopedCalls<engine::ReadCalls, engine::read_calls>;

std::size_t entries_in(const fs::path& folder) {
    std::size_t n = 0;
    for (auto it = fs::directory_iterator(folder); it != fs::directory_iterator(); ++it) ++n;
    return n;
}

// The folder's lock, held by this process until it goes (as `flock DIR sleep N` would).
class FolderLock {
public:
    explicit FolderLock(const fs::path& folder)
        : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        EXPECT_EQ(::flock(fd_, LOCK_EX), 0);
    }
    ~FolderLock() { release(); }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    void release() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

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

// Temporary files a killed writer left (our own fixed tag and a long random part) are removed
// at the next write into the folder, and nothing else is: not a user's backup that merely
// looks like a temporary name.
TEST(WriteFile, LeftoverTemporaryFilesOfTheFileAreRemoved) {
    TempFolder dir;
    const std::string tag = ".tarnwick-write-";
    const std::vector<std::string> leftovers = {tag + "0123456789abcdef01234567",
                                                tag + "ffffffffffffffffffffffff"};
    const std::vector<std::string> others = {".qelt.ini.lock",
                                             ".qelt.ini.1234567",
                                             ".other.ini.abcdef",
                                             "qelt.ini.abcdef",
                                             "notes.txt",
                                             ".qelt.ini.AbC123",
                                             ".qelt.ini.backup",
                                             ".x.json.before",
                                             tag + "0123456789abcdef0123456",    // one short
                                             tag + "0123456789abcdef012345678",  // one long
                                             tag + "0123456789ABCDEF01234567",   // capitals
                                             tag + "0123456789abcdef01234567.bak",
                                             tag.substr(1) + "0123456789abcdef01234567"};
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

// A file name of any legal length can be written: the temporary name does not grow with it.
TEST(WriteFile, NamesUpToTheLongestLegalOneAreWritten) {
    TempFolder dir;
    for (std::size_t length : {250u, 255u}) {
        const fs::path file = dir / (std::string(length - 5, 'd') + ".json");
        std::string error;
        EXPECT_TRUE(write_file_atomic(file, "{}\n", &error)) << length << ": " << error;
        EXPECT_TRUE(write_file_atomic(file, "{\"step\":2}\n", &error)) << length << ": " << error;
        EXPECT_EQ(read_file(file), "{\"step\":2}\n") << length;
    }
}

// A file with other hard links is written in place: every name shows the new text.
TEST(WriteFile, HardLinkedFilesStayOneFile) {
    TempFolder dir;
    write_file(dir / "qelt.ini", "[QELT]\nresolution=3\n");
    fs::create_hard_link(dir / "qelt.ini", dir / "backup.ini");
    IniFile f;
    f.open(dir / "qelt.ini");
    f.write_real("QELT", "resolution", 1);
    f.write_real("QELT", "intro", 1);
    ASSERT_TRUE(f.close());
    EXPECT_EQ(read_file(dir / "backup.ini"), "[QELT]\nresolution=1\nintro=1\n");
    EXPECT_EQ(fs::hard_link_count(dir / "qelt.ini"), 2u);
    // A shorter text leaves nothing of the longer one behind.
    ASSERT_TRUE(write_file_atomic(dir / "backup.ini", "[QELT]\n"));
    EXPECT_EQ(read_file(dir / "qelt.ini"), "[QELT]\n");
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"backup.ini", "qelt.ini"}));
}

// Runs `body` in a child process that is killed after a bound no return reaches, even on a
// loaded machine: a call that blocks for ever fails the test instead of stopping it. The
// child's exit code is body's result.
bool returns(const std::function<bool()>& body) {
    constexpr unsigned kSeconds = 120;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(kSeconds);
        ::_exit(body() ? 0 : 1);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return false;
    EXPECT_FALSE(WIFSIGNALED(status)) << "still waiting after " << kSeconds << " s";
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A pipe where an output file should be is never waited for: without a reader it is refused
// at once; a reader that takes nothing stops the write after a short wait. Either way a
// message names the file.
TEST(WriteFile, PipesNeverBlockTheWriter) {
    struct Case {
        const char* name;
        bool reader;
        bool slow;  // takes a little now and then, never stopping for long
        std::size_t bytes;
        const char* says;
    };
    const Case cases[] = {
        {"no reader", false, false, 10, "nothing reads"},
        {"a reader that does not read", true, false, 1 << 20, "takes no more"},
        {"a reader that takes 4 kB at a time", true, true, 1 << 20, "takes no more"},
        {"a reader that goes away", true, true, 1 << 20, "closed it before taking everything"},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        const fs::path fifo = dir / "screenie.png";
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        EXPECT_TRUE(returns([&] {
            // Opened in the child alone, so that its reader's going away leaves none.
            const int reader = c.reader ? ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK) : -1;
            // The bound on the whole write, shortened: the slow reader would need seconds. A
            // reader that goes away ends the write itself, so the bound there is one no loaded
            // machine reaches before the reader's first read.
            const bool goes_away = std::string_view(c.name).ends_with("goes away");
            engine::WriteCalls calls = engine::write_calls();
            calls.pipe_limit = goes_away ? std::chrono::milliseconds(std::chrono::seconds(60))
                                         : std::chrono::milliseconds(300);
            WithCalls shorter(calls);
            std::atomic<bool> done{false};
            std::thread slow_reader([&] {
                char buf[4096];
                while (c.slow && !done) {
                    const auto n = ::read(reader, buf, sizeof buf);
                    if (goes_away && n > 0) {
                        ::close(reader);
                        return;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
            });
            std::string error;
            const bool ok = write_file_atomic(fifo, std::string(c.bytes, 'p'), &error);
            done = true;
            slow_reader.join();
            if (!ok && error.find(c.says) != std::string::npos &&
                error.find("screenie.png") != std::string::npos) {
                return true;
            }
            std::fprintf(stderr, "%s: %s\n", c.name, error.c_str());
            return false;
        })) << c.name;
        EXPECT_TRUE(fs::is_fifo(fifo)) << c.name;
    }
}

// `--dump /dev/tty` from a program without a terminal (a service, a cron job) says so.
TEST(WriteFile, TheTerminalOfAProgramWithoutOneIsNamedMissing) {
    EXPECT_TRUE(returns([] {
        if (::setsid() < 0) return false;  // no controlling terminal from here on
        std::string error;
        if (!write_file_atomic("/dev/tty", "{}", &error) &&
            error == "/dev/tty: the device is not there (this program has no terminal)") {
            return true;
        }
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }));
}

// Another holder of the folder's lock (`flock DIR sleep 25`) delays a write only briefly: a
// screenshot or dump is written all the same; a settings change is reported busy and goes
// out with the next write once the lock is free.
TEST(WriteFile, AHeldFolderLockDelaysWritesOnlyBriefly) {
    TempFolder dir;
    const fs::path ini = dir / "qelt.ini";
    write_file(ini, "[QELT]\nresolution=3\n");
    EXPECT_TRUE(returns([&] {
        const int holder = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
        if (holder < 0 || ::flock(holder, LOCK_EX) != 0) return false;
        bool ok = write_file_atomic(dir / "screenie.png", "png");
        IniFile f;
        f.open(ini);
        f.write_real("QELT", "resolution", 1);
        std::string error;
        ok = !f.close(&error) && ok;
        ok = error.empty() && ok;  // a wait, not a failure
        error = f.take_wait();
        ok = error.find("busy") != std::string::npos && ok;
        ok = read_file(ini) == "[QELT]\nresolution=3\n" && ok;
        f.open(ini);
        ok = f.read_real("QELT", "resolution", -1) == 1 && ok;  // kept, and read as written
        f.close();
        ::close(holder);
        f.open(ini);
        f.write_real("QELT", "intro", 1);
        ok = f.close() && ok;
        ok = read_file(ini) == "[QELT]\nresolution=1\nintro=1\n" && ok;
        ok = read_file(dir / "screenie.png") == "png" && ok;
        if (!ok)
            std::fprintf(stderr, "error: %s\nfile: %s\n", error.c_str(), read_file(ini).c_str());
        return ok;
    }));
}

// Another user for the tests of owners: these need root, to give files away and to act as
// that user in a child process.
constexpr uid_t kOtherUser = 54321;
constexpr gid_t kOtherGroup = 54321;

// Runs `body` as kOtherUser in a child process; its result is the child's.
bool as_other_user(const std::function<bool()>& body) {
    return returns([&] {
        return ::setgroups(0, nullptr) == 0 && ::setgid(kOtherGroup) == 0 &&
               ::setuid(kOtherUser) == 0 && body();
    });
}

uid_t owner_of(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_uid : static_cast<uid_t>(-1);
}

// A write by root keeps the user's file the user's: one run as root no longer locks the user
// out of their own settings.
TEST(WriteFileOwners, AFileKeepsItsOwnerAndGroup) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
    TempFolder dir;
    ::chmod(dir.path().c_str(), 0777);
    const fs::path ini = dir / "qelt.ini";
    write_file(ini, "[QELT]\nresolution=3\n");
    ASSERT_EQ(::chown(ini.c_str(), kOtherUser, kOtherGroup), 0);
    IniFile f;
    f.open(ini);
    f.write_real("QELT", "resolution", 1);
    ASSERT_TRUE(f.close());
    struct stat st {};
    ASSERT_EQ(::stat(ini.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kOtherUser);
    EXPECT_EQ(st.st_gid, kOtherGroup);
    EXPECT_TRUE(as_other_user([&] {
        IniFile mine;
        mine.open(ini);
        mine.write_real("QELT", "resolution", 2);
        std::string error;
        const bool ok = mine.close(&error);
        if (!ok) std::fprintf(stderr, "%s\n", error.c_str());
        return ok;
    })) << "the user still writes their file";
    EXPECT_EQ(read_file(ini), "[QELT]\nresolution=2\n");
}

// Where a user may not write, the message names the real cause; where the user may write a
// file but not give it back to its owner, it is written in place and keeps its owner.
TEST(WriteFileOwners, RefusalsNameTheCauseAndOwnersAreNeverTakenOver) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    struct Case {
        const char* name;
        mode_t folder_mode;
        mode_t file_mode;  // 0: no file yet
        bool written;
        const char* says;  // part of the message when refused
    };
    const Case cases[] = {
        {"root's file, 0644", 0777, 0644, false, "belongs to root (uid 0) and its mode 0644"},
        {"root's file, 0444", 0777, 0444, false, "read-only (mode 0444)"},
        {"root's folder, 0755", 0755, 0, false, "(the folder belongs to root (uid 0), mode 0755)"},
        {"root's file others may write", 0777, 0666, true, ""},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        ::chmod(dir.path().c_str(), c.folder_mode);
        const fs::path file = dir / "screenie.png";
        if (c.file_mode != 0) {
            write_file(file, "old");
            ::chmod(file.c_str(), c.file_mode);
        }
        EXPECT_TRUE(as_other_user([&] {
            std::string error;
            const bool ok = write_file_atomic(file, "new", &error);
            if (ok == c.written && error.find(c.says) != std::string::npos) return true;
            std::fprintf(stderr, "%s: %s\n", c.name, error.c_str());
            return false;
        })) << c.name;
        EXPECT_EQ(read_file(file), c.written ? "new" : c.file_mode ? "old" : "") << c.name;
        if (c.file_mode != 0) {
            EXPECT_EQ(owner_of(file), 0u) << c.name;
        }
        EXPECT_EQ(names_in(dir.path()).size(), c.file_mode != 0 ? 1u : 0u) << c.name;
    }
}

// Two programs writing one settings file keep every key each wrote, however their writes
// interleave: each access re-reads and writes under the folder's lock. On a machine so loaded
// that one write holds the lock past the other's wait, that change is held and written once
// the lock is free, before the program ends.
TEST(WriteFile, TwoProcessesWritingOneSettingsFileLoseNothing) {
    TempFolder dir;
    const fs::path ini = dir / "qelt.ini";
    constexpr int kWrites = 60;
    std::vector<pid_t> children;
    for (const char* section : {"GAME", "TOOL"}) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            IniFile f;
            for (int i = 0; i < kWrites; ++i) {
                f.open(ini);
                f.write_real(section, "k" + std::to_string(i), i);
                f.close();
            }
            // As a program ends: what waits for the lock is waited for, here without a bound
            // a loaded machine could reach (the other writer lets go when it is done).
            ::_exit(f.finish(std::chrono::minutes(10)).empty() ? 0 : 1);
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

// Settings writes that find the folder busy wait on one thread of the process, which writes
// them once the lock is free: however many writes meet the lock, the process keeps one thread
// more and no more descriptors, nothing is written while the lock is held, and no change is
// dropped. What is still held when the program ends is named, file and keys.
TEST(HeldWrites, BusyWritesWaitOnOneThreadAndAreWrittenOnceTheLockIsFree) {
    TempFolder dir;
    const fs::path ini = dir / "qelt.ini";
    const std::string old = "[QELT]\nresolution=0\n";
    write_file(ini, old);
    EXPECT_TRUE(returns([&] {
        FolderLock other(dir.path());
        const std::size_t threads = entries_in("/proc/self/task");
        const std::size_t fds = entries_in("/proc/self/fd");
        constexpr int kWrites = 40;
        IniFile f;
        bool ok = true;
        for (int i = 0; i < kWrites; ++i) {
            f.open(ini);
            f.write_real("QELT", "resolution", i % 4);
            f.write_real("KEYS", "k" + std::to_string(i), i);
            std::string error;
            ok = !f.close(&error) && ok;
            ok = f.held() && ok;
        }
        f.open(ini);
        ok = f.read_real("KEYS", "k39", -1) == 39 && ok;  // read as written meanwhile
        f.close();
        // One writer thread; at most one descriptor of its, open while it tries the lock.
        ok = entries_in("/proc/self/task") <= threads + 1 && ok;
        ok = entries_in("/proc/self/fd") <= fds + 1 && ok;
        ok = read_file(ini) == old && ok;
        const std::string unsaved = f.finish(std::chrono::milliseconds(50));
        ok = unsaved.find(ini.string() + " (") == 0 && ok;
        ok = unsaved.find("QELT resolution, KEYS k0, KEYS k1,") != std::string::npos && ok;
        other.release();
        ok = f.finish(std::chrono::seconds(20)).empty() && ok;
        IniFile check;
        check.open(ini);
        ok = check.read_real("QELT", "resolution", -1) == (kWrites - 1) % 4 && ok;
        for (int i = 0; i < kWrites; ++i) {
            ok = check.read_real("KEYS", "k" + std::to_string(i), -1) == i && ok;
        }
        ok = !f.held() && names_in(dir.path()) == std::vector<std::string>{"qelt.ini"} && ok;
        if (!ok)
            std::fprintf(stderr, "unsaved: %s\nfile: %s\n", unsaved.c_str(),
                         read_file(ini).c_str());
        return ok;
    }));
}

// Where no thread can be made to wait, a busy folder does not cost the change: it is written
// at once without the lock (the rename is whole all the same).
TEST(HeldWrites, WithoutAThreadTheChangeIsWrittenAtOnce) {
    TempFolder dir;
    const fs::path ini = dir / "qelt.ini";
    write_file(ini, "[QELT]\nresolution=0\n");
    FolderLock other(dir.path());
    IniFile f(false);
    f.open(ini);
    f.write_real("QELT", "resolution", 2);
    std::string error;
    EXPECT_TRUE(f.close(&error)) << error;
    EXPECT_FALSE(f.held());
    EXPECT_EQ(read_file(ini), "[QELT]\nresolution=2\n");
}

// Where the file system has no lock (flock fails with ENOLCK), a writer still replaces the
// file whole, but removes no temporary another writer may be using: only one a day old.
TEST(WriteFile, WithoutALockOnlyStaleTemporariesAreRemoved) {
    engine::WriteCalls calls = engine::write_calls();
    calls.lock = [](int, int) {
        errno = ENOLCK;
        return -1;
    };
    WithCalls no_lock(calls);
    const std::string in_flight = ".tarnwick-write-0123456789abcdef01234567";
    const std::string stale = ".tarnwick-write-ffffffffffffffffffffffff";
    const std::function<bool(const fs::path&)> writes[] = {
        [](const fs::path& ini) { return write_file_atomic(ini, "[QELT]\nresolution=2\n"); },
        [](const fs::path& ini) {
            IniFile f;
            f.open(ini);
            f.write_real("QELT", "resolution", 2);
            return f.close();
        },
    };
    for (const auto& write : writes) {
        TempFolder dir;
        write_file(dir / "qelt.ini", "[QELT]\nresolution=0\n");
        write_file(dir / in_flight, "[QELT]\n");
        write_file(dir / stale, "[QELT]\n");
        const std::time_t two_days_ago = std::time(nullptr) - 2 * 24 * 60 * 60;
        const timespec times[2] = {{two_days_ago, 0}, {two_days_ago, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, (dir / stale).c_str(), times, 0), 0);
        EXPECT_TRUE(write(dir / "qelt.ini"));
        EXPECT_EQ(read_file(dir / "qelt.ini"), "[QELT]\nresolution=2\n");
        EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{in_flight, "qelt.ini"}));
    }
}

// A file written in place (it has other hard links) is written on a file system without
// fallocate too, whether the C library stands in for it (reading the file) or nothing does;
// and a full disk still leaves the old text under every name.
TEST(WriteFile, InPlaceWithoutFallocate) {
    struct Case {
        const char* name;
        int (*reserve)(int fd, off_t at, off_t length);
    };
    const Case cases[] = {
        {"the C library's stand-in, which reads the file",
         [](int fd, off_t, off_t length) {
             // It reads each block and writes a byte where there is none yet.
             if ((::fcntl(fd, F_GETFL) & O_ACCMODE) == O_WRONLY) return EBADF;
             struct stat st {};
             if (::fstat(fd, &st) != 0) return errno;
             if (length <= st.st_size || ::pwrite(fd, "", 1, length - 1) == 1) return 0;
             return errno;
         }},
        {"nothing at all", [](int, off_t, off_t) { return EOPNOTSUPP; }},
    };
    for (const Case& c : cases) {
        engine::WriteCalls calls = engine::write_calls();
        calls.reserve = c.reserve;
        WithCalls without(calls);
        TempFolder dir;
        const fs::path ini = dir / "qelt.ini";
        const std::string old(5000, 'o');
        write_file(ini, old);
        ASSERT_EQ(::link(ini.c_str(), (dir / "backup.ini").c_str()), 0);
        std::string error;
        const bool full = test_support::with_file_size_limit(
            6000, [&] { return write_file_atomic(ini, std::string(9000, 'f'), &error); });
        EXPECT_FALSE(full) << c.name;
        EXPECT_EQ(read_file(ini), old) << c.name;
        EXPECT_EQ(read_file(dir / "backup.ini"), old) << c.name;
        EXPECT_TRUE(write_file_atomic(ini, std::string(9000, 'n'), &error))
            << c.name << ": " << error;
        EXPECT_EQ(read_file(dir / "backup.ini"), std::string(9000, 'n')) << c.name;
        EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"backup.ini", "qelt.ini"}))
            << c.name;
    }
}

// The file's extended attributes, and so its ACL, stay with it across a write.
TEST(WriteFile, ExtendedAttributesAreKept) {
    TempFolder dir;
    const fs::path ini = dir / "qelt.ini";
    write_file(ini, "[QELT]\nresolution=0\n");
    const std::string label = "settings of the living-room machine";
    if (::setxattr(ini.c_str(), "user.comment", label.data(), label.size(), 0) != 0) {
        GTEST_SKIP() << "no extended attributes here: " << std::strerror(errno);
    }
    IniFile f;
    f.open(ini);
    f.write_real("QELT", "resolution", 1);
    ASSERT_TRUE(f.close());
    ASSERT_TRUE(write_file_atomic(ini, "[QELT]\nresolution=2\n"));
    char got[128] = {};
    const ssize_t n = ::getxattr(ini.c_str(), "user.comment", got, sizeof got);
    EXPECT_EQ(n >= 0 ? std::string(got, static_cast<std::size_t>(n)) : std::string(), label);
}

}  // namespace

namespace {
// A file system that shows no settings file to two of every three calls, as one may while
// another program renames over it: at the look-up, or at the open after a look-up found it.
bool missing_now() {
    static int calls = 0;
    return ++calls % 3 != 0;
}
int stat_missing_twice(int dir, const char* name, struct stat* st, int flags) {
    if (std::string_view(name).ends_with("qelt.ini") && missing_now()) {
        errno = ENOENT;
        return -1;
    }
    return ::fstatat(dir, name, st, flags);
}
int open_missing_twice(int dir, const char* name, int flags) {
    if (std::string_view(name).ends_with("qelt.ini") && missing_now()) {
        errno = ENOENT;
        return -1;
    }
    return ::openat(dir, name, flags);
}

}  // namespace

// A settings file that seems missing for a moment is read again, not taken for empty, both
// when opened and when the change is written: its values are read and the change is written,
// not dropped as stale.
TEST(WriteFile, ASettingsFileMissingForAMomentIsReadAgain) {
    struct Case {
        const char* name;
        engine::ReadCalls calls;
    };
    engine::ReadCalls at_lookup = engine::read_calls();
    at_lookup.stat_at = stat_missing_twice;
    engine::ReadCalls at_open = engine::read_calls();
    at_open.open_at = open_missing_twice;
    const Case cases[] = {{"at the look-up", at_lookup}, {"at the open", at_open}};
    for (const Case& c : cases) {
        TempFolder dir;
        const fs::path ini = dir / "qelt.ini";
        write_file(ini, "[QELT]\nvolume=70\n");
        WithReadCalls flaky(c.calls);
        IniFile f;
        f.open(ini);
        EXPECT_EQ(f.read_real("QELT", "volume", -1), 70) << c.name;
        f.write_real("QELT", "volume", 30);
        std::string error;
        EXPECT_TRUE(f.close(&error)) << c.name << ": " << error;
        EXPECT_EQ(read_file(ini), "[QELT]\nvolume=30\n") << c.name;
    }
}

// A file is read into one buffer of its own size: no room for another 64 kB is made to see
// its end.
TEST(ReadFile, AFileTakesRoomForItsOwnSizeOnly) {
    TempFolder dir;
    const std::string text(100000, 'x');
    write_file(dir / "big.ini", text);
    const engine::FileText f = engine::read_file_capped(dir / "big.ini", 1 << 20);
    EXPECT_EQ(f.text, text);
    EXPECT_LT(f.text.capacity(), text.size() + 4096);
}

// Once a folder is held open, renaming it away and putting a link to another folder in its
// place changes nothing: the write lands in the folder that was opened.
TEST(WriteFile, AFolderHeldOpenIsWrittenWhereverItsNameNowLeads) {
    TempFolder dir;
    fs::create_directory(dir / "save");
    fs::create_directory(dir / "other");
    std::string problem;
    const engine::FolderHandle save = engine::FolderHandle::open(dir / "save", false, problem);
    ASSERT_TRUE(save.valid()) << problem;
    fs::rename(dir / "save", dir / "moved");
    fs::create_directory_symlink(dir / "other", dir / "save");
    std::string error;
    EXPECT_TRUE(write_file_atomic(&save, dir / "save" / "screenie.png", "picture", &error))
        << error;
    EXPECT_TRUE(engine::update_file_atomic(
        &save, dir / "save" / "qelt.ini", 1024,
        [](const engine::FileText& now, std::string&) -> std::optional<std::string> {
            return now.text + "[QELT]\n";
        },
        &error))
        << error;
    EXPECT_EQ(read_file(dir / "moved" / "screenie.png"), "picture");
    EXPECT_EQ(engine::read_file_capped(&save, dir / "save" / "qelt.ini", 1024).text, "[QELT]\n");
    EXPECT_TRUE(fs::is_empty(dir / "other"));
}

namespace {
// Waits for `done` to hold, up to a bound no run reaches: false when it never does.
bool wait_until(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The worst moments for another program to let go of the folder's lock, played by hooks in
// the reader's and the writer's calls.
struct Moment {
    static inline std::thread::id play;                   // the test's own thread
    static inline std::function<void()> after_play_read;  // once the play thread read a file
    static inline std::function<void()> at_writer_lock;   // as the writer thread takes the lock
    static inline std::mutex hooks;                       // guards at_writer_lock
    static inline std::atomic<bool> other_holds{false};   // another program holds the lock
    static inline std::atomic<bool> writer_read_fails{false};  // the writer's next read fails

    static void set_at_writer_lock(std::function<void()> hook) {
        const std::lock_guard<std::mutex> hold(hooks);
        at_writer_lock = std::move(hook);
    }

    static ssize_t read(int fd, void* buffer, std::size_t size) {
        if (std::this_thread::get_id() != play && writer_read_fails.exchange(false)) {
            errno = EIO;
            return -1;
        }
        const ssize_t n = ::read(fd, buffer, size);
        if (n == 0 && std::this_thread::get_id() == play && after_play_read) {
            std::exchange(after_play_read, nullptr)();
        }
        return n;
    }
    static int lock(int fd, int operation) {
        if (std::this_thread::get_id() != play) {
            std::function<void()> hook;
            {
                const std::lock_guard<std::mutex> hold(hooks);
                hook = std::exchange(at_writer_lock, nullptr);
            }
            if (hook) hook();
        }
        if (other_holds) {
            errno = EWOULDBLOCK;
            return -1;
        }
        return ::flock(fd, operation);
    }
};

// Stops the writer thread as another program lets go of the folder's lock, the moment a held
// write starts, until go(): what the play thread does meanwhile meets that write under way.
// `then` runs in the writer thread as it stops.
class WriterAtTheLock {
public:
    explicit WriterAtTheLock(std::function<void()> then = nullptr) {
        Moment::set_at_writer_lock([this, then = std::move(then)] {
            Moment::other_holds = false;
            if (then) then();
            std::unique_lock<std::mutex> lock(m_);
            there_ = true;
            cv_.notify_all();
            // Bounded, and far past any run: a writer the play thread waits for by mistake
            // must not wait for it in turn.
            cv_.wait_for(lock, std::chrono::seconds(60), [this] { return go_; });
            left_ = true;
            cv_.notify_all();
        });
    }
    ~WriterAtTheLock() {
        Moment::set_at_writer_lock(nullptr);
        std::unique_lock<std::mutex> lock(m_);
        go_ = true;
        cv_.notify_all();
        cv_.wait(lock, [this] { return !there_ || left_; });
    }
    WriterAtTheLock(const WriterAtTheLock&) = delete;
    WriterAtTheLock& operator=(const WriterAtTheLock&) = delete;

    // Waits until the writer is stopped there; false when it never gets there.
    bool there() {
        std::unique_lock<std::mutex> lock(m_);
        return cv_.wait_for(lock, std::chrono::seconds(30), [this] { return there_; });
    }
    void go() {
        const std::lock_guard<std::mutex> lock(m_);
        go_ = true;
        cv_.notify_all();
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool there_ = false, go_ = false, left_ = false;
};

// A settings file holding resolution=0 and a change of it to 1 that waits for another program's
// lock, made in real time as a game in a window makes it: the play thread never waits for the
// writer.
struct HeldChange {
    TempFolder dir;
    fs::path ini = dir / "qelt.ini";
    engine::WriteCalls write_hooks = hooked_writes();
    WithCalls writes{write_hooks};
    engine::ReadCalls read_hooks = hooked_reads();
    WithReadCalls reads{read_hooks};
    IniFile f;
    bool held = false;

    HeldChange() {
        write_file(ini, "[QELT]\nresolution=0\n");
        Moment::play = std::this_thread::get_id();
        Moment::other_holds = true;
        Moment::writer_read_fails = false;
        f.set_realtime(true);
        held = change(1) && f.held();
    }
    bool change(double resolution) {
        f.open(ini);
        f.write_real("QELT", "resolution", resolution);
        return f.close();
    }
    static engine::WriteCalls hooked_writes() {
        engine::WriteCalls calls = engine::write_calls();
        calls.lock = Moment::lock;
        return calls;
    }
    static engine::ReadCalls hooked_reads() {
        engine::ReadCalls calls = engine::read_calls();
        calls.read = Moment::read;
        return calls;
    }
};
}  // namespace

// The other program lets go while an access reads the file, after the read: the change the
// writer lands then is read all the same (it was not on disk when the file was read), and the
// next change to that key is written, not dropped as if another program had made it.
TEST(SettingsWriter, AChangeLandingWhileTheFileIsReadIsStillSeen) {
    TempFolder dir;
    const fs::path ini = dir / "qelt.ini";
    write_file(ini, "[QELT]\nresolution=0\n");
    FolderLock other(dir.path());
    IniFile f;
    f.open(ini);
    f.write_real("QELT", "resolution", 1);
    EXPECT_FALSE(f.close());
    ASSERT_TRUE(f.held());

    engine::ReadCalls calls = engine::read_calls();
    calls.read = Moment::read;
    WithReadCalls hooked(calls);
    Moment::play = std::this_thread::get_id();
    bool landed = false;
    Moment::after_play_read = [&] {
        other.release();
        // On disk, and no longer among the writer's changes: the open took them before.
        landed =
            wait_until([&] { return read_file(ini) == "[QELT]\nresolution=1\n" && !f.any_held(); });
    };
    f.open(ini);
    EXPECT_TRUE(landed);
    EXPECT_EQ(f.read_real("QELT", "resolution", -1), 1);
    f.write_real("QELT", "resolution", 2);
    std::string error;
    EXPECT_TRUE(f.close(&error)) << error;
    EXPECT_EQ(f.finish(std::chrono::seconds(20)), "");
    EXPECT_EQ(read_file(ini), "[QELT]\nresolution=2\n");
}

// The other program lets go just as the writer starts on a held change, while the play thread
// hands over a newer one that puts the key back as it was (a window size cycled round): the
// newer value is the one on disk at the end, and nothing reads as saved before it is.
TEST(SettingsWriter, ANewerChangeHandedOverWhileAnOlderOneIsWrittenIsWrittenLast) {
    HeldChange s;
    ASSERT_TRUE(s.held);
    WriterAtTheLock writer;
    ASSERT_TRUE(writer.there()) << "the writer never tried the lock";
    s.f.open(s.ini);
    EXPECT_EQ(s.f.read_real("QELT", "resolution", -1), 1);
    s.f.write_real("QELT", "resolution", 0);
    EXPECT_TRUE(s.f.close());
    writer.go();
    EXPECT_EQ(s.f.finish(std::chrono::seconds(20)), "");
    EXPECT_FALSE(s.f.held());
    EXPECT_EQ(read_file(s.ini), "[QELT]\nresolution=0\n");
}

// Two changes of one key not on disk yet, the one being written and a newer one handed over
// meanwhile: an access reads the newer. open() lays the writer's changes over the file oldest
// first; the other way round the play thread would read the older value, and write it back.
TEST(SettingsWriter, AnAccessReadsTheNewestOfTheUnwrittenChangesOfAKey) {
    HeldChange s;
    ASSERT_TRUE(s.held);
    WriterAtTheLock writer;
    ASSERT_TRUE(writer.there()) << "the writer never tried the lock";
    EXPECT_TRUE(s.change(2));
    s.f.open(s.ini);
    EXPECT_EQ(s.f.read_real("QELT", "resolution", -1), 2);
    s.f.close();
    writer.go();
    EXPECT_EQ(s.f.finish(std::chrono::seconds(20)), "");
    EXPECT_EQ(read_file(s.ini), "[QELT]\nresolution=2\n");
}

// A write that fails while a newer change of its key waits: the newer change was made on top of
// the failed one, which never reached the disk, so it is applied on top of what the disk still
// holds. Otherwise it would be taken for a key another program changed since, and dropped
// without a word.
TEST(SettingsWriter, AChangeWaitingBehindAFailedWriteStillLands) {
    HeldChange s;
    ASSERT_TRUE(s.held);
    WriterAtTheLock writer([] { Moment::writer_read_fails = true; });
    ASSERT_TRUE(writer.there()) << "the writer never tried the lock";
    EXPECT_TRUE(s.change(2));
    writer.go();
    EXPECT_EQ(s.f.finish(std::chrono::seconds(20)), "");
    EXPECT_EQ(read_file(s.ini), "[QELT]\nresolution=2\n");
    s.f.open(s.ini);
    EXPECT_NE(s.f.take_warning().find("Input/output error"), std::string::npos)
        << "the write of 1 failed";
}

// A save folder deleted while changes wait for the writer: the write makes it again and opens
// it by name, under the same checks, and lands there. Where something else now stands at its
// name, or it cannot be made, the change fails for good with a reason that names what is there
// and is named at exit, until a later change of the key lands.
TEST(SettingsWriter, AFolderDeletedMeanwhileIsOpenedAgainByName) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& save)> put;  // in the deleted folder's place
        const char* says;                               // empty: written there
    };
    const uid_t me = ::geteuid();
    const Case cases[] = {
        {"nothing", [](const fs::path&) {}, ""},
        {"nothing, and its parent a file",
         [](const fs::path& save) {
             fs::remove_all(save.parent_path());
             write_file(save.parent_path(), "x");
         },
         "cannot be created"},
        {"a file", [](const fs::path& save) { write_file(save, "x"); },
         "is not a folder (a file of that name is in its place)"},
        {"a folder others may write",
         [](const fs::path& save) {
             fs::create_directory(save);
             ::chmod(save.c_str(), 0777);
         },
         "may be written by others (mode 0777)"},
        {"a link to nowhere",
         [](const fs::path& save) {
             fs::create_directory_symlink(save.parent_path() / "gone", save);
         },
         "is a link to nowhere"},
        {"another user's link",
         [](const fs::path& save) {
             const fs::path theirs = save.parent_path().parent_path() / "theirs";
             fs::create_directory(theirs);
             ::chmod(theirs.c_str(), 0700);
             fs::create_directory_symlink(theirs, save);
             EXPECT_EQ(::lchown(save.c_str(), kOtherUser, static_cast<gid_t>(-1)), 0);
         },
         "is a link that uid 54321 owns, not you"},
    };
    for (const Case& c : cases) {
        if (std::string_view(c.name) == "another user's link" && me != 0) continue;  // needs root
        TempFolder dir;
        const fs::path save = dir / "data" / "save";
        const fs::path ini = save / "qelt.ini";
        fs::create_directories(save);
        ::chmod(save.c_str(), 0700);
        std::string problem;
        auto folder = std::make_shared<const engine::FolderHandle>(
            engine::FolderHandle::open(save, true, problem));
        ASSERT_TRUE(folder->valid()) << c.name << ": " << problem;
        IniFile f;
        const auto change = [&](double resolution, std::string* error) {
            f.open(ini, folder);
            f.write_real("QELT", "resolution", resolution);
            return f.close(error);
        };
        ASSERT_TRUE(change(1, nullptr)) << c.name;

        fs::remove_all(save);
        c.put(save);
        std::string error;
        if (*c.says == '\0') {
            EXPECT_TRUE(change(2, &error)) << c.name << ": " << error;
            EXPECT_EQ(read_file(ini), "[QELT]\nresolution=2\n") << c.name;
            EXPECT_EQ(f.finish(std::chrono::milliseconds(0)), "") << c.name;
            continue;
        }
        EXPECT_FALSE(change(2, &error)) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
        EXPECT_NE(error.find(save.string()), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(error.find("No such file"), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(f.finish(std::chrono::milliseconds(0)),
                  ini.string() + " (QELT resolution): " + error)
            << c.name;

        fs::remove_all(dir / "data");
        fs::create_directories(save);
        ::chmod(save.c_str(), 0700);
        EXPECT_TRUE(change(3, &error)) << c.name << ": " << error;
        EXPECT_EQ(read_file(ini), "[QELT]\nresolution=3\n") << c.name;
        EXPECT_EQ(f.finish(std::chrono::milliseconds(0)), "") << c.name;
    }
}
