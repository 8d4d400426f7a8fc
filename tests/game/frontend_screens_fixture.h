// The whole game from its first room, for the front-end screens: a settings folder of the
// test's own, keys by press and release, the sounds played and the frames drawn.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/api/audio.h"
#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/api/rooms.h"
#include "engine/audio/mixer.h"
#include "tests/game/game_fixture.h"
#include "tests/temp_dir.h"

namespace game::testing {

struct FrontWorld : GameRunner {
    std::filesystem::path dir;
    FrontWorld() {
        dir = test_support::fresh_test_dir("front");
        r.platform.set_settings_dir(dir);
        r.start(0);
        // Only the golden images need the frames; the rest runs far faster without them.
        engine::draw_enable_drawevent(false);
    }
    // Starts `room` as `--room` does: the first room has run its Create and Game Start.
    void enter(int room) {
        r.room_goto(room);
        r.step();
    }
    void press(int key) {
        r.input.post_key(key, true);
        r.step();
        r.input.post_key(key, false);
    }
    // Steps until the room changes or the game ends; the number of steps, or -1.
    int steps_until_room_changes(int limit) {
        const int from = engine::room();
        for (int i = 1; i <= limit; ++i) {
            r.step();
            if (engine::room() != from || !r.running()) return i;
        }
        return -1;
    }
    int played(int sound) const {
        const auto& calls = r.audio.recorded();
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const auto& c) {
            return c.name == "play" && c.sound == sound;
        }));
    }
    template <class T>
    T* find() {
        return engine::first<T>();
    }
};

}  // namespace game::testing
