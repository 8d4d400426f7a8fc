// Sprite fonts and text drawing.
//
// Metrics: a glyph of a monospaced font is the whole frame wide; a proportional glyph spans
// the frame's opaque columns (from the first to the last). After each glyph the pen moves
// by the glyph width plus the separation (which may be negative); a line's width leaves out
// the separation after its last glyph. A character the font lacks, or a blank frame, draws
// nothing and advances by the frame width (monospaced) or the width of "0", else of the
// first glyph (proportional). Lines are one frame high; "#" breaks a line, "\#" is "#".
// Text is UTF-8: a character of several bytes is one glyph (broken sequences draw nothing).
// Alignment offsets are whole pixels (a centred line moves left by floor(width / 2)).
#include <algorithm>
#include <cmath>

#include "engine/gfx/renderer.h"

namespace engine {

namespace {

// The characters of UTF-8 text. Bytes split into characters as the string functions split
// them (a continuation byte belongs to the character before it); a malformed character
// becomes -1, which no font holds.
std::vector<int> decode_utf8(std::string_view s) {
    std::vector<int> out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        // n spans the lead byte and every continuation byte after it, so a stray run of
        // continuation bytes, or a lead byte followed by too many, is consumed as one character.
        std::size_t n = 1;
        while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
        // The number of bytes the lead byte calls for: 0xF0 to 0xF7 want 4, 0xE0 and up want 3,
        // anything else at or above 0x80 wants 2.
        const std::size_t want = b < 0x80 ? 1 : b >= 0xF0 && b < 0xF8 ? 4 : b >= 0xE0 ? 3 : 2;
        int c = -1;
        if (b < 0x80) {
            c = b;
        } else if (b >= 0xC2 && b < 0xF5 && n == want) {
            // The lead byte keeps 7 minus want payload bits. For example, 0xC3 0xA9 gives 0xC3 &
            // 0x1F = 3, then 3 << 6 | 0x29 = 0xE9.
            c = b & (0x7F >> want);
            for (std::size_t k = 1; k < n; ++k) c = c << 6 | (s[i + k] & 0x3F);
            const int least = want == 2 ? 0x80 : want == 3 ? 0x800 : 0x10000;
            // Overlong encodings, values above U+10FFFF and surrogate halves are rejected like
            // broken sequences.
            if (c < least || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) c = -1;
        }
        out.push_back(c);
        i += n;
    }
    return out;
}

// Turns characters back into UTF-8, dropping the -1 of a malformed character, so a decode and
// encode round trip removes broken bytes.
std::string encode_utf8(const std::vector<int>& chars) {
    std::string out;
    for (int c : chars) {
        if (c < 0) continue;
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        const int n = c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        // The char cast keeps the low byte of 0xF00 >> n: 0xC0 for two bytes, 0xE0 for three and
        // 0xF0 for four. The top payload bits are ORed in below it.
        out += static_cast<char>((0xF00 >> n) | (c >> (6 * (n - 1))));
        for (int k = n - 2; k >= 0; --k) out += static_cast<char>(0x80 | ((c >> (6 * k)) & 0x3F));
    }
    return out;
}

bool is_digit(int c) { return c >= '0' && c <= '9'; }

// Joins the words of a size such as "1280 x 720" into one, so that a wrap never parts its
// numbers: a word ending in a digit, "x", and a word starting with one.
void keep_sizes_whole(std::vector<std::vector<int>>& words) {
    std::vector<std::vector<int>> out;
    for (std::size_t k = 0; k < words.size(); ++k) {
        // The middle word must be exactly "x"; "x720" or "X" do not join.
        if (k + 2 < words.size() && !words[k].empty() && is_digit(words[k].back()) &&
            words[k + 1] == std::vector<int>{'x'} && !words[k + 2].empty() &&
            is_digit(words[k + 2].front())) {
            std::vector<int> size = words[k];
            for (int c : {' ', 'x', ' '}) size.push_back(c);
            size.insert(size.end(), words[k + 2].begin(), words[k + 2].end());
            out.push_back(std::move(size));
            k += 2;
        } else {
            out.push_back(std::move(words[k]));
        }
    }
    words = std::move(out);
}

}  // namespace

// Without ranges, glyphs follow one another from `first`. With ranges, the ranges are laid end to
// end. For example, ranges 32–126 and 160–255 put 160 at index 95.
const Renderer::Glyph* Renderer::Font::glyph(int c) const {
    long long i = -1;
    if (ranges.empty()) {
        i = static_cast<long long>(c) - first;
    } else {
        long long before = 0;
        for (const CharRange& r : ranges) {
            if (c >= r.lo && c <= r.hi) {
                i = before + (c - r.lo);
                break;
            }
            before += static_cast<long long>(r.hi) - r.lo + 1;
        }
    }
    // Codes below the start, in no range, or past the frames get no glyph.
    return i >= 0 && i < static_cast<long long>(glyphs.size()) ? &glyphs[i] : nullptr;
}

// A missing character advances by missing_width, which make_font sets.
int Renderer::Font::advance(int c) const {
    const Glyph* g = glyph(c);
    return g ? g->width : missing_width;
}

Renderer::Font Renderer::make_font(int spr, int first, bool proportional, int sep,
                                   std::vector<CharRange> ranges) const {
    const SpriteAsset* s = assets_ ? assets_->sprite(spr) : nullptr;
    Font f;
    f.sprite = spr;
    f.first = first;
    f.ranges = std::move(ranges);
    f.proportional = proportional;
    f.sep = sep;
    if (s != nullptr) {
        f.height = s->height;
        for (std::size_t k = 0; k < s->frames.size(); ++k) {
            const Image& img = s->frames[k];
            Glyph g{static_cast<int>(k), 0, img.width};
            // Each column is scanned top to bottom; its first pixel with nonzero alpha marks it
            // opaque, which widens the left/right span and ends that column's scan.
            if (proportional) {
                int left = img.width, right = -1;
                for (int x = 0; x < img.width; ++x) {
                    for (int y = 0; y < img.height; ++y) {
                        if ((img.at(x, y) >> 24) != 0) {
                            left = std::min(left, x);
                            right = std::max(right, x);
                            break;
                        }
                    }
                }
                if (right < 0) {
                    g.frame = -1;  // blank: advances like a missing character
                } else {
                    g.offset = left;
                    g.width = right - left + 1;
                }
            }
            // Only glyphs with pixels get the precomputed shown/grey texel data; blank and empty
            // frames keep the default.
            if (g.frame >= 0 && img.width > 0 && img.height > 0) {
                // The box a draw of the glyph's columns reads (as fill_quad clamps it).
                const TexelBox of{g.offset, 0, g.offset + g.width - 1, img.height - 1};
                g.shown = {of, shown_texels(img, of), grey_texels(img, of)};
            }
            f.glyphs.push_back(g);
        }
        // Monospaced fonts fall back to the sprite's width. Proportional ones use "0" when it has
        // pixels, else the font's lowest character.
        f.missing_width = s->width;
        if (proportional) {
            const int lead = f.ranges.empty() ? first : f.ranges.front().lo;
            for (int c : {int('0'), lead}) {
                const Glyph* g = f.glyph(c);
                if (g && g->frame >= 0) {
                    f.missing_width = g->width;
                    break;
                }
            }
        }
        // Blank glyphs are given the fallback width here, so glyph() users see the same advance as
        // for a missing character.
        for (Glyph& g : f.glyphs) {
            if (g.frame < 0) g.width = f.missing_width;
        }
    }
    return f;
}

int Renderer::build_font(int spr, int first, bool proportional, int sep) {
    added_fonts_.push_back(make_font(spr, first, proportional, sep));
    // Added fonts get ids from kAddedFontBase up in creation order; asset font ids are the indices
    // below it.
    return kAddedFontBase + static_cast<int>(added_fonts_.size()) - 1;
}

int Renderer::font_add_sprite(int spr, int first, bool proportional, int sep) {
    if (!(assets_ && assets_->sprite(spr))) {
        report("font_add_sprite: sprite " + std::to_string(spr) + " does not exist");
        return -1;
    }
    // The same sprite, start character, mode and separation return the font built the first time
    // instead of adding another.
    auto key = std::make_tuple(spr, first, proportional, sep);
    auto it = font_cache_.find(key);
    if (it != font_cache_.end()) return it->second;
    int id = build_font(spr, first, proportional, sep);
    font_cache_.emplace(key, id);
    return id;
}

bool Renderer::font_exists(int font) const {
    if (font >= kAddedFontBase)
        return font - kAddedFontBase < static_cast<int>(added_fonts_.size());
    return assets_ && font >= 0 && font < static_cast<int>(assets_->fonts.size());
}

const Renderer::Font* Renderer::font_data(int font) {
    if (font >= kAddedFontBase) {
        std::size_t i = static_cast<std::size_t>(font - kAddedFontBase);
        return i < added_fonts_.size() ? &added_fonts_[i] : nullptr;
    }
    if (!assets_ || font < 0 || font >= static_cast<int>(assets_->fonts.size())) return nullptr;
    // Asset fonts are built lazily on first use and kept in asset_fonts_. A font without ranges is
    // a copy of the cached sprite font. One with ranges is built again with them, though
    // font_add_sprite still adds its range-less form.
    auto it = asset_fonts_.find(font);
    if (it == asset_fonts_.end()) {
        const FontAsset& fa = assets_->fonts[font];
        int id = font_add_sprite(fa.sprite, fa.first, fa.proportional, fa.separation);
        // A font asset whose sprite is gone yields no font, so text drawing with it does nothing.
        if (id < 0) return nullptr;
        it = asset_fonts_
                 .emplace(font, fa.ranges.empty() ? added_fonts_[id - kAddedFontBase]
                                                  : make_font(fa.sprite, fa.first, fa.proportional,
                                                              fa.separation, fa.ranges))
                 .first;
    }
    return &it->second;
}

std::vector<Renderer::TextLine> Renderer::layout(const Font& f, std::string_view s, double wrap,
                                                 bool keep_sizes) {
    // Example: two glyphs 5 wide with separation 1 give 5 + 1 + 5 + 1 − 1 = 11. An empty line is
    // 0.
    auto width_of = [&](const std::vector<int>& chars) {
        double w = 0;
        for (int c : chars) w += f.advance(c) + f.sep;
        return chars.empty() ? 0.0 : w - f.sep;
    };
    // Split at "#" (not "\#") and newlines.
    const std::vector<int> text = decode_utf8(s);
    // There is always at least one line, so empty text lays out as one empty line.
    std::vector<std::vector<int>> raw(1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int c = text[i];
        if (c == '\\' && i + 1 < text.size() && text[i + 1] == '#') {
            raw.back().push_back('#');
            ++i;
        } else if (c == '#' || c == '\n') {
            raw.emplace_back();
        } else if (c != '\r') {
            raw.back().push_back(c);
        }
    }
    std::vector<TextLine> lines;
    for (auto& chars : raw) {
        // A limit of zero, a negative one or NaN means no wrapping.
        if (!(wrap > 0) || width_of(chars) <= wrap) {
            lines.push_back({chars, width_of(chars)});
            continue;
        }
        // Greedy wrap at spaces; the space at a break is dropped, and a word wider than
        // the limit keeps a line of its own.
        std::vector<std::vector<int>> words(1);
        // Every space starts a word, so two spaces in a row leave an empty word between them.
        for (int c : chars) {
            if (c == ' ') {
                words.emplace_back();
            } else {
                words.back().push_back(c);
            }
        }
        if (keep_sizes) keep_sizes_whole(words);
        std::vector<int> line = words[0];
        for (std::size_t k = 1; k < words.size(); ++k) {
            std::vector<int> joined = line;
            joined.push_back(' ');
            joined.insert(joined.end(), words[k].begin(), words[k].end());
            // While they fit, empty words join too, keeping runs of spaces inside a line.
            if (width_of(joined) <= wrap) {
                line = std::move(joined);
            } else if (!words[k].empty() && !line.empty()) {
                lines.push_back({line, width_of(line)});
                line = words[k];
            } else if (!words[k].empty()) {
                line = words[k];
            }
        }
        lines.push_back({line, width_of(line)});
    }
    return lines;
}

const Renderer::Font* Renderer::message_font() {
    // The current font when it resolves, else whatever first_font gives.
    const Font* game_font = font_data(font_);
    return game_font ? game_font : first_font();
}

std::vector<std::string> Renderer::message_lines(std::string_view text) {
    const Font* f = message_font();
    if (f == nullptr) return {};
    std::vector<std::string> lines;
    // Malformed characters, held as -1, vanish in the re-encoding.
    for (const TextLine& l : message_layout(*f, text)) lines.push_back(encode_utf8(l.chars));
    return lines;
}

void Renderer::text_block(double x, double y, std::string_view s, double sep, double wrap,
                          double xscale, double yscale, double angle,
                          const std::array<int, 4>& cols, double alpha) {
    const Font* f = font_data(font_);
    if (f == nullptr) return;
    // Text changes nothing but pixels: with none to write (rasterizing off, drawing to the
    // picture) it is not laid out.
    if (!rasterize_ && canvas_ == nullptr && targets_.empty()) return;
    draw_lines(*f, layout(*f, s, wrap), x, y, sep, xscale, yscale, angle, cols, alpha);
}

void Renderer::draw_lines(const Font& font, const std::vector<TextLine>& lines, double x, double y,
                          double sep, double xscale, double yscale, double angle,
                          const std::array<int, 4>& cols, double alpha,
                          std::vector<QuadDraw>* quads) {
    const Font* f = &font;
    const SpriteAsset* spr = assets_ ? assets_->sprite(f->sprite) : nullptr;
    if (spr == nullptr) return;
    // A negative separation means one font height per line. total_h spans every line gap plus one
    // glyph height, so 3 lines of height 16 give 48, and middle alignment lifts them by 24.
    double line_h = sep < 0 ? f->height : sep;
    double total_h = (static_cast<double>(lines.size()) - 1) * line_h + f->height;
    double y0 = valign_ == fa_middle   ? -std::floor(total_h / 2)
                : valign_ == fa_bottom ? -total_h
                                       : 0;

    double rad = angle * 3.14159265358979323846 / 180.0;
    double cs = std::cos(rad), sn = std::sin(rad);
    // Exact multiples of 360 degrees skip the trigonometric rounding, so unrotated text stays on
    // whole pixels.
    if (std::fmod(angle, 360.0) == 0) cs = 1, sn = 0;
    // Local offsets are scaled, then rotated with y pointing down. At 90 degrees, a step along the
    // line moves up the screen, so positive angles turn text counterclockwise.
    auto place = [&](double lx, double ly) {
        double sx = lx * xscale, sy = ly * yscale;
        return Vec2{x + sx * cs + sy * sn, y - sx * sn + sy * cs};
    };
    Tint c1 = tint(cols[0], alpha), c2 = tint(cols[1], alpha), c3 = tint(cols[2], alpha),
         c4 = tint(cols[3], alpha);
    // The four colours form a gradient across each whole line. Along the top edge it runs from the
    // first colour to the second, and along the bottom from the fourth to the third. Each glyph
    // takes the slice between its pen start and end as fractions of the line width.
    auto mix = [](const Tint& a, const Tint& b, float t) {
        return Tint{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                    a.a + (b.a - a.a) * t};
    };
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const TextLine& line = lines[li];
        double lx = halign_ == fa_center  ? -std::floor(line.width / 2)
                    : halign_ == fa_right ? -line.width
                                          : 0;
        double ly = y0 + static_cast<double>(li) * line_h;
        double pen = 0;
        for (int ch : line.chars) {
            const Glyph* g = f->glyph(ch);
            int adv = g ? g->width : f->missing_width;
            if (g && g->frame >= 0 && g->frame < static_cast<int>(spr->frames.size())) {
                const Image& img = spr->frames[g->frame];
                float fa = line.width > 0 ? static_cast<float>(pen / line.width) : 0.f;
                float fb = line.width > 0 ? static_cast<float>((pen + adv) / line.width) : 1.f;
                // Negative separation or fallback widths can push the fractions outside 0–1. A
                // zero-width line gets the full 0 to 1 span.
                fa = std::clamp(fa, 0.f, 1.f), fb = std::clamp(fb, 0.f, 1.f);
                Tint corners[4] = {mix(c1, c2, fa), mix(c1, c2, fb), mix(c4, c3, fb),
                                   mix(c4, c3, fa)};
                // The quad starts at the pen, not the pen plus the offset. The glyph's leading
                // transparent columns are cut in the texture region, which reads only from the
                // offset.
                Vec2 o = place(lx + pen, ly);
                Vec2 e1 = place(lx + pen + g->width, ly), e2 = place(lx + pen, ly + img.height);
                TexRegion region{&img,
                                 double(g->offset),
                                 0,
                                 double(g->offset + g->width),
                                 double(img.height),
                                 &g->shown};
                const Vec2 d1{e1.x - o.x, e1.y - o.y}, d2{e2.x - o.x, e2.y - o.y};
                // When a list is given, quads are collected for one batched draw instead of being
                // drawn one by one.
                if (quads != nullptr) {
                    quads->push_back({o, d1, d2, region, {}});
                    std::copy(corners, corners + 4, quads->back().corners);
                } else {
                    draw_textured(region, o, d1, d2, corners);
                }
            }
            // The pen moves for missing and blank characters too, so they leave gaps.
            pen += adv + f->sep;
        }
    }
}

void Renderer::draw_text(double x, double y, std::string_view s) {
    text_block(x, y, s, -1, -1, 1, 1, 0, {colour_, colour_, colour_, colour_}, alpha_);
}

void Renderer::draw_text_copies(std::span<const std::array<double, 2>> at, std::string_view s) {
    const Font* f = font_data(font_);
    if (f == nullptr || at.empty()) return;
    if (!rasterize_ && canvas_ == nullptr && targets_.empty()) return;
    // The text is laid out once and reused for every position. The reserve counts one quad per
    // character, which is an upper bound since missing glyphs add none.
    const std::vector<TextLine> lines = layout(*f, s, -1);
    std::size_t glyphs = 0;
    for (const TextLine& l : lines) glyphs += l.chars.size();
    std::vector<QuadDraw> quads;
    quads.reserve(glyphs * at.size());
    for (const auto& p : at) {
        draw_lines(*f, lines, p[0], p[1], -1, 1, 1, 0, {colour_, colour_, colour_, colour_}, alpha_,
                   &quads);
    }
    draw_textured_quads(quads);
}

void Renderer::draw_text_ext(double x, double y, std::string_view s, double sep, double w) {
    text_block(x, y, s, sep, w, 1, 1, 0, {colour_, colour_, colour_, colour_}, alpha_);
}

void Renderer::draw_text_colour(double x, double y, std::string_view s, long long c1, long long c2,
                                long long c3, long long c4, double alpha) {
    text_block(x, y, s, -1, -1, 1, 1, 0,
               {colour_bits(c1), colour_bits(c2), colour_bits(c3), colour_bits(c4)}, alpha);
}

void Renderer::draw_text_ext_colour(double x, double y, std::string_view s, double sep, double w,
                                    long long c1, long long c2, long long c3, long long c4,
                                    double alpha) {
    text_block(x, y, s, sep, w, 1, 1, 0,
               {colour_bits(c1), colour_bits(c2), colour_bits(c3), colour_bits(c4)}, alpha);
}

void Renderer::draw_text_transformed(double x, double y, std::string_view s, double xscale,
                                     double yscale, double angle) {
    text_block(x, y, s, -1, -1, xscale, yscale, angle, {colour_, colour_, colour_, colour_},
               alpha_);
}

void Renderer::draw_text_ext_transformed(double x, double y, std::string_view s, double sep,
                                         double w, double xscale, double yscale, double angle) {
    text_block(x, y, s, sep, w, xscale, yscale, angle, {colour_, colour_, colour_, colour_},
               alpha_);
}

// The separation argument is not read: widths do not depend on line spacing. The result is the
// widest laid-out line.
double Renderer::string_width_ext(std::string_view s, double, double w) {
    const Font* f = font_data(font_);
    if (f == nullptr) return 0;
    double best = 0;
    for (const TextLine& l : layout(*f, s, w)) best = std::max(best, l.width);
    return best;
}

double Renderer::string_height_ext(std::string_view s, double sep, double w) {
    const Font* f = font_data(font_);
    if (f == nullptr) return 0;
    // This is the same height formula draw_lines uses. Empty text still counts as one line, one
    // font height.
    double n = static_cast<double>(layout(*f, s, w).size());
    return (n - 1) * (sep < 0 ? f->height : sep) + f->height;
}

// Here, -1 means the default line spacing and no wrapping.
double Renderer::string_width(std::string_view s) { return string_width_ext(s, -1, -1); }
double Renderer::string_height(std::string_view s) { return string_height_ext(s, -1, -1); }

}  // namespace engine
