// The game as a player reaches a screen: from the first room with the keys of a replay in
// tests/replays, started and stepped as `tarnwick --headless` does (app/headless_game.h), no
// picture drawn until asked for. Scenario tests and the real-path benchmarks share it.
#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game.h"
#include "app/headless_game.h"
#include "common/asset_ids.h"
#include "engine/api/instances.h"
#include "engine/runner/headless.h"
#include "tests/replay_args.h"

namespace game::testing {

// For a room started directly after the first one (as `--room` does): the game passes the
// title first, whose drawing turns off the texture interpolation that the disclaimer turned
// on, so later rooms draw unsmoothed as a player sees them.
inline void pass_title(engine::Runner& r) {
    r.room_goto(rm_menu);
    for (int i = 0; i < 2; ++i) r.step();
}

class RealPath {
public:
    // `replay`: a file name in tests/replays; `settings`: an empty folder of the caller's.
    // The content comes from `content_dir`, copied from `assets`. ok() tells whether the game
    // started; error() says why not.
    RealPath(const std::string& replay, const std::filesystem::path& settings,
             const std::filesystem::path& content_dir, const engine::Assets& assets) {
        const std::filesystem::path keys =
            std::filesystem::path(TARNWICK_SOURCE_DIR) / "tests/replays" / replay;
        std::error_code ec;
        std::filesystem::create_directories(settings, ec);
        std::vector<std::string> args{"tarnwick", "--headless", "--settings-dir",
                                      settings.string()};
        const auto options = test_support::replay_args(keys);
        if (!options) {
            error_ = replay + " has no '# args:' line";
            return;
        }
        args.insert(args.end(), options->begin(), options->end());
        args.insert(args.end(), {"--input", keys.string()});
        std::vector<const char*> argv;
        for (const std::string& a : args) argv.push_back(a.c_str());
        engine::CommandLine cl;
        if (!engine::parse_command_line(static_cast<int>(argv.size()), argv.data(), cl, error_)) {
            return;
        }
        r.errors.quiet = true;
        engine::apply_platform_options(r, cl, static_cast<int>(argv.size()), argv.data());
        Launch launch;
        if (load_game(r, cl, content_dir, assets, launch, error_) != 0) return;
        start_game(r, cl, launch.first_room);
        script_.emplace(std::move(launch.keys));
        r.gfx.set_rasterize(false);
        ok_ = true;
    }
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    long step() const { return step_; }

    // Plays on to step `last` (or until the game ends). `run_step(r, elapsed_us)` runs each
    // runner step: a benchmark times its halves there (Runner::step_logic, step_frame).
    template <class RunStep>
    void play_to(long last, RunStep&& run_step) {
        while (ok_ && step_ < last && r.running()) {
            ++step_;
            script_->apply(r, step_);
            run_step(r, 1e6 / 60);
            mix_step(r);
        }
    }
    void play_to(long last) {
        play_to(last, [](engine::Runner& runner, double us) { runner.step(us); });
    }
    // From now on every frame is drawn, as the window draws it.
    void draw_frames() { r.gfx.set_rasterize(true); }

    engine::Runner r;
    engine::RunnerScope scope{r};

private:
    std::optional<engine::InputScript> script_;
    long step_ = 0;
    bool ok_ = false;
    std::string error_;
};

}  // namespace game::testing
