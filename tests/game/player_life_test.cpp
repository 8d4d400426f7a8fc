// Scenario tests of the player's creation, hurt and protection, timers, key lock, death
// and dead figure, palette swap and trail.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/api/draw.h"
#include "engine/api/ds.h"
#include "engine/api/instances.h"
#include "engine/api/rooms.h"
#include "engine/core/ds.h"
#include "player_fixture.h"

namespace game {
namespace {

using testing::PlayerWorld;
using testing::test_attacker;

// Each case builds a fresh world, sets the two globals and only then spawns, so the player's
// creation reads them. The last four checks hold for every case: speed 0.25, rolled-up start,
// stone steps and alarms 1, 2, 8 and 9 armed.
TEST(PlayerCreate, StartingStateWallsAndCarriedHealth) {
    struct Case {
        double tempdepo, player;
        double healt, tempdepo_after, jump1;
    };
    // A tempdepo of 2 becomes the new health and is cleared to 0, while 0 and 0.5 leave the
    // default health of 4 and stay as they were. A global player of 2 makes jump1 -4 instead of
    // the jump sound.
    for (Case c : {Case{0, 0, 4, 0, snd_brolt_jump1}, Case{0.5, 0, 4, 0.5, snd_brolt_jump1},
                   Case{2, 0, 2, 0, snd_brolt_jump1}, Case{0, 2, 4, 0, -4}}) {
        PlayerWorld w;
        global().tempdepo = c.tempdepo;
        global().player = c.player;
        obj_player& p = w.spawn(100);
        EXPECT_EQ(p.healt, c.healt);
        EXPECT_EQ(global().tempdepo, c.tempdepo_after);
        EXPECT_EQ(p.jump1, c.jump1);
        EXPECT_EQ(p.xspeed, 0.25);
        EXPECT_EQ(p.trilbojump, 1);
        EXPECT_EQ(p.step1, snd_step1_stone);
        EXPECT_EQ(p.alarm[1], 6);
        EXPECT_EQ(p.alarm[2], 1);
        EXPECT_EQ(p.alarm[8], 1);
        EXPECT_EQ(p.alarm[9], 1);
    }
}

// The spawn adds a solid column just outside each side edge (x -16 and x 800 for an 800-wide
// room), starting 32 rows above the top. The column must reach at least 15 rows below the bottom,
// so a 600-high room needs taller walls than a 240-high one.
TEST(PlayerCreate, EdgeWallsReachBelowTallRooms) {
    for (int height : {240, 600}) {
        PlayerWorld w(std::string(), 800, height);
        w.spawn(100);
        int walls = 0;
        engine::with(ids::obj_solid, [&](engine::Instance& s) {
            // Only the two edge columns are counted; any other solid in the room is skipped.
            if (s.x != -16 && s.x != 800) return;
            ++walls;
            EXPECT_EQ(s.y, -32);
            EXPECT_GE(engine::bbox_bottom(s), height + 15) << height;
            if (height == 240) {
                EXPECT_EQ(s.image_yscale, 18);
            }
        });
        EXPECT_EQ(walls, 2);
    }
}

// A 4000 by 4000 room with the player spawned high at (2000, 100), so it is still falling long
// after being hit. The attacker sits at the origin and is passed explicitly to each hurt call.
struct HurtWorld : PlayerWorld {
    obj_player* p;
    test_attacker* enemy;
    HurtWorld() : PlayerWorld(std::string(), 4000, 4000, false) {
        p = &spawn(2000, 100);
        enemy = engine::create<test_attacker>(0, 0);
    }
};

TEST(PlayerHurt, FirePlayerLosesPowerAndHealthAndIsKnockedBack) {
    HurtWorld w;
    obj_player& p = *w.p;
    p.powerup = 1;
    // A hit with power-up 1 strips the power-up and takes one point of health (4 to 3). It knocks
    // the player back with yspeed -2.5 and xspeed -1.5, and sets invincible 1 with a 96-step timer
    // in alarm 0.
    w.hurt(p, *w.enemy);
    EXPECT_EQ(p.powerup, 0);
    EXPECT_EQ(p.healt, 3);
    EXPECT_EQ(p.yspeed, -2.5);
    EXPECT_EQ(p.xspeed, -1.5);
    EXPECT_EQ(p.invincible, 1);
    EXPECT_EQ(p.alarm[0], 96);
    EXPECT_EQ(w.plays(snd_powerdown), 1);
    EXPECT_EQ(w.plays(snd_brolt_ouch1) + w.plays(snd_brolt_ouch2), 1);
    w.hurt(p, *w.enemy);  // protected: nothing
    EXPECT_EQ(p.healt, 3);
    w.steps();
    EXPECT_EQ(p.image_alpha, 0.5);
    EXPECT_EQ(p.xspeedmax, 0);  // no steering while knocked back
    // Still in the air 96 steps later: protection is over, the next hit lands.
    w.steps(95);
    EXPECT_EQ(p.state, kPlayerInAir);
    EXPECT_EQ(p.invincible, 0);
    w.steps();
    EXPECT_EQ(p.image_alpha, 1);
    w.hurt(p, *w.enemy);
    EXPECT_EQ(p.healt, 2);
    // Without a power-up to lose, the hit costs health and plays the plain ouch sound instead of
    // the power-down.
    EXPECT_EQ(w.plays(snd_ouch), 1);
}

// Here the player has settled on the floor before being hit, so the knock-back ends on landing.
// Landing switches invincible from 1 to -1 and restarts alarm 0 at 64; the loop is capped at 100
// steps in case it never lands.
TEST(PlayerHurt, LandingTurnsKnockBackIntoProtectionFor64Steps) {
    PlayerWorld w;
    obj_player& p = w.spawn(2000);
    w.steps(4);
    auto* enemy = engine::create<test_attacker>(0, 0);
    w.hurt(p, *enemy);
    int steps = 0;
    while (p.invincible == 1 && steps < 100) {
        w.steps();
        ++steps;
    }
    EXPECT_EQ(p.invincible, -1);
    EXPECT_EQ(p.alarm[0], 64);
    EXPECT_EQ(p.image_alpha, 0.5);
    w.steps(64);
    EXPECT_EQ(p.invincible, 0);
    EXPECT_EQ(p.image_alpha, 1);
}

// Power-up 3 turns the hit back on the attacker, which counts one death. A ground pound simply
// leaves health at 4.
TEST(PlayerHurt, MetalFormAndGroundPoundIgnoreTheHit) {
    HurtWorld w;
    obj_player& p = *w.p;
    p.powerup = 3;
    w.hurt(p, *w.enemy);
    EXPECT_EQ(w.enemy->deaths, 1);
    EXPECT_EQ(p.healt, 4);
    p.powerup = 0;
    p.groundpound = 1;
    w.hurt(p, *w.enemy);
    EXPECT_EQ(p.healt, 4);
    // The attacker's own Step reaches the player through `with`.
    p.groundpound = 0;
    // Giving the attacker the player's id as its target lets its own Step deliver the hit during a
    // normal step.
    w.enemy->target = p.id;
    w.steps();
    EXPECT_EQ(p.healt, 3);
}

// Alarm 10 set to 4 flashes once every 4 steps. After step s, k = s / 4 flashes have happened:
// steps 1 to 3 show palette 11, step 4 (k 1) shows 11, step 8 (k 2) shows 10, and so on up to step
// 32 (k 8, palette 10). From step 36 it stays on 11 with puflash back to 0.
TEST(PlayerAlarms, PowerUpFlashPalettes) {
    PlayerWorld w;
    obj_player& p = w.spawn(2000);
    p.powerup = 1;
    p.alarm[10] = 4;
    std::vector<double> pals;
    for (int i = 0; i < 40; ++i) {
        w.steps();
        pals.push_back(p.current_pal);
    }
    for (int s = 1; s <= 40; ++s) {
        const int k = s / 4;  // flashes so far
        double expect = 11;
        if (k >= 1 && k <= 8) expect = k % 2 == 1 ? 11 : 10;
        EXPECT_EQ(pals[s - 1], expect) << "step " << s;
    }
    EXPECT_EQ(p.puflash, 0);
}

// Star power adds 0.1875 to fervik each step: 1 + 37 × 0.1875 = 7.9375, with the palette one above
// at 8.9375. Step 38 wraps fervik to 1. When alarm 6 runs out at step 640, fervik is 0 and the
// player gets 120 steps of protection on palette 10.
TEST(PlayerAlarms, StarPowerCyclesAndEndsInProtection) {
    PlayerWorld w;
    obj_player& p = w.spawn(2000);
    p.fervik = 1;
    p.alarm[6] = 640;
    w.steps(37);
    EXPECT_DOUBLE_EQ(p.fervik, 7.9375);
    EXPECT_DOUBLE_EQ(p.current_pal, 8.9375);
    w.steps();
    EXPECT_EQ(p.fervik, 1);
    w.steps(640 - 38);
    EXPECT_EQ(p.fervik, 0);
    EXPECT_EQ(p.invincible, -1);
    EXPECT_EQ(p.alarm[0], 120);
    EXPECT_EQ(p.current_pal, 10);
}

// lock_keys parks the key globals at 1000. Each of the three ways out must restore the same
// default codes, checked after the loop.
TEST(PlayerKeys, LockIsLiftedByAlarm7OrWhenThePlayerGoes) {
    for (int how : {0, 1, 2}) {  // alarm 7, death, room change
        PlayerWorld w;
        obj_player& p = w.spawn(2000);
        p.lock_keys();
        p.alarm[7] = 16;
        EXPECT_EQ(global().jumpkey, 1000);
        EXPECT_EQ(global().downkey, 1000);
        if (how == 0) {
            // After 15 steps the lock still holds; the 16th step, when alarm 7 expires, lifts it.
            w.steps(15);
            EXPECT_EQ(global().jumpkey, 1000);
            w.steps();
        } else if (how == 1) {
            p.healt = 0;
            w.steps();
            EXPECT_EQ(engine::instance_number(ids::obj_player), 0);
        } else {
            engine::RoomDef other;
            other.name = "rm_other";
            w.r.rooms.push_back(other);
            engine::room_goto(1);
            w.steps();
        }
        const Globals& g = global();
        EXPECT_EQ(g.jumpkey, 16) << how;
        EXPECT_EQ(g.spinjumpkey, 32);
        EXPECT_EQ(g.runkey, 17);
        EXPECT_EQ(g.leftkey, 37);
        EXPECT_EQ(g.rightkey, 39);
        EXPECT_EQ(g.upkey, 38);
        EXPECT_EQ(g.downkey, 40);
    }
}

TEST(PlayerLimits, ClampsRoundsAndHoldsTheTopOfTheWorld) {
    PlayerWorld w;
    obj_player& p = w.spawn(2000);
    struct Case {
        double xspeed, xspeedmax, x, out_xspeed, out_x;
    };
    for (Case c : {Case{1.23456, 4, 100.0004, 1.235, 100}, Case{-5, 3.625, -3.2109, -3.625, -3.211},
                   Case{1.75, 1.75, 10, 1.75, 10}}) {
        p.xspeed = c.xspeed, p.xspeedmax = c.xspeedmax, p.x = c.x, p.yspeedmax = 4;
        w.as(p, [&] { playerstep_general(p); });
        EXPECT_DOUBLE_EQ(p.xspeed, c.out_xspeed);
        EXPECT_DOUBLE_EQ(p.x, c.out_x);
    }
    struct Fall {
        double yspeed, spin, climb, out;
    };
    // The fall speed is clamped to yspeedmax 4 downward and -8 upward. A spin jump halves the
    // downward limit to 2. Climbing swaps the limits to 8 down and -4 up.
    for (Fall f : {Fall{9, 0, 0, 4}, Fall{9, 1, 0, 2}, Fall{-9, 0, 0, -8}, Fall{9, 0, 1, 8},
                   Fall{-9, 0, 1, -4}}) {
        p.yspeed = f.yspeed, p.spinjump = f.spin, p.isclimb = f.climb, p.x = 2000, p.y = 100;
        w.as(p, [&] { playerstep_general(p); });
        EXPECT_EQ(p.yspeed, f.out);
    }
    // A player above the top of the world is pushed back to y -48 without its upward speed being
    // touched.
    p.isclimb = 0, p.y = -60, p.yspeed = -3;
    w.as(p, [&] { playerstep_general(p); });
    EXPECT_EQ(p.y, -48);
    EXPECT_EQ(p.yspeed, -3);
}

// The player is created directly, without spawn, next to a test camera in an 800 by 240 room, then
// falls until it is destroyed. The dead figure appears at y 256 or lower, a point the live player
// never reached, and mirrors direct -1 in its xscale.
TEST(PlayerDeath, FallingBelowTheRoomArmsTheRestartAndLeavesAFigure) {
    PlayerWorld w(std::string(), 800, 240, false);
    auto* cam = engine::create<testing::test_camera>(0, 0);
    obj_player& p = *engine::create<obj_player>(400, 100);
    p.direct = -1;
    const int pid = p.id;
    double last_y = 0;
    for (int i = 0; i < 200 && engine::instance_exists(pid); ++i) {
        last_y = p.y;
        w.steps();
    }
    ASSERT_FALSE(engine::instance_exists(pid));
    auto* dead = engine::first<obj_playerdead>();
    ASSERT_NE(dead, nullptr);
    EXPECT_GE(dead->y, 256);
    EXPECT_LT(last_y, 256);
    EXPECT_EQ(dead->image_xscale, -1);
    EXPECT_EQ(dead->image_index, 17);
    EXPECT_EQ(dead->sprite_index, spr_player_misc);
    EXPECT_EQ(cam->alarm[3], 256);
    EXPECT_EQ(w.calls("stop_all"), 1);
    w.steps(4);
    EXPECT_EQ(w.plays(snd_death), 1);
    w.steps(36);
    // The -6 hop for a death below the room, already pulled down by one step's 0.15625.
    EXPECT_EQ(dead->vspeed, -6 + 0.15625);  // below the room: the high hop
    EXPECT_EQ(dead->sprite_index, spr_player_dead);
    EXPECT_EQ(dead->z, 3);
    w.steps(39);
    EXPECT_EQ(dead->z, 120);
    // The earlier waits add up to 4 + 36 + 39 = 79 steps, so this brings the count to 256, when
    // the camera's alarm 3 fires its single restart.
    w.steps(256 - 79);  // 256 steps after the death
    EXPECT_EQ(cam->restarts, 1);
    // With no controller to end the room, z stops growing.
    w.steps(1000);
    EXPECT_EQ(dead->z, obj_playerdead::kMaxZ);
}

// The camera's alarm 3 stays at -1 while any player is alive. It is armed to 256 only when the
// last one dies, including when both die in the same step.
TEST(PlayerDeath, LastOfTwoPlayersRestartsAlsoWhenBothDieTogether) {
    for (bool together : {false, true}) {
        PlayerWorld w;
        obj_player& a = w.spawn(1000);
        obj_player& b = w.spawn(1100);
        // The fixture's camera is reused when present; otherwise one is created.
        auto* cam = engine::first<testing::test_camera>();
        if (cam == nullptr) cam = engine::create<testing::test_camera>(0, 0);
        a.healt = 0;
        if (together) b.healt = 0;
        w.steps();
        EXPECT_EQ(engine::instance_number(ids::obj_playerdead), together ? 2 : 1);
        EXPECT_EQ(cam->alarm[3], together ? 256 : -1);
        if (!together) {
            b.healt = 0;
            w.steps();
            EXPECT_EQ(cam->alarm[3], 256);
        }
    }
}

TEST(PlayerDeath, DeathInsideTheRoomHopsLower) {
    PlayerWorld w;
    obj_player& p = w.spawn(2000);
    p.healt = 0;
    w.steps(41);
    auto* dead = engine::first<obj_playerdead>();
    ASSERT_NE(dead, nullptr);
    EXPECT_DOUBLE_EQ(dead->vspeed, -4.5 + 0.15625);
}

// The player's palette sprite is indexed into Pal_Map as 15 columns of 15 entries each. Indexing
// it a second time must leave the lists unchanged and only log a notice.
TEST(PlayerPalette, IndexesOnceFreesOldMapsAndCountsColumns) {
    PlayerWorld w;
    w.spawn(100);
    const double first = global().Pal_Map;
    EXPECT_EQ(pal_swap_get_pal_count(spr_player_palette), 15);
    const double columns = engine::ds_map_find_value(first, spr_player_palette).real();
    EXPECT_EQ(engine::ds_list_size(columns), 15);
    EXPECT_EQ(engine::ds_list_size(engine::ds_list_find_value(columns, 0).real()), 15);
    pal_swap_index_palette(spr_player_palette);  // already indexed: no change
    EXPECT_EQ(engine::ds_list_size(columns), 15);
    // Both go to the debug console, which a player's terminal never shows.
    const std::vector<std::string> said = engine::debug_messages();
    // The notice and the count line must be the last two debug messages, in that order.
    ASSERT_GE(said.size(), 2u);
    EXPECT_EQ(said[said.size() - 2], "15 palettes indexed for sprite: spr_player_palette");
    EXPECT_EQ(said.back(), "That palette has already been indexed.");
    // Every new player makes a new map and frees the one before: list ids stay low.
    for (int i = 0; i < 10; ++i) w.spawn(200 + i);
    EXPECT_TRUE(engine::ds_map_exists(global().Pal_Map, spr_player_palette));
    const double probe = engine::ds_list_create();
    EXPECT_LT(probe, 40);
    engine::ds_list_destroy(probe);
}

// The player's frames use only the colours of the palette's column 0, all different, so the
// swap reaches every pixel; the file-select and power-up palettes recolour most of them.
TEST(PlayerPalette, FramesUseOnlyTheColoursThePalettesSwap) {
    const engine::Assets& a = testing::shared_assets();
    const int pal = a.find_sprite("spr_player_palette");
    ASSERT_GE(pal, 0);
    const engine::Image& column = a.sprites[pal].frames[0];
    std::set<std::uint32_t> base;
    // Column 0's rows must all differ, or one base colour could not map to more than one swap.
    for (int r = 0; r < column.height; ++r) base.insert(column.at(0, r));
    EXPECT_EQ(static_cast<int>(base.size()), column.height);
    for (int k : {1, 12, 13, 14}) {
        int changed = 0;
        for (int r = 0; r < column.height; ++r) changed += column.at(k, r) != column.at(0, r);
        EXPECT_GE(changed, 10) << "palette " << k;
    }
    // The loop relies on the sprite ids from spr_player_stand through spr_player_dead forming one
    // continuous range.
    for (int s = spr_player_stand; s <= spr_player_dead; ++s) {
        const std::string name = kSpriteNames[s];
        const int i = a.find_sprite(name);
        ASSERT_GE(i, 0) << name;
        int foreign = 0, drawn = 0;
        for (const engine::Image& f : a.sprites[i].frames) {
            for (std::uint32_t px : f.pixels) {
                // Pixels with a zero top byte (alpha) are skipped; every other pixel must be one
                // of column 0's colours.
                if ((px >> 24) == 0) continue;
                ++drawn;
                foreign += base.count(px) == 0;
            }
        }
        EXPECT_EQ(foreign, 0) << name;
        EXPECT_GT(drawn, 0) << name;
    }
}

TEST(PlayerTrail, KeepsTheLast36FootPointsWithTheirStrength) {
    PlayerWorld w;
    obj_player& p = w.spawn(2000);
    w.steps(50);
    // After 50 steps the trail has filled to its cap of 36 points. Each point is the foot position
    // one step ahead: x + xspeed, and y + 20 + yspeed.
    ASSERT_EQ(p.trailx.size(), 36u);
    EXPECT_EQ(p.trailx.back(), p.x + p.xspeed);
    EXPECT_EQ(p.traily.back(), p.y + 20 + p.yspeed);
    // Rolling while ground-pounding records a strength of 2 and lowers the point by one row. The
    // trail still stays at 36 points.
    p.isroll = 1, p.groundpound = 1;
    w.as(p, [&] { p.end_step(); });
    EXPECT_EQ(p.trailal.back(), 2);
    EXPECT_EQ(p.traily.back(), p.y + 21 + p.yspeed);
    EXPECT_EQ(p.trailx.size(), 36u);
}

// The player drawn with the metal palette into a surface, against
// tests/game/golden/player_metal.png (TARNWICK_UPDATE_GOLDEN=1 writes it).
TEST(PlayerDraw, PaletteSwappedSpriteGolden) {
    PlayerWorld w;
    obj_player& p = w.spawn(2000);
    w.steps(4);
    // Palette 13 and a frozen frame 0 make both pictures show the same pose, so any difference
    // between them comes from the palette.
    p.x = 24, p.y = 4, p.current_pal = 13, p.image_index = 0, p.image_speed = 0;
    const int s = engine::surface_create(48, 40);
    // Clears the surface to transparent, draws either through the player's own draw or as the
    // plain sprite, and returns a copy of the surface image.
    auto picture = [&](bool swapped) {
        engine::surface_set_target(s);
        engine::draw_clear_alpha(0, 0);
        if (swapped) {
            w.as(p, [&] { p.draw(); });
        } else {
            engine::draw_sprite(p.sprite_index, 0, p.x, p.y);
        }
        engine::surface_reset_target();
        return *w.r.gfx.surface(s);
    };
    const engine::Image img = picture(true);
    const engine::Image plain = picture(false);
    int changed = 0, drawn = 0;
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            changed += img.at(x, y) != plain.at(x, y);
            drawn += (img.at(x, y) >> 24) != 0;
        }
    }
    EXPECT_GT(drawn, 50);
    EXPECT_GT(changed, 0);  // the metal palette recolours the sprite
    const std::string path =
        std::string(TARNWICK_SOURCE_DIR) + "/tests/game/golden/player_metal.png";
    const char* update = std::getenv("TARNWICK_UPDATE_GOLDEN");
    // In update mode the picture is written out as the new reference and nothing is compared.
    if (update != nullptr && std::string(update) == "1") {
        ASSERT_TRUE(engine::save_png(img, path));
        return;
    }
    int gw = 0, gh = 0, n = 0;
    // Asking stbi_load for 4 channels yields RGBA bytes whatever the file stores.
    unsigned char* data = stbi_load(path.c_str(), &gw, &gh, &n, 4);
    ASSERT_NE(data, nullptr) << "missing " << path;
    ASSERT_EQ(gw, img.width);
    ASSERT_EQ(gh, img.height);
    int wrong = 0;
    for (int y = 0; y < gh; ++y) {
        for (int x = 0; x < gw; ++x) {
            // The byte offset is computed in size_t so that y × width × 4 cannot overflow int.
            const unsigned char* q = data + (static_cast<std::size_t>(y) * gw + x) * 4;
            // Packs red into the low byte and alpha into the top byte, the same layout the alpha
            // tests above read with >> 24.
            const std::uint32_t px =
                q[0] | q[1] << 8 | q[2] << 16 | static_cast<std::uint32_t>(q[3]) << 24;
            wrong += px != img.at(x, y);
        }
    }
    stbi_image_free(data);
    EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace game
