// The racing rival on a floor as wide as the first level: who it exists for, the talk and the
// countdown that holds the player back, the fanfare over the paused level music, the race,
// and the finish, won (the lumenite 64 steps later) or lost (a gloat, once).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "common/globals.h"
#include "enemies/obj_nimbrel.h"
#include "engine/api/audio.h"
#include "engine/api/instances.h"
#include "engine/audio/mixer.h"
#include "frontend/obj_messagebox.h"
#include "items/obj_jumplumenitecreated.h"
#include "level/obj_camera.h"
#include "player/obj_playerdead.h"
#include "tests/game/enemies_fixture.h"
#include "tests/game/game_fixture.h"

namespace game::testing {
namespace {

constexpr double kStartX = 560, kStartY = 48;
constexpr double kFloorY = 176;  // a player standing on the floor

struct RaceWorld : BlockWorld {
    explicit RaceWorld(bool real_player = false,
                       const std::function<void(engine::RoomDef&)>& furnish = {})
        : BlockWorld(real_player, "", 8128, 240, [furnish](engine::RoomDef& room) {
              room.views_enabled = true;
              room.views[0].visible = true;
              if (furnish) furnish(room);
          }) {}
    obj_nimbrel& rival(double x = kStartX, double selection = 2) {
        global().selection = selection;
        return make<obj_nimbrel>(x, kStartY);
    }
    obj_player& player(double x) { return *engine::create<obj_player>(x, kFloorY); }
    // The text of the open message box ("" when none is open).
    std::string box_text() {
        const auto* box = engine::first<obj_messagebox>();
        return box != nullptr ? box->varmsg : "";
    }
    // The player closes the box: the world wakes up.
    void close_box() {
        engine::with(ids::obj_messagebox, [](engine::Instance&) { engine::instance_destroy(); });
        engine::instance_activate_all();
    }
    int pauses(int sound) const {
        int n = 0;
        for (const auto& c : r.audio.recorded()) n += c.name == "pause" && c.sound == sound;
        return n;
    }
};

TEST(Rival, RacesInTheThirdMissionOnly) {
    for (double selection : {0, 1, 2}) {
        RaceWorld w;
        w.rival(kStartX, selection);
        w.steps(1);
        EXPECT_EQ(w.count(ids::obj_nimbrel), selection == 2 ? 1 : 0) << selection;
    }
}

// A player anywhere right of the waiting rival is set back 32 left of it and hears the
// intro; through the countdown it may go left but never past that line. 52 steps after the
// intro the level music pauses for the fanfare (and is not started again over it, since a
// paused track still counts as playing); 256 steps after it the music goes on and the rival
// flies right at 1.875, angry while the player is level with it or ahead.
TEST(Rival, IntroCountdownFanfareAndRace) {
    RaceWorld w;
    obj_player& p = w.player(900);
    w.make<obj_camera>(0, 0);
    obj_nimbrel& n = w.rival();
    const double music = global().levelmusic;
    w.steps(1);
    EXPECT_EQ(p.x, kStartX - 32);
    EXPECT_EQ(n.ready, 1);
    EXPECT_EQ(n.image_xscale, 1) << "it faced the player before the hold";
    EXPECT_EQ(w.plays(snd_message), 1);
    EXPECT_EQ(w.box_text().substr(0, 28), "Hey, you! Do you remember me");
    w.close_box();
    const int music_plays = w.plays(static_cast<int>(music));
    for (int k = 1; k <= 255; ++k) {
        p.x = k % 2 == 0 ? kStartX + 40 : kStartX - 200;
        w.steps(1);
        ASSERT_EQ(p.x, k % 2 == 0 ? kStartX - 32 : kStartX - 200) << "step " << k;
        ASSERT_EQ(w.pauses(static_cast<int>(music)), k >= 52 ? 1 : 0) << "step " << k;
        ASSERT_EQ(w.plays(snd_racefanfare), k >= 52 ? 1 : 0) << "step " << k;
        ASSERT_EQ(n.x, kStartX);
    }
    EXPECT_TRUE(engine::audio_is_playing(music)) << "paused, not stopped";
    EXPECT_EQ(w.plays(static_cast<int>(music)), music_plays) << "never restarted";
    EXPECT_EQ(w.calls("resume"), 0);
    for (const auto& c : w.r.audio.recorded()) {
        if (c.name == "play" && c.sound == snd_racefanfare) {
            EXPECT_EQ(c.a, 0) << "not looped";
        }
    }
    p.x = kStartX - 100;
    w.steps(1);
    EXPECT_EQ(n.xspeed, 1.875);
    EXPECT_EQ(n.x, kStartX + 1.875);
    EXPECT_EQ(w.calls("resume"), 1);
    EXPECT_EQ(n.sprite_index, spr_nimbrel);
    w.steps(9);
    EXPECT_EQ(n.x, kStartX + 10 * 1.875);
    EXPECT_EQ(p.x, kStartX - 100) << "no hold while racing";
    p.x = n.x + 1.875;  // level with it after its next move
    w.steps(1);
    EXPECT_EQ(n.sprite_index, spr_nimbrel_angry);
    EXPECT_EQ(w.plays(snd_message), 1);
}

// The rival crosses the finish line: a player within 32 pixels left of it (or beyond it) has
// won, and the lumenite springs up 64 steps after the box closes; a player further back has
// lost. The rival stops exactly on the line.
TEST(Rival, FinishWonOrLost) {
    struct Case {
        const char* name;
        double dx;  // the player's x from the rival's, after its last move
        bool player_wins;
    };
    const Case cases[] = {
        {"32 behind: lost", -32, false},
        {"31 behind: won", -31, true},
        {"ahead: won", 50, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaceWorld w;
        obj_nimbrel& n = w.rival(7855);
        n.ready = 1;
        n.xspeed = 1.875;
        obj_player& p = w.player(7855 + 1.875 + c.dx);
        w.steps(1);
        EXPECT_EQ(n.x, 7856);
        EXPECT_EQ(n.xspeed, 0);
        EXPECT_EQ(n.sprite_index, c.player_wins ? spr_nimbrel_angry : spr_nimbrel_happy);
        EXPECT_EQ(n.ready, c.player_wins ? 1 : 0);
        EXPECT_EQ(w.box_text().substr(0, 5), c.player_wins ? "What?" : "");
        w.close_box();
        if (!c.player_wins) p.x = 7000;  // still on its way
        w.steps(63);
        EXPECT_EQ(w.count(ids::obj_jumplumenitecreated), 0);
        w.steps(1);
        ASSERT_EQ(w.count(ids::obj_jumplumenitecreated), c.player_wins ? 1 : 0);
        if (c.player_wins) {
            const auto* l = engine::first<obj_jumplumenitecreated>();
            EXPECT_EQ(l->xstart, 7968);
            EXPECT_EQ(l->ystart, 144);
            continue;
        }
        // The player who lost comes to the finish: set back to 7824 and gloated at, once.
        p.x = 7900;
        w.steps(1);
        EXPECT_EQ(p.x, 7824);
        EXPECT_EQ(w.box_text().substr(0, 9), "Hahahaha!");
        w.close_box();
        p.x = 7900;
        w.steps(100);
        EXPECT_EQ(p.x, 7900);
        EXPECT_EQ(w.count(ids::obj_messagebox), 0);
        EXPECT_EQ(w.count(ids::obj_jumplumenitecreated), 0);
        EXPECT_EQ(w.plays(snd_message), 1);
    }
}

// The hold moves only live players that are past the line, and never into terrain: with a
// wall on the line the player is set down at the first free place left of it. A second
// player further left keeps its place and the dead figure is left to fall where it is.
TEST(Rival, HoldsOnlyLivePlayersPastTheLineAndNeverIntoTerrain) {
    RaceWorld w(true, [](engine::RoomDef& room) {
        place(room, ids::obj_solid, 520, 160, 1, 3);  // a wall across the line (528)
    });
    obj_player& past = w.player(600);
    obj_player& behind = w.player(400);
    auto& dead = w.make<obj_playerdead>(700, 100);
    w.rival();
    w.steps(1);
    // (Their own step after the hold may nudge them a little.)
    EXPECT_NEAR(past.x, 515, 0.5) << "its box ends 1 pixel short of the wall";
    EXPECT_NEAR(behind.x, 400, 0.5);
    EXPECT_EQ(dead.x, 700);
}

// The race test room played as the game starts it with --room-file and --selection: the
// biters are there in every mission, the rival only in the third, where it stops a player
// who comes to it; the room is its own level start.
TEST(RaceRoom, TheRivalRacesInTheThirdMissionOnly) {
    const auto file = std::filesystem::path(TARNWICK_SOURCE_DIR) / "tests/rooms/test_race.tmj";
    for (double selection : {0, 2}) {
        SCOPED_TRACE(selection);
        GameRunner g;
        g.r.start(0);
        global().selection = selection;
        g.r.rooms.push_back(
            engine::load_room(file, "test_race", g.r.assets, engine::lookup_in(g.r.objects)));
        const int room = static_cast<int>(g.r.rooms.size()) - 1;
        g.r.room_goto(room);
        g.steps(1);
        EXPECT_EQ(global().levelroom, room);
        std::map<int, int> kinds;  // deactivated ones too
        for (const auto& i : g.r.instance_list()) ++kinds[i->object_index];
        EXPECT_EQ(kinds[ids::obj_gnashelplant], 2);
        EXPECT_EQ(kinds[ids::obj_gnashelplant_reversed], 2);
        EXPECT_EQ(kinds[ids::obj_landgnashel], 2);
        EXPECT_EQ(kinds[ids::obj_kravshot], 2);
        EXPECT_EQ(kinds[ids::obj_nimbrel], selection == 2 ? 1 : 0);
        if (selection != 2) continue;
        const auto* n = engine::first<obj_nimbrel>();
        obj_player* p = engine::first<obj_player>();
        ASSERT_NE(n, nullptr);
        ASSERT_NE(p, nullptr);
        p->x = n->x + 10;
        g.steps(1);
        EXPECT_EQ(p->x, n->x - 32);
        EXPECT_EQ(engine::instance_number(ids::obj_messagebox), 1);
    }
}

}  // namespace
}  // namespace game::testing
