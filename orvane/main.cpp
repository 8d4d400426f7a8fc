// orvane: the key binding tool. It writes the game's keys into qelt.ini in the folder the
// game hands it with --settings-dir, else in the game's save area, the file the game reads
// at its next start. `--headless` runs it without a window, driven by a key script.
#include <iostream>

#include "engine/content/content_loader.h"
#include "engine/platform/save_area.h"
#include "engine/runner/headless.h"
#include "engine/runner/realtime.h"
#include "orvane/object0.h"
#include "orvane/startup.h"

namespace {

// Used for the window in both modes: headless runs still open the graphics window at this size,
// only not through SDL.
constexpr int kWindowWidth = 949, kWindowHeight = 556;

const char* const kHelp =
    "usage: orvane [options]\n"
    "  --settings-dir DIR    folder of the game's settings file (default: the game's save area)\n"
    "  --headless            run without window, as fast as possible\n"
    "  --steps N             run N steps, then exit (also with the window)\n"
    "  --input FILE          input script: lines 'STEP press CODE' / 'STEP release CODE'\n"
    "  --screenshot STEP:FILE  write the frame of STEP as PNG (repeatable)\n"
    "  --exit-wait SECONDS   on ending, wait up to SECONDS (default 10, 0: not at all)\n"
    "                        for another program to let go of the settings folder's lock\n"
    "  --help                show this text\n";

// The game's options that mean nothing here.
const char* foreign_option(const engine::CommandLine& cl) {
    // Checked in this order, so only the first such option is reported.
    if (!cl.room.empty()) return "--room";
    if (!cl.room_files.empty()) return "--room-file";
    if (cl.selection) return "--selection";
    if (cl.seed) return "--seed";
    if (!cl.dump_file.empty()) return "--dump";
    return nullptr;
}

int run(const engine::CommandLine& cl, int argc, char** argv) {
    engine::Runner r;
    engine::RunnerScope scope(r);
    // Platform options are applied before the content is installed, and the default program name
    // is set to the game's.
    engine::apply_platform_options(r, cl, argc, argv);
    r.platform.set_default_program(engine::kGameName);
    try {
        // Looks for the content folder from the executable's path; any exception while finding or
        // installing ends the run with status 1.
        const auto content = engine::find_content_dir(engine::current_executable_path());
        orvane::install(r, (content / "orvane").string());
    } catch (const std::exception& e) {
        std::cerr << "orvane: cannot start: " << e.what() << '\n';
        return 1;
    }
    std::vector<engine::ScriptedKey> keys;
    std::string error;
    // A bad input script ends with status 2, as a bad command line does, before any window opens.
    if (!cl.input_file.empty() && !engine::read_input_script(cl.input_file, keys, error)) {
        std::cerr << "orvane: " << error << '\n';
        return 2;
    }
    if (!cl.headless) {
        if (!engine::open_sdl_window(r, kWindowWidth, kWindowHeight, "Tarnwick Orvane")) {
            std::cerr << "orvane: cannot open a window (is a display available?)\n";
            return 1;
        }
        // Both modes start at room 0, the tool's only room.
        r.start(0);
        engine::PlayOptions options;
        options.steps = cl.steps;
        engine::play(r, options);
        // Every ending past the start goes through finish_saving, which can wait up to --exit-wait
        // seconds for the settings folder's lock.
        return engine::finish_saving(r, "orvane", 0, cl.exit_wait);
    }
    r.gfx.window().open(kWindowWidth, kWindowHeight, "Tarnwick Orvane");
    r.start(0);
    // The scripted keys are handed over; a failure prints its error and ends with status 1 instead
    // of 0.
    if (engine::run_headless(r, cl, std::move(keys), nullptr, error) != 0) {
        std::cerr << "orvane: " << error << '\n';
        return engine::finish_saving(r, "orvane", 1, cl.exit_wait);
    }
    return engine::finish_saving(r, "orvane", 0, cl.exit_wait);
}

}  // namespace

// Exit codes: 0 for help and normal ends, 2 for command-line and input-script errors, 1 when the
// content, window or headless run fails.
int main(int argc, char** argv) {
    engine::CommandLine cl;
    std::string error;
    if (!engine::parse_command_line(argc, argv, cl, error)) {
        std::cerr << "orvane: " << error << '\n';
        return 2;
    }
    if (cl.help) {
        std::cout << kHelp;
        return 0;
    }
    if (const char* option = foreign_option(cl)) {
        std::cerr << "orvane: " << option << " is an option of the game, not of this tool\n";
        return 2;
    }
    return run(cl, argc, argv);
}
