// A runner with the whole game installed from the real content, for scenario tests.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/game.h"
#include "common/globals.h"
#include "engine/api/instances.h"
#include "engine/content/content_loader.h"
#include "engine/runner/runner.h"
#include "tests/temp_dir.h"

namespace game::testing {

inline std::filesystem::path content_dir() {
    return engine::find_content_dir(engine::current_executable_path());
}

// The content is loaded once per test program and copied into each runner.
inline const engine::Assets& shared_assets() {
    static const engine::Assets assets = load_assets(content_dir());
    return assets;
}

struct GameRunner {
    engine::Runner r;
    engine::RunnerScope scope{r};
    GameRunner() {
        r.errors.quiet = true;
        r.rng.set_fixed_seed(0);
        // Never the player's real save area: a folder of this test.
        r.platform.set_settings_dir(test_support::test_temp_path("tarnwick"));
        install(r, content_dir(), shared_assets());
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i) r.step();
    }
};

}  // namespace game::testing
