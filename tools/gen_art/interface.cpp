// HUD, menus, glyph sheets (rendered from a TrueType font) and backgrounds.
#include <stb/stb_truetype.h>

#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "art.h"

namespace art {

namespace {

SpriteSpec spec(std::string name, int w, int h, int frames, int xo, int yo,
                std::function<void(Canvas&, int)> d) {
    SpriteSpec s;
    s.name = std::move(name);
    s.w = w, s.h = h, s.frames = frames, s.xo = xo, s.yo = yo;
    s.draw = std::move(d);
    return s;
}

// One loaded TrueType font; glyphs are rendered with stb_truetype into canvases.
class Font {
public:
    explicit Font(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        if (!in) throw std::runtime_error("cannot open font " + file);
        data_.assign(std::istreambuf_iterator<char>(in), {});
        if (!stbtt_InitFont(&info_, reinterpret_cast<const unsigned char*>(data_.data()), 0))
            throw std::runtime_error("cannot read font " + file);
    }
    // Draws `ch` so that its baseline sits at `base`, `px` pixels tall: its inked left edge
    // at x0, or, for running text, the pen at x0 with the glyph's own side bearing; `narrow`
    // scales its width alone.
    void glyph(Canvas& c, int ch, double px, int x0, int base, Colour col, bool pen = false,
               double narrow = 1) const {
        const float scale = stbtt_ScaleForPixelHeight(&info_, float(px));
        int w = 0, h = 0, xoff = 0, yoff = 0;
        unsigned char* bmp = stbtt_GetCodepointBitmap(&info_, float(scale * narrow), scale, ch, &w,
                                                      &h, &xoff, &yoff);
        if (pen) x0 += xoff;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (bmp[y * w + x] > 96) c.set(x0 + x, base + yoff + y, col);
        stbtt_FreeBitmap(bmp, nullptr);
    }
    // How far the pen moves past `ch` when `next` follows, kerning included.
    double advance(int ch, int next, double px) const {
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&info_, ch, &adv, &lsb);
        const int kern = next ? stbtt_GetCodepointKernAdvance(&info_, ch, next) : 0;
        return (adv + kern) * stbtt_ScaleForPixelHeight(&info_, float(px));
    }
    double width(const std::string& text, double px) const {
        double w = 0;
        for (size_t i = 0; i < text.size(); ++i)
            w += advance(text[i], i + 1 < text.size() ? text[i + 1] : 0, px);
        return w;
    }

private:
    std::string data_;
    stbtt_fontinfo info_{};
};

bool inked_row(const Canvas& c, int y) {
    for (int x = 0; x < c.width(); ++x)
        if (alpha(c.get(x, y))) return true;
    return false;
}

// Whether a clear row separates inked rows (the dot of an "i" from its stem).
bool has_gap(const Canvas& c) {
    bool seen = false, cleared = false;
    for (int y = 0; y < c.height(); ++y) {
        const bool ink = inked_row(c, y);
        if (ink && cleared) return true;
        if (ink) seen = true;
        if (!ink && seen) cleared = true;
    }
    return false;
}

CharRanges run(int first, int count) { return {{first, first + count - 1}}; }

// The fonts' characters beyond the plain ones: the tribute's quotation stands in typographic
// double quotes.
const CharRanges kQuotedText = {{32, 126}, {0x201C, 0x201D}};

// Draws `ch` with its inked left edge at x0. At small sizes the dot of an "i" or "j" runs
// into the stem and the letter reads as "l": then the dotless letter is drawn with a dot set
// one clear row above it.
// A cell too short for the descenders cuts a "g" down to the straight stem of a "q": then
// its last row is filled from the bowl's left edge to the stem, so the tail still shows.
void letter(Canvas& c, const Font& font, int ch, double px, int x0, int base, Colour col,
            double narrow = 1) {
    font.glyph(c, ch, px, x0, base, col, false, narrow);
    if (ch == 'g' && base > 0 && base < c.height()) {
        Canvas whole(c.width(), c.height() + int(px));
        font.glyph(whole, ch, px, x0, base, col, false, narrow);
        const int last = c.height() - 1;
        if (inked_row(whole, c.height())) {
            int left = c.width(), right = -1;
            for (int x = 0; x < c.width(); ++x) {
                if (alpha(c.get(x, base - 1))) left = std::min(left, x);
                if (alpha(c.get(x, last))) right = x;
            }
            for (int x = left; x <= right; ++x) c.set(x, last, col);
        }
    }
    if ((ch == 'i' || ch == 'j') && !has_gap(c)) {
        c = Canvas(c.width(), c.height());
        font.glyph(c, ch == 'i' ? 0x131 : 0x237, px, x0, base, col, false, narrow);
        int top = 0;
        while (top < c.height() && !inked_row(c, top)) ++top;
        for (int x = 0; x < c.width() && top < c.height(); ++x)
            if (alpha(c.get(x, top))) c.set(x, top - 2, col);
    }
}

std::vector<int> codes_of(const CharRanges& chars) {
    std::vector<int> codes;
    for (auto [lo, hi] : chars)
        for (int ch = lo; ch <= hi; ++ch) codes.push_back(ch);
    return codes;
}

// The leftmost and rightmost columns holding ink; {w, -1} for a blank canvas.
std::pair<int, int> inked_columns(const Canvas& c) {
    int left = c.width(), right = -1;
    for (int x = 0; x < c.width(); ++x)
        for (int y = 0; y < c.height(); ++y)
            if (alpha(c.get(x, y))) {
                left = std::min(left, x), right = x;
                break;
            }
    return {left, right};
}

// A glyph sheet: one frame per character of `chars`, glyphs left-aligned in their cells so
// a proportional font measures them by their pixels. A sheet drawn monospaced with glyphs
// closer than its cells (`pitch` columns apart) centres each glyph within its pitch instead,
// so that a narrow letter ("i", "l", "t") does not stand nearer to the letter before it than
// to the one after it; a proportional font measures the same glyph wherever it stands.
// Digits set pixel by pixel, 5 x 6 standing on the baseline, for a sheet too small for the
// typeface's own: the result line lays the outlined sheet under the plain one a row lower,
// and the typeface's 6, its opening one row high, then filled up into an 8.
using SmallDigits = std::array<std::array<const char*, 6>, 10>;
constexpr SmallDigits kSmallDigits = {{
    {".###.", "##.##", "##.##", "##.##", "##.##", ".###."},
    {".##..", "###..", ".##..", ".##..", ".##..", "####."},
    {".###.", "##.##", "...##", "..##.", ".##..", "#####"},
    {"####.", "...##", ".###.", "...##", "...##", "####."},
    {"##.##", "##.##", "#####", "...##", "...##", "...##"},
    {"#####", "##...", "####.", "...##", "...##", "####."},
    {".###.", "##...", "####.", "##.##", "##.##", ".###."},
    {"#####", "...##", "..##.", "..##.", ".##..", ".##.."},
    {".###.", "##.##", ".###.", "##.##", "##.##", ".###."},
    {".###.", "##.##", "##.##", ".####", "...##", ".###."},
}};

SpriteSpec glyph_sheet(std::string name, std::shared_ptr<Font> font, int w, int h,
                       const CharRanges& chars, double px, int base, Colour col, bool outlined,
                       int xo = 0, int yo = 0, int pitch = 0, bool set_digits = false) {
    const std::vector<int> codes = codes_of(chars);
    return spec(std::move(name), w, h, int(codes.size()), xo, yo, [=](Canvas& c, int f) {
        const int x0 = outlined ? 1 : 0;
        const int ch = codes[f];
        if (set_digits && ch >= '0' && ch <= '9') {
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < 5; ++x)
                    if (kSmallDigits[ch - '0'][y][x] == '#') c.set(x0 + x, base - 6 + y, col);
        } else {
            letter(c, *font, ch, px, x0, base, col);
        }
        const auto [left, right] = inked_columns(c);
        if (pitch > 0 && right >= left) {
            const Canvas ink = c;
            c = Canvas(w, h);
            c.blit(ink, x0 + std::max(0, (pitch - (right - left + 1)) / 2) - left, 0);
        }
        if (outlined) c.outline();
    });
}

// A glyph sheet for a proportional font drawn with no separation, where a glyph is exactly
// as wide as its columns that hold any pixel and letters would touch ("wall" read as "wel").
// Each glyph keeps one clear column after its ink, held by a pixel too faint to show; a
// glyph too wide for its cell and that column is drawn narrower.
SpriteSpec spaced_sheet(std::string name, std::shared_ptr<Font> font, int w, int h,
                        const CharRanges& chars, double px, int base, Colour col) {
    const std::vector<int> codes = codes_of(chars);
    return spec(std::move(name), w, h, int(codes.size()), 0, 0, [=](Canvas& c, int f) {
        double narrow = 1;
        for (;;) {
            c = Canvas(w, h);
            letter(c, *font, codes[f], px, 0, base, col, narrow);
            if (inked_columns(c).second < w - 2 || narrow < 0.5) break;
            narrow *= 0.9;
        }
        const int last = inked_columns(c).second;
        if (last >= 0) c.set(last + 1, 0, rgb(255, 255, 255, 1));
    });
}

void panel(Canvas& c, Colour fill, Colour edge) {
    c.fill_rect(1, 1, c.width() - 2, c.height() - 2, fill);
    c.rect(2, 2, c.width() - 3, c.height() - 3, edge);
    c.outline();
}

// Running text by the font's own spacing, so narrow and wide letters keep their places.
void title_text(Canvas& c, const Font& font, const std::string& text, double px, int x, int base,
                Colour col) {
    double pen = x;
    for (size_t i = 0; i < text.size(); ++i) {
        font.glyph(c, text[i], px, int(std::lround(pen)), base, col, true);
        pen += font.advance(text[i], i + 1 < text.size() ? text[i + 1] : 0, px);
    }
}

// The title backdrop, drawn 1:1 over the view: a sky darkening from the glow behind the
// title picture to the top, far mountains, and near hills dark enough under the menu rows
// (y 164 to 220) for white and coloured text.
void title_evening(Canvas& c) {
    const int w = c.width(), h = c.height();
    c.vgradient(0, 0, w - 1, 150, rgb(16, 22, 64), rgb(92, 84, 168));
    c.vgradient(0, 151, w - 1, h - 1, rgb(92, 84, 168), rgb(150, 96, 150));
    // A ridge of hills, lit along its top row.
    auto ridge = [&](double base, double wave, double phase, Colour rim, Colour top,
                     Colour bottom) {
        for (int x = 0; x < w; ++x) {
            const double t = x * 2 * M_PI / w;
            const int y0 = int(
                base - wave * (0.6 * std::sin(t * 2 + phase) + 0.4 * std::sin(t * 5 + phase * 2)));
            c.vgradient(x, y0, x, h - 1, top, bottom);
            c.set(x, y0, rim);
        }
    };
    ridge(138, 10, 0.7, rgb(76, 70, 136), rgb(58, 54, 112), rgb(40, 36, 84));
    ridge(156, 5, 2.1, rgb(54, 84, 100), rgb(26, 42, 66), rgb(12, 18, 36));
}

// Added over the sky, tiled at a third and drifting: faint cloud wisps.
void title_wisps(Canvas& c) {
    const Colour wisp = rgb(20, 18, 40);
    for (int i = 0; i < 7; ++i) {
        const double x = (i * 211) % c.width(), y = 30 + (i * 131) % (c.height() - 60);
        for (int k = 0; k < 5; ++k) {
            const double cx = x + k * 27, cy = y - (k % 2) * 9;
            for (int dx : {-c.width(), 0, c.width()}) c.fill_ellipse(cx + dx, cy, 36, 14, wisp);
        }
    }
}

// Added over the sky, tiled at a third and drifting: stars, each a 3 x 3 block so that it
// shows as one steady pixel at that scale, a few with a cross of light.
void title_stars(Canvas& c) {
    for (int i = 0; i < 40; ++i) {
        const int x = (i * 157 + (i % 5) * 31) % (c.width() / 3) * 3;
        const int y = (i * 97 + (i % 7) * 23) % (c.height() / 3) * 3;
        const int v = 70 + (i * 37) % 90;
        c.fill_rect(x, y, x + 2, y + 2, rgb(v, v, v + 20 > 255 ? 255 : v + 20));
        if (i % 9 == 0) {
            const Colour arm = rgb(v / 2, v / 2, v / 2 + 10);
            c.fill_rect(x - 3, y, x - 1, y + 2, arm), c.fill_rect(x + 3, y, x + 5, y + 2, arm);
            c.fill_rect(x, y - 3, x + 2, y - 1, arm), c.fill_rect(x, y + 3, x + 2, y + 5, arm);
        }
    }
}

// Added still, at a third from the view's corner, so it covers the view's top-left 142 x 80
// pixels: a crescent moon with a soft glow, left of the title picture.
void title_moon(Canvas& c) {
    const double cx = 114, cy = 138;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const double k = std::max(0.0, 1 - std::hypot(x + 0.5 - cx, y + 0.5 - cy) / 75);
            if (k > 0) c.set(x, y, rgb(int(30 * k * k), int(30 * k * k), int(48 * k * k)));
        }
    Canvas moon(c.width(), c.height());
    moon.fill_ellipse(cx, cy, 27, 27, rgb(230, 220, 170));
    moon.fill_ellipse(cx + 12, cy - 9, 24, 24, 0);
    c.blit(moon, 0, 0);
}

// A decorated band of red cloth with gold trim, 48 x 70 and drawn at a third. The top band
// hangs its scalloped trim downwards. The bottom band turns it upwards and leaves its upper
// 15 rows clear: it shows from y 222 on screen, so the main menu's last row (y 212 to 220)
// stands above it and not on it.
void curtain_band(Canvas& c, bool bottom) {
    const int w = c.width(), h = c.height();
    const int trim = bottom ? 27 : 48;  // the trim's first row; it is 6 rows high
    const Colour cloth = pal::red, gold = pal::gold;
    for (int x = 0; x < w; x += 12) {
        const double cy = bottom ? trim : trim + 5;
        c.fill_ellipse(x + 6, cy, 6, 12, darker(gold, 0.35));
        c.fill_ellipse(x + 6, cy, 4.5, 10.5, gold);
    }
    // Cloth in three folds across a copy, lit in the middle of each, shaded towards the trim.
    for (int x = 0; x < w; ++x) {
        const double lit = 0.5 + 0.5 * std::cos(x * 2 * M_PI / 16);
        const Colour far = mix(darker(cloth, 0.55), cloth, lit);
        const Colour near = mix(darker(cloth, 0.75), darker(cloth, 0.3), lit);
        if (bottom)
            c.vgradient(x, trim + 6, x, h - 1, near, far);
        else
            c.vgradient(x, 0, x, trim - 1, far, near);
    }
    c.fill_rect(0, trim, w - 1, trim + 5, gold);
    c.fill_rect(0, trim, w - 1, trim, lighter(gold, 0.4));
    c.fill_rect(0, trim + 5, w - 1, trim + 5, darker(gold, 0.35));
}

}  // namespace

std::vector<SpriteSpec> interface_sprites(const std::string& font_dir) {
    auto sans = std::make_shared<Font>(font_dir + "/DejaVuSans-Bold.ttf");
    auto mono = std::make_shared<Font>(font_dir + "/DejaVuSansMono-Bold.ttf");
    auto plain = std::make_shared<Font>(font_dir + "/DejaVuSans.ttf");
    auto serif = std::make_shared<Font>(font_dir + "/DejaVuSerif.ttf");
    std::vector<SpriteSpec> v;

    // Glyph sheets.
    // The counters' digits are set pixel by pixel (a typeface at this size blurs a 6 into an
    // 8), white on a dark edge so that they read on a white cloud as on a dark cave.
    static constexpr const char* kDigits[10][8] = {
        {".####.", "##..##", "##..##", "##..##", "##..##", "##..##", "##..##", ".####."},
        {"..##..", ".###..", "..##..", "..##..", "..##..", "..##..", "..##..", ".####."},
        {".####.", "##..##", "....##", "...##.", "..##..", ".##...", "##....", "######"},
        {".####.", "##..##", "....##", "..###.", "....##", "....##", "##..##", ".####."},
        {"...##.", "..###.", ".####.", "##.##.", "##.##.", "######", "...##.", "...##."},
        {"######", "##....", "#####.", "....##", "....##", "....##", "##..##", ".####."},
        {".####.", "##....", "##....", "#####.", "##..##", "##..##", "##..##", ".####."},
        {"######", "....##", "...##.", "...##.", "..##..", "..##..", ".##...", ".##..."},
        {".####.", "##..##", "##..##", ".####.", "##..##", "##..##", "##..##", ".####."},
        {".####.", "##..##", "##..##", "##..##", ".#####", "....##", "....##", ".####."},
    };
    v.push_back(spec("spr_numbers", 10, 10, 10, 0, 0, [](Canvas& c, int f) {
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 6; ++x)
                if (kDigits[f][y][x] == '#') c.set(1 + x, 1 + y, pal::white);
        c.outline();
    }));
    // The menus draw these two monospaced 2 (plain) and 4 (outlined) pixels closer than their
    // cells: 7 columns a letter; the outlined one lies under the plain one as its edge.
    v.push_back(
        glyph_sheet("spr_font", sans, 9, 9, run(33, 94), 10, 8, pal::white, false, 0, 0, 7, true));
    v.push_back(glyph_sheet("spr_font_outline", sans, 11, 11, run(33, 94), 10, 9, pal::white, true,
                            1, 1, 7, true));
    v.push_back(spaced_sheet("spr_fontmessage", plain, 9, 11, run(33, 94), 11, 9, pal::ink));
    // Outlined: a menu's chosen row is drawn in its highlight bar's own colour. Monospaced
    // letters keep even the widest glyph and its outline inside the 9-pixel cell.
    v.push_back(glyph_sheet("spr_fontoptions", mono, 9, 14, run(33, 94), 12, 11, pal::white, true));
    // "-" to "z": the star select's heading is capitals, its "world" label lower case.
    v.push_back(
        glyph_sheet("spr_fontbig", sans, 16, 16, run(45, 'z' - 45 + 1), 18, 14, pal::yellow, true));
    v.push_back(glyph_sheet("spr_fontblack", sans, 9, 9, run(33, 94), 10, 8, pal::ink, false));
    v.push_back(
        glyph_sheet("spr_font_fileselect", sans, 9, 9, run(33, 94), 10, 8, pal::sand, true));
    v.push_back(glyph_sheet("spr_fnt_debug", mono, 7, 12, run(32, 95), 11, 9, pal::white, false));
    v.push_back(
        glyph_sheet("spr_fnt_disclaimer", sans, 30, 44, run(32, 95), 36, 34, pal::white, false));
    v.push_back(
        glyph_sheet("spr_fnt_ostrel", serif, 26, 40, kQuotedText, 32, 30, pal::white, false));
    // Frame f numbers world f + 1: the star select shows frame 0 for the first world.
    v.push_back(spec("spr_worldnumber", 16, 16, 10, 0, 0, [mono](Canvas& c, int f) {
        mono->glyph(c, '0' + (f + 1) % 10, 18, 2, 14, pal::yellow);
        c.outline();
    }));

    // HUD.
    // The coin count is drawn 8 rows below the icon's top, over the icon's lower part: the
    // coin keeps to the top 8 rows, above the digits.
    v.push_back(spec("spr_coinhud", 17, 17, 4, 0, 0,
                     [](Canvas& c, int f) { coin_face(c, 8.5, 3.5, 3, f, 4, pal::gold); }));
    v.push_back(spec("spr_greenstarhud", 17, 17, 8, 0, 0, [](Canvas& c, int f) {
        c.star(8.5, 9, 7.5, 3.5, f / 40.0, rgb(24, 20, 37, 140));
        c.outline(pal::green);
    }));
    v.push_back(spec("spr_healthhud", 38, 48, 5, 19, 29, [](Canvas& c, int f) {
        for (int i = 0; i < 4; ++i) {
            const double x = 9 + (i % 2) * 20, y = 14 + (i / 2) * 20;
            const Colour col = i < f ? pal::red : pal::dark;
            c.fill_ellipse(x - 3, y - 2, 4, 4, col), c.fill_ellipse(x + 3, y - 2, 4, 4, col);
            c.fill_poly({{x - 7, y - 1}, {x + 7, y - 1}, {x, y + 7}}, col);
        }
        c.shade();
        c.outline();
    }));
    // The star select's lumenites turn about their upright axis.
    for (auto n : {"spr_lumenitehud", "spr_lumenitehud_unfinished"}) {
        const Colour col = std::string(n) == "spr_lumenitehud" ? pal::teal : pal::grey;
        v.push_back(spec(n, 24, 24, 8, 12, 12, [col](Canvas& c, int f) {
            Canvas g(24, 24);
            gem(g, f, col);
            squeeze(c, g, std::abs(std::cos(f * M_PI / 8)), 12);
        }));
    }
    v.push_back(spec("spr_rank", 35, 38, 3, 17, 19, [sans](Canvas& c, int f) {
        const Colour cols[] = {pal::gold, pal::grey, pal::brown};
        c.fill_ellipse(17.5, 19, 16, 17, cols[f]);
        sans->glyph(c, "ABC"[f], 26, 9, 29, pal::white);
        c.shade(0.3);
        c.outline();
    }));
    v.push_back(spec("spr_starget", 335, 57, 3, 167, 28, [sans](Canvas& c, int f) {
        // Frame 1 is the pause menu's heading, standing on the menu's own panel.
        // The panel stops 9 rows short of the sprite's foot: the result's score line stands
        // just below where the banner comes to rest, and the panel's gold rim over the top of
        // its digits turned a 6 into an 8. The margin keeps it clear as the banner swings.
        const char* text[] = {"STAR GET!", "PAUSE", "TOO BAD!"};
        if (f != 1) {
            Canvas board(c.width(), c.height() - 9);
            panel(board, f == 2 ? pal::purple : pal::navy, pal::gold);
            c.blit(board, 0, 0);
        }
        title_text(c, *sans, text[f], 34, f == 1 ? 115 : 40, f == 1 ? 42 : 37, pal::yellow);
        c.outline();
    }));
    auto box = [plain](bool mark) {
        return [plain, mark](Canvas& c, int f) {
            panel(c, pal::white, pal::grey);
            if (mark && f == 1) c.fill_poly({{240, 80}, {248, 80}, {244, 88}}, pal::ink);
        };
    };
    v.push_back(spec("spr_messagebox", 256, 96, 2, 128, 48, box(true)));
    v.push_back(spec("spr_messagebox_static", 256, 96, 1, 128, 48, box(false)));
    v.push_back(spec("spr_buttons", 17, 17, 2, 0, 8, [sans](Canvas& c, int f) {
        c.fill_ellipse(8.5, 8.5, 8, 8, f == 0 ? pal::green : pal::red);
        sans->glyph(c, f == 0 ? 'A' : 'B', 12, 5, 13, pal::white);
        c.outline();
    }));
    // The menu panels, all drawn about the same centre: 0 the body the rows sit on, 1 and 2
    // the keyboard and the gamepad shown above the controls rows, 3 the controls menu's
    // shadow, 4 the options menu's title tab and shadow, 5 the rim laid over the gears.
    v.push_back(spec("spr_options", 162, 162, 6, 81, 81, [sans](Canvas& c, int f) {
        const Colour shadow = rgb(0, 0, 0, 110);
        switch (f) {
            case 0:
                c.vgradient(4, 24, 157, 157, rgb(28, 96, 160), pal::navy);
                c.rect(6, 26, 155, 155, rgb(60, 130, 190));
                break;
            case 1:
                c.fill_rect(40, 34, 122, 74, pal::grey);
                for (int row = 0; row < 3; ++row)
                    for (int k = 0; k < 7; ++k)
                        c.fill_rect(44 + k * 11 + row * 2, 38 + row * 11, 51 + k * 11 + row * 2,
                                    45 + row * 11, pal::white);
                c.fill_rect(58, 70, 104, 72, pal::white);
                c.shade(0.3);
                c.outline();
                break;
            case 2:
                c.fill_ellipse(56, 60, 16, 14, pal::dark);
                c.fill_ellipse(106, 60, 16, 14, pal::dark);
                c.fill_rect(56, 42, 106, 66, pal::dark);
                c.fill_rect(49, 50, 63, 54, pal::white);
                c.fill_rect(54, 45, 58, 59, pal::white);
                c.fill_ellipse(106, 46, 3, 3, pal::green);
                c.fill_ellipse(113, 52, 3, 3, pal::red);
                c.fill_ellipse(99, 52, 3, 3, pal::blue);
                c.fill_ellipse(106, 58, 3, 3, pal::yellow);
                c.shade(0.3);
                c.outline();
                break;
            case 3:
                c.fill_rect(6, 26, 161, 161, shadow);
                break;
            case 4:
                c.fill_rect(6, 26, 161, 161, shadow);
                c.fill_rect(34, 2, 127, 30, pal::sand);
                c.rect(36, 4, 125, 30, pal::gold);
                title_text(c, *sans, "OPTIONS", 14, 50, 20, pal::navy);
                c.outline();
                break;
            default:
                c.fill_rect(1, 21, 160, 160, pal::gold);
                c.rect(3, 23, 158, 158, pal::sand);
                c.shade(0.2);
                c.outline();
                break;
        }
    }));
    v.push_back(spec("spr_anykey", 482, 66, 1, 241, 33, [sans](Canvas& c, int) {
        title_text(c, *sans, "PRESS ANY KEY", 48, 14, 50, pal::white);
        c.outline();
    }));
    v.push_back(spec("spr_title", 736, 456, 9, 368, 228, [sans](Canvas& c, int f) {
        c.fill_ellipse(368, 228, 340, 200, hsv(0.55 + f * 0.01, 0.5, 0.9));
        // The name, centred, with a drop shadow and a thick dark edge of its own so every
        // letter reads against the sky.
        const double px = 104;
        const int x = int(std::lround(368 - sans->width("TARNWICK", px) / 2)), base = 270;
        Canvas name(c.width(), c.height());
        title_text(name, *sans, "TARNWICK", px, x + 6, base + 6, rgb(24, 20, 37, 150));
        c.blit(name, 0, 0);
        name = Canvas(c.width(), c.height());
        title_text(name, *sans, "TARNWICK", px, x, base, pal::yellow);
        name.shade(0.3);
        name.outline();
        name.outline();
        c.blit(name, 0, 0);
        c.star(600, 120, 40 + f * 2, 18, f / 36.0, pal::white);
        c.outline();
    }));
    v.push_back(spec("spr_title_dark", 720, 437, 1, 360, 218, [sans](Canvas& c, int) {
        c.fill_ellipse(360, 218, 330, 195, rgb(24, 20, 37, 200));
    }));
    v.push_back(spec("spr_logo", 809, 195, 2, 404, 97, [sans](Canvas& c, int f) {
        title_text(c, *sans, f == 0 ? "TARNWICK" : "GAMES", 110, 120, 140,
                   f == 0 ? pal::white : pal::gold);
        c.outline();
    }));
    // The boss introduction scales and places both pictures about their centres.
    v.push_back(spec("spr_intro_buck", 38, 38, 2, 19, 19, [](Canvas& c, int f) {
        coin_face(c, 19, 19, 17, f == 0 ? 0 : 2, 8, pal::gold);
    }));
    v.push_back(spec("spr_intro_text", 254, 34, 2, 127, 17, [sans](Canvas& c, int f) {
        title_text(c, *sans, f == 0 ? "TUSK BUCKS" : "PRESENTS", 26, 6, 27, pal::white);
        c.outline();
    }));
    v.push_back(spec("spr_loading", 23, 29, 6, -3, -3,
                     [](Canvas& c, int f) { coin_face(c, 11.5, 14.5, 10, f, 6, pal::gold); }));
    return v;
}

std::vector<FontSpec> font_assets() {
    // Drawn fonts of the runner are sprite fonts here; the glyph sheets come from DejaVu.
    return {{"fnt_debug", "spr_fnt_debug", 32, false, 0, {}},
            {"fnt_disclaimer", "spr_fnt_disclaimer", 32, true, 2, {}},
            {"fnt_ostrel", "spr_fnt_ostrel", 32, true, 1, kQuotedText}};
}

std::vector<BackgroundSpec> backgrounds() {
    std::vector<BackgroundSpec> v;
    auto add = [&v](std::string n, int w, int h, std::function<void(Canvas&)> d) {
        v.push_back({std::move(n), w, h, std::move(d)});
    };
    auto sky = [](Colour top, Colour bottom) {
        return [=](Canvas& c) { c.vgradient(0, 0, c.width() - 1, c.height() - 1, top, bottom); };
    };
    // Rolling hills in a transparent image; the layer tiles horizontally.
    auto hills = [](Colour col, double height, double wave, int seed) {
        return [=](Canvas& c) {
            for (int x = 0; x < c.width(); ++x) {
                const double t = x * 2 * M_PI / c.width();
                const double top =
                    c.height() - height -
                    wave * (0.6 * std::sin(t * 2 + seed) + 0.4 * std::sin(t * 5 + seed * 2));
                for (int y = std::max(0, int(top)); y < c.height(); ++y)
                    c.set(x, y,
                          y < top + 2 ? lighter(col, 0.3)
                                      : mix(col, darker(col, 0.4), double(y - top) / c.height()));
            }
        };
    };
    auto clouds = [](int n, Colour col) {
        return [=](Canvas& c) {
            for (int i = 0; i < n; ++i) {
                const double x = (i * 97) % c.width() + 20, y = 20 + (i * 37) % (c.height() - 40);
                for (int k = 0; k < 4; ++k) c.fill_ellipse(x + k * 10, y - (k % 2) * 5, 12, 9, col);
            }
            c.outline(lighter(col, 0.2));
        };
    };
    auto cave = [](Colour col) {
        return [=](Canvas& c) {
            for (int x = 0; x < c.width(); x += 8) {
                const int len = 20 + (x * 13) % 50;
                c.fill_poly({{double(x), 0}, {x + 8.0, 0}, {x + 4.0, double(len)}}, col);
                c.fill_poly({{double(x), double(c.height())},
                             {x + 8.0, double(c.height())},
                             {x + 4.0, double(c.height() - len)}},
                            darker(col, 0.2));
            }
        };
    };
    add("bgr_sky1", 426, 240, sky(rgb(70, 150, 240), pal::sky));
    add("bgr_sky2", 426, 240, sky(rgb(240, 140, 90), rgb(250, 220, 160)));
    add("bgr_sky3", 426, 240, sky(rgb(20, 24, 60), rgb(80, 60, 120)));
    add("bgr_sky4", 426, 240, sky(rgb(60, 30, 70), rgb(230, 110, 90)));
    add("bgr_hills1a", 512, 240, hills(pal::green, 70, 30, 1));
    add("bgr_hills1b", 512, 240, hills(pal::leaf, 40, 20, 2));
    add("bgr_hills2a", 512, 240, hills(rgb(120, 170, 90), 90, 35, 3));
    add("bgr_hills2b", 512, 240, hills(rgb(90, 140, 80), 60, 25, 4));
    add("bgr_hills2c", 512, 240, hills(rgb(60, 110, 70), 35, 15, 5));
    add("bgr_mountains1a", 512, 240, hills(rgb(130, 140, 180), 140, 60, 6));
    add("bgr_mountains1b", 512, 240, hills(rgb(110, 120, 160), 110, 50, 7));
    add("bgr_mountains1c", 512, 240, hills(rgb(90, 100, 140), 80, 40, 8));
    add("bgr_mountains1d", 512, 240, hills(rgb(70, 80, 120), 50, 30, 9));
    add("bgr_clouds1a", 512, 128, clouds(5, pal::white));
    add("bgr_clouds1b", 512, 128, clouds(3, rgb(230, 240, 255)));
    add("bgr_cloudsbg", 512, 240, clouds(8, rgb(220, 230, 250)));
    add("bgr_cloudsfr", 512, 240, clouds(4, pal::white));
    add("bgr_pelkorclouds", 512, 240, clouds(6, rgb(250, 210, 180)));
    add("bgr_pelkorevilclouds", 512, 240, clouds(6, rgb(90, 60, 100)));
    add("bgr_cavewall", 256, 240, sky(rgb(40, 36, 60), rgb(20, 18, 30)));
    add("bgr_caverocks", 256, 240, cave(rgb(70, 60, 90)));
    add("bgr_cavelogs1", 256, 240, cave(pal::wood));
    add("bgr_cavelogs2", 256, 240, cave(darker(pal::wood, 0.3)));
    add("bgr_cavesarkits1", 256, 240, cave(rgb(60, 90, 120)));
    add("bgr_cavesarkits2", 256, 240, cave(rgb(40, 70, 100)));
    add("bgr_pelkorcave1", 256, 240, cave(rgb(120, 70, 60)));
    add("bgr_pelkorcave2", 256, 240, cave(rgb(100, 55, 50)));
    add("bgr_pelkorcave3", 256, 240, cave(rgb(80, 40, 40)));
    add("bgr_rocks", 256, 240, hills(pal::grey, 50, 20, 10));
    add("bgr_bottom", 426, 64, sky(pal::brown, pal::wood));
    add("bgr_skylines", 512, 240, hills(rgb(80, 90, 130), 100, 0, 0));
    add("bgr_fog", 256, 256, [](Canvas& c) {
        for (int r = 120; r > 0; r -= 8)
            c.fill_ellipse(128, 128, r, r * 0.6, rgb(255, 255, 255, 12 + (120 - r) / 6));
    });
    add("bgr_lantern", 64, 64, [](Canvas& c) {
        for (int r = 31; r > 0; --r)
            c.fill_ellipse(32, 32, r, r, rgb(255, 220, 140, int(180 * (1 - r / 32.0))));
    });
    add("bgr_sun", 64, 64, [](Canvas& c) {
        c.fill_ellipse(32, 32, 28, 28, pal::yellow);
        c.outline(pal::gold);
    });
    add("bgr_sun2", 64, 64, [](Canvas& c) {
        c.fill_ellipse(32, 32, 28, 28, pal::orange);
        c.outline(pal::red);
    });
    add("bgr_menu", 426, 240, sky(pal::navy, pal::purple));
    // The title's backdrop is an evening: the main menu's white rows stand on the dark hills
    // at the bottom, and the layers added over it stay dim enough to keep them readable.
    add("bgr_menu1", 426, 240, title_evening);
    add("bgr_menu2", 768, 480, title_wisps);
    add("bgr_menu3", 768, 480, title_stars);
    add("bgr_menu4", 426, 240, title_moon);
    add("bgr_curtainmenu1", 48, 70, [](Canvas& c) { curtain_band(c, false); });
    add("bgr_curtainmenu2", 48, 70, [](Canvas& c) { curtain_band(c, true); });
    // The file select's layers scroll down and tile both ways, so each wraps at its edges.
    add("bgr_fs_space", 426, 240, [](Canvas& c) {
        c.vgradient(0, 0, 425, 119, rgb(10, 10, 30), rgb(40, 20, 70));
        c.vgradient(0, 120, 425, 239, rgb(40, 20, 70), rgb(10, 10, 30));
        for (int i = 0; i < 120; ++i) c.set((i * 151) % 426, (i * 67) % 240, pal::white);
    });
    add("bgr_fs_rainbow", 426, 240, [](Canvas& c) {
        for (int i = 0; i < 7; ++i) {
            const Colour col = hsv(i / 7.0, 0.6, 1.0);
            c.fill_rect(0, 100 + i * 6, 425, 105 + i * 6,
                        rgb(red(col), green(col), blue(col), 120));
        }
    });
    // Floating blocks, smaller and dimmer the farther the layer.
    struct Blocks {
        const char* name;
        int count, size, alpha, seed;
    };
    for (const Blocks b :
         {Blocks{"bgr_fs_blocksbg", 18, 8, 110, 1}, Blocks{"bgr_fs_blocksmd", 12, 12, 170, 2},
          Blocks{"bgr_fs_blocksfr", 8, 16, 255, 3}})
        add(b.name, 426, 240, [b](Canvas& c) {
            for (int i = 0; i < b.count; ++i) {
                const int x = (i * 157 + b.seed * 61) % 426;
                const int y = (i * 89 + b.seed * 37 + (i % 3) * 40) % 240;
                const Colour col = hsv((i * 0.13 + b.seed * 0.3), 0.5, 0.85);
                const Colour fill = rgb(red(col), green(col), blue(col), b.alpha);
                const int s = b.size - 1;
                for (int dx : {-426, 0, 426})
                    for (int dy : {-240, 0, 240}) {
                        c.fill_rect(x + dx, y + dy, x + dx + s, y + dy + s, fill);
                        c.fill_rect(x + dx + 1, y + dy + 1, x + dx + s - 1, y + dy + 2,
                                    lighter(fill, 0.4));
                        c.rect(x + dx, y + dy, x + dx + s, y + dy + s, rgb(24, 20, 37, b.alpha));
                    }
            }
        });
    add("bgr_scanlines", 426, 240, [](Canvas& c) {
        for (int y = 0; y < 240; y += 2) c.fill_rect(0, y, 425, y, rgb(0, 0, 0, 40));
    });
    add("bgr_logobg", 1280, 720, sky(pal::white, rgb(220, 230, 240)));
    add("bgr_logofg", 1280, 720, [](Canvas& c) {
        c.fill_rect(0, 0, 1279, 40, pal::ink), c.fill_rect(0, 680, 1279, 719, pal::ink);
    });
    add("bgr_intro_bg2", 32, 32, [](Canvas& c) {
        c.fill_rect(0, 0, 31, 31, pal::navy);
        c.fill_rect(0, 0, 15, 15, darker(pal::navy, 0.2)),
            c.fill_rect(16, 16, 31, 31, darker(pal::navy, 0.2));
    });
    add("bgr_radialblur_texture", 256, 256, [](Canvas& c) {
        for (int r = 127; r > 0; r -= 2)
            c.fill_ellipse(128, 128, r, r, rgb(255, 255, 255, 255 - r * 2));
    });
    add("bgr_tunnel", 256, 256, [](Canvas& c) {
        for (int r = 127; r > 0; r -= 8)
            c.fill_ellipse(128, 128, r, r, (r / 8) % 2 ? pal::dark : pal::navy);
    });
    add("bgr_tunnel_texture", 128, 128, [](Canvas& c) {
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x)
                c.set(x, y, ((x / 16 + y / 16) % 2) ? pal::purple : pal::navy);
    });
    // The room tile sheets, one per theme (terrain.cpp).
    for (auto& t : terrain_tilesets()) v.push_back(std::move(t));
    return v;
}

std::vector<SpriteSpec> orvane_sprites(const std::string& font_dir) {
    auto mono = std::make_shared<Font>(font_dir + "/DejaVuSansMono-Bold.ttf");
    SpriteSpec font = glyph_sheet("spr_font", mono, 8, 9, run(33, 94), 10, 8, pal::white, false);
    // The runner's band shows paths in these letters: the underscore, which falls below the
    // short cell, is moved up to end on its last row.
    font.draw = [draw = std::move(font.draw), mono](Canvas& c, int f) {
        draw(c, f);
        if (f != '_' - 33) return;
        Canvas tall(c.width(), c.height() + 4);
        letter(tall, *mono, '_', 10, 0, 8, pal::white);
        int last = tall.height() - 1;
        while (last > 0 && !inked_row(tall, last)) --last;
        c.blit(tall, 0, c.height() - 1 - last);
    };
    return {font};
}

std::vector<BackgroundSpec> orvane_backgrounds() {
    return {{"bg_0", 1, 1080,
             [](Canvas& c) { c.vgradient(0, 0, 0, 1079, rgb(20, 24, 60), rgb(58, 68, 102)); }},
            {"bg_1", 32, 32, [](Canvas& c) {
                 // Faint keycaps drifting over the gradient.
                 c.fill_rect(4, 4, 13, 13, rgb(255, 255, 255, 28));
                 c.rect(4, 4, 13, 13, rgb(255, 255, 255, 60));
                 c.fill_rect(20, 20, 29, 29, rgb(255, 255, 255, 28));
                 c.rect(20, 20, 29, 29, rgb(255, 255, 255, 60));
             }}};
}

}  // namespace art
