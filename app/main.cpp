// tarnwick: the game program. `--headless` runs without window or sound (see --help).
#include <filesystem>
#include <future>
#include <iostream>
#include <optional>

#include "app/headless_game.h"
#include "engine/content/content_loader.h"
#include "engine/platform/audio_sdl.h"
#include "engine/platform/machine.h"
#include "engine/runner/headless.h"
#include "engine/runner/realtime.h"

namespace {

int run(const engine::CommandLine& cl, int argc, char** argv) {
    engine::Runner r;
    engine::RunnerScope scope(r);
    engine::apply_platform_options(r, cl, argc, argv);
    std::string note, error;
    std::filesystem::path content;
    try {
        // A failure to locate the content exits with status 1 before any window or loading starts;
        // the note, if set, is only printed.
        content = engine::find_content_dir(engine::current_executable_path(), &note);
    } catch (const std::exception& e) {
        std::cerr << "tarnwick: cannot start: " << e.what() << '\n';
        return 1;
    }
    if (!note.empty()) std::cerr << "tarnwick: " << note << '\n';
    // The content loads while the window and the sound device open; a problem with the
    // content is told before one with the window.
    std::future<game::Content> loading = game::start_loading(r, content);
    // A headless run never opens a window and counts as having one, so the window check at 400
    // passes.
    const bool window = cl.headless || engine::open_sdl_window(r, 854, 480, "Tarnwick");
    std::string audio_error;
    // Sound is tried only when a real window opened; its failure is reported as a warning at 405
    // and does not stop the run.
    const bool sound = cl.headless || !window || engine::open_sdl_audio(r.audio, &audio_error);
    game::Launch launch;
    // load_game waits on the loading future, and its status is 1 or 2. It is returned before the
    // missing window is reported.
    if (const int status = game::load_game(r, cl, content, std::move(loading), launch, error)) {
        std::cerr << "tarnwick: " << error << '\n';
        return status;
    }
    if (!window) {
        std::cerr << "tarnwick: cannot open a window (is a display available?); "
                     "--headless runs without one\n";
        return 1;
    }
    if (!sound) std::cerr << "tarnwick: no sound: " << audio_error << '\n';
    game::start_game(r, cl, launch.first_room);
    // Interactive play finishes with status 0; the headless path below finishes with 1 when
    // play_headless fails.
    if (!cl.headless) {
        engine::PlayOptions options;
        options.steps = cl.steps;
        engine::play(r, options);
        return engine::finish_saving(r, "tarnwick", 0, cl.exit_wait);
    }
    if (game::play_headless(r, cl, std::move(launch.keys), error) != 0) {
        std::cerr << "tarnwick: " << error << '\n';
        return engine::finish_saving(r, "tarnwick", 1, cl.exit_wait);
    }
    return engine::finish_saving(r, "tarnwick", 0, cl.exit_wait);
}

}  // namespace

int main(int argc, char** argv) {
    // About what the start fills: the pictures, the rooms and the first frame's buffers.
    constexpr std::size_t kStartUpBytes = std::size_t{80} << 20;
    // 80 << 20 is 83,886,080 bytes, reserved before anything else allocates.
    engine::prepare_heap(kStartUpBytes);
    engine::CommandLine cl;
    std::string error;
    // A parse error exits with 2 and --help with 0, both before any runner is built.
    if (!engine::parse_command_line(argc, argv, cl, error)) {
        std::cerr << "tarnwick: " << error << '\n';
        return 2;
    }
    if (cl.help) {
        std::cout << engine::command_line_help();
        return 0;
    }
    return run(cl, argc, argv);
}
