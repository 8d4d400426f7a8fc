// The whole game with its settings in a fresh folder, on a headless window whose display
// size a test chooses before the game starts.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/obj_persistent.h"
#include "engine/api/instances.h"
#include "engine/settings/ini.h"
#include "tests/game/game_fixture.h"
#include "tests/temp_dir.h"

namespace game::testing {

struct CoreGame {
    std::filesystem::path dir;
    GameRunner g;
    engine::Runner& r = g.r;

    CoreGame() {
        dir = test_support::fresh_test_dir("core");
        r.platform.set_settings_dir(dir);
    }
    ~CoreGame() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    engine::HeadlessWindow& window() {
        return dynamic_cast<engine::HeadlessWindow&>(r.gfx.window());
    }
    std::filesystem::path ini_path() const { return dir / "qelt.ini"; }
    void write_ini(const std::string& text) {
        std::filesystem::create_directories(dir);
        std::ofstream(ini_path(), std::ios::binary) << text;
    }
    std::string ini_text() const { return engine::read_text_capped(ini_path()); }
    engine::IniDocument ini() const { return engine::IniDocument(ini_text()); }

    void start() { r.start(0); }
    void step(int n = 1) { g.steps(n); }
    // Holds the key down for one step and lets it go before the next.
    void tap(int code) {
        r.input.post_key(code, true);
        step();
        r.input.post_key(code, false);
    }
    obj_persistent* ctl() { return engine::first<obj_persistent>(); }
};

}  // namespace game::testing
