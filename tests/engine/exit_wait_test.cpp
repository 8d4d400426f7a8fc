// The exit wait of a program whose settings another program's lock holds: every close of the
// window counts, whenever it comes, and the signals that end the wait are named.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <condition_variable>
#include <csignal>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "engine/api/fs.h"
#include "engine/platform/window.h"
#include "engine/platform/write_file.h"
#include "engine/runner/headless.h"
#include "engine/runner/realtime.h"
#include "test_folder.h"

namespace {

using engine_test::ScopedEnv;
using engine_test::TempFolder;

// A bound the wait never reaches in a row that ends it: the row's word shows it ended early.
constexpr std::chrono::seconds kNeverReached{600};
// A bound for rows where the wait is meant to run its course.
constexpr std::chrono::milliseconds kRunsOut{100};

// A started runner whose settings change waits for the lock that this test holds on the
// settings folder.
struct HeldSettings {
    TempFolder dir;
    int other = -1;

    void hold_for(engine::Runner& r) {
        r.errors.quiet = true;
        r.platform.set_settings_dir(dir.path());
        r.rooms.push_back(engine::RoomDef{});
        r.start(0);
        other = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_EQ(::flock(other, LOCK_EX), 0);
        engine::FS_ini_open("qelt.ini");
        engine::FS_ini_write_real("QELT", "resolution", 1);
        engine::FS_ini_close();
        ASSERT_TRUE(r.ini.any_held());
    }
    ~HeldSettings() {
        if (other >= 0) ::close(other);
    }
    std::string not_saved() const {
        return "not saved: " + (dir / "qelt.ini").string() + " (QELT resolution)";
    }
};

struct Ended {
    int status = 0;
    std::string said;
};

Ended finish(engine::Runner& r, std::chrono::milliseconds limit) {
    testing::internal::CaptureStderr();
    const int status = engine::finish_saving(r, "test", 0, limit);
    return {status, testing::internal::GetCapturedStderr()};
}

// Queues a close of the window as the window system sends it.
void close_window(engine::Runner& r) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    e.window.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(r.gfx.window().native_handle()));
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

// Closes of a real window queued before the play loop looks, taken by a message while it is
// up, or coming while the game ends: the one that ends play is answered by the wait, and any
// other ends the wait at once, however the events were taken from the queue.
TEST(ExitWait, EveryCloseAfterTheFirstEndsTheWaitWheneverItCame) {
    struct Case {
        const char* name;
        int before_play;  // closes queued before the play loop looks
        bool message;     // a message is up first, and takes what it takes
        int after_play;   // closes queued as the game ends, before the wait
        bool stopped;     // the wait ends on a close
    };
    const Case cases[] = {
        {"two closes before the play loop sees one", 2, false, 0, true},
        {"a message takes the first, the second waits", 2, true, 0, true},
        {"the second while the game ends", 1, false, 1, true},
        {"one close is the one the wait answers", 1, false, 0, false},
    };
    // SDL's own window without a display.
    ScopedEnv video("SDL_VIDEODRIVER", "dummy");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeldSettings held;  // outlives the runner's writer
        engine::Runner r;
        engine::RunnerScope scope(r);
        ASSERT_TRUE(engine::open_sdl_window(r, 64, 48, "test"));
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        held.hold_for(r);
        for (int i = 0; i < c.before_play; ++i) close_window(r);
        if (c.message) r.gfx.window().show_message("a message", engine::Image(64, 48, 0xFF000000u));
        engine::play(r);
        ASSERT_FALSE(r.running());
        for (int i = 0; i < c.after_play; ++i) close_window(r);
        const Ended e = finish(r, c.stopped ? kNeverReached : kRunsOut);
        EXPECT_EQ(e.status, 1);
        EXPECT_EQ(e.said.find("stopped waiting: the window was closed") != std::string::npos,
                  c.stopped)
            << e.said;
        EXPECT_NE(e.said.find(held.not_saved()), std::string::npos) << e.said;
    }
}

// A headless window whose first picture of the wait brings what a case asks for.
class WaitWindow : public engine::HeadlessWindow {
public:
    std::function<void()> at_first_picture;
    void present(const engine::Image& frame) override {
        HeadlessWindow::present(frame);
        if (at_first_picture) std::exchange(at_first_picture, nullptr)();
    }
};

// Sets a signal's handling for one scope.
class ScopedSignal {
public:
    ScopedSignal(int number, void (*handler)(int)) : number_(number) {
        struct sigaction sa {};
        sa.sa_handler = handler;
        sigemptyset(&sa.sa_mask);
        sigaction(number, &sa, &old_);
    }
    ~ScopedSignal() { sigaction(number_, &old_, nullptr); }
    ScopedSignal(const ScopedSignal&) = delete;
    ScopedSignal& operator=(const ScopedSignal&) = delete;

private:
    int number_;
    struct sigaction old_ {};
};

// What comes during the wait, or before it: a close after the one that ended play, a close of
// a game that ended by itself, SIGTERM, SIGINT or SIGHUP (Ctrl+C, the terminal closed) end it
// at once and are named; the close that ended play, and a signal the program was started
// with ignored (nohup), do not.
TEST(ExitWait, ClosesAndSignalsEndTheWaitNamed) {
    struct Case {
        const char* name;
        int closes_before;  // close requests before the wait
        int closes_during;
        int signal;        // raised during the wait (0: none)
        bool ignored;      // the program was started with that signal ignored
        const char* word;  // after "stopped waiting: " (nullptr: the wait runs out)
    };
    const Case cases[] = {
        {"a close during the wait", 1, 1, 0, false, "the window was closed"},
        {"a close of a game that ended by itself", 0, 1, 0, false, "the window was closed"},
        {"two closes before the wait", 2, 0, 0, false, "the window was closed"},
        {"the close that ended play", 1, 0, 0, false, nullptr},
        {"SIGTERM", 0, 0, SIGTERM, false, "SIGTERM"},
        {"SIGINT", 0, 0, SIGINT, false, "SIGINT"},
        {"SIGHUP", 1, 0, SIGHUP, false, "SIGHUP"},
        {"SIGHUP under nohup", 1, 0, SIGHUP, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeldSettings held;
        engine::Runner r;
        engine::RunnerScope scope(r);
        auto owned = std::make_unique<WaitWindow>();
        WaitWindow& window = *owned;
        r.gfx.set_window(std::move(owned));
        window.keep_window_image = true;  // the wait's picture is presented
        window.open(64, 48, "");
        held.hold_for(r);
        window.closes = c.closes_before;
        window.at_first_picture = [&] {
            window.closes += c.closes_during;
            if (c.signal != 0) std::raise(c.signal);
        };
        std::optional<ScopedSignal> nohup;
        if (c.ignored) nohup.emplace(c.signal, SIG_IGN);
        const Ended e = finish(r, c.word != nullptr ? kNeverReached : kRunsOut);
        EXPECT_FALSE(window.at_first_picture) << "the wait showed no picture";
        EXPECT_EQ(e.status, 1);
        if (c.word != nullptr) {
            EXPECT_NE(e.said.find(std::string("test: stopped waiting: ") + c.word + "\n"),
                      std::string::npos)
                << e.said;
        } else {
            EXPECT_EQ(e.said.find("stopped waiting"), std::string::npos) << e.said;
        }
        EXPECT_NE(e.said.find(held.not_saved()), std::string::npos) << e.said;
    }
}

// --exit-wait sets the bound the wait says and keeps; 0 does not wait, and says no wait.
TEST(ExitWait, TheBoundIsSaidAsSet) {
    for (const auto& [limit, word] : {std::pair{std::chrono::milliseconds(1000), "up to 1 s"},
                                      std::pair{std::chrono::milliseconds(0), ""}}) {
        SCOPED_TRACE(limit.count());
        HeldSettings held;
        engine::Runner r;
        engine::RunnerScope scope(r);
        held.hold_for(r);
        const Ended e = finish(r, limit);
        EXPECT_EQ(e.status, 1);
        EXPECT_EQ(e.said.find("waiting") != std::string::npos, *word != '\0') << e.said;
        EXPECT_NE(e.said.find(word), std::string::npos) << e.said;
        EXPECT_NE(e.said.find(held.not_saved()), std::string::npos) << e.said;
    }
}

// The writer's lock call held up until the test lets it go: a slow disk, not another program.
struct SlowLock {
    static inline std::mutex m;
    static inline std::condition_variable cv;
    static inline bool go = false;
    static int lock(int fd, int operation) {
        {
            std::unique_lock<std::mutex> hold(m);
            // Bounded, and far past any run, should the test never let go.
            cv.wait_for(hold, std::chrono::seconds(60), [] { return go; });
        }
        return ::flock(fd, operation);
    }
    static void let_go() {
        const std::lock_guard<std::mutex> hold(m);
        go = true;
        cv.notify_all();
    }
};

// A window that lets the slow write go on once the wait has looked at the writer.
class LookingWindow : public engine::HeadlessWindow {
public:
    int looks = 0;
    int close_requests() override {
        // The first look is before the wait, the second after its first slice.
        if (++looks == 2) SlowLock::let_go();
        return HeadlessWindow::close_requests();
    }
};

// A change still being written as a game in a window ends is no wait for another program:
// nothing says so, and it is saved.
TEST(ExitWait, AWriteUnderWayIsNoWaitForAnotherProgram) {
    TempFolder dir;
    engine::WriteCalls hooked = engine::write_calls();
    const engine::WriteCalls kept = hooked;
    hooked.lock = SlowLock::lock;
    SlowLock::go = false;
    engine::write_calls() = hooked;
    int status = 0;
    std::string said;
    {
        engine::Runner r;
        engine::RunnerScope scope(r);
        auto owned = std::make_unique<LookingWindow>();
        LookingWindow& window = *owned;
        r.gfx.set_window(std::move(owned));
        window.keep_window_image = true;
        window.open(64, 48, "");
        r.ini.set_realtime(true);  // as in a window: the play thread does not wait
        r.ini.open(dir / "qelt.ini");
        r.ini.write_real("QELT", "resolution", 1);
        r.ini.close();
        const Ended e = finish(r, kNeverReached);
        status = e.status;
        said = e.said;
        EXPECT_GE(window.looks, 2) << "the wait never looked while the write was under way";
    }
    SlowLock::let_go();
    engine::write_calls() = kept;
    EXPECT_EQ(status, 0) << said;
    EXPECT_EQ(said, "");
    EXPECT_NE(engine_test::read_file(dir / "qelt.ini").find("resolution=1"), std::string::npos);
}

}  // namespace
