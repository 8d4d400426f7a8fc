// The exit wait: settings held for another program's lock are waited for a bounded time,
// and the player sees it (stderr, the window's title and the picture); another close of the
// window, or SIGTERM, SIGINT or SIGHUP during the wait, ends it at once, with what was not
// saved named.
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstddef>
#include <iostream>
#include <iterator>
#include <string>

#include "engine/core/printable.h"
#include "engine/platform/events_sdl.h"
#include "engine/runner/headless.h"

namespace engine {

namespace {

// How long one look at the writer lasts: a close or a signal is answered within it.
constexpr std::chrono::milliseconds kWaitSlice{50};

// The signals that end the wait, as it names them.
struct Stopping {
    int number;
    const char* name;
};
constexpr Stopping kStopping[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};

// The first of them caught during the wait (0: none); a signal handler can reach nothing else.
std::atomic<int> g_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void note_signal(int number) {
    int none = 0;
    g_signal.compare_exchange_strong(none, number);
}

// While it lives, the signals that end the wait are noted rather than ending the program
// (SDL's own handler or the default comes back after). One the program was started with
// ignored (nohup, a job in the background) stays ignored.
class SignalCatcher {
public:
    SignalCatcher() {
        g_signal.store(0);
        struct sigaction sa {};
        sa.sa_handler = note_signal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        for (std::size_t i = 0; i < std::size(kStopping); ++i) {
            struct sigaction& old = old_[i];
            installed_[i] = sigaction(kStopping[i].number, nullptr, &old) == 0 &&
                            old.sa_handler != SIG_IGN &&
                            sigaction(kStopping[i].number, &sa, nullptr) == 0;
        }
    }
    ~SignalCatcher() {
        for (std::size_t i = 0; i < std::size(kStopping); ++i)
            if (installed_[i]) sigaction(kStopping[i].number, &old_[i], nullptr);
    }
    SignalCatcher(const SignalCatcher&) = delete;
    SignalCatcher& operator=(const SignalCatcher&) = delete;
    // The name of the signal caught, or nullptr.
    const char* caught() const {
        const int number = g_signal.load();
        for (const Stopping& s : kStopping)
            if (s.number == number) return s.name;
        return nullptr;
    }

private:
    struct sigaction old_[std::size(kStopping)]{};
    bool installed_[std::size(kStopping)] = {};
};

// The close requests the window has had so far, once pending events are handled. SIGTERM
// and SIGINT before the wait reach a window's program as one, through SDL.
int closes_so_far(Runner& r) {
    if (r.gfx.window().native_handle() != nullptr) {
        bool quit = false;
        pump_sdl_events(r.input, r.platform, quit);
    }
    return r.gfx.window().close_requests();
}

// The last picture with the wait's message over it, for a window that shows pictures. A game
// that ended by itself was not closed yet.
Image waiting_picture(Runner& r, std::chrono::seconds limit, bool closed) {
    Renderer& g = r.gfx;
    if (!g.rasterize() || !g.window().shows_pictures()) return {};
    const int font = g.font();
    g.set_font(-1);  // the runner's own letters: the game's last font may lack some
    Image picture = g.message_picture(
        "Saving the settings: waiting up to " + std::to_string(limit.count()) +
        " s\nfor another program to let go of them.\n" +
        (closed ? "Close again" : "Close the window") + " to quit without saving.");
    g.set_font(font);
    return picture;
}

}  // namespace

int finish_saving(Runner& r, std::string_view program, int status,
                  std::chrono::milliseconds limit) {
    IniFile& ini = r.ini;
    SignalCatcher signals;  // before the word that the wait began
    // The wait answers the one close that ended play; every other, also one that came before
    // the wait (while the game ended, or taken by a message), ends it.
    const int answered = std::min(closes_so_far(r), 1);
    Image picture;
    bool said = false;
    const auto end = std::chrono::steady_clock::now() + limit;
    std::string cut;
    for (;;) {
        // Said once the writer meets another program's lock: a write merely under way as the
        // program ends is no wait for anyone.
        if (!said && limit > std::chrono::milliseconds(0) && ini.any_busy()) {
            said = true;
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limit);
            const std::string waiting =
                "waiting up to " + std::to_string(seconds.count()) +
                " s for another program to let go of the lock on the settings folder " +
                printable(ini.path().parent_path().string());
            std::cerr << program << ": " << waiting << std::endl;
            r.gfx.window().set_caption(std::string(program) + ": " + waiting);
            picture = waiting_picture(r, seconds, answered > 0);
        }
        if (picture.width > 0) r.gfx.window().present(picture);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        ini.finish(std::clamp(left, std::chrono::milliseconds(0), kWaitSlice));
        if (!ini.any_held() || left <= kWaitSlice) break;
        if (const char* name = signals.caught()) {
            cut = name;
        } else if (closes_so_far(r) > answered) {
            cut = "the window was closed";
        }
        if (!cut.empty()) break;
    }
    // What is still not on disk now, and every write that failed for good.
    const std::string named = ini.finish(std::chrono::milliseconds(0));
    if (named.empty()) return status;
    if (!cut.empty()) std::cerr << program << ": stopped waiting: " << cut << '\n';
    std::cerr << program << ": not saved: " << printable(named) << '\n';
    return status == 0 ? 1 : status;
}

}  // namespace engine
