// Draws a whole room into one PNG, one picture pixel a room pixel, for reviewing a level's
// design: the real game builds the room headless in a mission and runs a few steps; then
// view 0 is moved over the room a view's size at a time, each position drawn as the game
// draws it (backgrounds, parallax, tiles, instances) and the frames stitched together.
// The level controller is hidden and the room's white flash put out: like the HUD, they
// belong to the screen, not to the room (and the flash fades with every frame drawn).
//
//   room_picture OUT_DIR                  every level room in mission 0, and rm_level1 in
//                                         missions 1 and 2 (OUT_DIR/<room>[_m1|_m2].png)
//   room_picture OUT_DIR ROOM [MISSION]   one room (MISSION 0 to 2, default 0)
#include <algorithm>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/game.h"
#include "common/globals.h"
#include "common/object_ids.h"
#include "core/obj_persistent.h"
#include "engine/api/instances.h"
#include "engine/content/content_loader.h"
#include "engine/gfx/renderer.h"
#include "engine/gfx/stages.h"
#include "engine/runner/runner.h"
#include "tools/scratch_dir.h"

namespace {

const char* const kLevelRooms[] = {"rm_level1",   "rm_level1_c",      "rm_level2",   "rm_level2_c",
                                   "rm_level2_e", "rm_level_pudding", "rm_tblevel1", "rm_level3",
                                   "rm_slider",   "rm_level2old",     "rm_tblevel2"};

// Steps run before drawing: the room's first step places the player and the controller,
// the second lets the mission walls and the first animation frames settle.
constexpr int kSettleSteps = 2;

// Draws the current room tile by tile through view 0 into one picture.
engine::Image draw_whole_room(engine::Runner& r) {
    engine::RoomState& room = r.room;
    engine::View& v = room.views[0];
    const bool had_views = room.views_enabled;
    room.views_enabled = true;
    for (engine::View& other : room.views) other.visible = false;
    v.visible = true;
    if (!had_views) v.wview = 426, v.hview = 240;
    const int vw = static_cast<int>(v.wview), vh = static_cast<int>(v.hview);
    v.xport = v.yport = 0;
    v.wport = vw, v.hport = vh;
    v.angle = 0;
    engine::Image out(room.width, room.height, 0xFF000000u);
    for (int ty = 0; ty < room.height; ty += vh) {
        for (int tx = 0; tx < room.width; tx += vw) {
            // The last view of a row or column ends at the room's edge.
            v.xview = std::max(0, std::min(tx, room.width - vw));
            v.yview = std::max(0, std::min(ty, room.height - vh));
            engine::run_draw_stages(r, r.gfx);
            const engine::Image& f = r.gfx.frame();
            for (int y = 0; y < f.height; ++y) {
                const int oy = static_cast<int>(v.yview) + y;
                if (oy < 0 || oy >= out.height) continue;
                for (int x = 0; x < f.width; ++x) {
                    const int ox = static_cast<int>(v.xview) + x;
                    if (ox >= 0 && ox < out.width) out.at(ox, oy) = f.at(x, y) | 0xFF000000u;
                }
            }
        }
    }
    return out;
}

bool picture(const std::filesystem::path& content, const std::filesystem::path& out_dir,
             const std::string& name, int mission) {
    // Never the player's save area; removed after the runner is gone.
    const tools::ScratchDir settings("tarnwick_room_picture");
    engine::Runner r;
    engine::RunnerScope scope{r};
    r.errors.quiet = true;
    r.rng.set_fixed_seed(0);
    r.platform.set_settings_dir(settings.path());
    game::install(r, content);
    const int index = r.find_room(name);
    if (index < 0) {
        std::cerr << "room_picture: no room named " << name << '\n';
        return false;
    }
    r.start(0);
    game::global().selection = mission;
    r.room_goto(index);
    for (int s = 0; s < kSettleSteps && r.running(); ++s) r.step();
    if (!r.running() || r.room.index != index) {
        std::cerr << "room_picture: " << name << " left itself before it could be drawn\n";
        return false;
    }
    engine::instance_activate_all();  // the controller culls what lies away from its view
    engine::with(game::ids::obj_camera, [](engine::Instance& c) { c.visible = false; });
    engine::with<game::obj_persistent>([](game::obj_persistent& p) { p.done = 0; });
    const std::string file =
        (out_dir / (name + (mission > 0 ? "_m" + std::to_string(mission) : "") + ".png")).string();
    if (!engine::save_png(draw_whole_room(r), file)) {
        std::cerr << "room_picture: cannot write " << file << '\n';
        return false;
    }
    std::cout << file << '\n';
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::cerr << "usage: room_picture OUT_DIR [ROOM [MISSION]]\n";
        return 2;
    }
    const std::filesystem::path out_dir = argv[1];
    int mission = 0;
    if (argc == 4) {
        const std::string m = argv[3];
        if (m != "0" && m != "1" && m != "2") {
            std::cerr << "room_picture: the mission is 0, 1 or 2, not '" << m << "'\n";
            return 2;
        }
        mission = m[0] - '0';
    }
    try {
        const auto content = engine::find_content_dir(engine::current_executable_path());
        if (argc >= 3) return picture(content, out_dir, argv[2], mission) ? 0 : 1;
        bool ok = true;
        for (const char* name : kLevelRooms) ok = picture(content, out_dir, name, 0) && ok;
        for (int m : {1, 2}) ok = picture(content, out_dir, "rm_level1", m) && ok;
        return ok ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "room_picture: " << e.what() << '\n';
        return 1;
    }
}
