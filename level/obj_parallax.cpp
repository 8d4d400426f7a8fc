/*
 * Draws the scenery behind each room and drives its animation. Each End Step lowers the cloud
 * drift counter move, and in the file-select room it also slides background slots down and snaps
 * view 0 to whole screens around the player. In rm_level2_c, alarm 0 cycles chng through 0 to 3
 * every 8 steps to pick the cave wall. Draw stores the view position, builds a Frame from the view
 * and move, and dispatches on the room to a scene helper. Most helpers hand a list of Layer rows
 * to draw_layers, mixed with direct draws of sky, sun and bottom strip.
 */
#include "level/obj_parallax.h"

#include <span>

#include "common/asset_ids.h"
#include "common/globals.h"
#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/api/rooms.h"
#include "engine/core/maths.h"
#include "engine/gfx/colour.h"
#include "player/obj_player.h"
#include "scenery/background_strip.h"

namespace game {

namespace {

// For a layer with mi 4.5 and dx 3, x falls by 0.0625 × 4.5 / 3 = 0.09375 each step.
constexpr double kDrift = 0.0625;
// chng takes four values, so a full wall cycle lasts 32 steps.
constexpr double kCavePhaseSteps = 8;
// For example, a player at x 500 gives floor(500 / 426) = 1, so view x becomes 426.
constexpr double kScreen = 426;
// Per-step downward speed of background slots 0 to 4 in the file-select room, in slot order.
constexpr double kSlotFall[] = {0.0625, 0.125, 0.25, 0.5, 0.75};

// tiled uses draw_background_tiled, and strip uses draw_background_tiled_horizontal.
enum class Kind { single, tiled, strip };

// One background layer: x = (X + M * mi) / dx + M * mo + ox, y = Y / dy + oy, for view
// position (X, Y) and drift M.
struct Layer {
    Kind kind;
    int back;
    double dx, dy;
    double mi = 0, mo = 0, ox = 0, oy = 0;
    double alpha = 1;
};

// View 0's x, y, width and height plus the drift counter, shared by every helper for one frame.
struct Frame {
    double X, Y, W, H, M;
};

void draw_layers(const Frame& f, std::span<const Layer> layers) {
    for (const Layer& l : layers) {
        // mi drift is divided by dx along with the view position, while mo drift is added
        // undivided.
        const double x = (f.X + f.M * l.mi) / l.dx + f.M * l.mo + l.ox;
        const double y = f.Y / l.dy + l.oy;
        engine::draw_set_alpha(l.alpha);
        switch (l.kind) {
            case Kind::single:
                engine::draw_background(l.back, x, y);
                break;
            case Kind::tiled:
                engine::draw_background_tiled(l.back, x, y);
                break;
            case Kind::strip:
                draw_background_tiled_horizontal(l.back, x, y);
                break;
        }
    }
    // Alpha is restored so the draws after a list are opaque again.
    engine::draw_set_alpha(1);
}

// The sun drifts slowly left and up over a long level.
void draw_sun(const Frame& f, int back, double alpha) {
    engine::draw_set_alpha(alpha);
    engine::draw_background(back, f.X + f.W - 76 - f.X / 958.5, f.Y + 12 - f.X / 1917);
    engine::draw_set_alpha(1);
}

// Added with additive blending, the black rim adds nothing and the centre is 7/8 black, which
// makes a faint glow. Blending returns to normal afterwards.
void draw_sun_glow(const Frame& f) {
    engine::draw_set_blend_mode(engine::bm_add);
    const int centre =
        engine::merge_colour(engine::make_colour_rgb(255, 241, 69), engine::c_black, 0.875);
    engine::draw_circle_colour(f.X / 1.0039 + f.W - 64, f.Y + 24, 26, centre, engine::c_black,
                               false);
    engine::draw_set_blend_mode(engine::bm_normal);
}

void draw_bottom(const Frame& f) {
    // Drawn at the view's x, 16 pixels above the room's bottom edge.
    engine::draw_background(bgr_bottom, f.X, engine::room_height() - 16);
}

void draw_meadow(const Frame& f) {
    const bool rain = engine::instance_exists(ids::obj_rain);
    const double selection = global().selection;
    // An existing rain instance switches both the sky and the sun to their alternate backgrounds.
    const int sky = rain ? bgr_sky2 : bgr_sky1;
    const int sun = rain ? bgr_sun2 : bgr_sun;
    engine::draw_background(sky, f.X, f.Y);
    // The sun is drawn twice: fully opaque here behind the layers, and again translucent over the
    // clouds near the end.
    draw_sun(f, sun, 1);
    const Layer lines[] = {{Kind::tiled, bgr_skylines, 1.125, 1.125, 0, 1, 0, 0, 0.625}};
    draw_layers(f, lines);
    draw_sun_glow(f);
    static constexpr Layer hills[] = {{Kind::strip, bgr_hills1a, 1.3125, 1.3125},
                                      {Kind::strip, bgr_hills1b, 1.5, 1.5}};
    draw_layers(f, hills);
    // Each marti draws itself through User Event 0 at this point, between the hills and the
    // clouds.
    engine::with(ids::obj_marti, [](engine::Instance&) { engine::event_user(0); });
    static constexpr Layer clouds[] = {{Kind::tiled, bgr_clouds1a, 3, 3, 4.5},
                                       {Kind::tiled, bgr_clouds1b, 3.25, 3.25, 4.5}};
    draw_layers(f, clouds);
    if (engine::req(selection, 1)) {
        // The extra pair is offset 384 pixels left and 8 up and scrolls slightly faster than the
        // first pair.
        static constexpr Layer more[] = {{Kind::tiled, bgr_clouds1a, 3.5, 3.5, 4.5, 0, -384, -8},
                                         {Kind::tiled, bgr_clouds1b, 3.75, 3.75, 4.5, 0, -384, -8}};
        draw_layers(f, more);
    }
    draw_sun(f, sun, rain ? 0.1875 : 0.25);
    if (rain) {
        // A very faint rectangle over the whole view darkens the scene while it rains.
        engine::draw_set_colour(4210752);
        engine::draw_set_alpha(0.0625);
        engine::draw_rectangle(f.X, f.Y, f.X + f.W, f.Y + f.H, false);
        engine::draw_set_colour(engine::c_white);
        engine::draw_set_alpha(1);
    } else if (engine::req(selection, 2)) {
        const Layer fog[] = {{Kind::single, bgr_fog, 1, 1, 0, 0, 0, 0, 0.25}};
        draw_layers(f, fog);
    }
}

// Six strips whose divisors rise from 1.5 to 2, so each later layer scrolls faster and looks
// nearer.
void draw_cave(const Frame& f) {
    static constexpr Layer cave[] = {
        {Kind::tiled, bgr_caverocks, 1.5, 1.5},
        {Kind::strip, bgr_lantern, 1.515625, 1.515625},
        {Kind::strip, bgr_cavelogs1, 1.53125, 1.53125},
        {Kind::strip, bgr_cavelogs2, 1.5625, 1.5625},
        {Kind::strip, bgr_cavesarkits1, 1.875, 1.875},
        {Kind::strip, bgr_cavesarkits2, 2, 2},
    };
    draw_layers(f, cave);
}

// The evil-cloud sky; `flat` keeps both cloud layers at the view's own height.
void draw_pelkor_sky(const Frame& f, bool flat) {
    engine::draw_background(bgr_sky3, f.X, f.Y);
    // With flat set, dy 1 keeps the layer level with the view vertically. The front layer's mo of
    // 0.75 makes it drift faster than this one's 0.5.
    const Layer back[] = {{Kind::tiled, bgr_pelkorclouds, 1.25, flat ? 1 : 1.25, 0, 0.5}};
    draw_layers(f, back);
    draw_sun(f, bgr_sun, 1);
    const Layer front[] = {{Kind::tiled, bgr_pelkorevilclouds, 1.333333, flat ? 1 : 1.5, 0, 0.75}};
    draw_layers(f, front);
    draw_sun(f, bgr_sun, 0.25);
    draw_sun_glow(f);
}

void draw_hills2(const Frame& f) {
    draw_pelkor_sky(f, false);
    static constexpr Layer hills[] = {{Kind::tiled, bgr_hills2a, 1.5, 1.5},
                                      {Kind::tiled, bgr_hills2b, 1.75, 1.75},
                                      {Kind::tiled, bgr_hills2c, 2, 2}};
    draw_layers(f, hills);
    draw_bottom(f);
}

void draw_rocks(const Frame& f) {
    draw_pelkor_sky(f, true);
    static constexpr Layer rocks[] = {{Kind::tiled, bgr_rocks, 1.5, 1.5}};
    draw_layers(f, rocks);
    draw_bottom(f);
}

void draw_pelkor_cave(const Frame& f, double chng) {
    // chng 0 gives wall 1, chng 1 and 3 give wall 2, and chng 2 gives wall 3, so the cycle runs 1,
    // 2, 3, 2.
    int wall = bgr_pelkorcave1;
    if (engine::req(chng, 1) || engine::req(chng, 3)) wall = bgr_pelkorcave2;
    if (engine::req(chng, 2)) wall = bgr_pelkorcave3;
    // The cave wall's divisor of 6 makes it scroll almost with the view.
    const Layer cave[] = {{Kind::strip, wall, 1.5, 1.5}, {Kind::strip, bgr_cavewall, 6, 6}};
    draw_layers(f, cave);
    draw_bottom(f);
}

void draw_mountains(const Frame& f) {
    // Like the meadow, the sun is drawn opaque and then at quarter alpha, but here both draws come
    // before the four mountain layers.
    engine::draw_background(bgr_sky4, f.X, f.Y);
    draw_sun(f, bgr_sun, 1);
    draw_sun(f, bgr_sun, 0.25);
    draw_sun_glow(f);
    static constexpr Layer mountains[] = {{Kind::tiled, bgr_mountains1a, 1.0625, 1.0625},
                                          {Kind::tiled, bgr_mountains1b, 1.125, 1.125},
                                          {Kind::tiled, bgr_mountains1c, 1.1875, 1.1875},
                                          {Kind::tiled, bgr_mountains1d, 1.25, 1.25}};
    draw_layers(f, mountains);
    draw_bottom(f);
}

void draw_fileselect_texts() {
    engine::draw_set_colour(engine::c_white);
    // The sprite font is built on every call.
    engine::draw_set_font(engine::font_add_sprite(spr_font_fileselect, 33, false, -1));
    engine::draw_set_halign(engine::fa_center);
    // Saves are not kept, so the line tells how to go on rather than promising a delete.
    engine::draw_text(253, 64, "Please choose a save pipe.#Stand on it and hold down to go in.");
    // One centred label at each of the three x positions in the list.
    for (double x : {189.0, 269.0, 349.0}) engine::draw_text(x, 144, "New!");
    // Alignment is set back to left so later text draws are not centred.
    engine::draw_set_halign(engine::fa_left);
}

}  // namespace

// Only move is marked for reset_fields; chng, xview and yview are not marked.
engine::FieldList<obj_parallax> obj_parallax::fields() {
    static constexpr engine::Field<obj_parallax> list[] = {
        {"move", &obj_parallax::move, engine::reset},
        {"chng", &obj_parallax::chng},
        {"xview", &obj_parallax::xview},
        {"yview", &obj_parallax::yview},
    };
    return list;
}

void obj_parallax::create() {
    engine::reset_fields(*this);
    // The wall cycle runs only in rm_level2_c; in other rooms chng is not set here.
    if (engine::room() == rm_level2_c) {
        chng = 0;
        alarm[0] = kCavePhaseSteps;
    }
}

void obj_parallax::alarm0() {
    // Only chng 3 is above 2, so the value wraps from 3 back to 0.
    chng = engine::rgt(chng, 2) ? 0 : chng + 1;
    alarm[0] = kCavePhaseSteps;
}

void obj_parallax::end_step() {
    // move drops in every room, before the file-select check returns.
    move -= kDrift;
    if (engine::room() != rm_fileselect) return;
    // Slot i moves down by kSlotFall[i] each step, from 1/16 for slot 0 up to 3/4 for slot 4.
    for (std::size_t i = 0; i < std::size(kSlotFall); ++i) {
        engine::background_y(static_cast<int>(i)) += kSlotFall[i];
    }
    // The view is snapped only while a player exists.
    if (auto* p = engine::first<obj_player>()) {
        engine::view_xview(0) = std::floor(p->x / kScreen) * kScreen;
    }
}

void obj_parallax::draw() {
    // Under a flash the fog left on by the frame before turns the sky black too. Fog that
    // outlived its flash (the room changed during it) is switched off here.
    if (!engine::instance_exists(ids::obj_thunder_sheet)) engine::d3d_set_fog(false, 0, 0, 0);
    // The view position is stored on the instance at every draw.
    xview = engine::view_xview(0);
    yview = engine::view_yview(0);
    const Frame f{xview, yview, engine::view_wview(0), engine::view_hview(0), move};
    // Rooms not listed here draw no scenery. Each tb room shares the scene of the level room it is
    // paired with.
    switch (engine::room()) {
        case rm_fileselect:
            draw_fileselect_texts();
            break;
        case rm_level1:
        case rm_tblevel1:
            draw_meadow(f);
            break;
        case rm_level1_c:
        case rm_level_pudding:
            draw_cave(f);
            break;
        case rm_level2:
            draw_hills2(f);
            break;
        case rm_level2_e:
            draw_rocks(f);
            break;
        case rm_level2_c:
            draw_pelkor_cave(f, chng);
            break;
        case rm_level3:
        case rm_tblevel2:
            draw_mountains(f);
            break;
        default:
            break;
    }
}

void obj_parallax::define(engine::ObjectDef& d) {
    d.depth = 100;
    d.visible = true;
    using E = engine::EventType;
    engine::Handlers<obj_parallax>(d)
        .on(E::Create, &obj_parallax::create)
        .alarm(0, &obj_parallax::alarm0)
        .on(E::EndStep, &obj_parallax::end_step)
        .on(E::Draw, &obj_parallax::draw);
}

}  // namespace game
