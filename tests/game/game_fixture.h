// A runner with the whole game installed from the real content, for scenario tests.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/game.h"
#include "core/globals.h"
#include "engine/content/content_loader.h"
#include "engine/core/api.h"

namespace game::testing {

struct GameRunner {
    engine::Runner r;
    engine::RunnerScope scope{r};
    GameRunner() {
        r.errors.quiet = true;
        // Never the player's real save area: a folder of this test process.
        r.platform.set_settings_dir(std::filesystem::path(::testing::TempDir()) /
                                    ("tarnwick_" + std::to_string(::getpid())));
        install(r, engine::find_content_dir(engine::current_executable_path()));
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) r.step();
    }
};

}  // namespace game::testing
