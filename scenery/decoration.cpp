/*
 * Light rays and ground flowers. Each ray's sway is a ping-pong between its two alarms that moves
 * vigg a third of a pixel at a time between -2 and 2. The level controller draws it through User
 * Event 0 as strips a third of a pixel high, blended additively, whose tints fade from grey at the
 * top to black at the bottom. godray_setup gives placed rays their length and frame from a table
 * keyed by room and x. A flower's frame comes from its instance id.
 */
#include "scenery/decoration.h"

#include "common/asset_ids.h"
#include "effects/pliv.h"
#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/api/random.h"
#include "engine/api/rooms.h"
#include "engine/core/maths.h"
#include "engine/gfx/colour.h"

namespace game {

namespace {

constexpr double kThird = 0.333333333333333;
constexpr double kSwayEnd = 2;
constexpr double kFocal = 960;
constexpr int kRayTop = 4210752;  // grey 64: the light added at the ray's top

}  // namespace

engine::FieldList<obj_godray> obj_godray::fields() {
    static constexpr engine::Field<obj_godray> list[] = {
        {"length", &obj_godray::length},
        {"vigg", &obj_godray::vigg},
        {"xx", &obj_godray::xx},
    };
    return list;
}

void obj_godray::create() {
    image_speed = 0;
    xx = 0;
    length = 1;
    vigg = 0;
    // Starting one of the two alarms at random puts rays out of step with each other.
    alarm[static_cast<int>(engine::choose(0, 1))] = 1;
}

// One third of a pixel toward `side`; a rest of 8 to 12 steps at either end, elsewhere a
// delay that grows toward the ends.
void obj_godray::sway(int side) {
    vigg += side * kThird;
    if (engine::req(vigg, side * kSwayEnd)) {
        // The rest at an end is round(random(4)) + 8, that is 8 to 12 steps, before the other
        // alarm moves it back.
        alarm[side > 0 ? 1 : 0] = engine::round(engine::random(4)) + 8;
    } else {
        // The delay grows with the distance from the middle: at vigg 1/3 the next move comes in 3
        // steps, at 5/3 in 11.
        alarm[side > 0 ? 0 : 1] = engine::abs(vigg * 6) + 1;
    }
}

void obj_godray::draw_ray() {
    // Frame 0 rays feed 96 to pliv_calculate_z and frame 1 rays 192; the result sets how far the
    // ray shifts as the view centre moves away from it.
    const double p = pliv_calculate_z((image_index * 0.75 + 0.75) * 128);
    const double cx = engine::view_xview(0) + engine::view_wview(0) * 0.5;
    xx = x + (x - cx) * p / kFocal;
    const double w = engine::sprite_get_width(sprite_index);
    const double bottom = 16 * length;
    // Tints are rebuilt only when the length changes, about three per pixel of ray: length 4 gives
    // 64 pixels and roughly 193 strips.
    if (tints_bottom != bottom) {
        tints.clear();
        for (double i = 0; engine::rle(i, bottom); i += kThird)
            tints.push_back(engine::merge_colour(kRayTop, engine::c_black, i / bottom));
        tints_bottom = bottom;
    }
    strips.clear();
    std::size_t k = 0;
    // The k bound keeps every strip within the cached tints even if the float steps make one extra
    // pass.
    for (double i = 0; engine::rle(i, bottom) && k < tints.size(); i += kThird, ++k)
        strips.push_back(
            {.top = i, .w = w, .h = kThird, .x = xx + vigg, .y = y + i, .colour = tints[k]});
    engine::draw_set_blend_mode(engine::bm_add);
    engine::draw_sprite_parts(sprite_index, image_index, strips);
    engine::draw_set_blend_mode(engine::bm_normal);
}

void obj_godray::define(engine::ObjectDef& d) {
    d.sprite = spr_godray;
    d.depth = -16;
    d.visible = false;
    using E = engine::EventType;
    engine::Handlers<obj_godray>(d)
        .on(E::Create, &obj_godray::create)
        .alarm(0, &obj_godray::alarm0)
        .alarm(1, &obj_godray::alarm1)
        .user(0, &obj_godray::draw_ray);
}

namespace {

struct RaySetup {
    int room;
    double x, length, frame;
};
constexpr RaySetup kRays[] = {
    {rm_level1_c, 256, 3, 0},  {rm_level1_c, 192, 6, 1},  {rm_level1_c, 80, 4, 1},
    {rm_level1_c, 656, 4, 0},  {rm_level1_c, 528, 7, 1},  {rm_level1_c, 736, 8, 1},
    {rm_level1_c, 369, 2, 1},  {rm_level2_c, 560, 6, 1},  {rm_level2_c, 656, 3, 0},
    {rm_level2_c, 720, 7, 1},  {rm_level2_c, 832, 5, 1},  {rm_level2_c, 928, 2, 0},
    {rm_level2_c, 992, 4, 0},  {rm_level2_c, 1104, 6, 1}, {rm_level2_c, 1200, 5, 0},
    {rm_level2_c, 3360, 6, 1}, {rm_level2_c, 3504, 7, 1}, {rm_level2_c, 3760, 4, 0},
};

}  // namespace

void godray_setup(obj_godray& ray) {
    const int room = engine::room();
    for (const RaySetup& s : kRays) {
        // Matching is by room and x; a ray with no entry keeps length 1 from create.
        if (s.room == room && engine::req(s.x, ray.x)) {
            ray.length = s.length;
            ray.image_index = s.frame;
        }
    }
}

void obj_flowerdecor::create() {
    // The same id always gives the same frame, so a flower's look does not change while it lives.
    image_index = engine::fmod(id, 10);
    image_speed = 0;
}

void obj_flowerdecor::draw() { engine::draw_self(); }

void obj_flowerdecor::define(engine::ObjectDef& d) {
    d.sprite = spr_flowerdecor;
    d.depth = 11;
    d.visible = true;
    engine::Handlers<obj_flowerdecor>(d)
        .on(engine::EventType::Create, &obj_flowerdecor::create)
        .on(engine::EventType::Draw, &obj_flowerdecor::draw);
}

}  // namespace game
