// The counters of the heads-up display stay readable over every level's own picture: each
// level room is played by its key script, a frame drawn every few dozen steps, and the white
// strokes of the score and coin digits are compared with the pixels right beside them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "common/asset_ids.h"
#include "common/globals.h"
#include "common/utility.h"
#include "engine/api/builtins.h"
#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/api/rooms.h"
#include "engine/core/strings.h"
#include "level/obj_camera.h"
#include "tests/game/level_play.h"
#include "tests/game/real_path.h"

namespace game::testing {
namespace {

constexpr double kLeast = 3;    // the least contrast a counter may have
constexpr long kEvery = 40;     // steps between drawn frames
constexpr long kFadeIn = 120;   // the room's fade-in from white is over
constexpr int kAdvance = 8;     // the digit font's 10-pixel cells, drawn 2 pixels closer
constexpr double kViewW = 426;  // the level views' width

// WCAG relative luminance of a packed pixel (red in the low byte).
double luminance(std::uint32_t px) {
    auto lin = [](std::uint32_t c8) {
        const double c = c8 / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(px & 0xFF) + 0.7152 * lin((px >> 8) & 0xFF) +
           0.0722 * lin((px >> 16) & 0xFF);
}

double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

struct Point {
    int x, y;
    bool operator==(const Point&) const = default;
};

// Where a text of the digit font drawn at (x, y) in the view puts its strokes (the sprite's
// light, opaque pixels) and the pixels beside them (left, right, above, below) that are no
// stroke: what the eye tells each stroke from.
struct TextPixels {
    std::vector<Point> strokes, beside;
};

TextPixels digit_pixels(const std::string& text, int x, int y) {
    const engine::SpriteAsset& font = *shared_assets().sprite(spr_numbers);
    TextPixels t;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') continue;
        const engine::Image& glyph = font.frames.at(static_cast<std::size_t>(text[i] - '0'));
        for (int gy = 0; gy < glyph.height; ++gy) {
            for (int gx = 0; gx < glyph.width; ++gx) {
                const std::uint32_t px = glyph.at(gx, gy);
                if ((px >> 24) == 255 && luminance(px) > 0.5) {
                    t.strokes.push_back({x + static_cast<int>(i) * kAdvance + gx, y + gy});
                }
            }
        }
    }
    auto stroke = [&](Point p) {
        return std::find(t.strokes.begin(), t.strokes.end(), p) != t.strokes.end();
    };
    for (const Point& p : t.strokes) {
        for (Point n :
             {Point{p.x - 1, p.y}, Point{p.x + 1, p.y}, Point{p.x, p.y - 1}, Point{p.x, p.y + 1}}) {
            if (!stroke(n) && std::find(t.beside.begin(), t.beside.end(), n) == t.beside.end()) {
                t.beside.push_back(n);
            }
        }
    }
    return t;
}

// Mean luminance of the frame at the view pixels `at`, each read at the middle of the block
// of window pixels it covers.
double mean_luminance(const engine::Image& frame, const std::vector<Point>& at) {
    const int scale = static_cast<int>(frame.width / kViewW);
    double sum = 0;
    for (const Point& p : at)
        sum += luminance(frame.at(p.x * scale + scale / 2, p.y * scale + scale / 2));
    return sum / static_cast<double>(at.size());
}

// Whether the display is on the screen as a player reads it: the level controller draws it
// and nothing covers it (a curtain, a message box).
bool display_shown(int room) {
    return engine::room() == room && engine::instance_exists(ids::obj_camera) &&
           engine::instance_exists(ids::obj_player) && !engine::instance_exists(ids::obj_curtain) &&
           !engine::instance_exists(ids::obj_messagebox);
}

struct LevelRun {
    const char* script;
    const char* room;
    double mission;
    long steps;
};

TEST(HudContrast, CountersStandOutFromEveryLevelsPicture) {
    const LevelRun runs[] = {
        {"level1_mission0.keys", "rm_level1", 0, 3600},
        {"level1_mission1.keys", "rm_level1", 1, 1100},
        {"level1_mission2_lost.keys", "rm_level1", 2, 600},
        {"level1c_mission0.keys", "rm_level1_c", 0, 600},
        {"level1c_mission1.keys", "rm_level1_c", 1, 1000},
        {"level2_forest.keys", "rm_level2", 0, 1800},
        {"level2_cave.keys", "rm_level2_c", 0, 1800},
        {"level2_end.keys", "rm_level2_e", 0, 1300},
    };
    for (const LevelRun& run : runs) {
        GameRunner g;
        g.r.start(0);
        engine::draw_enable_drawevent(true);
        pass_title(g.r);
        const int room = g.r.find_room(run.room);
        global().selection = run.mission;
        g.r.room_goto(room);
        g.r.gfx.set_rasterize(false);
        double least = 1e9;
        long step = 0, least_at = -1, measured = 0;
        auto measure = [&] {
            const auto& cam = *engine::first<obj_camera>();
            const int left = static_cast<int>(8 * cam.hudsize + 4);
            const engine::Image& frame = g.r.gfx.frame();
            if (frame.width < kViewW) return false;
            // A white flash or a room's fade-in veils the whole screen, the display with it:
            // then not a pixel is dark.
            double darkest = 1;
            for (const std::uint32_t px : frame.pixels) darkest = std::min(darkest, luminance(px));
            if (darkest > 0.1) return true;
            for (const auto& [text, y] :
                 {std::pair{string_zeroes(engine::score(), 6), 12},
                  std::pair{engine::string_format(global().coins, 2, 0), 32}}) {
                const TextPixels t = digit_pixels(text, left, y);
                const double c =
                    contrast(mean_luminance(frame, t.strokes), mean_luminance(frame, t.beside));
                if (c < least) least = c, least_at = step;
            }
            ++measured;
            return true;
        };
        play_level_script(g, run.script, run.steps, [&] {
            ++step;
            const bool drawn = step >= kFadeIn && step % kEvery == 0 && display_shown(room);
            if (drawn && !measure()) return true;
            g.r.gfx.set_rasterize((step + 1) % kEvery == 0);
            return false;
        });
        EXPECT_GE(measured, 2) << run.script;
        EXPECT_GE(least, kLeast) << run.script << " in " << run.room << ", mission " << run.mission
                                 << ": least contrast " << least << " at step " << least_at;
        RecordProperty(run.script, std::to_string(least));
    }
}

}  // namespace
}  // namespace game::testing
