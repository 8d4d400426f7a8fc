// Pipes, the spawn point, the player's room entry and the checkpoint, played through the two
// pipe test rooms: entry keys, the held players, the fade, the travel record and what it
// carries, and where the player comes out.
#include <gtest/gtest.h>

#include "common/asset_ids.h"
#include "engine/api/builtins.h"
#include "engine/api/rooms.h"
#include "frontend/obj_messagebox.h"
#include "levelobj/obj_checkpoint.h"
#include "levelobj/obj_pipe.h"
#include "levelobj/obj_portallight.h"
#include "tests/game/levelobj_fixture.h"

namespace game::testing {
namespace {

constexpr double kDown = 40, kRight = 39;

// Puts the player on top of the start room's pipe and lets it land.
obj_player& on_pipe_a(LevelWorld& w) {
    obj_player& p = *w.player();
    p.x = 1280, p.y = 140, p.xspeed = 0, p.yspeed = 0;
    w.steps(12);
    return p;
}

TEST(SpawnPoint, PopsThePlayerOutAndFades) {
    LevelWorld w;
    w.enter(w.room_a);
    obj_player* p = w.player();
    ASSERT_NE(p, nullptr);
    auto* spawn = w.find<obj_portallight>();
    ASSERT_NE(spawn, nullptr);
    EXPECT_EQ(static_cast<int>(spawn->ID), p->id);
    EXPECT_EQ(w.g().piped[0], 0);
    // Full light until alarm 0 (16 steps after Create), then 64 steps of fade: the Step of
    // the 80th step removes it. The room was built in step 1.
    w.steps(14);
    ASSERT_NE(w.find<obj_portallight>(), nullptr);
    EXPECT_EQ(w.find<obj_portallight>()->blend, 1);
    w.steps(64);
    ASSERT_NE(w.find<obj_portallight>(), nullptr);
    EXPECT_EQ(w.find<obj_portallight>()->blend, 0);
    w.steps(1);
    EXPECT_EQ(w.find<obj_portallight>(), nullptr);
}

TEST(SpawnPoint, PopOutHopsToTheRight) {
    LevelWorld w;
    w.r.room_goto(w.room_a);
    w.r.step();
    // The hop was given at creation; the first step has already moved by it.
    obj_player* p = w.player();
    ASSERT_NE(p, nullptr);
    EXPECT_GT(p->x, 40);
    EXPECT_LT(p->y, 176);
}

// Down the start room's pipe into the side room and back: the record, what it carries, the
// timeline, and where the player comes out each way.
TEST(WarpPipe, RoundTripCarriesPowerAndHealth) {
    LevelWorld w;
    w.enter(w.room_a);
    obj_player& p = on_pipe_a(w);
    ASSERT_LT(p.state, kPlayerInAir);
    p.powerup = 1;
    p.healt = 2;
    w.hold(kDown);
    w.steps(1);  // the key is seen in this step: the entry
    auto* pipe = w.find<obj_pipe>();
    ASSERT_NE(pipe, nullptr);
    ASSERT_EQ(pipe->broltcome, 1);
    EXPECT_EQ(w.g().piped, (std::array<double, 3>{1, 0, 0}));
    EXPECT_EQ(w.g().powerup, 1);
    EXPECT_EQ(p.depth, 10);
    EXPECT_EQ(p.xspeed, 0);
    // Held and sinking 0.625 a step.
    const double y0 = p.y;
    w.steps(8);
    EXPECT_DOUBLE_EQ(p.y, y0 + 8 * 0.625);
    w.release(kDown);
    // The fade starts 64 steps after the entry and takes 32 more.
    w.steps(56);  // step 64 after the entry step
    EXPECT_EQ(pipe->screenalpha, 1.0 / 32);
    w.steps(31);
    EXPECT_EQ(pipe->screenalpha, 1);
    EXPECT_EQ(engine::room(), w.room_a);
    EXPECT_EQ(w.steps_until_room_changes(3), 1);
    EXPECT_EQ(engine::room(), w.room_b);

    // The side room's placed player stays where it stands (the record has no exit) with the
    // power-up and the health the pipe carried.
    obj_player* q = w.player();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->powerup, 1);
    EXPECT_EQ(q->healt, 2);
    EXPECT_EQ(w.g().tempdepo, 0);
    EXPECT_EQ(w.g().piped[0], 0);
    EXPECT_NEAR(q->x, 48, 1);
    EXPECT_GE(w.plays(snd_pipe), 2);

    // Back through the side pipe, which records the exit on top of the start room's pipe.
    q->x = 779, q->y = 176, q->xspeed = 0, q->direct = 1;
    w.steps(2);
    w.hold(kRight);
    w.steps(2);
    auto* side = w.find<obj_pipe>();
    ASSERT_EQ(side->broltcome, 1);
    EXPECT_EQ(w.g().piped, (std::array<double, 3>{1, 1280, 144}));
    const double x0 = q->x;
    w.steps(4);
    EXPECT_DOUBLE_EQ(q->x, x0 + 4 * 0.5);
    w.release(kRight);
    // Six steps since the entry step; the room changes in the 64th after it.
    EXPECT_EQ(w.steps_until_room_changes(70), 64 - 6 + 1);
    obj_player* back = w.player();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->x, 1280);
    EXPECT_EQ(back->y, 144);
    EXPECT_EQ(back->powerup, 1);
    EXPECT_EQ(w.g().piped[0], 0);
}

// The wrong key, a key pressed in the air, and a pipe without a room to lead to do nothing.
TEST(WarpPipe, EntryNeedsTheGroundTheRightKeyAndADestination) {
    struct Case {
        const char* name;
        double top;
        double key;
        double myroom;  // -1: the side room
        bool airborne;
        bool enters;
    };
    const Case cases[] = {
        {"down into a top pipe", 1, kDown, -1, false, true},
        {"right into a top pipe", 1, kRight, -1, false, false},
        {"down into a side pipe", 0, kDown, -1, false, false},
        {"right into a side pipe", 0, kRight, -1, false, true},
        {"in the air", 1, kDown, -1, true, false},
        {"no room set", 1, kDown, 0, false, false},
        {"a room that does not exist", 1, kDown, 999, false, false},
    };
    for (const Case& c : cases) {
        LevelWorld w;
        const int room = w.add_room("rm_pipe_keys");
        w.enter(room);
        obj_player& p = w.spawn(300);
        auto* pipe = engine::create<obj_pipe>(300, 204);
        pipe->top = c.top;
        pipe->myroom = c.myroom < 0 ? w.room_b : c.myroom;
        w.steps(3);
        if (c.airborne) p.y = 120;
        w.hold(c.key);
        w.steps(2);
        EXPECT_EQ(pipe->broltcome, c.enters ? 1 : 0) << c.name;
    }
}

TEST(WarpPipe, OnlyRoomFileLoadedHasNoWayOut) {
    LevelWorld w(false);
    w.enter(w.room_a);
    on_pipe_a(w);
    w.hold(kDown);
    w.steps(3);
    ASSERT_NE(w.find<obj_pipe>(), nullptr);
    EXPECT_EQ(w.find<obj_pipe>()->broltcome, 0);
    EXPECT_EQ(w.find<obj_pipe>()->myroom, -1);
}

// The first touch: score, kept stars, touched flag, the heal rule; later touches nothing.
TEST(Checkpoint, FirstTouchRewardsOnce) {
    for (double healt : {1.0, 3.0, 4.0}) {
        LevelWorld w;
        w.enter(w.room_a);
        w.steps(100);  // the pop-out lands left of the flag
        obj_player& p = *w.player();
        p.healt = healt;
        w.g().grstar = {1, 0, 1};
        const double score = engine::score();
        p.x = 120;
        w.steps(1);
        auto* flag = w.find<obj_checkpoint>();
        EXPECT_EQ(flag->image_index, 1);
        EXPECT_EQ(engine::score(), score + 2000);
        EXPECT_EQ(w.g().checkpoint, 1);
        EXPECT_EQ(w.g().gstar, (std::array<double, 3>{1, 0, 1}));
        EXPECT_EQ(p.healt, healt < 4 ? healt + 1 : 4) << healt;
        EXPECT_EQ(w.plays(snd_checkpoint), 1);
        w.steps(5);
        EXPECT_EQ(engine::score(), score + 2000);
        EXPECT_EQ(w.plays(snd_checkpoint), 1);
        // Not the first level: no hint.
        EXPECT_EQ(w.find<obj_messagebox>(), nullptr);
    }
}

TEST(Checkpoint, HintOnlyInTheFirstLevelsFirstMission) {
    for (double mission : {0.0, 1.0}) {
        LevelWorld w;
        w.g().selection = mission;
        w.enter(rm_level1);
        engine::create<obj_checkpoint>(300, 160);
        w.spawn(300);
        w.steps(2);
        auto* box = w.find<obj_messagebox>();
        if (mission == 0) {
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->varmsg,
                      "When you lose a life, you'll start again from the last Checkpoint Flag "
                      "you touched.");
            EXPECT_EQ(box->varsnd, -4);
        } else {
            EXPECT_EQ(box, nullptr);
        }
    }
}

// Each player heals from its own health: the second is never brought down to the first's.
TEST(Checkpoint, TwoPlayersHealEachFromTheirOwnHealth) {
    LevelWorld w;
    const int room = w.add_room("rm_two_players");
    w.enter(room);
    engine::create<obj_checkpoint>(300, 160);
    obj_player& first = w.spawn(306);
    obj_player& second = w.spawn(600);
    first.healt = 1;
    second.healt = 4;
    w.steps(2);
    EXPECT_EQ(first.healt, 2);
    EXPECT_EQ(second.healt, 4);
}

// After a death the curtain clears the stars and goes to the checkpoint room: the spawn point
// puts the new player by the flag with the stars kept there, the flag already touched.
TEST(Checkpoint, RestartAfterDeathAtTheFlagWithTheKeptStars) {
    LevelWorld w;
    w.enter(w.room_a);
    w.steps(100);
    w.g().grstar = {1, 0, 0};
    w.player()->x = 120;
    w.steps(1);
    ASSERT_EQ(w.g().checkpoint, 1);
    ASSERT_EQ(w.g().checkroom, w.room_a);
    w.g().grstar = {1, 1, 0};  // a star collected after the flag is lost with the life

    // What the curtain does after a death.
    w.g().grstar = {0, 0, 0};
    engine::score() = 0;
    w.enter(static_cast<int>(w.g().checkroom));
    obj_player* p = w.player();
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(p->x, 104, 1);
    EXPECT_NEAR(p->y, 176, 1);
    EXPECT_EQ(w.g().grstar, (std::array<double, 3>{1, 0, 0}));
    EXPECT_EQ(w.find<obj_checkpoint>()->image_index, 1);
    EXPECT_EQ(w.find<obj_portallight>(), nullptr);  // gone before the first Draw
    w.steps(30);
    EXPECT_EQ(engine::score(), 0);  // no second reward
}

// Back through a pipe after the flag was reached: the player comes out of the pipe, keeps the
// stars collected since, and the reached flag pays nothing again.
TEST(Checkpoint, PipeArrivalWinsOverTheReachedFlag) {
    LevelWorld w;
    w.enter(w.room_a);
    w.steps(100);
    w.player()->x = 120;
    w.steps(1);
    ASSERT_EQ(w.g().checkpoint, 1);
    w.g().grstar = {0, 1, 0};  // collected after the flag
    on_pipe_a(w);
    w.hold(kDown);
    ASSERT_GT(w.steps_until_room_changes(120), 0);
    w.release(kDown);
    obj_player* q = w.player();
    q->x = 779, q->y = 176, q->xspeed = 0, q->direct = 1;
    w.steps(2);
    w.hold(kRight);
    ASSERT_GT(w.steps_until_room_changes(120), 0);
    w.release(kRight);
    obj_player* p = w.player();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->x, 1280);
    EXPECT_EQ(p->y, 144);
    EXPECT_EQ(w.g().grstar, (std::array<double, 3>{0, 1, 0}));
    EXPECT_EQ(w.find<obj_checkpoint>()->image_index, 1);
    const double score = engine::score();
    p->x = 120, p->y = 176;
    w.steps(3);
    EXPECT_EQ(engine::score(), score);
}

}  // namespace
}  // namespace game::testing
