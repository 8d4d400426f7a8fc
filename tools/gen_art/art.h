// What the generator produces: sprite and background entries with the drawing that makes
// their frames, in manifest order.
#pragma once
#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "kit.h"

namespace art {

struct SpriteSpec {
    std::string name;
    int w = 16, h = 16, frames = 1;
    int xo = 0, yo = 0;
    bool precise = false;
    bool separate_masks = false;
    std::array<int, 4> bbox{-1, -1, -1, -1};  // -1: "auto"
    // Draws frame f (of frames) into a cleared w x h canvas.
    std::function<void(Canvas&, int f)> draw;
};

struct BackgroundSpec {
    std::string name;
    int w = 0, h = 0;
    std::function<void(Canvas&)> draw;
};

// Characters first to last, both included.
using CharRanges = std::vector<std::pair<int, int>>;

struct FontSpec {
    std::string name, sprite;
    int first = 32;
    bool proportional = true;
    int separation = 1;
    CharRanges ranges;  // the sheet's characters when they are not one run from `first`
};

std::vector<SpriteSpec> terrain_sprites();
std::vector<SpriteSpec> player_sprites();
std::vector<SpriteSpec> creature_sprites();  // enemies, items, effects
// HUD, menus and glyph sheets; the glyph sheets come from the TrueType fonts in font_dir.
std::vector<SpriteSpec> interface_sprites(const std::string& font_dir);
std::vector<FontSpec> font_assets();
std::vector<BackgroundSpec> backgrounds();
// The room tile sheets: grass hills, cave, forest at dusk, water; one layout for all.
std::vector<BackgroundSpec> terrain_tilesets();
// The key binding tool's own art (content/orvane): its glyph sheet and two backgrounds.
std::vector<SpriteSpec> orvane_sprites(const std::string& font_dir);
std::vector<BackgroundSpec> orvane_backgrounds();

// Shared by several groups.
Canvas rotated(const Canvas& src, double turns, double cx, double cy);
void coin_face(Canvas& c, double cx, double cy, double r, int f, int frames, Colour base);
void puff(Canvas& c, int f, int frames, Colour col);
// The lumenite's crystal in a 24 x 24 frame around (12, 12); f moves the light across it.
void gem(Canvas& c, int f, Colour col);
// Draws src narrowed to k of its width about column cx (k near 0: seen edge-on), as a turning
// thing looks.
void squeeze(Canvas& dst, const Canvas& src, double k, double cx);
// Frame f of an upright pipe, 32 x 16: 0 the rim, 1 a slice of the body.
void pipe_upright(Canvas& c, int f);

}  // namespace art
