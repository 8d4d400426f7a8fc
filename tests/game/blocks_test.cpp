// The bumpable blocks with players, shells and ice blocks placed where each case needs them:
// the bump timing, the question blocks' coins, sprouting, bricks, flip, switch and unfolding
// platform blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "blocks/obj_flipblock.h"
#include "blocks/obj_platformblock.h"
#include "blocks/obj_qblock.h"
#include "blocks/obj_qblock_item.h"
#include "blocks/obj_qblock_long.h"
#include "blocks/obj_qblock_multicoin.h"
#include "blocks/obj_switch.h"
#include "blocks/obj_switchblock.h"
#include "engine/core/maths.h"
#include "items/obj_jumpcoin.h"
#include "tests/game/blocks_fixture.h"

namespace game::testing {
namespace {

constexpr double kBx = 200, kBy = 100;  // where the block under test stands
// A shell's or ice block's box begins this far left of its x.
constexpr double kShellLeft = 5;

// A player's head touches the block's underside for one step, then the player steps away.
void head_hit(BlockWorld& w, obj_player& p, const engine::Instance& b) {
    p.x = b.x + 8;
    p.y = b.y + 16 - 6;
    w.steps(1);
    p.x = 800;
}

std::vector<engine::Instance*> coins_made(BlockWorld& w, const std::function<void()>& act) {
    std::vector<int> before;
    for (auto& i : w.r.instance_list()) before.push_back(i->id);
    act();
    std::vector<engine::Instance*> made;
    for (auto& i : w.r.instance_list()) {
        if (i->object_index == ids::obj_jumpcoin && !i->destroyed() &&
            std::find(before.begin(), before.end(), i->id) == before.end()) {
            made.push_back(i.get());
        }
    }
    return made;
}

// The bump: 2 pixels a step up for 7 steps, back down for 7, at rest in the 15th; a pound
// from above turns every sign. The same for every block that uses the parent's alarms.
TEST(BlockBump, RiseAndReturnTimeline) {
    const double up[] = {0, -2, -4, -6, -8, -10, -12, -14, -12, -10, -8, -6, -4, -2, 0, 0};
    for (int obj : {ids::obj_qblock, ids::obj_qblock_item, ids::obj_switch, ids::obj_qblock_long}) {
        for (bool pound : {false, true}) {
            if (pound && obj == ids::obj_switch) continue;  // a switch has no pound test
            SCOPED_TRACE(std::to_string(obj) + (pound ? " pound" : " head"));
            BlockWorld w;
            auto& b = dynamic_cast<par_block&>(w.make(obj, kBx, kBy));
            obj_player& p = w.player_at(kBx + 8, pound ? kBy - 20 : kBy + 16);
            p.groundpound = pound ? 1 : 0;
            w.steps(1);
            p.x = 800;
            EXPECT_EQ(b.reverse, pound ? 1 : 0);
            for (int k = 1; k < 16; ++k) {
                w.steps(1);
                EXPECT_EQ(b.y - kBy, pound ? -up[k] : up[k]) << "step " << k;
                if (k == 8) {
                    EXPECT_EQ(b.alarm[1], 7);
                }
            }
            EXPECT_EQ(b.yspeed, 0);
            EXPECT_EQ(b.reverse, 0);
        }
    }
}

// Standing on a block or walking under it without touching its bottom row does nothing;
// the row under the block is enough.
TEST(BlockBump, OnlyTheHeadStripOrAPoundTriggers) {
    struct Case {
        const char* name;
        double top;
        double pound;
        bool hit;
    };
    const Case cases[] = {
        {"standing on top", kBy - 26, 0, false},
        {"one row too low", kBy + 17, 0, false},
        {"row under the block", kBy + 16, 0, true},
        {"pounding onto it", kBy - 26, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BlockWorld w;
        auto& b = w.make<obj_qblock>(kBx, kBy);
        obj_player& p = w.player_at(kBx + 8, c.top);
        p.groundpound = c.pound;
        w.steps(1);
        EXPECT_EQ(b.ready, c.hit ? 2 : 0);
    }
}

// A shell resting beside a block bumps it again and again, but each bump runs to its end
// first: the block never rises more than 14 pixels. Ice blocks reach 5 pixels, shells 2.5.
TEST(BlockBump, ShellsBesideABlockBumpItWithinLimits) {
    for (int obj : {ids::obj_qblock_item, ids::obj_qblock, ids::obj_flipblock}) {
        SCOPED_TRACE(obj);
        BlockWorld w;
        auto& b = dynamic_cast<par_block&>(w.make(obj, kBx, kBy));
        w.make(ids::obj_shell, kBx + 17 + kShellLeft, kBy);  // one free column beside it
        double highest = 0;
        for (int k = 0; k < 120; ++k) {
            w.steps(1);
            highest = std::min(highest, b.y - kBy);
        }
        EXPECT_EQ(highest, -14);
    }
    struct Reach {
        int obj;
        double gap;
        bool bumps;
    };
    for (Reach c : {Reach{ids::obj_shell, 3, false}, Reach{ids::obj_iceblock, 4, true},
                    Reach{ids::obj_iceblock, 5, false}}) {
        BlockWorld w;
        auto& b = w.make<obj_qblock>(kBx, kBy);
        w.make(c.obj, kBx + 16 + c.gap + kShellLeft, kBy);
        w.steps(1);
        EXPECT_EQ(b.ready, c.bumps ? 2 : 0) << c.obj << " at " << c.gap;
    }
}

// Coins leave at the moment of the hit, as jumping coins from the block (fromblock 1); a
// used block still bumps but gives nothing.
TEST(QuestionBlocks, CoinsPerKind) {
    struct Case {
        int obj;
        std::vector<int> coins_per_bump;
    };
    const Case cases[] = {
        {ids::obj_qblock, {1, 0, 0}},
        {ids::obj_qblock_multicoin, {1, 1, 1, 1, 1, 0, 0}},
        {ids::obj_qblock_long, {3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.obj);
        BlockWorld w;
        auto& b = dynamic_cast<par_block&>(w.make(c.obj, kBx, kBy));
        obj_player& p = w.player_at(800, 180);
        for (std::size_t n = 0; n < c.coins_per_bump.size(); ++n) {
            const auto made = coins_made(w, [&] { head_hit(w, p, b); });
            ASSERT_EQ(static_cast<int>(made.size()), c.coins_per_bump[n]) << "bump " << n + 1;
            for (std::size_t k = 0; k < made.size(); ++k) {
                EXPECT_EQ(made[k]->x, kBx + 16.0 * static_cast<double>(k));
                EXPECT_EQ(made[k]->y, kBy);
                EXPECT_EQ(dynamic_cast<obj_jumpcoin*>(made[k])->fromblock, 1);
            }
            EXPECT_EQ(b.yspeed, -2);
            w.steps(15);
            EXPECT_EQ(b.y, kBy);
        }
        if (c.obj == ids::obj_qblock_long) {
            EXPECT_EQ(b.image_index, 1);
        } else {
            EXPECT_EQ(b.sprite_index, spr_qblock_empty);
        }
        if (c.obj == ids::obj_qblock_multicoin) {
            EXPECT_EQ(dynamic_cast<obj_qblock_multicoin&>(b).count, -2);
        }
    }
}

// A hidden block becomes a question block when a head touches it; the bump and the coin
// follow in the next step.
TEST(QuestionBlocks, HiddenBlockTurnsIntoAQuestionBlock) {
    BlockWorld w;
    engine::Instance& h = w.make(ids::obj_qblock_hidden, kBx, kBy);
    const int id = h.id;
    EXPECT_FALSE(h.visible);
    EXPECT_EQ(engine::collision_point(kBx + 8, kBy + 8, ids::obj_solid, false, false),
              engine::noone);
    w.player_at(kBx + 8, kBy + 16);
    w.steps(1);
    auto* q = engine::first<obj_qblock>(id);
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(q->visible);
    EXPECT_EQ(w.count(ids::obj_jumpcoin), 0);
    w.steps(1);
    EXPECT_EQ(w.count(ids::obj_jumpcoin), 1);
    EXPECT_EQ(q->noitem, 1);
}

// The item comes out when the bump ends: a sprouter shows it rising 14 pixels (or, after a
// pound over open space, sinking 18.5) and then the item itself appears there.
TEST(ItemBlock, SproutsItsItemUpOrDown) {
    struct Case {
        const char* name;
        double sprout;
        bool pound;
        bool floor_under;
        int object;
        int steps;
        double dy;
    };
    const Case cases[] = {
        {"mushroom", 0, false, false, ids::obj_mushroom, 30, -14},
        {"flower", 1, false, false, ids::obj_flower, 30, -14},
        {"fervik", 2, false, false, ids::obj_fervik, 30, -14},
        {"unknown value", 7, false, false, ids::obj_mushroom, 30, -14},
        {"pound over open space", 0, true, false, ids::obj_mushroom, 53, 18.5},
        {"pound over a floor", 1, true, true, ids::obj_flower, 30, -14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BlockWorld w;
        auto& b = w.make<obj_qblock_item>(kBx, kBy);
        b.sprout = c.sprout;
        if (c.floor_under) w.make(ids::obj_solidtop, kBx, kBy + 24);
        obj_player& p = w.player_at(kBx + 8, c.pound ? kBy - 20 : kBy + 16);
        p.groundpound = c.pound ? 1 : 0;
        w.steps(1);
        p.x = 800;
        w.steps(c.steps - 1);
        EXPECT_EQ(w.count(ids::par_item), 0);
        EXPECT_EQ(b.sprite_index, spr_qblock_empty);
        w.steps(1);
        engine::Instance* item = engine::instance_get(ids::par_item);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->object_index, c.object);
        EXPECT_EQ(item->ystart, kBy + c.dy);
        EXPECT_EQ(w.count(ids::obj_sprouter), 0);
    }
}

// Bumped again while it moves, or later, the block releases its item only once.
TEST(ItemBlock, ReleasesOnce) {
    BlockWorld w;
    auto& b = w.make<obj_qblock_item>(kBx, kBy);
    obj_player& p = w.player_at(800, 180);
    for (int n = 0; n < 3; ++n) {
        head_hit(w, p, b);
        w.steps(20);
    }
    w.steps(40);
    EXPECT_EQ(w.count(ids::par_item), 1);
}

// Bricks break from above under a spin jump or pound, from the side under a roll, from below
// one step after the hit, and beside a shell; plain landings and rising players do not.
TEST(BrickBlock, BreaksByEachWay) {
    struct Case {
        const char* name;
        double cx, top;
        double state, yspeed, spinjump, groundpound, isroll;
        bool shell;
        int steps_to_break;  // 0: never
        double player_yspeed_after;
    };
    const Case cases[] = {
        {"spin jump from above", kBx + 8, kBy - 28, 2, 1, 1, 0, 0, false, 1, -1},
        {"pound from above", kBx + 8, kBy - 28, 2, 6, 0, 1, 0, false, 1, 1},
        {"plain landing", kBx + 8, kBy - 28, 2, 1, 0, 0, 0, false, 0, 1},
        {"rising spin jump", kBx + 8, kBy - 28, 2, -1, 1, 0, 0, false, 0, -1},
        {"roll into the side", kBx - 6, kBy - 4, 1, 0, 0, 0, 1, false, 1, 0},
        {"head from below", kBx + 8, kBy + 16, 2, -3, 0, 0, 0, false, 2, -3},
        {"shell beside", 800, 180, 0, 0, 0, 0, 0, true, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BlockWorld w;
        w.make(ids::obj_brickblock, kBx, kBy);
        obj_player& p = w.player_at(c.cx, c.top);
        p.state = c.state, p.yspeed = c.yspeed, p.spinjump = c.spinjump;
        p.groundpound = c.groundpound, p.isroll = c.isroll;
        if (c.shell) w.make(ids::obj_shell, kBx + 17 + kShellLeft, kBy);
        w.steps(1);
        if (c.steps_to_break == 2) {
            EXPECT_EQ(w.count(ids::obj_brickblock), 1);
            EXPECT_EQ(engine::instance_get(ids::obj_brickblock)->y, kBy - 4);
            w.steps(1);
        }
        if (c.steps_to_break == 0) {
            EXPECT_EQ(w.count(ids::obj_brickblock), 1);
            continue;
        }
        EXPECT_EQ(w.count(ids::obj_brickblock), 0);
        EXPECT_EQ(w.count(ids::obj_shard), 4);
        EXPECT_EQ(w.count(ids::obj_solid), 1) << "only the floor is left";
        EXPECT_EQ(w.count(ids::obj_stone), 0) << "the marker goes with the brick";
        EXPECT_EQ(w.plays(snd_break1) + w.plays(snd_break2), 1);
        if (c.spinjump > 0) {
            EXPECT_LT(p.yspeed, 0) << "the spin-jumper bounces off";
        } else if (c.groundpound > 0) {
            EXPECT_EQ(p.yspeed, c.player_yspeed_after);
        }
    }
}

// Broken from above and by a shell in the same step, a brick breaks once.
TEST(BrickBlock, BreaksOnceInAStep) {
    BlockWorld w;
    w.make(ids::obj_brickblock, kBx, kBy);
    obj_player& p = w.player_at(kBx + 8, kBy - 28);
    p.state = kPlayerInAir, p.yspeed = 1, p.spinjump = 1;
    w.make(ids::obj_shell, kBx + 17 + kShellLeft, kBy);
    w.steps(1);
    EXPECT_EQ(w.count(ids::obj_shard), 4);
    EXPECT_EQ(w.count(ids::obj_smoke), 1);
    EXPECT_EQ(w.plays(snd_break1) + w.plays(snd_break2), 1);
}

// A flip block bumped from below spins for 192 steps with its solid out of the way, and
// settles only with no player inside and the spin at its first frame; while it spins a
// spin jump passes through it.
TEST(FlipBlock, SpinsPassableThenSettles) {
    BlockWorld w;
    auto& b = w.make<obj_flipblock>(kBx, kBy);
    engine::Instance* solid = engine::first<engine::Instance>(static_cast<int>(b.mysolid));
    ASSERT_NE(solid, nullptr);
    obj_player& p = w.player_at(800, 180);
    head_hit(w, p, b);
    w.steps(8);
    EXPECT_EQ(b.sprite_index, spr_flipblock_animated);  // from the top of the bump
    w.steps(7);
    EXPECT_EQ(b.y, kBy);
    EXPECT_EQ(b.image_speed, 0.25);
    EXPECT_EQ(solid->y, -64);
    // A spin-jumper landing on the spinning block falls through; one stays inside.
    p.x = kBx + 8, p.y = kBy - 28, p.state = kPlayerInAir, p.yspeed = 1, p.spinjump = 1;
    w.steps(1);
    EXPECT_EQ(w.count(ids::obj_flipblock), 1);
    p.y = kBy - 6;
    w.steps(191);
    EXPECT_EQ(b.image_speed, 0.25) << "a player inside keeps it spinning";
    p.x = 800;
    for (int k = 0; k < 60 && b.image_speed > 0; ++k) w.steps(1);
    EXPECT_EQ(b.image_speed, 0);
    EXPECT_EQ(b.sprite_index, spr_flipblock);
    EXPECT_EQ(solid->y, kBy);
    EXPECT_EQ(static_cast<int>(b.image_index) % 12, 0);
}

// A switch flips on each head hit; the switch blocks of its colour change in the next step,
// others keep their state. Two switches that flip in the same step both reach their blocks.
TEST(Switch, TogglesItsColour) {
    const int red = 0x3030E0, blue = 0xE07830;
    BlockWorld w;
    auto& s1 = w.make<obj_switch>(kBx, kBy);
    s1.image_blend = red;
    auto& s2 = w.make<obj_switch>(kBx + 100, kBy);
    s2.image_blend = blue;
    auto& r1 = w.make<obj_switchblock>(400, 60);
    r1.image_blend = red;
    auto& b1 = w.make<obj_switchblock>(440, 60);
    b1.image_blend = blue;
    b1.mode = 1;
    w.steps(2);
    EXPECT_FALSE(r1.is_solid());
    EXPECT_TRUE(b1.is_solid());

    obj_player& p = w.player_at(800, 180);
    head_hit(w, p, s1);
    EXPECT_EQ(s1.image_index, 1);
    EXPECT_EQ(w.plays(snd_switch1), 1);
    EXPECT_FALSE(r1.is_solid());
    w.steps(1);
    EXPECT_TRUE(r1.is_solid());
    EXPECT_NE(engine::collision_point(408, 68, ids::obj_solid, false, false), engine::noone);
    EXPECT_TRUE(b1.is_solid()) << "another colour stays";
    EXPECT_EQ(b1.color, red);

    // Both switches in one step.
    w.steps(20);
    obj_player& q = w.player_at(s2.x + 8, kBy + 16);
    head_hit(w, p, s1);
    q.x = 800;
    w.steps(1);
    EXPECT_FALSE(r1.is_solid());
    EXPECT_FALSE(b1.is_solid());
    EXPECT_EQ(engine::collision_point(448, 68, ids::obj_solid, false, false), engine::noone);
}

// A switch block that turns solid around a player waits for the player to leave before its
// solid appears; a destroyed one takes its solid and marker with it.
TEST(Switch, BlockNeverClosesAroundThePlayer) {
    BlockWorld w;
    auto& s = w.make<obj_switch>(kBx, kBy);
    auto& blk = w.make<obj_switchblock>(400, 176);
    w.steps(2);
    obj_player& p = w.player_at(800, 180);
    obj_player& inside = w.player_at(408, 182);
    head_hit(w, p, s);
    w.steps(3);
    EXPECT_TRUE(blk.is_solid());
    EXPECT_EQ(engine::collision_point(408, 184, ids::obj_solid, false, false), engine::noone);
    inside.x = 600;
    w.steps(1);
    EXPECT_NE(engine::collision_point(408, 184, ids::obj_solid, false, false), engine::noone);
    engine::instance_destroy(blk.id);
    w.steps(1);
    EXPECT_EQ(w.count(ids::obj_solid), 2) << "the floor and the switch's body";
    EXPECT_EQ(w.count(ids::obj_stone), 0);
}

// Each bump of an unfolding block adds one piece 16 pixels further up; 512 steps after the
// first piece every piece blinks ten times and goes, markers too, and the block is ready.
TEST(PlatformBlock, UnfoldsAndVanishes) {
    BlockWorld w;
    auto& b = w.make<obj_platformblock>(kBx, kBy);
    b.number = 2;
    obj_player& p = w.player_at(800, 180);
    std::vector<double> tops;
    for (int n = 0; n < 3; ++n) {
        head_hit(w, p, b);
        w.steps(20);
    }
    std::vector<double> ys;
    engine::with<obj_platformblock>([&](obj_platformblock& q) {
        if (engine::is_true(q.created)) ys.push_back(q.y);
    });
    ASSERT_EQ(ys.size(), 2u);
    EXPECT_EQ(ys[0], kBy - 16);
    EXPECT_EQ(ys[1], kBy - 32);
    EXPECT_EQ(b.i, 3);
    w.steps(512 - 3 * 21 + 8);
    EXPECT_EQ(w.count(ids::obj_platformblock), 3);
    w.steps(80);
    EXPECT_EQ(w.count(ids::obj_platformblock), 1);
    EXPECT_EQ(w.count(ids::obj_stone), 1);
    EXPECT_EQ(b.i, 0);
}

// A configured path: every bump rises (also with `reverse`, which only sends the sideways
// pieces left, for every bump of the cycle), and a row starts beside the block again in the
// next cycle.
TEST(PlatformBlock, PathsGoWhereTheirSettingsSay) {
    struct Piece {
        double dx, dy;  // from the block's rest place
    };
    struct Case {
        const char* name;
        double number, turn, reverse;
        std::vector<Piece> pieces;  // in the order they are added
    };
    const Case cases[] = {
        {"row right", 2, -1, 0, {{16, 0}, {32, 0}}},
        {"row left", 3, -1, 1, {{-16, 0}, {-32, 0}, {-48, 0}}},
        {"stairs left", 3, 2, 1, {{0, -16}, {0, -32}, {-16, -32}}},
        {"column", 2, 0, 1, {{0, -16}, {0, -32}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BlockWorld w;
        auto& b = w.make<obj_platformblock>(kBx, kBy);
        b.number = c.number;
        b.turn = c.turn;
        b.reverse = c.reverse;
        obj_player& p = w.player_at(800, 180);
        auto pieces = [&] {
            std::vector<Piece> at;
            engine::with<obj_platformblock>([&](obj_platformblock& q) {
                if (engine::is_true(q.created)) at.push_back({q.x - kBx, q.y - kBy});
            });
            return at;
        };
        for (int cycle = 0; cycle < 2; ++cycle) {
            double top = kBy, bottom = kBy;
            for (std::size_t n = 0; n < c.pieces.size(); ++n) {
                head_hit(w, p, b);
                for (int k = 0; k < 20; ++k) {
                    w.steps(1);
                    top = std::min(top, b.y);
                    bottom = std::max(bottom, b.y);
                }
            }
            EXPECT_EQ(top, kBy - 14) << cycle;
            EXPECT_EQ(bottom, kBy) << cycle;
            const auto at = pieces();
            ASSERT_EQ(at.size(), c.pieces.size()) << cycle;
            for (std::size_t n = 0; n < at.size(); ++n) {
                EXPECT_EQ(at[n].dx, c.pieces[n].dx) << cycle << " piece " << n;
                EXPECT_EQ(at[n].dy, c.pieces[n].dy) << cycle << " piece " << n;
            }
            w.steps(600);  // the pieces vanish
            EXPECT_TRUE(pieces().empty()) << cycle;
        }
    }
}

// The test room loads with every block and item kind and its set-ups.
TEST(BlocksRoom, HoldsEveryKind) {
    BlockWorld w(true, kBlocksRoom);
    for (int obj :
         {ids::obj_coin, ids::obj_dropcoin, ids::obj_qblock, ids::obj_qblock_multicoin,
          ids::obj_qblock_long, ids::obj_qblock_hidden, ids::obj_qblock_item, ids::obj_brickblock,
          ids::obj_flipblock, ids::obj_switch, ids::obj_switchblock, ids::obj_platformblock,
          ids::obj_coin_stack, ids::obj_diamond, ids::obj_twinplum, ids::obj_greenstar,
          ids::obj_silverstar, ids::obj_lumenite}) {
        EXPECT_GT(w.count(obj), 0) << obj;
    }
    int flowers = 0;
    engine::with<obj_qblock_item>([&](obj_qblock_item& b) { flowers += b.sprout == 1; });
    EXPECT_EQ(flowers, 1);
}

}  // namespace
}  // namespace game::testing
