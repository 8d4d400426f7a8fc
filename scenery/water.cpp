/*
 * Three water effects. The surface is a row of spring nodes 8 pixels apart across the room, pulled
 * toward each other and toward rest level y, damped, kicked by a ripple and replaced by splashes
 * from falling bodies; each step runs the ripple, then the spring pass. It draws the water body
 * twice, then a textured strip along the surface. The background plane is drawn in 64 slices that
 * scroll faster the lower they lie and stretch with the view's height. The waterfall draws its
 * sprite in 19 tiles down its height.
 */
#include "scenery/water.h"

#include <algorithm>
#include <cmath>

#include "common/asset_ids.h"
#include "common/utility.h"
#include "engine/api/assets.h"
#include "engine/api/collision.h"
#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/api/random.h"
#include "engine/api/rooms.h"
#include "engine/core/maths.h"
#include "engine/gfx/colour.h"
#include "physics/par_physics.h"

namespace game {

namespace {

// A body whose vertical speed is 0.125 or less leaves the surface alone.
constexpr double kSplashMin = 0.125;
// Nodes tested together for a body before the circle of each is: most of the surface has no
// body near it.
constexpr int kChunk = 16;
constexpr int kWaterColour = 0xFFC040;  // rgb 64, 192, 255
// The strip reaches 4 pixels on either side of the surface line, 8 in all.
constexpr double kStripHalf = 4;
// Far larger rooms than any level keep the node arrays in bounds.
constexpr double kMaxNodes = 1 << 20;

}  // namespace

engine::FieldList<obj_waterticker> obj_waterticker::fields() {
    using W = obj_waterticker;
    static constexpr engine::Field<W> list[] = {
        {"waterwidth", &W::waterwidth},
        {"waterheight", &W::waterheight},
        {"nodewidth", &W::nodewidth},
        {"nodes", &W::nodes},
        {"spring", &W::spring},
        {"fricdiv", &W::fricdiv},
        {"waterspeed", &W::waterspeed},
        {"ID", &W::ID},
        {"yy", &W::yy},
        {"ysp", &W::ysp},
        {"frc", &W::frc},
    };
    return list;
}

void obj_waterticker::create() {
    waterwidth = engine::room_width();
    waterheight = engine::room_height() - y;
    nodewidth = 8;
    // One node per 8 pixels plus one at the far end: a 640-wide room gives 81 nodes, at x to x +
    // 640.
    nodes = engine::clamp(std::floor(waterwidth / nodewidth) + 1, 0, kMaxNodes);
    spring = 1.5;
    fricdiv = 2;
    waterspeed = 15;
    const auto n = static_cast<std::size_t>(nodes);
    // Every node starts at rest on level y, still and without friction.
    yy.assign(n, y);
    ysp.assign(n, 0);
    frc.assign(n, 0);
    // The swim zone starts 8 pixels below the surface, its scale set from room size over 16; if no
    // instance comes back, ID keeps its old value.
    if (engine::Instance* zone = engine::create(x, y + 8, ids::obj_swim)) {
        ID = zone->id;
        zone->image_xscale = engine::room_width() / 16.0;
        zone->image_yscale = engine::room_height() / 16.0;
    }
}

// Every even node from 4 on gets a small kick against the speed of the node two to its left.
void obj_waterticker::ripple() {
    // Kicks go to nodes 4, 6, 8 and so on; where node i - 2 moves up or rests (ysp 0 or less) the
    // kick leans downward, otherwise upward.
    for (std::size_t i = 4; i < ysp.size(); i += 2) {
        if (engine::rle(ysp[i - 2], 0)) {
            ysp[i] += engine::random_range(-0.0625, 0.125);
        } else {
            ysp[i] += engine::random_range(-0.125, 0.0625);
        }
    }
}

void obj_waterticker::step() {
    ripple();
    spring_pass();
}

void obj_waterticker::spring_pass() {
    // With the defaults k is 22.5 and f 7.5, so each step a node takes 1/22.5 of its pulls and
    // loses 1/7.5 of its speed.
    const double k = waterspeed * spring;
    const double f = waterspeed / fricdiv;
    const int n = static_cast<int>(yy.size());
    bool near = false;
    // Nodes 0 and n - 1 are skipped, so both ends of the surface stay at rest level.
    for (int i = 1; i + 1 < n; ++i) {
        // Chunks start at nodes 1, 17, 33 and so on; near holds for all 16 nodes of a chunk.
        if ((i - 1) % kChunk == 0) {
            // The chunk's circles lie within its nodes' band; none of its nodes has moved yet.
            const int last = std::min(i + kChunk - 1, n - 2);
            const auto [lo, hi] = std::minmax_element(yy.begin() + i, yy.begin() + last + 1);
            const double r = nodewidth / 2;
            near = engine::collision_rectangle(x + i * nodewidth - r, *lo - r,
                                               x + last * nodewidth + r, *hi + r, ids::par_physics,
                                               false, true) != engine::noone;
        }
        // Node i - 1 has already moved in this loop, so node i sees its new height and speed;
        // running the loop in another order would change the waves.
        ysp[i] += ((yy[i - 1] - yy[i]) + (yy[i + 1] - yy[i]) + (ysp[i - 1] + ysp[i + 1])) / k;
        // The pull back toward y is what lets the surface settle.
        ysp[i] += (y - yy[i]) / k;
        frc[i] = ysp[i] / f;
        ysp[i] -= frc[i];
        // A splash comes after friction, so a body's push replaces the spring result for that
        // node.
        if (near) splash(i);
        yy[i] += ysp[i];
    }
}

// A body crossing the node replaces its speed: the player splashes hardest, shards least.
void obj_waterticker::splash(int i) {
    const double px = x + i * nodewidth, py = yy[i], r = nodewidth / 2;
    // A circle of radius 4 centred on the node; with no body there, or one that is not a Motion,
    // the node keeps its speed.
    const int hit = engine::collision_circle(px, py, r, ids::par_physics, false, true);
    engine::Instance* body = engine::instance_get(hit);
    auto* motion = dynamic_cast<Motion*>(body);
    if (motion == nullptr || !engine::rgt(std::abs(motion->yspeed), kSplashMin)) return;
    // Distance in units of 16 pixels, at least 1: a body 48 pixels away divides the push by 3
    // more.
    const double d = engine::max(1, engine::point_distance(body->x, 0, px, 0) / 16);
    double strength = 3.5;
    // The player divides its speed by 3, a shard by 12 and any other body by 3.5: a player falling
    // at 6 straight over the node gives ysp 2.
    if (engine::collision_circle(px, py, r, ids::par_player, false, true) == hit) {
        strength = 3;
    } else if (engine::collision_circle(px, py, r, ids::obj_shard, false, true) == hit) {
        strength = 12;
    }
    ysp[i] = divide(motion->yspeed / strength, d);
}

void obj_waterticker::draw() {
    const double vx = engine::view_xview(0), vw = engine::view_wview(0);
    const int n = static_cast<int>(yy.size());
    // Only nodes from one before the view's left edge to two past its right edge are drawn: view x
    // 160, width 320 gives nodes 19 to 61.
    const int from = std::max(0, static_cast<int>(engine::round(vx / nodewidth)) - 1);
    const int to = std::min(n, static_cast<int>(engine::round((vx + vw) / nodewidth)) + 2);
    if (from >= to) return;
    const double bottom = y + waterheight;
    auto body = [&] {
        engine::draw_primitive_begin(engine::pr_trianglestrip);
        for (int i = from; i < to; ++i) {
            engine::draw_vertex(x + i * nodewidth, yy[i]);
            engine::draw_vertex(x + i * nodewidth, bottom);
        }
        engine::draw_primitive_end();
    };
    engine::draw_set_colour(kWaterColour);
    engine::draw_set_alpha(0.5);
    engine::draw_set_blend_mode(engine::bm_normal);
    // The same body drawn at half alpha normally, then at a quarter alpha added on top, brightens
    // it.
    body();
    engine::draw_set_alpha(0.25);
    engine::draw_set_blend_mode(engine::bm_add);
    body();
    engine::draw_set_alpha(1);
    engine::draw_set_blend_mode(engine::bm_normal);
    engine::draw_set_colour(engine::c_white);
    // The surface strip: each pair straddles the previous point across the way to the next,
    // 2 pixels below the surface line.
    double px = x, py = yy[0], dx = 0, dy = 0, u = 0;
    engine::draw_primitive_begin_texture(engine::pr_trianglestrip,
                                         engine::sprite_get_texture(spr_oceantop, 0));
    for (int i = from; i < to; ++i) {
        const double nx = x + i * nodewidth, ny = yy[i] + 2;
        // The strip's pair of vertices sits 4 pixels either side of the line from the previous
        // point to this one, square to it.
        const double dir = engine::point_direction(px, py, nx, ny);
        dx = engine::lengthdir_x(kStripHalf, dir + 90);
        dy = engine::lengthdir_y(kStripHalf, dir + 90);
        u = (i - 1) / nodes;
        engine::draw_vertex_texture(px + dx, py + dy, u, 0);
        engine::draw_vertex_texture(px - dx, py - dy, u, 1);
        px = nx;
        py = ny;
    }
    // A last pair at the final point closes the strip, reusing the last offsets and u.
    engine::draw_vertex_texture(px + dx, py + dy, u, 0);
    engine::draw_vertex_texture(px - dx, py - dy, u, 1);
    engine::draw_primitive_end();
}

void obj_waterticker::define(engine::ObjectDef& d) {
    d.depth = -10;
    d.visible = true;
    // A room has one: each is a surface across the whole room, drawn down to its bottom, with a
    // swim zone as large as the room.
    d.max_placed = 16;
    d.max_placed_why = "is a water surface across the whole room";
    using E = engine::EventType;
    engine::Handlers<obj_waterticker>(d)
        .on(E::Create, &obj_waterticker::create)
        .on(E::Step, &obj_waterticker::step)
        .on(E::Draw, &obj_waterticker::draw);
}

engine::FieldList<obj_waterbg> obj_waterbg::fields() {
    using W = obj_waterbg;
    static constexpr engine::Field<W> list[] = {
        {"RatioY", &W::RatioY},         {"Height", &W::Height},
        {"MaxScaleY", &W::MaxScaleY},   {"X", &W::X},
        {"_Scale", &W::_Scale},         {"Parts", &W::Parts},
        {"PartHeight", &W::PartHeight}, {"Speed", &W::Speed},
    };
    return list;
}

void obj_waterbg::create() {
    RatioY = 0.8;
    Height = 160;
    MaxScaleY = 3;
    image_speed = 0.2;
    X = 0;
    _Scale = 0;
}

void obj_waterbg::draw() {
    // The plane has no sprite of its own: its frame wraps over the picture's frames.
    const double frames =
        engine::sprite_exists(spr_waterbg) ? engine::sprite_get_number(spr_waterbg) : 1;
    // Frames wrap by hand against the picture's frame count, 1 if the sprite is missing.
    if (engine::rgt(image_index, frames - 1)) image_index -= frames - 1;
    const int v = engine::view_current();
    const double height = engine::sprite_get_height(spr_waterbg);
    const double width = engine::sprite_get_width(spr_waterbg);
    // The plane's top follows 0.8 of the view's y plus 160: at view y 0 it sits at 160 and its
    // stretch is 80 over the sprite height, clamped to 3 either way.
    y = std::floor(engine::view_yview(v) * RatioY) + Height;
    _Scale = engine::min(engine::max((240 - y) / height, -MaxScaleY), MaxScaleY);
    // Smoothing only while the stretched slices are drawn.
    engine::texture_set_interpolation(true);
    Parts = 64;
    PartHeight = height / Parts;
    Speed = 0.0833;
    // X grows by 0.25 each Draw, so the plane drifts even while the view stands still.
    X += 0.25;
    const double vx = engine::view_xview(0);
    // Slice i scrolls at 0.0833 + 0.020833 i of the view's motion: about 0.083 at the top, about
    // 1.4 at slice 63.
    for (int i = 0; i < 64; ++i) {
        // For a positive offset x lies within one width left of the view, and the second copy one
        // width further right fills the rest.
        x = vx - engine::fmod((vx + X) * Speed, width);
        for (double copy : {0.0, width}) {
            engine::draw_sprite_part_ext(spr_waterbg, image_index, 0, PartHeight * i, width,
                                         PartHeight, x + copy, y + PartHeight * i * _Scale, 1,
                                         _Scale, engine::c_white, 1);
        }
        Speed += 0.020833;
    }
    engine::texture_set_interpolation(false);
}

void obj_waterbg::define(engine::ObjectDef& d) {
    d.max_placed = 16;  // a room file holding thousands would not play
    d.max_placed_why = "draws a water plane across the whole view";
    d.depth = 99;
    d.visible = true;
    using E = engine::EventType;
    engine::Handlers<obj_waterbg>(d)
        .on(E::Create, &obj_waterbg::create)
        .on(E::Draw, &obj_waterbg::draw);
}

engine::FieldList<obj_waterfall> obj_waterfall::fields() {
    static constexpr engine::Field<obj_waterfall> list[] = {{"spd", &obj_waterfall::spd}};
    return list;
}

void obj_waterfall::create() {
    spd = 0;
    image_speed = 0.1875;
}

void obj_waterfall::step() {
    // spd wraps to 0 once it reaches 16.
    if (engine::rge(spd, 16)) spd = 0;
}

void obj_waterfall::draw() {
    // The offset snaps to whole 4-pixel steps: spd 6 gives 8.
    const double o = engine::round(spd * 0.25) * 4;
    // 19 tiles 16 pixels apart, from one tile above y to 17 below it.
    for (int i = -1; i < 18; ++i) {
        const double ty = y + i * 16 + o;
        engine::draw_set_blend_mode(engine::bm_add);
        // Each tile is drawn twice, a quarter alpha added and then half alpha normally, and the
        // blend mode is back to normal after each pair.
        engine::draw_sprite_ext(sprite_index, image_index, x, ty, 1, 1, 0, engine::c_white, 0.25);
        engine::draw_set_blend_mode(engine::bm_normal);
        engine::draw_sprite_ext(sprite_index, image_index, x, ty, 1, 1, 0, engine::c_white, 0.5);
    }
}

void obj_waterfall::define(engine::ObjectDef& d) {
    d.sprite = spr_waterfall;
    d.depth = -9;
    d.visible = true;
    using E = engine::EventType;
    engine::Handlers<obj_waterfall>(d)
        .on(E::Create, &obj_waterfall::create)
        .on(E::Step, &obj_waterfall::step)
        .on(E::Draw, &obj_waterfall::draw);
}

}  // namespace game
