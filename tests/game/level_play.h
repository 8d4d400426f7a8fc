// The level rooms of the real content as the game enters them, their placed instances, and the
// committed key scripts (tests/levels/) that play them.
#pragma once
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/globals.h"
#include "engine/runner/headless.h"
#include "tests/game/game_fixture.h"

namespace game::testing {

// Starts the game and asks for `room` in `mission`, as the star select does; the room is
// built at the next step.
inline void enter_level(GameRunner& g, int room, double mission) {
    g.r.start(0);
    global().selection = mission;
    g.r.room_goto(room);
}

// The instance of `object` placed at (x, y) while it is still in the room, or null.
inline engine::Instance* placed_at(const GameRunner& g, int object, double x, double y) {
    for (const auto& i : g.r.instance_list()) {
        if (i->object_index == object && !i->destroyed() && i->xstart == x && i->ystart == y) {
            return i.get();
        }
    }
    return nullptr;
}

// Plays the key script tests/levels/`script` for at most `steps` steps, stopping after the
// step at which `done` holds; gives that step, or -1 when the steps ran out.
template <class Done>
long play_level_script(GameRunner& g, const char* script, long steps, Done done) {
    std::vector<engine::ScriptedKey> keys;
    std::string error;
    const auto file = std::filesystem::path(TARNWICK_SOURCE_DIR) / "tests/levels" / script;
    EXPECT_TRUE(engine::read_input_script(file.string(), keys, error)) << error;
    engine::InputScript input(std::move(keys));
    for (long s = 1; s <= steps; ++s) {
        input.apply(g.r, s);
        g.r.step();
        if (done()) return s;
    }
    return -1;
}

}  // namespace game::testing
