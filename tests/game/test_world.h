// The one way game tests build a small world: a runner with quiet errors, the real sprites,
// fonts and sounds (loaded once per test program, or none), the game's globals, then the
// objects a test registers (the real ones under test and stand-ins for the rest) and its
// rooms. A test world derives from TestWorld, registers its objects, adds rooms and starts.
#pragma once
#include <memory>
#include <string>

#include "common/globals.h"
#include "engine/api/instances.h"
#include "engine/content/content_loader.h"
#include "tests/game/game_fixture.h"

namespace game::testing {

struct TestWorld {
    engine::Runner r;
    engine::RunnerScope scope{r};

    explicit TestWorld(bool with_content = true) {
        r.errors.quiet = true;
        if (with_content) r.assets = shared_assets();
        r.gfx.use_assets(&r.assets);
        r.hooks.make_state = [] { return std::make_unique<Globals>(); };
    }

    // An empty room of this size at the end of the room order.
    engine::RoomDef& add_room(const std::string& name, int width = 426, int height = 240) {
        engine::RoomDef room;
        room.name = name;
        room.width = width;
        room.height = height;
        r.rooms.push_back(room);
        return r.rooms.back();
    }
    // A room from a room file, at the end of the room order (its objects must be registered).
    void load_room(const std::string& file, const std::string& name) {
        r.rooms.push_back(engine::load_room(file, name, r.assets, engine::lookup_in(r.objects)));
    }
    // Seals the object table and enters the room (Game Start included).
    void start(int room = 0) {
        r.objects.seal();
        r.start(room);
    }

    void steps(int n = 1) {
        for (int i = 0; i < n; ++i) r.step();
    }
    // How often a sound was played.
    int plays(int sound) const {
        int n = 0;
        for (const auto& c : r.audio.recorded()) n += c.name == "play" && c.sound == sound;
        return n;
    }
    // How often the mixer was called by this name.
    int calls(const char* name) const {
        int n = 0;
        for (const auto& c : r.audio.recorded()) n += c.name == name;
        return n;
    }
};

}  // namespace game::testing
