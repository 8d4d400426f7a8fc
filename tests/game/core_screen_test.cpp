// Draw, Draw GUI and the F1 / F9 keys of the global controller.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/api/draw.h"
#include "engine/api/rooms.h"
#include "engine/input/input.h"
#include "engine/input/keys.h"
#include "tests/game/core_small_runner.h"
#include "tests/temp_dir.h"

namespace game {
namespace {

using testing::SmallGame;

void tap(SmallGame& s, int code) {
    s.r.input.post_key(code, true);
    s.steps();
    s.r.input.post_key(code, false);
}

TEST(CoreScreen, F9WritesScreenshotIntoSaveArea) {
    SmallGame s;
    s.steps();
    tap(s, engine::vk_f9);
    std::filesystem::path file = s.dir / "screenie.png";
    int w = 0, h = 0, n = 0;
    ASSERT_TRUE(stbi_info(file.c_str(), &w, &h, &n));
    EXPECT_EQ(w, s.r.gfx.frame().width);
    EXPECT_EQ(h, s.r.gfx.frame().height);
    EXPECT_EQ(w, 426);
    EXPECT_EQ(h, 240);
    // A second press writes it again.
    std::filesystem::remove(file);
    tap(s, engine::vk_f9);
    EXPECT_TRUE(std::filesystem::exists(file));
}

TEST(CoreScreen, FailedScreenshotIsReported) {
    SmallGame s;
    s.steps();
    std::filesystem::create_directories(s.dir / "screenie.png");  // cannot be a file
    tap(s, engine::vk_f9);
    bool reported = false;
    for (const auto& m : s.r.errors.messages())
        reported |= m.find("screenie.png") != std::string::npos;
    EXPECT_TRUE(reported);
}

// F9 over an old screenshot: a write cut short (a full disk) leaves the old file whole and is
// reported; a screenshot kept as a link elsewhere is replaced there and the link stays.
TEST(CoreScreen, FailedScreenshotKeepsTheOldOneAndLinksAreWrittenThrough) {
    SmallGame s;
    s.steps();
    const std::filesystem::path file = s.dir / "screenie.png";
    const std::string old(5000, 'p');
    std::ofstream(file, std::ios::binary) << old;
    test_support::with_file_size_limit(4096, [&] {
        tap(s, engine::vk_f9);
        return 0;
    });
    std::ifstream in(file, std::ios::binary);
    const std::string now((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(now, old);
    ASSERT_EQ(s.r.errors.messages().size(), 1u);
    EXPECT_NE(s.r.errors.messages()[0].find("screenie.png"), std::string::npos);

    std::filesystem::create_directories(s.dir / "pictures");
    std::filesystem::remove(file);
    std::filesystem::create_symlink("pictures/last.png", file);
    tap(s, engine::vk_f9);
    EXPECT_TRUE(std::filesystem::is_symlink(file));
    int w = 0, h = 0, n = 0;
    EXPECT_TRUE(stbi_info((s.dir / "pictures/last.png").c_str(), &w, &h, &n));
    EXPECT_EQ(w, 426);
}

TEST(CoreScreen, F1HoldsOverlay) {
    SmallGame s;
    s.r.input.post_key(engine::vk_f1, true);
    s.steps();
    EXPECT_EQ(s.ctl().info, 1);
    s.steps(3);
    EXPECT_EQ(s.ctl().info, 1);
    s.r.input.post_key(engine::vk_f1, false);
    s.steps();
    EXPECT_EQ(s.ctl().info, 0);
}

TEST(CoreScreen, OverlayTextHasSixLinesAndNoHomeFolder) {
    SmallGame s;
    std::string text = info_overlay_text();
    EXPECT_EQ(std::count(text.begin(), text.end(), '#'), 5);
    EXPECT_EQ(text.rfind("Tarnwick#This game is a work-in-progress | Version 0.3# ", 0), 0u);
    EXPECT_NE(text.find("# FPS: (60/60)"), std::string::npos);
    const char* home = std::getenv("HOME");
    if (home != nullptr && std::string(home).size() > 1) {
        EXPECT_EQ(text.find(home), std::string::npos) << text;
    }
}

TEST(CoreScreen, FadeInLastsThirtyTwoStepsExceptInLogoAndMenu) {
    SmallGame s;
    EXPECT_EQ(s.ctl().done, 0);  // rm_logo
    engine::room_goto(rm_menu);
    s.steps();
    EXPECT_EQ(s.ctl().done, 0);
    engine::room_goto(rm_level1 - 1);
    s.steps();  // the new room starts before this step, which draws the first fade frame
    EXPECT_EQ(s.ctl().done, 1 - 0.03125);
    s.steps(31);
    EXPECT_EQ(s.ctl().done, 0);
    s.steps();
    EXPECT_EQ(s.ctl().done, 0);
}

TEST(CoreScreen, EntryBlurRunsDownOverHundredSteps) {
    SmallGame s;
    s.make(ids::obj_portallight);
    engine::room_goto(rm_level1);  // the portal light is not persistent: place it again
    s.steps();
    s.make(ids::obj_portallight);
    s.ctl().room_start();  // as it would run with the spawn point placed in the room
    s.steps();
    EXPECT_DOUBLE_EQ(s.ctl().blr, 0.05);
    EXPECT_DOUBLE_EQ(s.ctl().done2, 0.99);
    s.steps(99);
    EXPECT_LE(s.ctl().done2, 1e-9);
    s.steps();
    EXPECT_EQ(s.ctl().done2, 0);
}

TEST(CoreScreen, StarPowerRefillsTheBlur) {
    SmallGame s;
    auto* p = s.make<game::testing::PlayerStandIn>(ids::obj_player);
    p->fervik = 1;
    s.ctl().done2 = 0.75;
    s.steps();
    EXPECT_DOUBLE_EQ(s.ctl().done2, 0.75 - 0.0175);
    s.ctl().done2 = 0;
    s.steps();
    EXPECT_EQ(s.ctl().done2, 0.5);
    p->fervik = 0;
    s.steps();
    EXPECT_DOUBLE_EQ(s.ctl().done2, 0.49);
}

TEST(CoreScreen, ScalingPassMakesViewSurfaceOutsideTheLogo) {
    SmallGame s;
    s.ctl().hq_active = 1;
    s.steps();
    EXPECT_EQ(s.r.room.views[0].surface_id, -1);  // rm_logo: nothing
    engine::room_goto(rm_menu);
    s.steps();
    s.steps();  // first drawn step: the surface is made, nothing scaled yet
    int made = s.r.room.views[0].surface_id;
    ASSERT_TRUE(engine::surface_exists(made));
    EXPECT_EQ(engine::surface_get_width(made), 426);
    s.steps();
    EXPECT_EQ(s.r.room.views[0].surface_id, made);
    // Lost surfaces are made again.
    s.r.gfx.lose_surfaces();
    s.steps();
    EXPECT_TRUE(engine::surface_exists(s.r.room.views[0].surface_id));
    // A new room starts without one; the old one is freed when the next is made.
    int before = s.r.room.views[0].surface_id;
    engine::room_goto(rm_fileselect);
    s.steps();
    s.steps();
    EXPECT_FALSE(engine::surface_exists(before));
    EXPECT_TRUE(engine::surface_exists(s.r.room.views[0].surface_id));
}

TEST(CoreScreen, FileSelectBlurNeverStops) {
    SmallGame s;
    engine::room_goto(rm_fileselect);
    s.steps();
    EXPECT_DOUBLE_EQ(s.ctl().done2, 0.99);
    s.steps(100);
    EXPECT_EQ(s.ctl().done2, 0);
    EXPECT_EQ(s.ctl().blr, 0);
    EXPECT_TRUE(s.r.errors.messages().empty());
}

}  // namespace
}  // namespace game
