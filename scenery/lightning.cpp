/*
 * Lightning in two objects. On creation the bolt plays one of three claps; then each Draw grows a
 * new bolt from where the pen stopped last time, lowers alpha by 1/18, and draws the main line and
 * its branches as triangle strips nine times over with additive blending, destroying itself once
 * alpha drops below 0. The sheet's step raises its alpha by 1/8 until it passes 1, then lowers it
 * until it drops below 0, where the sheet switches fog off and goes. Each Draw switches fog off
 * for its own drawing and back on at its end.
 */
#include "scenery/lightning.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "common/asset_ids.h"
#include "engine/api/audio.h"
#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/api/random.h"
#include "engine/api/rooms.h"
#include "engine/core/maths.h"
#include "engine/gfx/colour.h"

namespace game {

namespace {

// 18 draws take alpha from 1 to just below 0.
constexpr double kFade = 0.0556;
// The sheet reaches full white in about 9 steps and fades back out in about as many.
constexpr double kFlashStep = 0.125;

// Black fog; the same call turns it on and off.
void fog(bool on) { engine::d3d_set_fog(on, 0, 0, 0); }

// A branch heads down to its own side: left for side 1, right otherwise.
double branch_dir(double side) {
    // Angles are counted anticlockwise with 270 pointing down: side 1 gives 190 to 250 degrees
    // (down and left), any other side 290 to 350 (down and right).
    return engine::req(side, 1) ? 190 + engine::random(60) : 350 - engine::random(60);
}

template <class Points>
void strip(const Points& points, std::size_t count, double ox, double oy) {
    engine::draw_primitive_begin(engine::pr_trianglestrip);
    // Bounded by both the requested count and the array size.
    for (std::size_t i = 0; i < count && i < points.size(); ++i) {
        engine::draw_vertex(points[i].x + ox, points[i].y + oy);
    }
    engine::draw_primitive_end();
}

}  // namespace

engine::FieldList<obj_thunder> obj_thunder::fields() {
    static constexpr engine::Field<obj_thunder> list[] = {
        {"alpha", &obj_thunder::alpha},
        {"_irr", &obj_thunder::_irr},
        {"_ml", &obj_thunder::_ml},
        {"_br", &obj_thunder::_br},
        {"_x", &obj_thunder::_x},
        {"_y", &obj_thunder::_y},
        {"n_br", &obj_thunder::n_br},
        {"main", &obj_thunder::list_main},
        {"branches", &obj_thunder::list_branches},
    };
    return list;
}

namespace {
void describe_points(engine::VarSink& out, const std::string& name,
                     std::span<const obj_thunder::Point> points) {
    for (std::size_t k = 0; k < points.size(); ++k) {
        const std::string at = name + "[" + std::to_string(k) + "]";
        out.number(at + ".x", points[k].x);
        out.number(at + ".y", points[k].y);
    }
}
}  // namespace

void obj_thunder::list_main(engine::VarSink& out, std::string_view n) const {
    describe_points(out, std::string(n), main);
}

void obj_thunder::list_branches(engine::VarSink& out, std::string_view n) const {
    // Only the n_br branches made in the last Draw are listed; a negative n_br counts as 0, and
    // the count is capped at the vector's size.
    const auto made = std::min(branches.size(), static_cast<std::size_t>(std::max(n_br, 0.0)));
    for (std::size_t b = 0; b < made; ++b) {
        describe_points(out, std::string(n) + "[" + std::to_string(b) + "]", branches[b]);
    }
}

void obj_thunder::create() {
    const double k = engine::choose(0, 1, 2);
    const int clap = engine::req(k, 0)   ? snd_thunder1
                     : engine::req(k, 1) ? snd_thunder2
                                         : snd_thunder3;
    engine::audio_play_sound(clap, 1, false);
    alpha = 1;
    _irr = kPoints;
    _ml = 24;
    _br = 18;
    _x = x;
    _y = y;
}

// Each point records the pen, may start a branch, then moves the pen up to _ml along a heading
// that starts at 200 to 340 degrees and wobbles by up to 30 either way at each point. The random
// calls come in a fixed order per point, so reordering them changes every bolt.
void obj_thunder::grow() {
    n_br = 0;
    double mb_dir = 200 + engine::random(140);
    // The clamp keeps the writes to main within its 40 slots.
    const int points = static_cast<int>(engine::clamp(_irr, 0, kPoints));
    for (int i = 0; i < points; ++i) {
        main[i] = {_x, _y};
        // random(18) < 1 gives each point about a 1 in 18 chance of a branch.
        if (engine::rlt(engine::random(_br), 1)) {
            const double bound = engine::random(_irr);
            std::vector<Point> b{main[i]};
            // floor(random(2)) is 0 or 1, so the cosine is 1 or -1: each branch goes left or right
            // at even odds.
            const double side = std::cos(std::floor(engine::random(2)) * 3.14159265358979);
            double sb_dir = branch_dir(side);
            // A branch gets one point for each whole number from 1 below its bound: a bound of 5.3
            // adds 5 points after its root, 6 in all.
            for (double j = 1; engine::rlt(j, bound); j += 1) {
                const Point& last = b.back();
                const double bx = last.x + engine::lengthdir_x(engine::random(_ml), sb_dir);
                const double by = last.y + engine::lengthdir_y(engine::random(_ml), sb_dir);
                b.push_back({bx, by});
                sb_dir = branch_dir(side);
            }
            // Slots from earlier Draws are overwritten before any are added, so the vector only
            // grows when a Draw makes more branches than any before.
            if (static_cast<std::size_t>(n_br) < branches.size()) {
                branches[static_cast<std::size_t>(n_br)] = std::move(b);
            } else {
                branches.push_back(std::move(b));
            }
            n_br += 1;
        }
        // The pen is never reset to x and y, so the next Draw's bolt carries on from where this
        // one ends.
        _x += engine::lengthdir_x(engine::random(_ml), mb_dir);
        _y += engine::lengthdir_y(engine::random(_ml), mb_dir);
        mb_dir = mb_dir - 30 + engine::random(60);
        // Pushes the heading back when it strays above 340 or below 200, keeping the bolt going
        // downward.
        if (engine::rgt(mb_dir, 340)) mb_dir -= engine::random(60);
        if (engine::rlt(mb_dir, 200)) mb_dir += engine::random(60);
    }
}

// The bolt is grown anew every frame, so it flickers; it fades out in 18 frames.
void obj_thunder::draw() {
    fog(false);
    grow();
    alpha -= kFade;
    // Destruction does not end this Draw: the bolt still draws once more, and the clamp below
    // keeps the negative alpha at 0.
    if (engine::rlt(alpha, 0)) engine::instance_destroy();
    engine::draw_set_blend_mode(engine::bm_add);
    engine::draw_set_colour(engine::make_colour_rgb(217, 160, 255));
    // The bolt draws at half its own alpha.
    engine::draw_set_alpha(engine::clamp(alpha * 0.5, 0, 1));
    const auto n = static_cast<std::size_t>(n_br);
    // Nine copies a pixel apart thicken the thin triangles.
    for (double ox = -1; ox <= 1; ox += 1) {
        for (double oy = -1; oy <= 1; oy += 1) {
            strip(main, main.size(), ox, oy);
            for (std::size_t b = 0; b < n; ++b) strip(branches[b], branches[b].size(), ox, oy);
        }
    }
    // Blend mode, alpha and colour go back to their defaults so later drawing is unaffected.
    engine::draw_set_blend_mode(engine::bm_normal);
    engine::draw_set_alpha(1);
    engine::draw_set_colour(engine::c_white);
    fog(true);
}

void obj_thunder::define(engine::ObjectDef& d) {
    d.depth = 17;
    d.visible = true;
    // The rain makes one at a time; each grows and draws a whole bolt nine times per frame.
    d.max_placed = 100;
    d.max_placed_why = "draws a whole lightning bolt";
    using E = engine::EventType;
    engine::Handlers<obj_thunder>(d)
        .on(E::Create, &obj_thunder::create)
        .on(E::Draw, &obj_thunder::draw);
}

engine::FieldList<obj_thunder_sheet> obj_thunder_sheet::fields() {
    static constexpr engine::Field<obj_thunder_sheet> list[] = {
        {"fadein", &obj_thunder_sheet::fadein}};
    return list;
}

void obj_thunder_sheet::create() {
    image_alpha = 0;
    fadein = 1;
}

void obj_thunder_sheet::step() {
    // Once alpha passes 1, fadein is cleared for good and the sheet only fades out.
    if (engine::rgt(image_alpha, 1)) fadein = 0;
    if (engine::is_true(fadein)) {
        image_alpha += kFlashStep;
    } else {
        image_alpha -= kFlashStep;
        if (engine::rlt(image_alpha, 0)) {
            // Fog goes off when the sheet ends, which ends the silhouettes.
            fog(false);
            engine::instance_destroy();
        }
    }
}

void obj_thunder_sheet::draw() {
    fog(false);
    engine::draw_set_colour(engine::c_white);
    engine::draw_set_alpha(engine::clamp(image_alpha, 0, 1));
    const double vx = engine::view_xview(0), vy = engine::view_yview(0);
    // Covers exactly view 0's rectangle, at the sheet's alpha clamped to 0 to 1.
    engine::draw_rectangle(vx, vy, vx + engine::view_wview(0), vy + engine::view_hview(0), false);
    engine::draw_set_alpha(1);
    fog(true);
}

void obj_thunder_sheet::define(engine::ObjectDef& d) {
    d.max_placed = 100;  // a room file holding thousands would not play
    d.max_placed_why = "draws a whole lightning bolt";
    d.depth = 18;
    d.visible = true;
    using E = engine::EventType;
    engine::Handlers<obj_thunder_sheet>(d)
        .on(E::Create, &obj_thunder_sheet::create)
        .on(E::Step, &obj_thunder_sheet::step)
        .on(E::Draw, &obj_thunder_sheet::draw);
}

}  // namespace game
