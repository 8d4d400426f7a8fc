// The exit wait: settings held for another program's lock are waited for a bounded time,
// and the player sees it (stderr, the window's title and the picture); a close of the window
// or SIGTERM during the wait ends it at once, with what was not saved named.
#include <algorithm>
#include <atomic>
#include <csignal>
#include <iostream>
#include <string>

#include "engine/core/printable.h"
#include "engine/platform/events_sdl.h"
#include "engine/runner/headless.h"

namespace engine {

namespace {

// How long one look at the writer lasts: a close or SIGTERM is answered within it.
constexpr std::chrono::milliseconds kWaitSlice{50};

// Set by the SIGTERM handler of the exit wait; a signal handler can reach nothing else.
std::atomic<bool> g_terminated{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void note_terminated(int) { g_terminated.store(true); }

// While it lives, SIGTERM is noted rather than ending the program (SDL's own handler or the
// default comes back after).
class TermCatcher {
public:
    TermCatcher() {
        g_terminated.store(false);
        struct sigaction sa {};
        sa.sa_handler = note_terminated;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        installed_ = sigaction(SIGTERM, &sa, &old_) == 0;
    }
    ~TermCatcher() {
        if (installed_) sigaction(SIGTERM, &old_, nullptr);
    }
    TermCatcher(const TermCatcher&) = delete;
    TermCatcher& operator=(const TermCatcher&) = delete;
    bool caught() const { return g_terminated.load(); }

private:
    struct sigaction old_ {};
    bool installed_ = false;
};

// A close asked of the window since the last look (SIGTERM reaches a window's program as one
// too, through SDL); a window without events never asks.
bool close_asked(Runner& r) {
    if (r.gfx.window().native_handle() == nullptr) return false;
    bool quit = false;
    pump_sdl_events(r.input, r.platform, quit);
    return quit;
}

// The last picture with the wait's message over it, for a window that shows pictures.
Image waiting_picture(Runner& r, std::chrono::seconds limit) {
    Renderer& g = r.gfx;
    if (!g.rasterize() || !g.window().shows_pictures()) return {};
    const int font = g.font();
    g.set_font(-1);  // the runner's own letters: the game's last font may lack some
    Image picture = g.message_picture(
        "Saving the settings: waiting up to " + std::to_string(limit.count()) +
        " s\nfor another program to let go of them.\nClose again to quit without saving.");
    g.set_font(font);
    return picture;
}

}  // namespace

int finish_saving(Runner& r, std::string_view program, int status,
                  std::chrono::milliseconds limit) {
    IniFile& ini = r.ini;
    TermCatcher term;  // before the word that the wait began
    Image picture;
    if (ini.any_held()) {
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limit);
        const std::string waiting =
            "waiting up to " + std::to_string(seconds.count()) +
            " s for another program to let go of the lock on the settings folder " +
            printable(ini.path().parent_path().string());
        std::cerr << program << ": " << waiting << std::endl;
        r.gfx.window().set_caption(std::string(program) + ": " + waiting);
        picture = waiting_picture(r, seconds);
    }
    const auto end = std::chrono::steady_clock::now() + limit;
    std::string cut;
    for (;;) {
        if (picture.width > 0) r.gfx.window().present(picture);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        ini.finish(std::clamp(left, std::chrono::milliseconds(0), kWaitSlice));
        if (!ini.any_held() || left <= kWaitSlice) break;
        if (term.caught()) {
            cut = "SIGTERM";
        } else if (close_asked(r)) {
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
