// tarnwick: the game program. `--headless` runs without window or sound (see --help).
#include <fstream>
#include <iostream>
#include <sstream>

#include "core/game.h"
#include "core/globals.h"
#include "engine/core/headless.h"

namespace {

// Reads the whole file unchanged into out; false only when the file cannot be opened.
bool read_file(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}

// Exit codes: 1 when install fails or the dump cannot be written, 2 for an unreadable or bad input
// script, unknown room, --room-file or a run without --headless, 0 otherwise.
int run(const engine::CommandLine& cl) {
    engine::Runner r;
    engine::RunnerScope scope(r);
    try {
        game::install(r);
    } catch (const std::exception& e) {
        std::cerr << "tarnwick: cannot start: " << e.what() << '\n';
        return 1;
    }
    std::vector<engine::ScriptedKey> keys;
    if (!cl.input_file.empty()) {
        std::string text, error;
        if (!read_file(cl.input_file, text)) {
            std::cerr << "tarnwick: cannot read input script " << cl.input_file << '\n';
            return 2;
        }
        // The script is parsed before any room starts, so a bad script stops the program without
        // running a step.
        if (!engine::parse_input_script(text, keys, error)) {
            std::cerr << "tarnwick: " << cl.input_file << ": " << error << '\n';
            return 2;
        }
    }
    int first = 0;
    if (!cl.room.empty()) {
        first = r.find_room(cl.room);
        // find_room gives a negative index for an unknown name.
        if (first < 0) {
            std::cerr << "tarnwick: no room named " << cl.room << '\n';
            return 2;
        }
    }
    if (!cl.room_file.empty()) {
        std::cerr << "tarnwick: --room-file is not available in this build\n";
        return 2;
    }
    // The seed is applied before start, so the first room's creation already uses the seeded
    // generator.
    if (cl.seed) r.rng.seed(*cl.seed);
    // The first room always runs first (it holds the persistent controller); --room then
    // moves on, with the mission set before that room is built.
    r.start(0);
    if (cl.selection) game::global().selection = *cl.selection;
    if (first != 0) r.room_goto(first);
    // Tested only after start and the room change, so the first room's start-up has already run
    // when this exits with 2.
    if (!cl.headless) {
        std::cerr << "tarnwick: the window is not available in this build; use --headless\n";
        return 2;
    }
    engine::InputScript script(std::move(keys));
    // Without --steps the run lasts 600 steps and stops early once the runner no longer runs;
    // steps count from 1, and the input script's keys for a step are applied before that step.
    const long steps = cl.steps.value_or(600);
    for (long s = 1; s <= steps && r.running(); ++s) {
        script.apply(r, s);
        r.step();
    }
    if (!cl.dump_file.empty()) {
        std::ofstream out(cl.dump_file, std::ios::binary);
        out << engine::state_dump(r);
        // The stream state is checked after the write, so a file that failed to open and a failed
        // write both end in 1.
        if (!out) {
            std::cerr << "tarnwick: cannot write " << cl.dump_file << '\n';
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    engine::CommandLine cl;
    std::string error;
    // A bad command line exits with 2, and --help prints its text and exits with 0, both before
    // any runner exists.
    if (!engine::parse_command_line(argc, argv, cl, error)) {
        std::cerr << "tarnwick: " << error << '\n';
        return 2;
    }
    if (cl.help) {
        std::cout << engine::command_line_help();
        return 0;
    }
    return run(cl);
}
