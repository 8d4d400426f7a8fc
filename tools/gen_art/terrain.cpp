// Terrain: invisible zone and marker shapes (their pixels are their masks), slopes, blocks,
// pipes and platforms.
#include <cmath>

#include "art.h"

namespace art {

namespace {

SpriteSpec spec(std::string name, int w, int h, int frames, std::function<void(Canvas&, int)> d) {
    SpriteSpec s;
    s.name = std::move(name);
    s.w = w, s.h = h, s.frames = frames;
    s.draw = std::move(d);
    return s;
}

// A translucent marker tile with a letter-like stripe pattern, for invisible objects.
void marker(Canvas& c, Colour col) {
    c.fill_rect(0, 0, c.width() - 1, c.height() - 1, rgb(red(col), green(col), blue(col), 160));
    c.rect(0, 0, c.width() - 1, c.height() - 1, darker(col, 0.4));
}

// Thin diagonal band of a slope: `per` pixels across per pixel down, `depth` rows deep.
// Falling toward increasing x unless mirrored.
void slope_band(Canvas& c, int per, int depth, bool mirror) {
    const Colour top = pal::green, body = pal::brown;
    for (int x = 0; x < c.width(); ++x) {
        const int surf = x / per;
        for (int d = 0; d < depth; ++d) {
            const int px = mirror ? c.width() - 1 - x : x;
            c.set(px, surf + d, d == 0 ? top : body);
        }
    }
}

void brick(Canvas& c, Colour base) {
    c.fill_rect(0, 0, 15, 15, base);
    const Colour mortar = darker(base, 0.5);
    for (int row = 0; row < 4; ++row) {
        const int y = row * 4;
        c.fill_rect(0, y + 3, 15, y + 3, mortar);
        const int off = row % 2 ? 4 : 0;
        for (int x = off; x < 16; x += 8) c.fill_rect(x, y, x, y + 2, mortar);
        c.fill_rect(0, y, 15, y, lighter(base, 0.2));
    }
    c.rect(0, 0, 15, 15, pal::ink);
}

void question_block(Canvas& c, int f, int frames, Colour base) {
    // The block's face pulses; the mark is a question sign drawn from pixels.
    const double glow = 0.5 + 0.5 * std::sin(f * 2 * M_PI / frames);
    c.fill_rect(1, 1, 14, 14, mix(base, lighter(base, 0.5), glow * 0.5));
    c.fill_rect(1, 14, 14, 14, darker(base, 0.3));
    c.fill_rect(14, 1, 14, 14, darker(base, 0.3));
    c.rect(0, 0, 15, 15, pal::ink);
    for (auto [x, y] : {std::pair{2, 2}, {13, 2}, {2, 13}, {13, 13}}) c.set(x, y, pal::wood);
    const Colour q = pal::white;
    c.fill_rect(6, 4, 9, 4, q);
    c.fill_rect(5, 5, 5, 6, q);
    c.fill_rect(10, 5, 10, 7, q);
    c.fill_rect(8, 8, 9, 8, q);
    c.fill_rect(7, 9, 7, 10, q);
    c.fill_rect(7, 12, 7, 12, q);
}

void used_block(Canvas& c) {
    c.fill_rect(0, 0, 15, 15, pal::wood);
    c.fill_rect(1, 1, 14, 14, pal::brown);
    c.rect(0, 0, 15, 15, pal::ink);
    for (auto [x, y] : {std::pair{2, 2}, {13, 2}, {2, 13}, {13, 13}}) c.set(x, y, pal::ink);
}

void platform(Canvas& c, Colour top, Colour under, bool full) {
    c.fill_rect(0, 0, c.width() - 1, 4, top);
    c.fill_rect(0, 0, c.width() - 1, 0, lighter(top, 0.4));
    c.fill_rect(0, 4, c.width() - 1, 4, darker(top, 0.4));
    for (int x = 4; x < c.width(); x += 8) c.set(x, 2, darker(top, 0.5));
    if (full) {
        c.fill_rect(0, 5, c.width() - 1, 15, under);
        for (int x = 0; x < c.width(); x += 16) c.fill_rect(x, 5, x, 15, darker(under, 0.4));
    } else {
        // Struts under a one-way platform, outside its 5-row box.
        for (int x : {6, c.width() - 8}) c.fill_rect(x, 5, x + 1, 12, under);
    }
    c.rect(0, 0, c.width() - 1, full ? 15 : 4, pal::ink);
}

}  // namespace

// An upright pipe 32 pixels wide: frame 0 the rim, frame 1 one slice of the body, shaded
// from a light left side to a dark right side.
void pipe_upright(Canvas& c, int f) {
    const int x0 = f == 0 ? 0 : 2, x1 = f == 0 ? 31 : 29;
    for (int x = x0; x <= x1; ++x) {
        const double t = double(x - x0) / (x1 - x0);
        const Colour col = t < 0.3 ? mix(pal::leaf, pal::green, t / 0.3)
                                   : mix(pal::green, darker(pal::green, 0.45), (t - 0.3) / 0.7);
        c.fill_rect(x, 0, x, 15, col);
    }
    c.fill_rect(x0 + 5, f == 0 ? 2 : 0, x0 + 6, f == 0 ? 13 : 15, lighter(pal::green, 0.6));
    if (f == 0) {
        c.rect(0, 0, 31, 15, pal::ink);
    } else {
        c.fill_rect(x0, 0, x0, 15, pal::ink);
        c.fill_rect(x1, 0, x1, 15, pal::ink);
    }
}

namespace {}  // namespace

std::vector<SpriteSpec> terrain_sprites() {
    std::vector<SpriteSpec> v;
    // One-way floor: only its top 4 rows are solid.
    auto sq_a = spec("spr_square_a", 16, 16, 1, [](Canvas& c, int) {
        c.fill_rect(0, 0, 15, 3, rgb(99, 199, 77, 200));
        c.fill_rect(0, 0, 15, 0, pal::leaf);
    });
    sq_a.precise = true;
    v.push_back(sq_a);
    v.push_back(spec("spr_square_b", 16, 16, 1, [](Canvas& c, int) { marker(c, pal::brown); }));
    v.push_back(spec("spr_square_c", 16, 16, 1, [](Canvas& c, int) { marker(c, pal::blue); }));
    v.push_back(spec("spr_square_d", 16, 16, 1, [](Canvas& c, int) {
        marker(c, pal::sand);
        for (int i = 0; i < 16; i += 4)
            c.line(i, 0, i, 15, pal::wood), c.line(0, i, 15, i, pal::wood);
    }));
    struct Slope {
        const char* name;
        int w, per, depth;
        bool mirror;
    };
    for (Slope s : {Slope{"spr_slope_sl", 16, 1, 2, false}, Slope{"spr_slope_l", 32, 2, 3, false},
                    Slope{"spr_slope_ll", 64, 4, 3, false}, Slope{"spr_slope_sr", 16, 1, 2, true},
                    Slope{"spr_slope_r", 32, 2, 3, true}, Slope{"spr_slope_lr", 64, 4, 3, true}}) {
        auto sp = spec(s.name, s.w, 16, 1,
                       [s](Canvas& c, int) { slope_band(c, s.per, s.depth, s.mirror); });
        sp.precise = true;
        v.push_back(sp);
    }
    v.push_back(spec("spr_bridge", 16, 16, 1, [](Canvas& c, int) {
        marker(c, pal::wood);
        for (int x = 0; x < 16; x += 4) c.fill_rect(x, 0, x, 15, darker(pal::wood, 0.5));
    }));
    v.push_back(spec("spr_slippery", 16, 16, 1, [](Canvas& c, int) {
        marker(c, pal::ice);
        c.line(3, 12, 12, 3, pal::white);
    }));
    v.push_back(spec("spr_stone", 16, 16, 1, [](Canvas& c, int) { marker(c, pal::grey); }));
    v.push_back(spec("spr_metal", 16, 16, 1, [](Canvas& c, int) {
        marker(c, pal::dark);
        for (auto [x, y] : {std::pair{3, 3}, {12, 3}, {3, 12}, {12, 12}}) c.set(x, y, pal::white);
    }));
    auto pole = spec("spr_pole", 6, 16, 1, [](Canvas& c, int) {
        c.fill_rect(1, 0, 4, 15, pal::grey);
        c.fill_rect(1, 0, 1, 15, pal::white);
        c.fill_rect(4, 0, 4, 15, pal::dark);
        c.fill_rect(0, 0, 0, 15, pal::ink);
        c.fill_rect(5, 0, 5, 15, pal::ink);
    });
    pole.xo = -5;
    v.push_back(pole);

    v.push_back(spec("spr_brickblock", 16, 16, 2, [](Canvas& c, int f) {
        brick(c, f == 0 ? pal::brown : rgb(88, 120, 168));  // second look: cave bricks
    }));
    v.push_back(spec("spr_qblock", 16, 16, 7,
                     [](Canvas& c, int f) { question_block(c, f, 7, pal::gold); }));
    v.push_back(spec("spr_qblock_empty", 16, 16, 1, [](Canvas& c, int) { used_block(c); }));
    v.push_back(spec("spr_qblock_long", 48, 16, 4, [](Canvas& c, int f) {
        // 0 full and 1 used at rest; 2 used and 3 full while bumped.
        for (int i = 0; i < 3; ++i) {
            Canvas cell(16, 16);
            if (f == 1 || f == 2)
                used_block(cell);
            else
                question_block(cell, i, 3, pal::gold);
            c.blit(cell, i * 16, 0);
        }
    }));
    v.push_back(spec("spr_bumpblock", 16, 16, 2, [](Canvas& c, int f) {
        if (f == 0)
            used_block(c);
        else
            question_block(c, 0, 7, pal::gold);
    }));
    auto flip_face = [](Canvas& c, double squash) {
        const int h = std::max(1, int(std::lround(7 * squash)));
        c.fill_rect(1, 8 - h, 14, 7 + h, pal::yellow);
        c.fill_rect(1, 7 + h, 14, 7 + h, pal::gold);
        c.rect(0, 7 - h, 15, 8 + h, pal::ink);
        if (h > 2) c.fill_rect(5, 8 - h / 2, 10, 7 + h / 2, lighter(pal::yellow, 0.5));
    };
    v.push_back(spec("spr_flipblock", 16, 16, 1, [flip_face](Canvas& c, int) { flip_face(c, 1); }));
    v.push_back(spec("spr_flipblock_animated", 16, 16, 12, [flip_face](Canvas& c, int f) {
        flip_face(c, std::abs(std::cos(f * M_PI / 6)));
    }));
    v.push_back(spec("spr_platformblock", 16, 16, 4, [](Canvas& c, int f) {
        c.fill_rect(0, 0, 15, 15, pal::teal);
        c.fill_rect(2, 2, 13, 13, darker(pal::teal, 0.2));
        const int d = f % 4;
        c.fill_poly({{8, 3.0 + d}, {12, 8.0 + d}, {4, 8.0 + d}}, pal::white);
        c.rect(0, 0, 15, 15, pal::ink);
    }));
    auto ice = spec("spr_iceblock", 16, 16, 2, [](Canvas& c, int f) {
        c.fill_rect(0, 0, 15, 15, pal::ice);
        c.vgradient(1, 1, 14, 14, pal::white, pal::ice);
        c.line(3, 10, 9, 4, pal::white);
        if (f == 1) c.line(6, 13, 13, 6, pal::teal);
        c.rect(0, 0, 15, 15, pal::blue);
    });
    ice.xo = 8;
    v.push_back(ice);
    auto pud = spec("spr_pudding", 16, 16, 2, [](Canvas& c, int f) {
        const int top = f == 0 ? 2 : 8;  // second picture: squashed
        c.fill_rect(1, top, 14, 15, pal::pink);
        c.fill_ellipse(8, top + 1, 7, 3, lighter(pal::pink, 0.3));
        c.fill_rect(1, 14, 14, 15, pal::wood);
        c.set(5, top + 4, pal::ink), c.set(10, top + 4, pal::ink);
        c.shade();
    });
    pud.precise = true;
    v.push_back(pud);
    v.push_back(spec("spr_switch", 16, 16, 4, [](Canvas& c, int f) {
        // 0 off, 1 on (tinted by colour); 2, 3 untinted overlays.
        if (f < 2) {
            c.fill_rect(2, f == 0 ? 6 : 10, 13, 15, pal::white);
            c.fill_rect(0, 14, 15, 15, pal::grey);
            c.shade();
            c.outline();
        } else {
            c.fill_rect(3, f == 2 ? 7 : 11, 5, 8 + (f == 2 ? 0 : 4), rgb(255, 255, 255, 180));
        }
    }));
    v.push_back(spec("spr_switchblock", 16, 16, 2, [](Canvas& c, int f) {
        if (f == 0) {
            c.fill_rect(0, 0, 15, 15, pal::white);
            c.rect(0, 0, 15, 15, pal::grey);
        } else {
            c.rect(0, 0, 15, 15, pal::ink);
            c.fill_rect(4, 4, 11, 11, rgb(255, 255, 255, 120));
            c.line(1, 1, 14, 14, pal::ink);
        }
    }));
    v.push_back(spec("spr_outline", 16, 16, 4, [](Canvas& c, int f) {
        for (int i = 0; i < 16; ++i)
            if ((i + f) % 4 < 2)
                c.set(i, 0, pal::white), c.set(15, i, pal::white), c.set(15 - i, 15, pal::white),
                    c.set(0, 15 - i, pal::white);
    }));
    auto wall = spec("spr_wallkeshl1", 16, 16, 1, [](Canvas& c, int) { brick(c, pal::purple); });
    wall.precise = true;
    v.push_back(wall);
    // The moving pipe and the speed pad act by their whole rectangle, not by their drawn
    // pixels: a pad's launching row is the one above its top edge.
    auto mp = spec("spr_movingpipe", 32, 16, 2, pipe_upright);
    mp.bbox = {0, 0, 31, 15};
    v.push_back(mp);
    auto pst = spec("spr_platform_solidtop", 48, 16, 1,
                    [](Canvas& c, int) { platform(c, pal::grey, pal::dark, false); });
    pst.bbox = {0, 0, 47, 4};
    v.push_back(pst);
    auto ppk = spec("spr_platform_pelkor", 48, 16, 1,
                    [](Canvas& c, int) { platform(c, pal::brown, pal::wood, false); });
    ppk.bbox = {0, 0, 47, 4};
    v.push_back(ppk);
    auto ps = spec("spr_platform_solid", 48, 16, 1,
                   [](Canvas& c, int) { platform(c, pal::grey, pal::dark, true); });
    ps.bbox = {0, 0, 47, 15};
    v.push_back(ps);
    auto pad = spec("spr_speedpad", 32, 16, 10, [](Canvas& c, int f) {
        c.fill_rect(0, 10, 31, 15, pal::dark);
        for (int i = -1; i < 4; ++i) {
            const double x = i * 10 + f;
            c.fill_poly({{x, 11}, {x + 5, 13}, {x, 15}}, pal::yellow);
        }
        c.rect(0, 10, 31, 15, pal::ink);
    });
    pad.bbox = {0, 0, 31, 15};
    v.push_back(pad);
    auto spike = spec("spr_spike", 18, 16, 5, [](Canvas& c, int f) {
        const int shake = (f % 2) ? 1 : 0;
        c.fill_rect(1, 0, 16, 3, pal::dark);
        for (int i = 0; i < 4; ++i)
            c.fill_poly(
                {{1.0 + i * 4 + shake, 4}, {5.0 + i * 4 + shake, 4}, {3.0 + i * 4 + shake, 15}},
                pal::grey);
        c.shade();
    });
    spike.xo = 1;
    spike.bbox = {1, 0, 16, 15};  // x to x + 15, the shaking column aside
    v.push_back(spike);
    auto spike2 = spec("spr_spike2", 16, 16, 1, [](Canvas& c, int) {
        c.fill_rect(0, 12, 15, 15, pal::dark);
        for (int i = 0; i < 4; ++i)
            c.fill_poly({{i * 4.0, 12}, {i * 4 + 4.0, 12}, {i * 4 + 2.0, 1}}, pal::grey);
        c.shade();
    });
    spike2.bbox = {0, 0, 15, 15};
    v.push_back(spike2);
    v.push_back(spec("spr_spike3", 16, 16, 1, [](Canvas& c, int) {
        // A spiked ball hanging in the air.
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            const double ca = std::cos(a), sa = std::sin(a);
            c.fill_poly({{7.5 + ca * 7.5, 7.5 + sa * 7.5},
                         {7.5 - sa * 2.5 + ca * 3, 7.5 + ca * 2.5 + sa * 3},
                         {7.5 + sa * 2.5 + ca * 3, 7.5 - ca * 2.5 + sa * 3}},
                        pal::grey);
        }
        c.fill_ellipse(7.5, 7.5, 4.5, 4.5, pal::dark);
        c.set(6, 6, pal::grey);
        c.shade();
        c.outline();
    }));
    v.push_back(spec("spr_waterfall", 32, 16, 4, [](Canvas& c, int f) {
        c.fill_rect(0, 0, 31, 15, rgb(0, 149, 233, 190));
        for (int x = 2; x < 32; x += 6)
            for (int y = (f * 4 + x) % 16; y < 16; y += 8)
                c.fill_rect(x, y, x, std::min(15, y + 3), pal::ice);
    }));
    v.push_back(spec("spr_oceantop", 1, 48, 1, [](Canvas& c, int) {
        c.vgradient(0, 0, 0, 47, rgb(192, 236, 255, 230), rgb(0, 149, 233, 120));
    }));
    v.push_back(spec("spr_waterbg", 496, 240, 1, [](Canvas& c, int) {
        c.vgradient(0, 0, 495, 239, rgb(44, 150, 233, 110), rgb(18, 40, 110, 170));
        for (int x = 0; x < 496; x += 31) c.line(x, 0, x + 40, 239, rgb(192, 236, 255, 40));
    }));
    v.push_back(spec("spr_signkeshl1", 48, 48, 1, [](Canvas& c, int) {
        c.fill_rect(22, 24, 25, 47, pal::wood);
        c.fill_rect(2, 2, 45, 27, pal::purple);
        c.rect(4, 4, 43, 25, lighter(pal::purple, 0.5));
        c.star(24, 15, 8, 4, 0, pal::yellow);
        c.shade();
        c.outline();
    }));
    auto sign = spec("spr_talksign", 22, 24, 1, [](Canvas& c, int) {
        c.fill_rect(9, 12, 12, 23, pal::wood);
        c.fill_rect(1, 1, 20, 13, pal::sand);
        for (int y = 4; y <= 10; y += 3) c.fill_rect(4, y, 17, y, pal::brown);
        c.shade();
        c.outline();
    });
    sign.xo = 3, sign.yo = -8;
    v.push_back(sign);
    auto cp = spec("spr_checkpoint", 16, 48, 1, [](Canvas& c, int) {
        c.fill_rect(7, 2, 8, 47, pal::grey);
        c.fill_ellipse(8, 3, 3, 3, pal::gold);
        c.fill_rect(4, 44, 11, 47, pal::dark);
        c.shade();
        c.outline();
    });
    cp.xo = 8;
    v.push_back(cp);
    auto cpf = spec("spr_checkpoint_flag", 27, 18, 2, [](Canvas& c, int f) {
        const Colour col = f == 0 ? pal::red : pal::green;
        c.fill_poly({{1, 1}, {25, 6}, {1, 16}}, col);
        c.fill_ellipse(8, 8, 3, 3, pal::white);
        c.shade();
        c.outline();
    });
    cpf.xo = -1, cpf.yo = -8;
    cpf.precise = true;
    cpf.bbox = {0, 0, 26, 17};  // from x + 1, y + 8 to x + 27, y + 25
    v.push_back(cpf);
    v.push_back(spec("spr_poleflag", 32, 24, 1, [](Canvas& c, int) {
        c.fill_poly({{2, 2}, {30, 10}, {2, 21}}, pal::green);
        c.star(11, 11, 5, 2.5, 0, pal::white);
        c.shade();
        c.outline();
    }));
    v.push_back(spec("spr_up", 16, 16, 1, [](Canvas& c, int) {
        c.fill_rect(1, 1, 14, 14, pal::white);
        c.fill_poly({{8, 3}, {13, 9}, {10, 9}, {10, 13}, {6, 13}, {6, 9}, {3, 9}}, pal::ink);
        c.rect(0, 0, 15, 15, pal::ink);
    }));
    auto key = spec("spr_key", 16, 16, 1, [](Canvas& c, int) {
        c.fill_ellipse(8, 4, 4, 4, pal::gold);
        c.fill_ellipse(8, 4, 1.5, 1.5, 0);
        c.fill_rect(7, 7, 9, 14, pal::gold);
        c.fill_rect(10, 11, 11, 12, pal::gold);
        c.shade();
        c.outline();
    });
    key.xo = 8;
    v.push_back(key);
    auto portal = spec("spr_portal", 192, 192, 2, [](Canvas& c, int f) {
        for (int r = 90; r > 0; r -= 6) {
            const Colour col = hsv(0.75 + r / 400.0 + f * 0.1, 0.6, 1.0);
            c.fill_ellipse(96, 96, r, r, rgb(red(col), green(col), blue(col), f == 0 ? 140 : 90));
        }
    });
    portal.xo = 96, portal.yo = 96;
    v.push_back(portal);
    auto god = spec("spr_godray", 91, 152, 2, [](Canvas& c, int f) {
        for (int y = 0; y < 152; ++y) {
            const double half = 12 + y * 0.25 + f * 6;
            const int a = int(90 * (1 - y / 152.0));
            for (int x = int(45 - half); x <= int(45 + half); ++x)
                c.set(x, y, rgb(255, 246, 200, a));
        }
    });
    god.xo = 45;
    v.push_back(god);
    for (const char* n : {"spr_trail", "spr_trail2"}) {
        const bool two = std::string(n) == "spr_trail2";
        v.push_back(spec(n, 64, 64, 1, [two](Canvas& c, int) {
            for (int r = 31; r > 0; --r)
                c.fill_ellipse(32, 32, r, r,
                               rgb(255, 255, two ? 160 : 255, int(200 * (1 - r / 32.0))));
        }));
    }
    // The options menu turns its gears about their centres.
    auto gear = spec("spr_gear", 64, 64, 3, [](Canvas& c, int f) {
        const Colour col = f == 2 ? pal::ink : (f == 0 ? pal::grey : pal::gold);
        for (int i = 0; i < 10; ++i) {
            const double a = i * 2 * M_PI / 10;
            c.fill_ellipse(32 + std::cos(a) * 26, 32 + std::sin(a) * 26, 5, 5, col);
        }
        c.fill_ellipse(32, 32, 25, 25, col);
        c.fill_ellipse(32, 32, 8, 8, 0);
        if (f != 2) c.shade(0.3);
    });
    gear.xo = gear.yo = 32;
    v.push_back(gear);
    auto statue = spec("spr_tdstatue", 100, 67, 1, [](Canvas& c, int) {
        c.fill_rect(10, 52, 89, 66, pal::grey);
        c.fill_rect(30, 20, 69, 51, pal::grey);
        c.fill_ellipse(50, 14, 12, 12, pal::grey);
        c.star(50, 35, 12, 6, 0, pal::yellow);
        c.shade(0.3);
        c.outline();
    });
    statue.xo = 50, statue.yo = 3;
    v.push_back(statue);
    v.push_back(spec("spr_fileselect_blocks", 16, 16, 4, [](Canvas& c, int f) {
        const Colour cols[] = {pal::red, pal::blue, pal::green, pal::yellow};
        c.fill_rect(1, 1, 14, 14, cols[f]);
        c.shade(0.3);
        c.rect(0, 0, 15, 15, pal::ink);
    }));
    auto pm =
        spec("spr_pipemask", 4, 4, 1, [](Canvas& c, int) { c.fill_rect(0, 0, 3, 3, pal::red); });
    pm.xo = 2, pm.yo = 2;
    v.push_back(pm);
    auto npc = spec("spr_npcmask", 10, 16, 1, [](Canvas& c, int) { marker(c, pal::pink); });
    npc.xo = 5;
    v.push_back(npc);
    return v;
}

}  // namespace art

// Room tile sheets: 16 x 16 cells, 8 columns, one layout for every theme (rooms.cpp places
// the pieces by number; see kGround and friends there). Rows: 0 grass tops and fill (four of
// each, to vary), 1 stone, 2 one-way floor and water, 3 ice and rock, 4 pipes, 5-6 edges and
// corners, one-way ends and the water's surface, 7-8 slope pieces; the last two cells of rows
// 6 and 7 a hanging pipe, its body over its rim.
namespace art {

namespace {

struct Theme {
    std::string name;
    Colour top, top_light, top_dark, tip;  // grass (or rock, sand) and the tips' highlight
    Colour fill, fill_dark, fill_light, speck;
    Colour ledge, ledge_dark;  // one-way floors
    Colour water;
};

double noise(int x, int y, int seed) {
    unsigned h = unsigned(x) * 374761393u + unsigned(y) * 668265263u + unsigned(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xFFFF) / 65536.0;
}

// Earth (or rock, or sand) with grains and the odd stone; `sx` keeps the grain continuous
// from one cell to the next.
void ground_fill(Canvas& c, const Theme& t, int sx, int seed, int from_row = 0) {
    for (int y = from_row; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const double n = noise(sx + x, y, 7);
            Colour col = n < 0.18 ? t.fill_dark : n > 0.9 ? t.fill_light : t.fill;
            c.set(x, y, col);
        }
    // Now and then a small stone.
    for (int k = 0; k < 2; ++k) {
        if (noise(seed, k, 29) < 0.55) continue;
        const int x = 2 + int(noise(seed, k, 3) * 11),
                  y = from_row + 3 + int(noise(seed, k, 5) * std::max(1, 9 - from_row));
        if (y > 13) continue;
        c.fill_rect(x, y, x + 2, y + 1, t.speck);
        c.set(x, y, lighter(t.speck, 0.4));
        c.fill_rect(x, y + 2, x + 2, y + 2, t.fill_dark);
    }
}

// The grass cap over columns [x0, x1]: a lit top row, a body and ragged blades below, tufts
// poking above at a few columns. `surface(x)` is the top row of column x.
template <class Surface>
void grass_cap(Canvas& c, const Theme& t, int x0, int x1, int sx, Surface surface) {
    for (int x = x0; x <= x1; ++x) {
        const int s = surface(x);
        const int depth = 3 + int(noise(sx + x, 1, 11) * 3);
        for (int d = 0; d < depth && s + d < 16; ++d) {
            const Colour col = d == 0 ? t.top_light : d == depth - 1 ? t.top_dark : t.top;
            c.set(x, s + d, col);
        }
        if (noise(sx + x, 2, 13) > 0.82 && s >= 1) {  // a tuft with a warm tip
            c.set(x, s - 1, t.top);
            if (s >= 2 && noise(sx + x, 3, 13) > 0.5) c.set(x, s - 2, t.tip);
        }
        if (noise(sx + x, 4, 17) > 0.93 && s + 1 < 16) c.set(x, s + 1, t.tip);  // a flower
    }
}

// Edges where the ground ends: a dark rim and a lit line inside.
void rim_left(Canvas& c, const Theme& t, int from) {
    for (int y = from; y < 16; ++y) c.set(0, y, t.fill_dark), c.set(1, y, t.fill_light);
}
void rim_right(Canvas& c, const Theme& t, int from) {
    for (int y = from; y < 16; ++y)
        c.set(15, y, darker(t.fill_dark, 0.3)), c.set(14, y, t.fill_dark);
}
void rim_bottom(Canvas& c, const Theme& t) {
    c.fill_rect(0, 15, 15, 15, darker(t.fill_dark, 0.3));
    c.fill_rect(0, 14, 15, 14, t.fill_dark);
}

// A ground piece: top (a grass cap), left / right / bottom rims, variant v.
Canvas ground_piece(const Theme& t, bool top, bool left, bool right, bool bottom, int v) {
    Canvas c(16, 16);
    const int sx = v * 16;
    ground_fill(c, t, sx, v + (top ? 10 : 0) + (bottom ? 20 : 0));
    if (left) rim_left(c, t, top ? 2 : 0);
    if (right) rim_right(c, t, top ? 2 : 0);
    if (bottom) rim_bottom(c, t);
    if (top) {
        // Light reaches a little way under the grass; deeper down the ground stays dark.
        for (int y = 2; y < 10; ++y)
            for (int x = 0; x < 16; ++x)
                if (alpha(c.get(x, y)))
                    c.set(x, y, mix(c.get(x, y), t.fill_light, (10 - y) / 40.0));
        grass_cap(c, t, 0, 15, sx, [](int) { return 1; });
        for (int x = 0; x < 16; ++x) c.set(x, 0, pal::clear);
        // Rounded ends: the cap curls over the rim.
        if (left) c.set(0, 1, pal::clear), c.fill_rect(0, 2, 0, 5, t.top_dark);
        if (right) c.set(15, 1, pal::clear), c.fill_rect(15, 2, 15, 5, t.top_dark);
    }
    return c;
}

// Cell k of a slope `cells` wide whose surface falls one row per `per` columns toward the
// right (mirrored: toward the left).
Canvas slope_piece(const Theme& t, int cells, int k, bool mirror) {
    const int per = cells;  // 16, 32, 64 pixels wide over 16 rows
    Canvas c(16, 16);
    auto surface = [&](int x) {
        const int gx = k * 16 + x;
        return (mirror ? cells * 16 - 1 - gx : gx) / per;
    };
    ground_fill(c, t, k * 16 + (mirror ? 300 : 0), 40 + k);
    for (int x = 0; x < 16; ++x)
        for (int y = 0; y < surface(x); ++y) c.set(x, y, pal::clear);
    grass_cap(c, t, 0, 15, k * 16 + (mirror ? 300 : 0), surface);
    return c;
}

// A one-way floor: a beam with its lit top, a darker underside and the ends' posts.
Canvas ledge_piece(const Theme& t, bool left, bool right, int v) {
    Canvas c(16, 16);
    c.fill_rect(0, 0, 15, 4, t.ledge);
    c.fill_rect(0, 0, 15, 0, lighter(t.ledge, 0.35));
    c.fill_rect(0, 5, 15, 5, t.ledge_dark);
    for (int x = (v * 5) % 8; x < 16; x += 8) c.fill_rect(x, 1, x, 4, t.ledge_dark);  // seams
    for (int x = 0; x < 16; ++x)
        if (noise(x + v * 16, 2, 23) > 0.8) c.set(x, 2, darker(t.ledge, 0.2));  // grain
    if (left) c.fill_rect(0, 0, 2, 8, t.ledge_dark), c.set(1, 1, lighter(t.ledge, 0.3));
    if (right) c.fill_rect(13, 0, 15, 8, t.ledge_dark), c.set(14, 1, lighter(t.ledge, 0.3));
    return c;
}

Canvas water_piece(const Theme& t, bool surface, int v) {
    Canvas c(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const double wave = std::sin((x + v * 4) * 0.6 + y * 0.9);
            const int a = 150 + (wave > 0.85 ? 30 : 0);
            c.set(x, y, rgb(red(t.water), green(t.water), blue(t.water), a));
        }
    if (surface) {
        for (int x = 0; x < 16; ++x) {
            const int crest = (x + v * 3) % 8 < 3 ? 0 : 1;
            c.set(x, crest, rgb(255, 255, 255, 220));
            c.set(x, crest + 1, lighter(t.water, 0.5));
        }
    }
    return c;
}

// The rows every theme shares: stone, ice and rock, the pipes (as the old sheet drew them).
// The hanging pipe has cells of its own, the upright one's turned upside down: a tile layer
// could flip them, but the pause picture draws tiles without their flips.
void shared_rows(Canvas& c) {
    for (int f = 0; f < 2; ++f) {
        Canvas up(32, 16);
        pipe_upright(up, f);
        Canvas side(16, 32);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x) side.set(y, x, up.get(x, y));
        const int hanging_y = f == 0 ? 112 : 96;  // the rim under the body
        for (int half = 0; half < 2; ++half)
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    c.set((f * 2 + half) * 16 + x, 64 + y, up.get(half * 16 + x, y));
                    c.set((4 + f * 2 + half) * 16 + x, 64 + y, side.get(x, half * 16 + y));
                    c.set((6 + half) * 16 + x, hanging_y + y, up.get(half * 16 + x, 15 - y));
                }
    }
    for (int i = 8; i < 32; ++i) {
        if (i >= 16 && i < 24) continue;  // row 2 is the theme's
        Canvas cell(16, 16);
        if (i < 16) {  // stone
            cell.fill_rect(0, 0, 15, 15, pal::grey);
            cell.rect(0, 0, 15, 15, pal::dark);
            cell.line(0, 8, 15, 8, pal::dark);
        } else {  // ice and cave rock
            cell.fill_rect(0, 0, 15, 15, i % 8 < 4 ? pal::ice : rgb(70, 60, 90));
            cell.line(2, 12, 12, 2, pal::white);
        }
        c.blit(cell, (i % 8) * 16, (i / 8) * 16);
    }
}

void draw_sheet(Canvas& c, const Theme& t) {
    shared_rows(c);
    auto put = [&](int index, const Canvas& cell) {
        c.blit(cell, (index % 8) * 16, (index / 8) * 16);
    };
    for (int v = 0; v < 4; ++v) {
        put(v, ground_piece(t, true, false, false, false, v));       // 1-4
        put(4 + v, ground_piece(t, false, false, false, false, v));  // 5-8
        put(16 + v, ledge_piece(t, false, false, v));                // 17-20
        put(20 + v, water_piece(t, false, v));                       // 21-24
    }
    put(40, ground_piece(t, true, true, false, false, 0));   // 41 top-left
    put(41, ground_piece(t, true, false, true, false, 1));   // 42 top-right
    put(42, ground_piece(t, true, true, true, false, 2));    // 43 top, both ends
    put(43, ground_piece(t, false, true, false, false, 0));  // 44 left
    put(44, ground_piece(t, false, false, true, false, 1));  // 45 right
    put(45, ground_piece(t, false, true, true, false, 2));   // 46 both sides
    put(46, ground_piece(t, false, false, false, true, 0));  // 47 bottom
    put(47, ground_piece(t, false, true, false, true, 1));   // 48 bottom-left
    put(48, ground_piece(t, false, false, true, true, 2));   // 49 bottom-right
    put(49, ground_piece(t, false, true, true, true, 3));    // 50 bottom, both sides
    put(50, ledge_piece(t, true, false, 0));                 // 51 one-way, left end
    put(51, ledge_piece(t, false, true, 1));                 // 52 right end
    put(52, ledge_piece(t, true, true, 2));                  // 53 both ends
    put(53, water_piece(t, true, 0));                        // 54 the water's surface
    // Slopes, high at the left then high at the right: 16 wide (57, 58), 32 (59-60, 61-62),
    // 64 (65-68, 69-72).
    put(56, slope_piece(t, 1, 0, false));
    put(57, slope_piece(t, 1, 0, true));
    for (int k = 0; k < 2; ++k)
        put(58 + k, slope_piece(t, 2, k, false)), put(60 + k, slope_piece(t, 2, k, true));
    for (int k = 0; k < 4; ++k)
        put(64 + k, slope_piece(t, 4, k, false)), put(68 + k, slope_piece(t, 4, k, true));
}

}  // namespace

std::vector<BackgroundSpec> terrain_tilesets() {
    const std::vector<Theme> themes = {
        {"bgr_tiles", pal::green, lighter(pal::green, 0.35), pal::leaf, pal::yellow, pal::brown,
         darker(pal::brown, 0.3), lighter(pal::brown, 0.2), pal::grey, pal::wood,
         darker(pal::wood, 0.4), pal::blue},
        // Cave: pale rock with moss on top, dark rock below, crystal specks.
        {"bgr_tiles_cave", rgb(96, 112, 104), rgb(140, 160, 140), rgb(60, 74, 70), pal::teal,
         rgb(58, 50, 72), rgb(36, 30, 48), rgb(84, 74, 100), rgb(110, 190, 220), rgb(92, 88, 104),
         rgb(48, 44, 60), rgb(30, 90, 140)},
        // Forest at dusk: purple-blue grass lit warm at the tips, dark red earth.
        {"bgr_tiles_dusk", rgb(92, 86, 170), rgb(150, 130, 210), rgb(58, 52, 120), pal::orange,
         rgb(90, 52, 60), rgb(60, 34, 44), rgb(130, 80, 70), rgb(230, 160, 90), rgb(120, 70, 60),
         rgb(70, 38, 40), rgb(60, 70, 150)},
        // Water: sand with shells, wet sand below, clear blue water, a wooden dock.
        {"bgr_tiles_water", pal::sand, lighter(pal::sand, 0.4), darker(pal::sand, 0.15), pal::white,
         rgb(214, 180, 130), rgb(180, 146, 100), rgb(236, 206, 160), pal::pink, pal::brown,
         pal::wood, rgb(30, 150, 220)},
    };
    std::vector<BackgroundSpec> v;
    for (const Theme& t : themes)
        v.push_back({t.name, 128, 144, [t](Canvas& c) { draw_sheet(c, t); }});
    return v;
}

}  // namespace art
