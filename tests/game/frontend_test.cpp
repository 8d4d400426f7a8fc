// The curtain (timing, what it clears and where it leads by type, and a real death in the
// pipe test room coming back at the touched checkpoint), the message box (growth, freezing
// the world, typing, fast typing, closing) and signs and the talking character.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/asset_ids.h"
#include "common/globals.h"
#include "engine/api/audio.h"
#include "engine/api/builtins.h"
#include "engine/api/collision.h"
#include "engine/api/draw.h"
#include "engine/api/rooms.h"
#include "engine/audio/mixer.h"
#include "engine/collision/collision.h"
#include "frontend/draw_text_outline.h"
#include "frontend/obj_curtain.h"
#include "frontend/obj_messagebox.h"
#include "frontend/signs.h"
#include "levelobj/obj_checkpoint.h"
#include "player/obj_playerdead.h"
#include "tests/game/level_fixture.h"

namespace game::testing {
namespace {

constexpr double kLeft = 37, kRight = 39, kUp = 38, kJump = 16;

// The edge passes the 426-pixel view's threshold with its 69th move; the room changes in the
// 70th step. Every type clears the score and this attempt's stars; the pause restart and the
// collected lumenite also clear the checkpoint, and only the lumenite stops the sound.
TEST(Curtain, TimingAndDestinationByType) {
    struct Case {
        double type, checkpoint;
        bool to_check, to_stars, keeps_checkpoint, stops_sound;
    };
    for (Case c : {Case{0, 1, true, false, true, false}, Case{0, 0, false, false, true, false},
                   Case{1, 1, false, true, false, true}, Case{2, 1, false, false, false, false}}) {
        CameraWorld w;
        const int start = w.level(2000, 240, 100);
        const int check = w.level(2000, 240, 100);
        const int here = w.level(2000, 240, 100);
        w.enter(here);
        Globals& g = global();
        g.levelroom = start, g.checkroom = check, g.checkpoint = c.checkpoint;
        g.grstar = {1, 1, 1}, g.gstar = {1, 0, 1}, g.coins = 7;
        engine::score() = 500;
        w.steps(2);
        const int stops = w.calls("stop_all");
        engine::create<obj_curtain>(0, 0)->type = c.type;
        EXPECT_EQ(w.steps_until_room_changes(200), 70) << c.type;
        const int expected = c.to_stars ? rm_starscreen : c.to_check ? check : start;
        EXPECT_EQ(engine::room(), expected) << c.type;
        EXPECT_EQ(engine::score(), 0);
        EXPECT_EQ(g.grstar, (std::array<double, 3>{0, 0, 0}));
        EXPECT_EQ(g.coins, 7);
        EXPECT_EQ(g.checkpoint, c.keeps_checkpoint ? c.checkpoint : 0) << c.type;
        EXPECT_EQ(g.gstar, c.keeps_checkpoint ? (std::array<double, 3>{1, 0, 1})
                                              : (std::array<double, 3>{0, 0, 0}));
        EXPECT_EQ(w.calls("stop_all") > stops, c.stops_sound) << c.type;
    }
}

// A real death after touching the checkpoint: the controller's alarm and the curtain bring
// the player back at the flag with the stars kept there; without the flag, at the start.
TEST(Curtain, DeathComesBackAtTheCheckpointOrTheStart) {
    for (bool touched : {true, false}) {
        LevelWorld w;
        w.enter(w.room_a);
        w.steps(2);
        const double start_x = w.player()->x;
        w.steps(98);
        ASSERT_NE(w.find<obj_camera>(), nullptr);
        if (touched) {
            w.player()->x = 120;
            w.steps(1);
            ASSERT_EQ(w.g().checkpoint, 1);
        }
        w.g().grstar = {0, 1, 0};
        w.player()->x = 600;
        w.player()->healt = 0;
        w.steps(1);
        ASSERT_EQ(w.player(), nullptr);
        ASSERT_NE(w.find<obj_playerdead>(), nullptr);
        EXPECT_EQ(w.find<obj_camera>()->alarm[3], 256);
        w.steps(256);
        ASSERT_NE(w.find<obj_curtain>(), nullptr) << w.find<obj_camera>()->alarm[3];
        EXPECT_EQ(w.find<obj_curtain>()->dx, -64 + 7);
        EXPECT_NE(w.find<obj_camera>()->x, 0);
        // The room starts again: the curtain goes with the old room.
        int steps = 0;
        while (w.find<obj_curtain>() != nullptr && steps < 200) {
            w.steps(1);
            ++steps;
        }
        EXPECT_EQ(steps, 69) << touched;
        EXPECT_EQ(engine::room(), w.room_a);
        EXPECT_EQ(w.g().grstar, (std::array<double, 3>{0, 0, 0}));
        EXPECT_EQ(w.g().coins, 0);
        w.steps(2);
        obj_player* p = w.player();
        ASSERT_NE(p, nullptr);
        if (touched) {
            EXPECT_NEAR(p->x, 104, 1);
            EXPECT_EQ(w.find<obj_checkpoint>()->image_index, 1);
        } else {
            EXPECT_NEAR(p->x, start_x, 4);  // the spawn point
        }
        EXPECT_EQ(w.find<obj_playerdead>(), nullptr);
        EXPECT_NE(w.find<obj_camera>(), nullptr);
    }
}

// The box grows for 8 steps, then freezes every other instance but the global controller,
// hides the level's tile layers and types a character a frame; the sound plays at 8 steps.
TEST(MessageBox, GrowsFreezesTypesAndCloses) {
    CameraWorld w;
    w.enter(w.level());
    w.steps(3);
    obj_player* p = w.player();
    obj_camera* cam = w.cam();
    const std::string text = "Hello there";
    scr_messagebox(text, snd_coin);
    auto* box = w.find<obj_messagebox>();
    ASSERT_NE(box, nullptr);
    std::vector<double> sizes;
    for (int i = 0; i < 8; ++i) {
        w.steps(1);
        sizes.push_back(box->scale);
    }
    EXPECT_NEAR(sizes[0], 0.125, 1e-9);
    EXPECT_NEAR(sizes[7], 0.8779296875, 1e-6);
    EXPECT_EQ(box->textnow, 0);
    EXPECT_EQ(w.plays(snd_coin), 1);
    w.steps(1);  // open: the world sleeps
    EXPECT_EQ(box->scale, 1);
    EXPECT_FALSE(p->active());
    EXPECT_FALSE(cam->active());
    EXPECT_TRUE(box->active());
    int frames = 1;  // the opening frame types the first character
    while (box->drawstring != text && frames < 100) {
        w.steps(1);
        ++frames;
    }
    EXPECT_EQ(frames, static_cast<int>(text.size()));
    // Closing needs a new press; the world wakes up and the box shrinks away in 15 steps.
    w.hold(kJump);
    w.steps(1);
    EXPECT_EQ(box->grow, 1);
    EXPECT_TRUE(p->active());
    EXPECT_EQ(w.plays(snd_coin), 2);
    w.release(kJump);
    int gone = 0;
    while (w.find<obj_messagebox>() != nullptr && gone < 40) {
        w.steps(1);
        ++gone;
    }
    EXPECT_EQ(gone, 15);
}

// Holding a jump key types four characters a frame, ends exactly on the text, and does not
// close the box: closing takes a new press once the text is out.
TEST(MessageBox, FastTypingAndHeldKeyDoesNotClose) {
    CameraWorld w;
    w.enter(w.level());
    w.steps(3);
    const std::string text(30, 'a');
    scr_messagebox(text, -4);
    auto* box = w.find<obj_messagebox>();
    w.hold(kJump);
    w.steps(9);  // open from the 9th step, one frame typed
    ASSERT_EQ(box->textnow, 1);
    EXPECT_EQ(box->drawstring.size(), 4u);
    w.steps(7);
    EXPECT_EQ(box->drawstring, text);
    w.steps(5);
    EXPECT_EQ(box->grow, 0);
    w.release(kJump);
    w.steps(1);
    w.hold(kJump);
    w.steps(1);
    EXPECT_EQ(box->grow, 1);
    EXPECT_EQ(w.plays(snd_coin), 1);  // the closing sound only
}

// A long text wraps within 240 pixels, eight lines of the box.
TEST(MessageBox, LongTextWrapsAt240) {
    CameraWorld w;
    w.enter(w.level());
    const std::string text =
        "When you lose a life, you'll start again from the last Checkpoint Flag you touched.";
    engine::draw_set_font(engine::font_add_sprite(spr_fontmessage, 33, true, 0));
    EXPECT_LE(engine::string_width_ext(text + " ", -1, 240), 240);
    EXPECT_GT(engine::string_height_ext(text + " ", -1, 240), engine::string_height(text));
}

// The box's font is proportional with no separation, so a glyph is as wide as its columns
// that hold any pixel: each must end in a column that shows nothing, or letters touch ("wall"
// reads as one shape, the "i" of "sliding" merges into the letters beside it).
TEST(MessageBox, FontKeepsEveryLetterApart) {
    CameraWorld w;
    w.enter(w.level(426));
    const int s = engine::surface_create(64, 16);
    engine::draw_set_font(engine::font_add_sprite(spr_fontmessage, 33, true, 0));
    engine::draw_set_colour(engine::c_white);
    engine::draw_set_alpha(1);
    engine::draw_set_halign(engine::fa_left);
    engine::draw_set_valign(engine::fa_top);
    // Columns of `text` drawn at the surface's left edge: whether each shows ink.
    auto inked_columns = [&](const std::string& text) {
        engine::surface_set_target(s);
        engine::draw_clear_alpha(engine::c_white, 0);
        engine::draw_text(0, 0, text);
        engine::surface_reset_target();
        const engine::Image& img = *w.r.gfx.surface(s);
        std::vector<bool> inked(static_cast<std::size_t>(img.width));
        for (int x = 0; x < img.width; ++x)
            for (int y = 0; y < img.height; ++y)
                if ((img.at(x, y) >> 24) >= 128) inked[static_cast<std::size_t>(x)] = true;
        return inked;
    };
    for (int c = 33; c <= 126; ++c) {
        if (c == '#') continue;  // a line break in drawn text
        const std::string text(1, static_cast<char>(c));
        const int width = static_cast<int>(engine::string_width(text));
        const auto inked = inked_columns(text);
        EXPECT_GE(width, 2) << text;  // at least one column of ink and the clear one
        if (width < 1) continue;
        EXPECT_FALSE(inked[static_cast<std::size_t>(width - 1)]) << text;
        EXPECT_TRUE(std::count(inked.begin(), inked.begin() + width, true) > 0) << text;
    }
    const struct {
        const char* word;
        int letters;
    } words[] = {{"wall", 4}, {"sliding", 7}, {"jumping", 7}, {"Lumenite", 8}};
    for (const auto& [word, letters] : words) {
        const auto inked = inked_columns(word);
        int runs = 0;
        for (std::size_t x = 0; x < inked.size(); ++x)
            runs += inked[x] && (x == 0 || !inked[x - 1]);
        EXPECT_EQ(runs, letters) << word;
    }
    engine::surface_free(s);
}

// The prompt shows for a player overlapping the sign, or up to 8 pixels beside it when facing
// it; the up key then opens the sign's text.
TEST(Signs, PromptWhenFacedWithinEightPixels) {
    struct Case {
        double dx;      // the player's box right edge to the sign's left edge
        double facing;  // image_xscale
        bool prompt;
    };
    for (Case c : {Case{4, 1, true}, Case{4, -1, true}, Case{-3, 1, true}, Case{-3, -1, false},
                   Case{-10, 1, false}}) {
        CameraWorld w;
        w.enter(w.level(2000, 240, -1));
        auto* sign = engine::create<obj_talksign>(300, 160);
        sign->varmsg = "Read me";
        obj_player& p = w.spawn(200);
        w.steps(3);
        const int left = engine::bbox_left(*sign);
        p.x += (left + c.dx) - engine::bbox_right(p);
        p.image_xscale = p.direct = c.facing;
        p.xspeed = 0;
        w.steps(1);
        p.image_xscale = p.direct = c.facing;
        w.steps(1);
        EXPECT_EQ(sign->draw_prompt, c.prompt ? 1 : 0) << c.dx << " " << c.facing;
        w.hold(kUp);
        w.steps(1);
        auto* box = w.find<obj_messagebox>();
        EXPECT_EQ(box != nullptr, c.prompt) << c.dx << " " << c.facing;
        if (box != nullptr) {
            EXPECT_EQ(box->varmsg, "Read me");
        }
        EXPECT_EQ(w.plays(snd_message), c.prompt ? 1 : 0);
    }
}

// The character turns to the player; without a text of its own it offers nothing to read.
TEST(Signs, CharacterTurnsAndNeedsText) {
    CameraWorld w;
    w.enter(w.level(2000, 240, -1));
    auto* murbo = engine::create<obj_murbo>(300, 150);
    obj_player& p = w.spawn(200);
    w.steps(2);
    EXPECT_EQ(murbo->image_xscale, -1);
    EXPECT_EQ(murbo->image_index, 1);
    w.steps(8);
    EXPECT_EQ(murbo->image_index, 0);
    p.x = murbo->x, p.y = murbo->y + 10;
    w.steps(1);
    EXPECT_EQ(murbo->draw_prompt, 0);
    w.hold(kUp);
    w.steps(1);
    EXPECT_EQ(w.find<obj_messagebox>(), nullptr);
    w.release(kUp);
    murbo->varmsg = "Hi!";
    murbo->varsnd = snd_coin;
    w.steps(1);
    EXPECT_EQ(murbo->draw_prompt, 1);
    w.hold(kUp);
    w.steps(1);
    ASSERT_NE(w.find<obj_messagebox>(), nullptr);
    EXPECT_EQ(w.find<obj_messagebox>()->varsnd, snd_coin);
}

// The outline: (2w + 1)^2 stamps, a white outline through fog whatever the glyphs' colours,
// and the caller's colour back afterwards.
TEST(OutlinedText, WhiteOutlineAndColourKept) {
    CameraWorld w;
    w.enter(w.level(426));
    const int s = engine::surface_create(64, 32);
    engine::surface_set_target(s);
    engine::draw_clear_alpha(0, 0);
    engine::draw_set_font(engine::font_add_sprite(spr_fontmessage, 33, true, 0));
    engine::draw_set_colour(engine::c_red);
    draw_text_outline(10, 10, "Hi", 1, engine::c_white);
    EXPECT_EQ(engine::draw_get_colour(), engine::c_red);
    engine::surface_reset_target();
    const engine::Image& img = *w.r.gfx.surface(s);
    int white = 0, tinted = 0;
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            const std::uint32_t px = img.at(x, y);
            if ((px >> 24) == 0) continue;
            white += (px & 0xFFFFFF) == 0xFFFFFF;
            tinted += (px & 0xFFFFFF) != 0xFFFFFF && (px & 0xFF00) == 0;
        }
    }
    EXPECT_GT(white, 10);
    EXPECT_GT(tinted, 0);  // the text itself in the caller's red
    engine::surface_free(s);
}

}  // namespace
}  // namespace game::testing
