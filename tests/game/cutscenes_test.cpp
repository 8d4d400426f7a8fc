// The cut-scene rooms: the boss introduction's timing and burst, the staff roll's lines and
// restart, the tribute room's typing, fade and way out.
#include "cutscenes/cutscenes.h"

#include <gtest/gtest.h>

#include <map>

#include "common/asset_ids.h"
#include "cutscenes/obj_credits.h"
#include "cutscenes/obj_ostrel.h"
#include "cutscenes/obj_tuskbuckintro.h"
#include "engine/api/particles.h"
#include "engine/api/rooms.h"
#include "engine/core/strings.h"
#include "engine/gfx/particles.h"
#include "engine/input/input.h"
#include "engine/input/keys.h"
#include "tests/game/test_world.h"

namespace game::testing {
namespace {

// The cut-scene objects and rooms named by the test, the first of them where play starts.
struct CutsceneWorld : TestWorld {
    CutsceneWorld() { register_cutscene_objects(r.objects); }
    void room_with(const std::string& name, std::initializer_list<int> objects, int w = 426,
                   int h = 240) {
        engine::RoomDef& room = add_room(name, w, h);
        int id = 100001 + static_cast<int>(r.rooms.size()) * 10;
        for (int obj : objects) {
            engine::PlacedInstance p;
            p.object = obj;
            p.id = id++;
            room.instances.push_back(p);
        }
    }
};

TEST(BossIntro, PopsBurstsFadesAndLeavesWithoutItsParticles) {
    CutsceneWorld w;
    w.room_with("rm_tuskbucks", {obj_tuskbuckintro_bigbuck::index, obj_tuskbuckintro::index});
    w.room_with("rm_next", {});
    w.start();
    auto& intro = *engine::first<obj_tuskbuckintro>();
    double lowest_settled = 10;
    double ps = -1;
    int left = -1;
    for (int s = 1; s <= 500; ++s) {
        w.steps(1);
        if (engine::room() != 0) {
            left = s;
            break;
        }
        if (s < 90) {
            EXPECT_EQ(intro.buckscale, 0) << s;
        }
        if (s == 90) {
            EXPECT_EQ(w.plays(snd_intro_buckappear), 1);
        }
        if (s == 60) {
            EXPECT_NEAR(intro.texty, 72, 1);
            EXPECT_NEAR(240 - intro.texty2, 168, 1);
        }
        if (s == 189) {
            EXPECT_EQ(intro.buckappear, 2);
        }
        if (s == 190) {
            EXPECT_EQ(intro.buckappear, 3);
            ps = intro.ps1;
            EXPECT_EQ(engine::part_particles_count(static_cast<int>(ps)), 24);
        }
        if (intro.buckappear == 2 && s > 120)
            lowest_settled = std::min(lowest_settled, intro.buckscale);
        if (s == 384) {
            EXPECT_LT(intro.alpha, 1.00009);
        }
        if (s == 385) {
            EXPECT_EQ(intro.alpha, 1);
        }
    }
    // The fade's last tick arms Alarm 3 in the alarm stage that counts Alarm 3 down next, so
    // its 60 steps end at 444.
    EXPECT_EQ(left, 444);
    EXPECT_GE(lowest_settled, 2);
    EXPECT_LT(lowest_settled, 2.01);
    EXPECT_FALSE(engine::part_system_exists(static_cast<int>(ps)));
}

// Line k rises from 8 pixels below the room 96 x (k + 1) steps after the roll starts, in its
// colour once; it goes only once 32 pixels past the top, and the game restarts in the step
// after the last has gone.
TEST(StaffRoll, SendsFourteenLinesEvery96StepsThenRestarts) {
    CutsceneWorld w;
    w.room_with("rm_roll", {obj_credits::index});
    w.start();
    double sent = -1;  // the roll's last line: falls back to -1 when the game starts over
    struct Seen {
        int first_step;
        std::string text;
        double color, start_y, last_y;
    };
    std::map<int, Seen> lines;
    int restarted = -1;
    for (int s = 1; s <= 5000; ++s) {
        w.steps(1);
        if (engine::first<obj_credits>()->numb < sent) {
            restarted = s;
            break;
        }
        sent = engine::first<obj_credits>()->numb;
        engine::with<obj_text>([&](obj_text& t) {
            auto [it, fresh] = lines.try_emplace(t.id, Seen{s, t.text, t.color, t.y, t.y});
            it->second.last_y = t.y;
        });
        if (s == 96) {
            EXPECT_EQ(w.r.room.backgrounds[0].x, 0.0625 * 96);
            EXPECT_NEAR(w.r.room.backgrounds[2].x, 0.0833 * 96, 1e-9);
        }
    }
    ASSERT_EQ(lines.size(), 14u);
    int k = 0;
    for (const auto& [id, line] : lines) {
        EXPECT_EQ(line.first_step, 96 * (k + 1)) << k;
        EXPECT_EQ(line.start_y, 248 - 0.125) << k;  // created before this step's motion
        EXPECT_GT(line.last_y, -32) << k;
        EXPECT_LE(line.last_y, -32 + 0.125) << k;
        const double colour = k == 0 ? 65280 : k == 4 ? 255 : k == 13 ? 65535 : 16777215;
        EXPECT_EQ(line.color, colour) << k;
        if (k == 2 || k == 3 || k == 11 || k == 12) {
            EXPECT_EQ(line.text, " ") << k;
        }
        ++k;
    }
    EXPECT_EQ(lines.rbegin()->second.text, "Thanks for playing!");
    EXPECT_EQ(std::next(lines.begin(), 4)->second.text, "CREDITS:");
    // The last line, sent at step 1344, is gone 8 x 280 steps later, and the check of the
    // next step restarts.
    EXPECT_EQ(restarted, 1344 + 8 * 280);
}

// Typing at a quarter character per drawn frame (half with a key held), the fade from the
// frame that passes 182, then 129 frames of fading; from the last room the game starts over.
TEST(TributeRoom, TypesFadesAndLeaves) {
    struct Case {
        bool hold_key, last_room;
        int leaves;
    };
    for (Case c : {Case{false, false, 729 + 128}, Case{true, false, 365 + 128},
                   Case{false, true, 729 + 128}}) {
        CutsceneWorld w;
        w.room_with("rm_ostrel", {obj_ostrel::index}, 1280, 720);
        if (!c.last_room) w.room_with("rm_after", {});
        w.start();
        double copy = 0;  // falls back when the game starts over
        EXPECT_EQ(engine::string_length(engine::first<obj_ostrel>()->text), 169);
        if (c.hold_key) w.r.input.post_key(engine::vk_space, true);
        int left = -1;
        for (int s = 1; s <= 1000 && left < 0; ++s) {
            w.steps(1);
            const auto* o = engine::first<obj_ostrel>();
            if (engine::room() != 0 || o == nullptr || o->copy < copy) left = s;
            copy = o != nullptr ? o->copy : 0;
        }
        EXPECT_EQ(left, c.leaves) << c.hold_key << c.last_room;
        // From the last room the game starts over, without a runner error.
        EXPECT_EQ(engine::room(), c.last_room ? 0 : 1);
        EXPECT_TRUE(w.r.errors.messages().empty());
    }
}

}  // namespace
}  // namespace game::testing
