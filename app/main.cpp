// tarnwick: the game program. `--headless` runs without window or sound (see --help).
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include "app/game.h"
#include "common/globals.h"
#include "engine/content/content_loader.h"
#include "engine/platform/audio_sdl.h"
#include "engine/runner/headless.h"
#include "engine/runner/realtime.h"

namespace {

int run(const engine::CommandLine& cl, int argc, char** argv) {
    engine::Runner r;
    engine::RunnerScope scope(r);
    engine::apply_platform_options(r, cl, argc, argv);
    try {
        std::string note;
        auto content = engine::find_content_dir(engine::current_executable_path(), &note);
        if (!note.empty()) std::cerr << "tarnwick: " << note << '\n';
        game::install(r, content);
    } catch (const std::exception& e) {
        std::cerr << "tarnwick: cannot start: " << e.what() << '\n';
        return 1;
    }
    std::vector<engine::ScriptedKey> keys;
    std::string error;
    if (!cl.input_file.empty() && !engine::read_input_script(cl.input_file, keys, error)) {
        std::cerr << "tarnwick: " << error << '\n';
        return 2;
    }
    int first = 0;
    if (!cl.room.empty()) {
        first = r.find_room(cl.room);
        if (first < 0) {
            std::cerr << "tarnwick: no room named " << cl.room << '\n';
            return 2;
        }
    }
    // Each room file becomes a room named after the file; the first is where play starts.
    for (const std::string& name : cl.room_files) {
        try {
            std::filesystem::path file(name);
            r.rooms.push_back(engine::load_room(file, file.stem().string(), r.assets,
                                                engine::lookup_in(r.objects)));
            if (&name == &cl.room_files.front()) first = static_cast<int>(r.rooms.size()) - 1;
        } catch (const std::exception& e) {
            std::cerr << "tarnwick: " << e.what() << '\n';
            return 2;
        }
    }
    if (!cl.headless) {
        if (!engine::open_sdl_window(r, 854, 480, "Tarnwick")) {
            std::cerr << "tarnwick: cannot open a window (is a display available?); "
                         "--headless runs without one\n";
            return 1;
        }
        std::string audio_error;
        if (!engine::open_sdl_audio(r.audio, &audio_error)) {
            std::cerr << "tarnwick: no sound: " << audio_error << '\n';
        }
    }
    // Game Start seeds the generator from the clock unless a seed is fixed; a headless run
    // always fixes one so that it repeats exactly.
    if (cl.seed || cl.headless) r.rng.set_fixed_seed(cl.seed.value_or(0));
    // The first room always runs first (it holds the persistent controller); --room and
    // --room-file then move on, with the mission set before that room is built.
    r.start(0);
    if (cl.selection) game::global().selection = *cl.selection;
    if (first != 0) r.room_goto(first);
    if (!cl.headless) {
        engine::PlayOptions options;
        options.steps = cl.steps;
        engine::play(r, options);
        return 0;
    }
    // Headless sounds end at their real length: each step mixes its share.
    const auto mix = [](engine::Runner& run) { run.audio.mix(nullptr, 735); };
    if (engine::run_headless(r, cl, std::move(keys), mix, error) != 0) {
        std::cerr << "tarnwick: " << error << '\n';
        return 1;
    }
    if (!cl.dump_file.empty()) {
        std::ofstream out(cl.dump_file, std::ios::binary);
        out << engine::state_dump(r);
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
