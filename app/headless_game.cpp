#include "app/headless_game.h"

#include <functional>

#include "app/game.h"
#include "common/asset_ids.h"
#include "common/globals.h"
#include "engine/content/content_loader.h"
#include "engine/core/printable.h"
#include "engine/platform/write_file.h"

namespace game {

namespace {

int load_with(engine::Runner& r, const engine::CommandLine& cl,
              const std::function<void()>& install, Launch& out, std::string& error) {
    try {
        install();
    } catch (const std::exception& e) {
        error = std::string("cannot start: ") + e.what();
        return 1;
    }
    if (!cl.input_file.empty() && !engine::read_input_script(cl.input_file, out.keys, error)) {
        return 2;
    }
    out.first_room = 0;
    if (!cl.room.empty()) {
        out.first_room = r.find_room(cl.room);
        if (out.first_room < 0) {
            error = "no room named " + engine::printable(cl.room);
            return 2;
        }
    }
    // Each room file becomes a room named after the file; the first is where play starts.
    for (const std::string& name : cl.room_files) {
        try {
            std::filesystem::path file(name);
            r.rooms.push_back(engine::load_room(file, file.stem().string(), r.assets,
                                                engine::lookup_in(r.objects)));
            if (&name == &cl.room_files.front()) {
                out.first_room = static_cast<int>(r.rooms.size()) - 1;
            }
        } catch (const std::exception& e) {
            error = e.what();
            return 2;
        }
    }
    return 0;
}

}  // namespace

int load_game(engine::Runner& r, const engine::CommandLine& cl,
              const std::filesystem::path& content_dir, std::optional<engine::Assets> assets,
              Launch& out, std::string& error) {
    return load_with(
        r, cl,
        [&] { install(r, content_dir, assets ? std::move(*assets) : load_assets(content_dir)); },
        out, error);
}

int load_game(engine::Runner& r, const engine::CommandLine& cl,
              const std::filesystem::path& content_dir, std::future<Content> content, Launch& out,
              std::string& error) {
    return load_with(
        r, cl, [&] { install_content(r, content_dir, content.get()); }, out, error);
}

std::future<Content> start_loading(engine::Runner& r, const std::filesystem::path& content_dir) {
    // The rooms name objects: the code goes in first, here, and the loaders only read it.
    try {
        install_code(r);
    } catch (...) {
        std::promise<Content> failed;
        failed.set_exception(std::current_exception());
        return failed.get_future();
    }
    return std::async(
        std::launch::async | std::launch::deferred,
        [content_dir, &objects = r.objects] { return load_content(content_dir, objects); });
}

void start_game(engine::Runner& r, const engine::CommandLine& cl, int first_room) {
    // Game Start seeds the generator from the clock unless a seed is fixed; a headless run
    // always fixes one so that it repeats exactly.
    if (cl.seed || cl.headless) r.rng.set_fixed_seed(cl.seed.value_or(0));
    // The first room always runs first (it holds the persistent controller); --room and
    // --room-file then move on, with the mission set before that room is built.
    r.start(0);
    if (cl.selection) global().selection = *cl.selection;
    if (first_room == 0) return;
    // A player reaches the other rooms past the title, whose drawing turns off the smoothing
    // the notice turned on, the file select, where the player's trail turns texture repeat on,
    // and the star select, whose text leaves its font and centring: a room started here begins
    // with what they leave, and draws as the player sees it.
    r.gfx.set_interpolation(false);
    r.gfx.set_repeat(true);
    r.gfx.set_font(r.gfx.font_add_sprite(spr_font, 33, false, -2));
    r.gfx.set_halign(engine::fa_center);
    r.gfx.set_valign(engine::fa_middle);
    r.room_goto(first_room);
}

void mix_step(engine::Runner& r) { r.audio.mix(nullptr, 735); }  // 44,100 Hz / 60

int play_headless(engine::Runner& r, const engine::CommandLine& cl,
                  std::vector<engine::ScriptedKey> keys, std::string& error) {
    // The dump is written also when a screenshot or the trace could not be.
    const int status = engine::run_headless(r, cl, std::move(keys), mix_step, error);
    if (!cl.dump_file.empty()) {
        std::string why;
        if (!engine::write_file_atomic(cl.dump_file, engine::state_dump(r), &why)) {
            error += (status == 0 ? "" : "; ") + ("cannot write the dump " + why);
            return 1;
        }
    }
    return status;
}

}  // namespace game
