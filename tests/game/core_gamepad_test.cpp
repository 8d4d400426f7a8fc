// End Step: the gamepad's buttons become the bound keys one step later, the light follows
// the player's health, and the blur offset.
#include <gtest/gtest.h>

#include "engine/api/rooms.h"
#include "engine/input/input.h"
#include "engine/input/keys.h"
#include "engine/platform/gamepad.h"
#include "tests/game/core_small_runner.h"

namespace game {
namespace {

using testing::SmallGame;

struct Mapping {
    const char* what;
    int button;
    bool in_menu;
    int key;  // the default binding the button gives; 0 for none
};

class CoreGamepadMapping : public ::testing::TestWithParam<Mapping> {};

TEST_P(CoreGamepadMapping, ButtonGivesBoundKeyOneStepLater) {
    const Mapping& m = GetParam();
    SmallGame s;
    if (m.in_menu) {
        engine::room_goto(rm_menu);
        s.steps();
    }
    s.r.input.post_gamepad_button(m.button, true);
    s.steps();  // End Step injects
    for (int k = 0; k < 256; ++k) ASSERT_FALSE(s.r.input.pressed(k)) << k;
    s.r.input.post_gamepad_button(m.button, false);
    s.steps();  // the press arrives; the release is injected
    std::vector<int> expected;
    if (m.key != 0) expected.push_back(m.key);
    EXPECT_EQ(s.r.input.pressed_codes(), expected) << m.what;
    s.steps();
    EXPECT_EQ(s.r.input.released_codes(), expected) << m.what;
}

INSTANTIATE_TEST_SUITE_P(Table, CoreGamepadMapping,
                         ::testing::Values(Mapping{"start", engine::gp_start, false, 13},
                                           Mapping{"up", engine::gp_padu, false, 38},
                                           Mapping{"left", engine::gp_padl, false, 37},
                                           Mapping{"right", engine::gp_padr, false, 39},
                                           Mapping{"down", engine::gp_padd, false, 40},
                                           Mapping{"face4", engine::gp_face4, false, 16},
                                           Mapping{"face1", engine::gp_face1, false, 32},
                                           Mapping{"face2 in play", engine::gp_face2, false, 40},
                                           Mapping{"face3 in play", engine::gp_face3, false, 17},
                                           Mapping{"face2 in menu", engine::gp_face2, true, 17},
                                           Mapping{"face3 in menu", engine::gp_face3, true, 0},
                                           Mapping{"select", engine::gp_select, false, 0},
                                           Mapping{"shoulder", engine::gp_shoulderl, false, 0}));

TEST(CoreGamepad, PauseMenuCountsAsMenu) {
    SmallGame s;
    s.make(ids::obj_pause);
    s.r.input.post_gamepad_button(engine::gp_face2, true);
    s.steps(2);
    EXPECT_EQ(s.r.input.pressed_codes(), std::vector<int>{17});
}

TEST(CoreGamepad, PressAndReleaseInOneStepGiveBothInTheNext) {
    SmallGame s;
    s.r.input.post_gamepad_button(engine::gp_face4, true);
    s.r.input.post_gamepad_button(engine::gp_face4, false);
    s.steps();
    s.steps();
    EXPECT_TRUE(s.r.input.pressed(16));
    EXPECT_TRUE(s.r.input.released(16));
}

TEST(CoreGamepad, FollowsRebindingAndKeyLock) {
    SmallGame s;
    global().jumpkey = 65;
    s.r.input.post_gamepad_button(engine::gp_face4, true);
    s.steps(2);
    EXPECT_EQ(s.r.input.pressed_codes(), std::vector<int>{65});
    global().jumpkey = 1000;  // switched off: no key any object tests
    s.r.input.post_gamepad_button(engine::gp_face4, false);
    s.steps(2);
    // The release lets go of the key the press held, not of the switched-off code: a button
    // held into a wall jump and let go during its lock leaves no key stuck down.
    EXPECT_EQ(s.r.input.released_codes(), std::vector<int>{65});
    EXPECT_FALSE(s.r.input.check(65));
    // A button pressed during the lock lets go of what that press injected.
    s.r.input.post_gamepad_button(engine::gp_face4, true);
    s.steps();
    global().jumpkey = 65;
    s.r.input.post_gamepad_button(engine::gp_face4, false);
    s.steps(2);
    EXPECT_FALSE(s.r.input.released(65));
}

TEST(CoreGamepad, ButtonLetGoAfterTheMenuMappingChangedReleasesWhatItPressed) {
    SmallGame s;
    s.make(ids::obj_pause);
    s.r.input.post_gamepad_button(engine::gp_face2, true);
    s.steps(2);
    ASSERT_EQ(s.r.input.pressed_codes(), std::vector<int>{17});
    engine::instance_destroy(engine::instance_find(ids::obj_pause, 0));
    s.r.input.post_gamepad_button(engine::gp_face2, false);
    s.steps(2);
    EXPECT_EQ(s.r.input.released_codes(), std::vector<int>{17});
}

TEST(CoreGamepad, OffMeansNoKeysAndNoLightButBlurStillUpdates) {
    SmallGame s;
    s.ctl().gamepadon = 0;
    s.ctl().done2 = 0.5;
    s.r.input.post_gamepad_button(engine::gp_start, true);
    s.steps(2);
    EXPECT_TRUE(s.r.input.pressed_codes().empty());
    EXPECT_EQ(s.r.platform.gamepad.color(), -1);
    EXPECT_DOUBLE_EQ(s.ctl().blr, 0.49 / 20);  // Draw lowered done2 after the End Step
}

TEST(CoreGamepad, LightFollowsFirstPlayersHealth) {
    SmallGame s;
    s.steps();
    EXPECT_EQ(s.r.platform.gamepad.color(), 255);  // no player: red
    auto* p = s.make<game::testing::PlayerStandIn>(ids::obj_player);
    auto* second = s.make<game::testing::PlayerStandIn>(ids::obj_player);
    second->healt = 0;
    struct Case {
        double healt;
        int colour;
    };
    for (Case k : {Case{2, 65535}, Case{4, 32768}, Case{1, 255}, Case{0, 255},
                   Case{2.5, 255} /* between: unchanged */, Case{3, 32768},
                   Case{1.5, 32768} /* between: unchanged */}) {
        p->healt = k.healt;
        s.steps();
        EXPECT_EQ(s.r.platform.gamepad.color(), k.colour) << k.healt;
    }
}

TEST(CoreGamepad, BlurOffset) {
    SmallGame s;
    auto& c = s.ctl();
    c.done2 = 0;
    s.steps();
    EXPECT_EQ(c.blr, 0);
    auto* title = s.make<obj_title>(ids::obj_title);
    title->light = 1;
    c.done2 = 0.8;
    s.steps();
    EXPECT_EQ(c.blr, 0.025);
    title->light = 0.9;  // truncated: off
    s.steps();
    EXPECT_DOUBLE_EQ(c.blr, c.done2 / 20 + 0.01 / 20);
}

}  // namespace
}  // namespace game
