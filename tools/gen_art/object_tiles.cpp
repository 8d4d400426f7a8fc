#include "object_tiles.h"

#include <array>
#include <string_view>

#include "app/game.h"
#include "common/asset_ids.h"
#include "engine/content/content_loader.h"
#include "engine/runner/runner.h"
#include "kit.h"

namespace art {

namespace fs = std::filesystem;

namespace {

// A 3 x 5 pixel font for marker labels: five rows of three bits per character.
constexpr std::string_view kGlyphChars = "abcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::array<std::array<int, 5>, 36> kGlyphs = {{
    {2, 5, 7, 5, 5}, {6, 5, 6, 5, 6}, {3, 4, 4, 4, 3}, {6, 5, 5, 5, 6}, {7, 4, 6, 4, 7},
    {7, 4, 6, 4, 4}, {3, 4, 5, 5, 3}, {5, 5, 7, 5, 5}, {7, 2, 2, 2, 7}, {1, 1, 1, 5, 2},
    {5, 5, 6, 5, 5}, {4, 4, 4, 4, 7}, {5, 7, 7, 5, 5}, {6, 5, 5, 5, 5}, {2, 5, 5, 5, 2},
    {6, 5, 6, 4, 4}, {2, 5, 5, 6, 3}, {6, 5, 6, 5, 5}, {3, 4, 2, 1, 6}, {7, 2, 2, 2, 2},
    {5, 5, 5, 5, 7}, {5, 5, 5, 5, 2}, {5, 5, 7, 7, 5}, {5, 5, 2, 5, 5}, {5, 5, 2, 2, 2},
    {7, 1, 2, 4, 7}, {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {6, 1, 2, 4, 7}, {6, 1, 2, 1, 6},
    {5, 5, 7, 1, 1}, {7, 4, 6, 1, 6}, {3, 4, 6, 5, 2}, {7, 1, 2, 2, 2}, {2, 5, 2, 5, 2},
    {2, 5, 3, 1, 6},
}};

void text(Canvas& c, std::string_view s, int x, int y, Colour col) {
    for (char ch : s) {
        const auto k = kGlyphChars.find(ch);
        if (k != std::string_view::npos)
            for (int row = 0; row < 5; ++row)
                for (int bit = 0; bit < 3; ++bit)
                    if (kGlyphs[k][row] >> (2 - bit) & 1) {
                        c.set(x + bit, y + row, col);
                        if (c.inside(x + bit, y + row + 1) && c.get(x + bit, y + row + 1) != col)
                            c.set(x + bit, y + row + 1, pal::ink);  // a shadow under each dot
                    }
        x += 4;
    }
}

// The label: the name without its prefix and underscores, in lines of as many characters
// as fit (as many lines as fit).
void label(Canvas& c, std::string_view name, Colour col) {
    if (name.starts_with("obj_")) name.remove_prefix(4);
    std::string s;
    for (char ch : name)
        if (ch != '_') s += ch;
    const int per_line = (c.width() - 1) / 4, lines = (c.height() - 1) / 7;
    if (per_line < 1 || lines < 1) return;
    for (int l = 0; l < lines && l * per_line < int(s.size()); ++l) {
        const std::string_view part = std::string_view(s).substr(l * per_line, per_line);
        text(c, part, (c.width() - int(part.size()) * 4 + 1) / 2, 2 + l * 7, col);
    }
}

void arrow(Canvas& c, int dx, int dy, Colour col) {
    const double cx = (c.width() - 1) / 2.0, cy = (c.height() - 1) / 2.0;
    const double r = std::min(c.width(), c.height()) / 2.0 - 2;
    auto at = [&](double along, double across) {
        return std::pair{cx + dx * along - dy * across, cy + dy * along + dx * across};
    };
    c.fill_poly(
        {at(r, 0), at(0, r), at(0, r / 2), at(-r, r / 2), at(-r, -r / 2), at(0, -r / 2), at(0, -r)},
        col);
}

// A marker for an object the game does not draw: its sprite's shape (its mask, where it has
// one) in a translucent colour of its kind, outlined, with a short label or an arrow.
Canvas marker(const std::string& name, const engine::Image* frame, int w, int h) {
    Colour col = pal::purple;
    if (name.find("solid") != std::string::npos || name.find("slope") != std::string::npos)
        col = pal::brown;
    else if (name == "obj_swim" || name.find("water") != std::string::npos)
        col = pal::blue;
    else if (name == "obj_up" || name == "obj_down" || name == "obj_left" || name == "obj_right")
        col = pal::orange;
    else if (name.find("climb") != std::string::npos)
        col = pal::leaf;
    Canvas c(w, h);
    const Colour fill = rgb(red(col), green(col), blue(col), 150);
    const Colour faint = rgb(red(col), green(col), blue(col), 70);
    bool any = false;
    // Below a thin shape (a one-way top, a slope's band) a faint fill to the bottom, so the
    // label has a ground and the band reads as the top of something.
    for (int x = 0; x < w; ++x) {
        bool under = false;
        for (int y = 0; y < h; ++y) {
            const bool solid = frame && frame->at(x, y) >> 24;
            if (solid)
                c.set(x, y, fill), any = true, under = true;
            else if (under)
                c.set(x, y, faint);
        }
    }
    if (!any) c.fill_rect(0, 0, w - 1, h - 1, fill);
    // Edge pixels of the shape take the dark outline colour.
    Canvas edged = c;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (alpha(c.get(x, y)) &&
                (x == 0 || y == 0 || x == w - 1 || y == h - 1 || !alpha(c.get(x - 1, y)) ||
                 !alpha(c.get(x + 1, y)) || !alpha(c.get(x, y - 1)) || !alpha(c.get(x, y + 1))))
                edged.set(x, y, darker(col, 0.5));
    const Colour ink = pal::white;
    if (name == "obj_up")
        arrow(edged, 0, -1, ink);
    else if (name == "obj_down")
        arrow(edged, 0, 1, ink);
    else if (name == "obj_left")
        arrow(edged, -1, 0, ink);
    else if (name == "obj_right")
        arrow(edged, 1, 0, ink);
    else
        label(edged, name, ink);
    return edged;
}

struct Source {
    engine::Runner runner;
    engine::Assets sprites;
};

// The game's object table and the content's sprites.
std::unique_ptr<Source> load_source(const fs::path& content) {
    auto s = std::make_unique<Source>();
    game::install_code(s->runner);
    engine::load_sprites(content, s->sprites);
    return s;
}

// The content sprite an object's table entry names (by name: the content may have grown).
const engine::SpriteAsset* sprite_of(const Source& s, const engine::ObjectDef& d) {
    if (d.sprite < 0 || d.sprite >= int(std::size(game::kSpriteNames))) return nullptr;
    const int i = s.sprites.find_sprite(game::kSpriteNames[d.sprite]);
    return i < 0 ? nullptr : &s.sprites.sprites[i];
}

template <class F>
std::map<std::string, ObjectPicture> pictures(const Source& s, F&& each) {
    std::map<std::string, ObjectPicture> out;
    const engine::ObjectTable& t = s.runner.objects;
    int tile = 0;
    for (int i = 0; i < t.count(); ++i) {
        if (!t.exists(i) || t.get(i).name.starts_with("par_")) continue;
        const engine::ObjectDef& d = t.get(i);
        const engine::SpriteAsset* spr = sprite_of(s, d);
        ObjectPicture p;
        p.tile = tile++;
        p.file = d.name + ".png";
        if (spr) {
            p.width = spr->width, p.height = spr->height;
            p.xorigin = spr->xorigin, p.yorigin = spr->yorigin;
        }
        each(d, spr, p);
        out.emplace(d.name, p);
    }
    return out;
}

}  // namespace

std::map<std::string, ObjectPicture> object_pictures(const fs::path& content) {
    return pictures(*load_source(content), [](auto&&...) {});
}

void write_object_pictures(const fs::path& content) {
    const auto src = load_source(content);
    const fs::path dir = content / "rooms" / "objects";
    fs::create_directories(dir);
    pictures(*src, [&](const engine::ObjectDef& d, const engine::SpriteAsset* spr,
                       const ObjectPicture& p) {
        const engine::Image* frame = spr && !spr->frames.empty() ? &spr->frames[0] : nullptr;
        bool shows = false;
        if (frame && d.visible)
            for (auto px : frame->pixels) shows = shows || (px >> 24) != 0;
        Canvas c(p.width, p.height);
        if (shows) {
            for (int y = 0; y < p.height; ++y)
                for (int x = 0; x < p.width; ++x) c.set(x, y, frame->at(x, y));
        } else {
            c = marker(d.name, frame, p.width, p.height);
        }
        save_png((dir / p.file).string(), c);
    });
}

}  // namespace art
