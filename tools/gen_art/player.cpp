// The player characters, their collision masks and the palette sprite. The player is drawn
// only in the base colours of the palette's column 0, so the palette swap finds every one.
#include <algorithm>
#include <cmath>

#include "art.h"

namespace art {

namespace {

// Column 0 of the palette sprite: the colours the player sprites are drawn in, one for each
// body part and shade. The player is a hooded explorer: teal hood, orange scarf, a khaki
// tunic belted over dark trousers, boots and teal mittens.
enum BodyColour {
    Hood,
    HoodDark,
    Skin,
    SkinDark,
    Eye,
    Tunic,
    TunicDark,
    Scarf,
    ScarfDark,
    Trousers,
    Buckle,
    Boot,
    BootDark,
    Mitten,
    Outline,
    kBodyColours
};
constexpr Colour kBase[kBodyColours] = {
    rgb(38, 158, 148),  rgb(20, 102, 104), rgb(238, 190, 152), rgb(196, 136, 112), rgb(28, 26, 52),
    rgb(204, 176, 112), rgb(150, 122, 76), rgb(242, 122, 42),  rgb(178, 70, 30),   rgb(72, 64, 92),
    rgb(250, 204, 72),  rgb(112, 70, 44),  rgb(66, 40, 28),    rgb(46, 124, 120),  rgb(30, 22, 40)};

struct Pose {
    double lean = 0;                // whole-body horizontal shift of the head
    double leg_a = 0, leg_b = 0;    // foot offsets (x) of the two legs
    double lift_a = 0, lift_b = 0;  // foot lifts (y)
    double arm = 0;                 // arm swing
    int crouch = 0;                 // rows the upper body sinks
    bool arms_up = false;
    bool holding = false;  // arms forward, carrying
};

// Draws the character facing right with its feet on row 31, centred on column cx.
void character(Canvas& c, int cx, const Pose& p) {
    const int top = 7 + p.crouch;
    auto col = [](BodyColour b) { return kBase[b]; };
    auto leg = [&](double off, double lift) {
        const int fx = cx + int(std::lround(off));
        const int fy = 31 - int(std::lround(lift));
        c.fill_rect(cx - 1 + int(off / 2), top + 18, cx + 1 + int(off / 2), fy - 3, col(Trousers));
        c.fill_rect(fx - 2, fy - 3, fx + 2, fy, col(Boot));
        c.fill_rect(fx + 3, fy - 1, fx + 3, fy, col(Boot));
        c.fill_rect(fx - 2, fy, fx + 3, fy, col(BootDark));
    };
    leg(p.leg_b - 1, p.lift_b);
    // The scarf's loose end trails behind, lifted further the wider the stride.
    const double flutter = std::min(3.0, std::abs(p.leg_a - p.leg_b) * 0.4 + std::abs(p.lean));
    const double tx = cx - 3, ty = top + 9;
    c.fill_poly({{tx, ty}, {tx, ty + 2}, {tx - 4, ty + 6 - flutter}, {tx - 5, ty + 4 - flutter}},
                col(Scarf));
    c.set(int(tx - 4), int(std::lround(ty + 5 - flutter)), col(ScarfDark));
    // Tunic with a flared hem, belted.
    c.fill_rect(cx - 4, top + 9, cx + 3, top + 17, col(Tunic));
    c.fill_rect(cx - 5, top + 17, cx + 4, top + 19, col(Tunic));
    c.fill_rect(cx - 5, top + 19, cx + 4, top + 19, col(TunicDark));
    c.fill_rect(cx + 3, top + 9, cx + 3, top + 16, col(TunicDark));
    c.fill_rect(cx - 4, top + 15, cx + 3, top + 15, col(BootDark));
    c.set(cx, top + 15, col(Buckle));
    leg(p.leg_a, p.lift_a);
    // Hood: a round cowl whose tip flops back, the face looking out of its front.
    const double hx = cx + 1 + p.lean, hy = top + 4;
    c.fill_poly({{hx - 2, hy - 6}, {hx - 9, hy - 1}, {hx - 8, hy + 1}, {hx - 4, hy + 3}},
                col(HoodDark));
    c.fill_ellipse(hx - 0.5, hy + 0.5, 6, 6, col(Hood));
    c.fill_ellipse(hx + 1.5, hy + 1.5, 4.2, 4.4, col(HoodDark));
    c.fill_ellipse(hx + 2, hy + 1.5, 3.4, 3.6, col(Skin));
    c.fill_rect(int(hx) + 3, int(hy) + 1, int(hx) + 3, int(hy) + 2, col(Eye));
    c.set(int(hx) + 4, int(hy) + 4, col(SkinDark));
    // Scarf wound round the neck.
    c.fill_rect(cx - 4, top + 8, cx + 4, top + 10, col(Scarf));
    c.fill_rect(cx - 4, top + 10, cx + 4, top + 10, col(ScarfDark));
    // Arms in tunic sleeves, mittens to match the hood.
    if (p.arms_up) {
        c.fill_rect(cx - 6, top + 2, cx - 5, top + 10, col(TunicDark));
        c.fill_rect(cx + 5, top + 2, cx + 6, top + 10, col(TunicDark));
        c.fill_ellipse(cx - 5, top + 1, 2, 2, col(Mitten));
        c.fill_ellipse(cx + 6, top + 1, 2, 2, col(Mitten));
    } else if (p.holding) {
        c.fill_rect(cx + 2, top + 11, cx + 7, top + 12, col(TunicDark));
        c.fill_ellipse(cx + 8, top + 11.5, 2, 2, col(Mitten));
    } else {
        const double ax = cx + p.arm * 3, ay = top + 14 - std::abs(p.arm);
        c.line(cx, top + 10, ax, ay, col(TunicDark));
        c.fill_ellipse(ax + 0.5, ay + 0.5, 2, 2, col(Mitten));
    }
    c.outline(col(Outline));
}

Pose walk_pose(int f, int frames, double stride) {
    const double a = f * 2 * M_PI / frames;
    Pose p;
    p.leg_a = std::sin(a) * stride, p.leg_b = -std::sin(a) * stride;
    p.lift_a = std::max(0.0, std::cos(a)) * 2, p.lift_b = std::max(0.0, -std::cos(a)) * 2;
    p.arm = -std::sin(a);
    return p;
}

// A spinning or rolled-up frame: the standing figure turned about its middle.
void spun(Canvas& c, int f, int frames, bool ball) {
    Canvas body(32, 32);
    Pose p;
    if (ball) p.crouch = 6, p.leg_a = 2, p.leg_b = -2, p.lift_a = 3, p.lift_b = 3;
    character(body, 16, p);
    c.blit(rotated(body, double(f) / frames, 16, ball ? 22 : 18), 0, 0);
}

SpriteSpec figure(std::string name, int frames, std::function<void(Canvas&, int)> d) {
    SpriteSpec s;
    s.name = std::move(name);
    s.w = 32, s.h = 32, s.frames = frames, s.xo = 16, s.yo = 0;
    s.draw = std::move(d);
    return s;
}

SpriteSpec box_mask(std::string name, int w, int h, int xo, int yo) {
    SpriteSpec s;
    s.name = std::move(name);
    s.w = w, s.h = h, s.xo = xo, s.yo = yo;
    s.draw = [](Canvas& c, int) {
        c.fill_rect(0, 0, c.width() - 1, c.height() - 1, rgb(255, 0, 255, 128));
    };
    return s;
}

// A second character: a round walrus in blues and greys.
void walrus(Canvas& c, int f) {
    const int bob = f == 1 ? -2 : 0;
    c.fill_ellipse(16, 22 + bob, 10, 9, pal::grey);
    c.fill_ellipse(17, 11 + bob, 7, 6, pal::grey);
    c.fill_rect(18, 14 + bob, 19, 19 + bob, pal::white);
    c.fill_rect(21, 14 + bob, 22, 19 + bob, pal::white);
    c.set(19, 9 + bob, pal::ink), c.set(22, 9 + bob, pal::ink);
    c.fill_rect(8, 30, 13, 31, pal::dark), c.fill_rect(19, 30, 24, 31, pal::dark);
    if (f == 3) c.fill_ellipse(27, 18, 3, 2, pal::grey);
    if (f == 4) c.fill_rect(4, 6, 6, 8, pal::red);
    c.shade();
    c.outline();
}

// A third character: a slim green fellow with a long scarf.
void trilbo(Canvas& c, int f, int frames, bool walking) {
    Pose p = walking ? walk_pose(f, frames, 3) : Pose{};
    p.lean = walking ? 0 : std::sin(f * 2 * M_PI / std::max(1, frames)) * 0.6;
    Canvas body(32, 32);
    character(body, 16, p);
    // Recolour into the third character's colours (not palette-swapped).
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const Colour px = body.get(x, y);
            if (px == kBase[Hood] || px == kBase[Tunic])
                body.set(x, y, pal::green);
            else if (px == kBase[HoodDark] || px == kBase[TunicDark])
                body.set(x, y, pal::leaf);
            else if (px == kBase[Trousers])
                body.set(x, y, pal::sand);
        }
    c.blit(body, 0, 0);
}

// The single poses of the pose sheet, frame by frame: jumps and falls, looking up, the
// belly slide, skid, kick, the net and pole climbs, the turns, the wall slide and hurt.
void misc_pose(Canvas& c, int f) {
    Pose p;
    // A figure lying on its front along the floor, head first (the belly slide).
    auto lying = [&c](double tilt, double lift) {
        Canvas body(32, 32);
        Pose s;
        s.arms_up = true, s.leg_a = 2, s.leg_b = -2;
        character(body, 16, s);
        c.blit(rotated(body, 0.25 + tilt, 16, 18), 0, int(std::lround(8 - lift)));
    };
    switch (f) {
        case 0:  // rising
        case 5:  // jump start
            p.lift_a = 3, p.leg_a = 3, p.arms_up = true;
            break;
        case 1:  // falling
            p.leg_a = 3, p.leg_b = -3, p.arm = 1;
            break;
        case 2:  // running jump
            p.lean = 1.5, p.leg_a = 5, p.leg_b = -4, p.lift_a = 3, p.arm = 1.5;
            break;
        case 3:  // looking up
            p.lean = -1, p.arm = 0.5;
            break;
        case 4:  // looking up, carrying
            p.lean = -1, p.holding = true;
            break;
        case 6:  // jump start, carrying
        case 11:
        case 12:
        case 13:
            p.holding = true, p.lift_a = f == 11 ? 0 : 3, p.leg_a = 2, p.leg_b = -2;
            break;
        case 7:  // belly slide on flat ground
            lying(0, 0);
            return;
        case 19:  // sliding on a slope, holding back
            lying(-0.04, 1);
            return;
        case 20:  // sliding on a slope, speeding up
            lying(0.04, 0);
            return;
        case 8:   // skid
        case 14:  // turn
        case 21:  // turn while ducked
            p.lean = -1.5, p.leg_a = -3, p.leg_b = 2, p.arm = -1;
            p.crouch = f == 21 ? 8 : 0;
            break;
        case 9:  // kick
            p.leg_a = 5, p.lift_a = 4;
            break;
        case 10:  // on a net, seen climbing
            p.arms_up = true, p.leg_a = 2, p.leg_b = -2, p.lift_a = 2;
            break;
        case 15:  // the top of a jump
            p.leg_a = 2, p.leg_b = -1, p.lift_a = 2, p.arm = 0.5;
            break;
        case 16:  // wall slide: pressed to the wall ahead, one hand on it
            p.lean = 1, p.arms_up = true, p.leg_a = 3, p.lift_a = 4;
            break;
        case 18:  // throwing
            p.arm = 1.5, p.lean = 0.5;
            break;
        case 22:  // swinging round a pole
            p.arms_up = true, p.leg_a = -2, p.leg_b = 2;
            break;
        case 23:  // climbing a pole, two strides
        case 24:
            p.arms_up = true, p.lean = 1, p.leg_a = f == 23 ? 3 : 1, p.lift_a = f == 23 ? 5 : 1;
            p.leg_b = f == 23 ? 1 : 3, p.lift_b = f == 23 ? 1 : 5;
            break;
        case 25:  // hurt, thrown up
        case 26:  // hurt, falling
            p.crouch = 2, p.arm = -1.5, p.lean = -1, p.arms_up = f == 25;
            break;
        default:
            p.lean = 1;
            break;
    }
    character(c, 16, p);
}

}  // namespace

std::vector<SpriteSpec> player_sprites() {
    std::vector<SpriteSpec> v;
    v.push_back(figure("spr_player_stand", 37, [](Canvas& c, int f) {
        Pose p;
        p.crouch = (f % 37) > 30 ? 1 : 0;  // a breath now and then
        p.arm = std::sin(f * 2 * M_PI / 37) * 0.3;
        character(c, 16, p);
    }));
    SpriteSpec walk = figure("spr_player_walk", 6, [](Canvas& c, int f) {
        Canvas body(32, 32);
        character(body, 16, walk_pose(f, 6, 3));
        c.blit(body, -7, 0);
    });
    walk.w = 19, walk.xo = 9;
    v.push_back(walk);
    v.push_back(figure("spr_player_run", 6, [](Canvas& c, int f) {
        Pose p = walk_pose(f, 6, 5);
        p.lean = 1.5;
        p.arm *= 1.5;
        character(c, 16, p);
    }));
    v.push_back(figure("spr_player_duck", 3, [](Canvas& c, int f) {
        Pose p;
        p.crouch = 3 + f * 4;
        p.leg_a = 2, p.leg_b = -2;
        character(c, 16, p);
    }));
    v.push_back(figure("spr_player_starget", 17, [](Canvas& c, int f) {
        Pose p;
        p.arms_up = f >= 4;
        p.lift_a = p.lift_b = f >= 4 && f < 12 ? std::sin((f - 4) * M_PI / 8) * 6 : 0;
        character(c, 16, p);
    }));
    v.push_back(figure("spr_player_poundspin", 9, [](Canvas& c, int f) {
        if (f < 8)
            spun(c, f, 8, true);
        else {
            Pose p;
            p.crouch = 4, p.arms_up = true;
            character(c, 16, p);
        }
    }));
    v.push_back(figure("spr_player_spinjump", 8, [](Canvas& c, int f) {
        // Turning about the vertical axis: the figure squeezes and flips.
        Canvas body(32, 32);
        Pose p;
        p.arms_up = true;
        character(body, 16, p);
        const double k = std::cos(f * 2 * M_PI / 8);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const double sx = 16 + (x - 16) / std::max(0.25, std::abs(k)) * (k < 0 ? -1 : 1);
                c.set(x, y, body.get(int(std::floor(sx)), y));
            }
    }));
    v.push_back(figure("spr_player_starspin", 8, [](Canvas& c, int f) { spun(c, f, 8, true); }));
    v.push_back(figure("spr_player_swim", 4, [](Canvas& c, int f) {
        Pose p = walk_pose(f, 4, 4);
        p.lift_a += 3, p.lift_b += 3;
        p.arms_up = f % 2 == 0;
        character(c, 16, p);
    }));
    v.push_back(figure("spr_player_roll", 8, [](Canvas& c, int f) { spun(c, f, 8, true); }));
    v.push_back(figure("spr_player_standhold", 29, [](Canvas& c, int f) {
        Pose p;
        p.holding = true;
        p.crouch = f > 24 ? 1 : 0;
        character(c, 16, p);
    }));
    v.push_back(figure("spr_player_hold", 6, [](Canvas& c, int f) {
        Pose p = walk_pose(f, 6, 3);
        p.holding = true;
        character(c, 16, p);
    }));
    v.push_back(figure("spr_player_duckhold", 3, [](Canvas& c, int f) {
        Pose p;
        p.crouch = 3 + f * 4, p.holding = true;
        character(c, 16, p);
    }));
    v.push_back(figure("spr_player_swimhold", 4, [](Canvas& c, int f) {
        Pose p = walk_pose(f, 4, 4);
        p.lift_a += 3, p.lift_b += 3, p.holding = true;
        character(c, 16, p);
    }));
    v.push_back(figure("spr_player_misc", 27, [](Canvas& c, int f) { misc_pose(c, f); }));
    v.push_back(figure("spr_player_dead", 4, [](Canvas& c, int f) {
        Pose p;
        p.arms_up = true;
        p.leg_a = f % 2 ? 2 : -2, p.leg_b = -p.leg_a;
        character(c, 16, p);
    }));
    SpriteSpec wal = figure("spr_walrus", 5, [](Canvas& c, int f) { walrus(c, f); });
    wal.h = 33;
    v.push_back(wal);
    v.push_back(figure("spr_walrus_dead", 1, [](Canvas& c, int) {
        Canvas w(32, 33);
        walrus(w, 4);
        c.blit(w.mirrored(), 0, 0);
    }));
    v.push_back(figure("spr_trilbo_stand", 34, [](Canvas& c, int f) { trilbo(c, f, 34, false); }));
    v.push_back(figure("spr_trilbo_walk", 6, [](Canvas& c, int f) { trilbo(c, f, 6, true); }));
    v.push_back(figure("spr_trilbo_starspin", 8, [](Canvas& c, int f) {
        Canvas body(32, 32);
        trilbo(body, 0, 1, false);
        c.blit(rotated(body, f / 8.0, 16, 20), 0, 0);
    }));
    v.push_back(figure("spr_trilbo_misc", 15, [](Canvas& c, int f) { trilbo(c, f, 15, f % 2); }));
    v.push_back(figure("spr_brolt_easteregg", 6,
                       [](Canvas& c, int f) { character(c, 16, walk_pose(f, 6, 3)); }));
    v.push_back(box_mask("spr_playermask_big", 10, 26, 5, -6));
    v.push_back(box_mask("spr_playermask_small", 10, 16, 5, -16));
    v.push_back(box_mask("spr_playermask_starspin", 10, 18, 5, -7));

    // Palette: row r of column 0 is base colour r; column k its colour in palette k.
    // 1: file select; 2-9: star-power cycle; 10, 11: normal; 12: fire; 13: ice; 14: metal.
    SpriteSpec palette;
    palette.name = "spr_player_palette";
    palette.w = 15, palette.h = 15, palette.frames = 3;
    palette.draw = [](Canvas& c, int) {
        for (int r = 0; r < kBodyColours; ++r) {
            const Colour base = kBase[r];
            const bool fixed = r == Skin || r == SkinDark || r == Eye || r == Outline;
            const bool hood = r == Hood || r == HoodDark;
            for (int k = 0; k < 15; ++k) {
                Colour col = base;
                if (k == 1)
                    col = mix(base, pal::sand, 0.35);
                else if (fixed)
                    col = base;
                else if (k >= 2 && k <= 9)
                    col = hsv((k - 2) / 8.0 + r * 0.02, 0.7, 1.0);
                else if (k == 12)  // fire: a white hood, everything else glowing red
                    col = hood ? (r == Hood ? rgb(250, 248, 240) : rgb(206, 200, 196))
                               : mix(base, pal::red, 0.7);
                else if (k == 13)  // ice: frosted over
                    col = mix(base, hood ? pal::white : pal::ice, 0.65);
                else if (k == 14)  // metal
                    col = mix(base, pal::grey, 0.85);
                c.set(k, r, col);
            }
        }
    };
    v.push_back(palette);
    return v;
}

}  // namespace art
