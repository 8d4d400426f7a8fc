// Enemies, items and effects.
#include <cmath>

#include "art.h"

namespace art {

// Builds the picture by inverse mapping: each output pixel's centre is turned back by `turns` of a
// full circle about (cx, cy) and the source pixel under that point is copied, so every output
// pixel gets exactly one value and no holes appear. For a quarter turn, a = π/2, ca = 0 and sa =
// 1, so sx = cx + dy and sy = cy - dx.
Canvas rotated(const Canvas& src, double turns, double cx, double cy) {
    Canvas out(src.width(), src.height());
    const double a = turns * 2 * M_PI, ca = std::cos(a), sa = std::sin(a);
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x) {
            // The half pixel measures from pixel centres, so a pixel whose centre is exactly on
            // (cx, cy) maps to itself.
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            const double sx = cx + dx * ca + dy * sa, sy = cy - dx * sa + dy * ca;
            // floor rather than a cast to int, so points just left of or above the canvas land on
            // -1 and not on 0.
            out.set(x, y, src.get(int(std::floor(sx)), int(std::floor(sy))));
        }
    return out;
}

// Draws one frame of a spinning coin into c, then shades and outlines the whole canvas, including
// anything drawn there before.
void coin_face(Canvas& c, double cx, double cy, double r, int f, int frames, Colour base) {
    // Spinning: the coin narrows to its edge and widens again.
    const double k = std::abs(std::cos(f * M_PI / frames));
    // The width never falls below one pixel, so the edge-on frame still shows a sliver. With
    // frames = 4, k runs 1, about 0.71, 0 and about 0.71 over frames 0 to 3.
    const double rx = std::max(1.0, r * k);
    c.fill_ellipse(cx, cy, rx, r, base);
    // The inner face and the light stripe are only drawn while the coin is wide enough to hold
    // them.
    if (rx > 3) {
        c.fill_ellipse(cx, cy, rx * 0.55, r * 0.6, darker(base, 0.15));
        c.fill_rect(int(cx - rx * 0.15), int(cy - r * 0.4), int(cx + rx * 0.15), int(cy + r * 0.4),
                    lighter(base, 0.5));
    }
    c.shade(0.3);
    c.outline();
}

// Draws four overlapping blobs at quarter turns about the canvas centre; over the frames they
// grow, fade and turn by t radians.
void puff(Canvas& c, int f, int frames, Colour col) {
    // t stays strictly between 0 and 1: with frames = 5 it runs from 1/6 to 5/6, so the blobs are
    // never at zero size or zero alpha. Alpha goes from int(255 * 0.9) = 229 at frame 0 to int(255
    // * 0.5) = 127 at frame 4.
    const double t = (f + 1.0) / (frames + 1);
    const double cx = c.width() / 2.0, cy = c.height() / 2.0;
    const double r = c.width() * (0.2 + 0.3 * t);
    const int a = int(255 * (1 - t * 0.6));
    for (int i = 0; i < 4; ++i) {
        const double ang = i * M_PI / 2 + t;
        c.fill_ellipse(cx + std::cos(ang) * r * 0.6, cy + std::sin(ang) * r * 0.6, r * 0.6, r * 0.6,
                       rgb(red(col), green(col), blue(col), a));
    }
}

// Fills every pixel of dst from the same row of src, taking the column that lies 1/k times as far
// from cx, so src appears narrowed to k of its width about cx.
void squeeze(Canvas& dst, const Canvas& src, double k, double cx) {
    for (int y = 0; y < dst.height(); ++y)
        for (int x = 0; x < dst.width(); ++x) {
            // The divisor is clamped to 0.2, so at k = 0 the picture is narrowed to one fifth, not
            // divided by zero. With k = 0.5 and cx = 8, x = 12 reads column 8 + 4.5 / 0.5 = 17.
            const double sx = cx + (x + 0.5 - cx) / std::max(0.2, k);
            dst.set(x, y, src.get(int(std::floor(sx)), y));
        }
}

void gem(Canvas& c, int f, Colour col) {
    // A faceted crystal drawn in a 24 x 24 frame around (12, 12); light runs across it.
    c.fill_poly({{12, 2}, {20, 9}, {12, 22}, {4, 9}}, col);
    c.fill_poly({{12, 2}, {16, 9}, {12, 22}, {8, 9}}, lighter(col, 0.3));
    // The glint's column starts at 4 and moves two pixels a frame: 4, 6, ..., 18 for frames 0 to
    // 7, wrapping after eight frames.
    const int gx = 4 + (f * 2) % 16;
    c.line(gx, 4, gx + 3, 18, lighter(col, 0.7));
    c.fill_poly({{12, 2}, {20, 9}, {12, 22}, {4, 9}}, 0);  // cut the outside of the glint
    c.fill_poly({{12, 2}, {20, 9}, {12, 22}, {4, 9}}, col);
    c.fill_poly({{12, 2}, {16, 9}, {12, 22}, {8, 9}}, lighter(col, 0.3));
    c.line(4, 9, 20, 9, lighter(col, 0.6));
    // A white highlight pixel moves one column a frame along row 6, from 8 to 15.
    c.set(8 + f % 8, 6, pal::white);
    c.outline();
}

namespace {

// Builds a sprite entry with the given size, frame count and origin; bbox stays at its automatic
// default and separate_masks stays false unless the caller changes them.
SpriteSpec spec(std::string name, int w, int h, int frames, int xo, int yo,
                std::function<void(Canvas&, int)> d, bool precise = false) {
    SpriteSpec s;
    s.name = std::move(name);
    s.w = w, s.h = h, s.frames = frames, s.xo = xo, s.yo = yo;
    s.precise = precise;
    s.draw = std::move(d);
    return s;
}

// A round walker with two feet that step in turn; facing right.
void walker(Canvas& c, int f, int frames, Colour body, double squash = 1) {
    // H sets the vertical layout: with H = 24 and squash = 1 the body centre row `by` is 24 - 6 -
    // 6 = 12, and the feet sit at row 21.
    const int W = c.width(), H = c.height();
    // max(1, frames) keeps a one-frame or zero-frame call from dividing by zero; with frames = 1
    // the step is sin(0) = 0, so both feet stand still.
    const double step = std::sin(f * 2 * M_PI / std::max(1, frames));
    const double by = H - 6 - 6 * squash;
    c.fill_ellipse(W / 2.0 - 4 + step * 2, H - 3, 4, 2.5, darker(body, 0.5));
    c.fill_ellipse(W / 2.0 + 4 - step * 2, H - 3, 4, 2.5, darker(body, 0.5));
    // The feet are drawn first so the body covers their tops. The eyes sit at W/2 + 3 and W/2 + 7,
    // right of centre, which is what makes the walker face right.
    c.fill_ellipse(W / 2.0, by + 1, W * 0.36, 7 * squash, body);
    c.fill_ellipse(W / 2.0 + 3, by - 1, 2, 3 * squash, pal::white);
    c.fill_ellipse(W / 2.0 + 7, by - 1, 2, 3 * squash, pal::white);
    c.set(int(W / 2.0 + 3.5), int(by), pal::ink), c.set(int(W / 2.0 + 7.5), int(by), pal::ink);
    c.shade();
    c.outline();
}

// A shell: dome with plates and a rim; frames turn the pattern.
void shell(Canvas& c, int f, Colour col, int yoff = 0) {
    // The dome's centre row is 16 plus yoff, so callers move the whole shell up or down by yoff
    // pixels.
    const double cx = c.width() / 2.0, cy = 16 + yoff;
    c.fill_ellipse(cx, cy, 8, 7, col);
    c.fill_rect(int(cx) - 8, int(cy) + 3, int(cx) + 7, int(cy) + 5, pal::sand);
    for (int i = 0; i < 3; ++i) {
        // Each plate moves two pixels a frame and wraps within a 12-pixel band starting at cx - 5,
        // so the plates seem to roll across the dome.
        const double x = cx - 5 + ((i * 5 + f * 2) % 12);
        c.fill_ellipse(x, cy - 2, 2, 2, lighter(col, 0.4));
    }
    c.shade();
    c.outline();
}

// The one-frame squashed look shared by the stomped mitterlings: a low ellipse on the bottom rows
// with two eye pixels.
void flat(Canvas& c, Colour col) {
    c.fill_ellipse(c.width() / 2.0, c.height() - 3, c.width() * 0.4, 3, col);
    c.set(c.width() / 2 - 2, c.height() - 4, pal::ink),
        c.set(c.width() / 2 + 2, c.height() - 4, pal::ink);
    c.outline();
}

void bird(Canvas& c, int f, Colour col) {
    // Frames 0 and 1 stand with the feet one pixel different in height; frames 2 and 3 fly with
    // the wing tip at row 3 or row 15.
    const bool flying = f >= 2;
    c.fill_ellipse(8, 11, 5, 4, col);
    c.fill_ellipse(11, 8, 3, 3, col);
    c.set(12, 7, pal::ink);
    c.fill_poly({{14, 8}, {16, 9}, {14, 10}}, pal::gold);
    if (flying)
        c.fill_poly({{5, 10}, {10, 10}, {7, f == 2 ? 3 : 15}}, lighter(col, 0.3));
    else
        c.fill_rect(7, 15, 8, 15 - (f % 2), pal::gold);
    c.shade();
    c.outline();
}

// 8 x 8 around its middle: wings spread (frame 0) and folded up (frame 1).
void butterfly(Canvas& c, int f, Colour col) {
    // Frame 0 draws four round wing dots; every other frame draws two narrow upright wings. The
    // body and antennae are drawn last, over either.
    if (f == 0) {
        c.fill_ellipse(2, 2.5, 1.6, 1.6, col), c.fill_ellipse(5, 2.5, 1.6, 1.6, col);
        c.fill_ellipse(2.5, 5, 1.2, 1.2, darker(col, 0.2));
        c.fill_ellipse(4.5, 5, 1.2, 1.2, darker(col, 0.2));
    } else {
        c.fill_ellipse(2.8, 2.5, 0.9, 2, col), c.fill_ellipse(4.2, 2.5, 0.9, 2, col);
    }
    c.fill_rect(3, 1, 3, 6, pal::ink);
    c.set(2, 0, pal::ink), c.set(4, 0, pal::ink);
}

// The star is drawn whole on its own canvas first, because squeeze reads from a source and writes
// every pixel of its destination.
void star_item(Canvas& c, int f, int frames, Colour col) {
    // With frames = 8, frame 4 gives k = 0, which squeeze clamps to one fifth width: the edge-on
    // moment of the spin.
    const double k = std::abs(std::cos(f * M_PI / frames));
    Canvas s(c.width(), c.height());
    s.star(8, 8.5, 7.5, 3.5, 0, col);
    s.set(6, 7, pal::ink), s.set(10, 7, pal::ink);
    squeeze(c, s, k, 8);
    c.shade(0.3);
    c.outline();
}

void sparkle(Canvas& c, int f, int frames, Colour col) {
    // t runs 1/3, 2/3, 1 for three frames, so on a 16-wide canvas the arms reach 2.4, 4.8 and 7.2
    // pixels from the centre.
    const double t = (f + 1.0) / frames;
    const double cx = c.width() / 2.0, cy = c.height() / 2.0, r = c.width() * 0.45 * t;
    // Two thin diamonds, one upright and one lying, cross to make a four-pointed spark.
    c.fill_poly({{cx, cy - r}, {cx + r * 0.25, cy}, {cx, cy + r}, {cx - r * 0.25, cy}}, col);
    c.fill_poly({{cx - r, cy}, {cx, cy - r * 0.25}, {cx + r, cy}, {cx, cy + r * 0.25}}, col);
    c.set(int(cx), int(cy), pal::white);
}

}  // namespace

// Every entry gets its name, size, frame count and origin (xo, yo) from spec; the loop at the end
// then fixes some bounding boxes by name, so it has to run after all entries are added.
std::vector<SpriteSpec> creature_sprites() {
    std::vector<SpriteSpec> v;
    // Walkers and their shells.
    v.push_back(spec("spr_trudlet", 24, 24, 8, 12, 8, [](Canvas& c, int f) {
        shell(c, f, pal::green, -2);
        c.fill_ellipse(19, 11, 3, 3, pal::yellow);
        c.set(20, 10, pal::ink);
        c.fill_ellipse(8 + (f % 2) * 2, 22, 2, 1.5, pal::yellow);
        c.fill_ellipse(15 - (f % 2) * 2, 22, 2, 1.5, pal::yellow);
        c.outline();
    }));
    v.push_back(spec("spr_trudlet_stomped", 24, 24, 4, 12, 8, [](Canvas& c, int f) {
        // The flattened shell is drawn on its own canvas and blitted f pixels lower, so over four
        // frames it sinks one pixel at a time.
        Canvas s(24, 24);
        shell(s, 0, pal::green, 4);
        c.blit(s, 0, f);
    }));
    v.push_back(spec("spr_trudlet_tower", 24, 24, 8, 12, 8, [](Canvas& c, int f) {
        shell(c, f, pal::green, -2);
        c.fill_ellipse(19, 11, 3, 3, pal::yellow);
    }));
    // Structured bindings cannot be captured by a lambda before C++20, hence the `col = col` copy
    // in each capture below.
    for (auto [n, col] : {std::pair{"spr_trudlet_shell_g", pal::green},
                          {"spr_trudlet_shell_r", pal::red},
                          {"spr_shell_green", pal::green},
                          {"spr_shell_red", pal::red},
                          {"spr_shell_trudlet", pal::green}})
        v.push_back(spec(n, 24, 24, 4, 12, 8, [col = col](Canvas& c, int f) { shell(c, f, col); }));
    for (auto [n, col] :
         {std::pair{"spr_shell_stomped", pal::green}, {"spr_shell_red_stomped", pal::red}})
        v.push_back(
            spec(n, 24, 24, 4, 12, 8, [col = col](Canvas& c, int f) { shell(c, 0, col, 2 + f); }));
    for (auto [n, col] :
         {std::pair{"spr_trudlet_spike_g", pal::green}, {"spr_trudlet_spike_r", pal::red}})
        v.push_back(spec(n, 24, 29, 4, 12, 13, [col = col](Canvas& c, int f) {
            Canvas s(24, 24);
            shell(s, f, col);
            c.blit(s, 0, 5);
            for (int i = 0; i < 3; ++i)
                c.fill_poly({{6.0 + i * 5, 14}, {10.0 + i * 5, 14}, {8.0 + i * 5, 4}}, pal::white);
            c.outline();
        }));
    for (auto [n, col] : {std::pair{"spr_carapod_g", pal::green}, {"spr_carapod_r", pal::red}})
        v.push_back(
            spec(n, 24, 24, 6, 12, 8, [col = col](Canvas& c, int f) { walker(c, f, 6, col); }));
    for (auto [n, col] :
         {std::pair{"spr_carapod_stomped", pal::green}, {"spr_carapod_r_stomped", pal::red}})
        v.push_back(spec(n, 24, 24, 4, 12, 8,
                         [col = col](Canvas& c, int f) { walker(c, 0, 1, col, 0.6 - f * 0.1); }));
    v.push_back(spec("spr_pockrel", 24, 24, 8, 12, 8,
                     [](Canvas& c, int f) { walker(c, f, 8, pal::brown); }));
    v.push_back(spec("spr_pockrel_reversed", 24, 24, 2, 12, 8, [](Canvas& c, int f) {
        Canvas s(24, 24);
        walker(s, f, 2, pal::brown);
        // Copies the walker row by row in mirrored order, turning it upside down without mirroring
        // left and right.
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x) c.set(x, y, s.get(x, 23 - y));
    }));
    v.push_back(spec("spr_pockrel_stomped", 24, 24, 4, 12, 8,
                     [](Canvas& c, int f) { walker(c, 0, 1, pal::brown, 0.5 - f * 0.08); }));
    v.push_back(spec("spr_dravon", 32, 32, 6, 16, 16, [](Canvas& c, int f) {
        // Folded wings that beat with the walk, behind the body.
        const double beat = std::sin(f * 2 * M_PI / 6) * 3;
        c.fill_poly({{9, 14}, {2, 6 + beat}, {4, 16}}, darker(pal::purple, 0.3));
        walker(c, f, 6, pal::purple);
        c.fill_poly({{10, 10}, {14, 2}, {16, 10}}, pal::gold);
        c.fill_poly({{18, 10}, {22, 2}, {24, 10}}, pal::gold);
        c.outline();
    }));
    v.push_back(spec("spr_dravon_squished", 24, 16, 3, 12, 0,
                     [](Canvas& c, int f) { walker(c, f, 3, pal::purple, 0.5); }));
    v.push_back(spec("spr_dravon_stomped", 32, 32, 4, 16, 16,
                     [](Canvas& c, int f) { walker(c, 0, 1, pal::purple, 0.5 - f * 0.1); }));
    v.push_back(spec("spr_gnashelplant", 24, 24, 4, 12, 8, [](Canvas& c, int f) {
        // The jaw gap alternates between 2 and 5 pixels, so frames 0 and 2 and frames 1 and 3 look
        // alike.
        const double open = 2 + (f % 2) * 3;
        c.fill_rect(11, 16, 12, 23, pal::leaf);
        c.fill_ellipse(12, 9 - open / 2, 7, 5, pal::red);
        c.fill_ellipse(12, 9 + open / 2 + 3, 7, 4, pal::red);
        c.fill_rect(6, int(9 + open / 2), 18, int(9 + open / 2 + 1), pal::white);
        c.set(9, 5, pal::white), c.set(15, 5, pal::white);
        c.shade();
        c.outline();
    }));
    v.push_back(spec("spr_landgnashel_stem", 22, 16, 1, 11, 0, [](Canvas& c, int) {
        c.fill_rect(9, 0, 12, 15, pal::leaf);
        c.fill_ellipse(5, 8, 5, 3, pal::green);
        c.fill_ellipse(16, 10, 5, 3, pal::green);
        c.shade();
        c.outline();
    }));
    v.push_back(spec("spr_landgnashel_head", 32, 32, 3, 6, 16, [](Canvas& c, int f) {
        // The mouth opens 0, 3 and 6 pixels over the three frames.
        const double open = f * 3;
        c.fill_ellipse(16, 12 - open / 2, 12, 8, pal::red);
        c.fill_ellipse(16, 20 + open / 2, 12, 7, pal::red);
        c.fill_rect(5, int(15), 27, int(16 + open / 2), pal::white);
        c.shade();
        c.outline();
    }));
    for (auto n : {"spr_cactorn_head", "spr_cactorn_body"}) {
        // The flag is taken outside the lambda so each of the two entries captures its own value;
        // only the head gets eyes and the pink top.
        const bool head = std::string(n) == "spr_cactorn_head";
        v.push_back(spec(n, 24, 24, 4, 12, 8, [head](Canvas& c, int f) {
            c.fill_ellipse(12, 14, 8, 8, pal::green);
            // Each frame moves every spike down one step of three rows, wrapping after three
            // steps.
            for (int i = 0; i < 4; ++i) c.set(5 + i * 4, 10 + (i + f) % 3 * 3, pal::sand);
            if (head)
                c.set(10, 11, pal::ink), c.set(15, 11, pal::ink),
                    c.fill_ellipse(12, 6, 3, 2, pal::pink);
            c.shade();
            c.outline();
        }));
    }
    v.push_back(spec("spr_wispen", 24, 24, 4, 12, 8, [](Canvas& c, int f) {
        c.fill_ellipse(12, 12, 7, 7, pal::dark);
        for (int i = 0; i < 8; ++i) {
            // Eight spokes are π/4 apart and each frame turns them by π/16, so after four frames
            // they have moved exactly one spacing and the loop joins without a jump.
            const double a = i * M_PI / 4 + f * M_PI / 16;
            c.line(12, 12, 12 + std::cos(a) * 11, 12 + std::sin(a) * 11, pal::grey);
        }
        c.set(10, 10, pal::red), c.set(14, 10, pal::red);
        c.outline();
    }));
    // yo is negative, so the origin lies ten pixels above the picture.
    v.push_back(spec("spr_murbo", 16, 22, 2, 8, -10, [](Canvas& c, int f) {
        c.fill_ellipse(8, 12, 6, 8 - f, pal::navy);
        c.fill_ellipse(10, 9, 2, 2, pal::white);
        c.set(10, 9, pal::ink);
        c.fill_poly({{2, 16}, {0, 21}, {5, 19}}, pal::teal);
        c.shade();
        c.outline();
    }));
    for (auto n : {"spr_voltrin", "spr_voltrin_pliv"}) {
        const bool pliv = std::string(n) == "spr_voltrin_pliv";
        v.push_back(spec(n, 19, 19, 9, 9, 3, [pliv](Canvas& c, int f) {
            // A charged ball whose sparks turn once over the nine frames.
            const Colour core = pliv ? pal::teal : pal::yellow;
            for (int i = 0; i < 4; ++i) {
                // Nine frames of π/18 add up to π/2, the spacing of the four sparks, so frame 9
                // would match frame 0.
                const double a = i * M_PI / 2 + f * M_PI / 18;
                c.line(9.5, 9.5, 9.5 + std::cos(a) * 9, 9.5 + std::sin(a) * 9, pal::white);
            }
            c.fill_ellipse(9.5, 9.5, 6, 6, core);
            c.fill_ellipse(8, 8, 2, 2, lighter(core, 0.6));
            // The two eye pixels move in opposite directions, one column a frame, repeating every
            // three frames.
            c.set(7 + f % 3, 10, pal::ink), c.set(11 - f % 3, 10, pal::ink);
            c.shade();
            c.outline();
        }));
    }
    const std::pair<const char*, Colour> mitts[] = {{"blue", pal::blue},
                                                    {"green", pal::green},
                                                    {"pink", pal::pink},
                                                    {"red", pal::red},
                                                    {"yellow", pal::yellow}};
    for (auto [n, col] : mitts) {
        // Each colour gives two entries: a two-frame walker named spr_mitterling_<colour> and a
        // one-frame flattened one with "_stomped" appended.
        v.push_back(spec(std::string("spr_mitterling_") + n, 16, 16, 2, 8, 0,
                         [col = col](Canvas& c, int f) { walker(c, f, 2, col, 0.8); }));
        v.push_back(spec(std::string("spr_mitterling_") + n + "_stomped", 16, 16, 1, 8, 0,
                         [col = col](Canvas& c, int) { flat(c, col); }));
    }
    for (auto n : {"spr_nimbrel", "spr_nimbrel_angry", "spr_nimbrel_happy"}) {
        // The name is copied into a string so the lambda can test it for "angry" or "happy" and
        // add a brow line or a mouth.
        const std::string s = n;
        v.push_back(spec(n, 29, 46, 10, 16, 23, [s](Canvas& c, int f) {
            // The legs swing up to three pixels apart in opposite directions over the ten frames.
            const double step = std::sin(f * 2 * M_PI / 10) * 3;
            c.fill_rect(11 + int(step), 34, 13 + int(step), 44, pal::dark);
            c.fill_rect(16 - int(step), 34, 18 - int(step), 44, pal::dark);
            // The little cloud it rides.
            c.fill_ellipse(14.5, 43, 12, 3, pal::white);
            c.fill_ellipse(8, 41, 5, 3, pal::white);
            c.fill_ellipse(20, 41, 6, 3, pal::white);
            c.fill_ellipse(14.5, 26, 8, 10, pal::orange);
            c.fill_ellipse(15, 11, 7, 7, pal::skin);
            c.fill_ellipse(15, 6, 8, 4, pal::teal);
            c.set(17, 10, pal::ink);
            if (s.find("angry") != std::string::npos) c.line(15, 8, 19, 9, pal::ink);
            if (s.find("happy") != std::string::npos) c.line(14, 14, 18, 14, pal::ink);
            c.shade();
            c.outline();
        }));
    }
    // A bullet flying left: a rounded nose with angry eyes, a dark body, fins and a brass
    // back plate.
    v.push_back(spec("spr_kravshot", 58, 48, 1, 29, 24, [](Canvas& c, int) {
        // The fins are drawn first and the body over them; the brass plate at the right end marks
        // the back, so the nose points left.
        c.fill_poly({{38, 10}, {55, 1}, {55, 14}}, pal::dark);
        c.fill_poly({{38, 38}, {55, 47}, {55, 34}}, pal::dark);
        c.fill_rect(22, 8, 49, 40, pal::dark);
        c.fill_ellipse(22, 24, 19, 16, pal::dark);
        c.fill_rect(49, 6, 54, 42, pal::gold);
        c.fill_ellipse(14, 15, 5, 3, pal::grey);
        for (double ex : {19.0, 30.0}) {
            c.fill_ellipse(ex, 21, 4, 5, pal::white);
            c.fill_ellipse(ex - 2, 22, 2, 3, pal::ink);
        }
        c.line(14, 13, 23, 16, pal::ink);
        c.line(26, 16, 35, 13, pal::ink);
        c.shade();
        c.outline();
    }));
    // A far bird beating its wings: the tips rise and fall around the body.
    v.push_back(spec("spr_marti", 6, 5, 10, 3, 2, [](Canvas& c, int f) {
        // The wing tips go from row 0 at frame 0 down to row 4 at frame 5 and back, following 2 -
        // 2cos over ten frames.
        const int tip = int(std::lround(2 - 2 * std::cos(f * 2 * M_PI / 10)));
        const Colour col = pal::dark;
        c.fill_rect(2, 2, 3, 3, col);
        c.line(0, tip, 2, 2, col), c.line(5, tip, 3, 2, col);
    }));
    for (auto n : {"spr_enemydead", "spr_enemydead2", "spr_enemydead3"}) {
        // The colour is picked by comparing the name, so the three entries differ only in colour.
        const Colour col = std::string(n) == "spr_enemydead"    ? pal::green
                           : std::string(n) == "spr_enemydead2" ? pal::red
                                                                : pal::brown;
        v.push_back(spec(n, 32, 32, 1, 16, 16, [col](Canvas& c, int) {
            Canvas s(32, 32);
            walker(s, 0, 1, col);
            // Like the reversed pockrel, the walker is turned upside down by reading its rows in
            // mirrored order.
            for (int y = 0; y < 32; ++y)
                for (int x = 0; x < 32; ++x) c.set(x, y, s.get(x, 31 - y));
        }));
    }

    // Items: precise masks with one mask for all frames.
    v.push_back(spec(
        "spr_coin", 16, 16, 4, 0, 0,
        [](Canvas& c, int f) { coin_face(c, 8, 8, 6.5, f, 4, pal::gold); }, true));
    // A pile of coins standing on the origin row (y = 16): frame 0 one pile, frame 1 two.
    auto stack = spec(
        "spr_coin_stack", 16, 32, 2, 0, 16,
        [](Canvas& c, int f) {
            // Frame 0 stacks three coins and frame 1 six, four rows apart upward from row 28;
            // because the piles differ in height, each frame gets its own mask.
            const int layers = f == 0 ? 3 : 6;
            for (int i = 0; i < layers; ++i) c.fill_ellipse(8, 28 - i * 4, 6.5, 3, pal::gold);
            c.shade(0.3);
            c.outline();
        },
        true);
    // The coin pile is the only entry in this list given separate masks.
    stack.separate_masks = true;
    v.push_back(stack);
    // Only two frames are made, but coin_face is told there are four, so these frames are the full
    // face and the face at about 0.71 of its width.
    v.push_back(spec(
        "spr_purplecoin", 24, 24, 2, 0, 0,
        [](Canvas& c, int f) { coin_face(c, 12, 12, 10, f, 4, pal::purple); }, true));
    v.push_back(spec(
        "spr_greenstar", 16, 16, 8, 0, 0, [](Canvas& c, int f) { star_item(c, f, 8, pal::green); },
        true));
    v.push_back(spec(
        "spr_silverstar", 16, 16, 8, 0, 0, [](Canvas& c, int f) { star_item(c, f, 8, pal::grey); },
        true));
    v.push_back(spec("spr_spinstar", 16, 16, 4, 8, 8,
                     [](Canvas& c, int f) { star_item(c, f, 4, pal::yellow); }));
    for (auto [n, col] : {std::pair{"spr_greenstarspark", pal::green},
                          {"spr_silverspark", pal::white},
                          {"spr_coinspark", pal::gold}})
        v.push_back(
            spec(n, 16, 16, 3, 8, 8, [col = col](Canvas& c, int f) { sparkle(c, f, 3, col); }));
    v.push_back(spec(
        "spr_lumenite", 24, 24, 8, 4, 4, [](Canvas& c, int f) { gem(c, f, pal::teal); }, true));
    v.push_back(spec(
        "spr_lumenite_unfinished", 24, 24, 8, 4, 4, [](Canvas& c, int f) { gem(c, f, pal::grey); },
        true));
    v.push_back(spec(
        "spr_mushroom", 16, 16, 4, 0, 0,
        [](Canvas& c, int f) {
            // The cap bobs a pixel as it walks.
            const int bob = f % 2;
            c.fill_rect(5, 9, 10, 15, pal::sand);
            c.fill_ellipse(8, 8 - bob, 7.5, 6, pal::red);
            c.fill_rect(1, 9 - bob, 14, 10 - bob, pal::red);
            c.fill_ellipse(5, 6 - bob, 2, 2, pal::white),
                c.fill_ellipse(11, 6 - bob, 2, 2, pal::white);
            c.set(6, 12, pal::ink), c.set(9, 12, pal::ink);
            c.shade();
            c.outline();
        },
        true));
    v.push_back(spec(
        "spr_flower", 16, 16, 1, 0, 0,
        [](Canvas& c, int) {
            const Colour petal = hsv(0.02, 0.8, 1.0);
            c.fill_rect(7, 9, 8, 15, pal::leaf);
            c.fill_ellipse(4, 13, 3, 1.5, pal::green), c.fill_ellipse(11, 13, 3, 1.5, pal::green);
            c.fill_ellipse(8, 5, 6, 4.5, petal);
            c.fill_ellipse(8, 5, 3, 2.5, pal::yellow);
            c.shade();
            c.outline();
        },
        true));
    v.push_back(spec(
        "spr_fervik", 16, 16, 1, 0, 0,
        [](Canvas& c, int) {
            c.star(8, 8.5, 7.5, 3.5, 0, hsv(0.14, 0.6, 1.0));
            c.set(6, 7, pal::ink), c.set(10, 7, pal::ink);
            c.shade(0.3);
            c.outline();
        },
        true));
    auto fire = spec(
        "spr_fireball", 16, 16, 4, 8, 8,
        [](Canvas& c, int f) {
            Canvas s(16, 16);
            s.fill_ellipse(8, 8, 6, 6, pal::orange);
            s.fill_ellipse(9, 7, 3.5, 3.5, pal::yellow);
            s.fill_ellipse(10, 6, 1.5, 1.5, pal::white);
            s.outline(pal::red);
            // Each frame turns the ball a further quarter turn about its centre, so four frames
            // make one full turn.
            c.blit(rotated(s, f / 4.0, 8, 8), 0, 0);
        },
        true);
    // The fireball's fixed box leaves a one-pixel border; the name loop below does not list it, so
    // this box stays.
    fire.bbox = {1, 1, 14, 14};
    v.push_back(fire);
    v.push_back(spec("spr_bubble", 8, 8, 1, 4, 4, [](Canvas& c, int) {
        c.ellipse(4, 4, 3.5, 3.5, pal::ice);
        c.set(2, 2, pal::white);
    }));
    v.push_back(spec("spr_effectstar", 96, 96, 16, 48, 48, [](Canvas& c, int f) {
        // t goes from 0 to 15/16: the star shrinks to about 0.42 of its first size and its alpha
        // falls from 255 to 15.
        const double t = f / 16.0;
        c.star(48, 48, 44 * (1 - t * 0.6), 14 * (1 - t * 0.6), t * 0.4,
               rgb(255, 240, 160, int(255 * (1 - t))));
    }));

    // Effects.
    v.push_back(
        spec("spr_smoke", 16, 16, 5, 0, 0, [](Canvas& c, int f) { puff(c, f, 5, pal::white); }));
    v.push_back(
        spec("spr_bigsmoke", 32, 32, 5, 0, 0, [](Canvas& c, int f) { puff(c, f, 5, pal::white); }));
    v.push_back(spec("spr_blacksmoke", 16, 16, 5, 0, 0,
                     [](Canvas& c, int f) { puff(c, f, 5, pal::dark); }));
    v.push_back(
        spec("spr_landsmoke", 16, 16, 5, 0, 0, [](Canvas& c, int f) { puff(c, f, 5, pal::sand); }));
    v.push_back(
        spec("spr_skidsmoke", 16, 16, 5, 0, 0, [](Canvas& c, int f) { puff(c, f, 5, pal::grey); }));
    v.push_back(spec("spr_hit", 16, 16, 4, 0, 0, [](Canvas& c, int f) {
        // The spark grows and turns a little each frame and turns white on the last frame.
        c.star(8, 8, 3 + f * 1.5, 1 + f * 0.6, f * 0.05, f < 3 ? pal::yellow : pal::white);
    }));
    v.push_back(spec("spr_cinder", 8, 8, 3, 4, 4, [](Canvas& c, int f) {
        // The ember's radius falls 3, 2, 1; only the first frame is yellow.
        c.fill_ellipse(4, 4, 3 - f, 3 - f, f == 0 ? pal::yellow : pal::orange);
    }));
    for (auto [n, col] : {std::pair{"spr_shard", pal::brown},
                          {"spr_shard_b", rgb(88, 120, 168)},
                          {"spr_shard_y", pal::gold}})
        v.push_back(spec(n, 10, 10, 2, 4, 4, [col = col](Canvas& c, int f) {
            // The two frames are different triangles, so the shard seems to tumble as they
            // alternate.
            if (f == 0)
                c.fill_poly({{1, 1}, {8, 2}, {6, 8}}, col);
            else
                c.fill_poly({{2, 7}, {8, 8}, {4, 1}}, col);
            c.outline();
        }));
    const std::pair<const char*, Colour> hues[] = {{"b", pal::blue},
                                                   {"g", pal::green},
                                                   {"p", pal::purple},
                                                   {"r", pal::red},
                                                   {"y", pal::yellow}};
    // Each hue gives a bird and a butterfly whose names end in the hue's letter.
    for (auto [n, col] : hues) {
        v.push_back(spec(std::string("spr_bird_") + n, 16, 16, 4, 8, 0,
                         [col = col](Canvas& c, int f) { bird(c, f, col); }));
        v.push_back(spec(std::string("spr_butterfly_") + n, 8, 8, 2, 4, 4,
                         [col = col](Canvas& c, int f) { butterfly(c, f, col); }));
    }
    v.push_back(spec("spr_flowerdecor", 16, 16, 10, 0, 0, [](Canvas& c, int f) {
        // The stem's top and the bloom sway up to 1.5 pixels either way over ten frames.
        const double sway = std::sin(f * 2 * M_PI / 10) * 1.5;
        c.line(8, 15, 8 + sway, 7, pal::leaf);
        c.fill_ellipse(8 + sway, 6, 3.5, 3, pal::pink);
        c.set(int(8 + sway), 6, pal::yellow);
        c.outline();
    }));
    v.push_back(spec("spr_curtain", 24, 48, 1, 0, 0, [](Canvas& c, int) {
        c.fill_rect(0, 0, 23, 47, pal::red);
        // Darker two-pixel folds start at columns 2, 8, 14 and 20.
        for (int x = 2; x < 24; x += 6) c.fill_rect(x, 0, x + 1, 47, darker(pal::red, 0.3));
    }));
    // Items collide by their pixels within the whole image (the fireball keeps its own box).
    for (SpriteSpec& sp : v) {
        // An entry matching one of these names gets a box covering its whole image, replacing the
        // automatic default.
        for (const char* n : {"spr_coin", "spr_coin_stack", "spr_purplecoin", "spr_greenstar",
                              "spr_silverstar", "spr_lumenite", "spr_lumenite_unfinished",
                              "spr_mushroom", "spr_flower", "spr_fervik"}) {
            if (sp.name == n) sp.bbox = {0, 0, sp.w - 1, sp.h - 1};
        }
        // The upside-down pockrel and a carried shell stand and are carried by their whole
        // frame.
        if (sp.name == "spr_pockrel_reversed" || sp.name == "spr_shell_green")
            sp.bbox = {0, 0, sp.w - 1, sp.h - 1};
    }
    // The order here is the order the sprites were added in.
    return v;
}

}  // namespace art
