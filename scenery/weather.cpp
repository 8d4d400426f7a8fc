/*
 * Builds and runs the rain and snow particle systems. Create makes a system, one particle type and
 * an emitter. Step moves the emitter to the band above view 0, and draw bursts new particles each
 * frame and shades the view. Rain's step also spawns a thunder instance and its sheet when
 * engine::rlt(random(kLightningOdds), 1) holds and no thunder exists. Room end and destroy free
 * the system and type through free_system, which resets their handles to -1. weather_pause
 * switches automatic update and draw for each weather instance whose system still exists.
 */
#include "scenery/weather.h"

#include "common/asset_ids.h"
#include "common/sound.h"
#include "engine/api/audio.h"
#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/api/particles.h"
#include "engine/api/random.h"
#include "engine/api/rooms.h"
#include "engine/core/maths.h"
#include "engine/gfx/colour.h"

namespace game {

namespace {

// Range of the roll in obj_rain::step. A strike needs the roll to pass rlt against 1, so a larger
// value means fewer strikes.
constexpr double kLightningOdds = 192;

// Handles are kept as doubles in the instance fields, but the engine calls take ints, so each use
// truncates here.
int handle(double h) { return static_cast<int>(h); }

// The emitter band just above the top of view 0, reaching `left` and `right` pixels past
// the view's sides (farther on the side the particles drift in from).
void follow_view(double ps, double em, double left, double right, int shape) {
    const double vx = engine::view_xview(0), vy = engine::view_yview(0);
    const double vw = engine::view_wview(0);
    // The band spans vy - 16 to vy - 4, so particles are born just out of sight. For example, with
    // left 96, right 320 and a 640-wide view at x 0, it runs from -96 to 960.
    engine::part_emitter_region(handle(ps), handle(em), vx - left, vx + vw + right, vy - 16, vy - 4,
                                shape, engine::ps_distr_linear);
}

// Covers all of view 0 in the current colour, alpha and blend mode, so callers set these first and
// restore them afterwards.
void fill_view() {
    const double vx = engine::view_xview(0), vy = engine::view_yview(0);
    engine::draw_rectangle(vx, vy, vx + engine::view_wview(0), vy + engine::view_hview(0), false);
}

// Rain reaches 320 pixels past the view's right side and 96 past its left.
void rain_region(const obj_rain& r) {
    follow_view(r.rain3, r.rain_emitter, 96, 320, engine::ps_shape_ellipse);
}
// Snow lives 480 to 512 steps, so its band stretches far on both sides: 640 to the left and 544 to
// the right.
void snow_region(const obj_snow& s) {
    follow_view(s.snow_system, s.emitter, 640, 544, engine::ps_shape_rectangle);
}

// A system and its type go together: the type is freed with the system.
void free_system(double& ps, double& pt) {
    if (engine::part_system_exists(handle(ps))) engine::part_system_destroy(handle(ps));
    if (engine::part_type_exists(handle(pt))) engine::part_type_destroy(handle(pt));
    // After the reset, a later call, such as destroy after room end, passes -1 to the exists
    // checks instead of the old handles.
    ps = -1;
    pt = -1;
}

void set_paused(double ps, bool paused) {
    // Returns at once for a system that has already been freed.
    if (!engine::part_system_exists(handle(ps))) return;
    engine::part_system_automatic_update(handle(ps), !paused);
    engine::part_system_automatic_draw(handle(ps), !paused);
}

}  // namespace

// Exposes the three handle fields to the engine by name.
engine::FieldList<obj_rain> obj_rain::fields() {
    static constexpr engine::Field<obj_rain> list[] = {
        {"rain3", &obj_rain::rain3},
        {"raindrop", &obj_rain::raindrop},
        {"rain_emitter", &obj_rain::rain_emitter},
    };
    return list;
}

// The rain sound starts here and is stopped only in room_end and destroy.
void obj_rain::create() {
    rain3 = engine::part_system_create();
    raindrop = engine::part_type_create();
    const int t = handle(raindrop);
    engine::part_type_shape(t, engine::pt_shape_line);
    engine::part_type_orientation(t, 0, 0, 0, 0, true);
    engine::part_type_size(t, 0.0833, 0.1875, 0, 0);
    engine::part_type_speed(t, 4, 8, 0.05, 0);
    // Minimum above maximum, as made: a slant down and to the left.
    engine::part_type_direction(t, 230, 200, 0, 0);
    engine::part_type_alpha3(t, 1, 0.75, 0.25);
    engine::part_type_life(t, 50, 100);
    // Drops start white tinted one eighth of the way toward 0xFFFF00 and end pure white.
    engine::part_type_colour2(t, engine::merge_colour(0xFFFFFF, 0xFFFF00, 0.125), 0xFFFFFF);
    engine::part_system_depth(handle(rain3), depth + 1);
    rain_emitter = engine::part_emitter_create(handle(rain3));
    rain_region(*this);
    sound_ps(snd_rain, 1);
}

void obj_rain::step() {
    rain_region(*this);
    // The instance_exists check allows one thunder at a time. The bolt is placed at a random x
    // across the top edge of view 0, and the sheet at the origin.
    if (engine::rlt(engine::random(kLightningOdds), 1) &&
        !engine::instance_exists(ids::obj_thunder)) {
        const double vx = engine::view_xview(0);
        engine::instance_create(vx + engine::random(engine::view_wview(0)), engine::view_yview(0),
                                ids::obj_thunder);
        engine::instance_create(0, 0, ids::obj_thunder_sheet);
    }
}

void obj_rain::draw() {
    // Five new drops are added every draw, even while a thunder sheet is up.
    engine::part_emitter_burst(handle(rain3), handle(rain_emitter), handle(raindrop), 5);
    // While a thunder sheet exists, both shading passes are skipped.
    if (engine::instance_exists(ids::obj_thunder_sheet)) return;
    // The additive pass uses 0x404040 merged seven eighths toward black, which is about 0x080808.
    // The normal pass that follows uses a colour halfway to black at alpha 0.375.
    engine::draw_set_blend_mode(engine::bm_add);
    engine::draw_set_colour(engine::merge_colour(0x404040, 0x000000, 0.875));
    fill_view();
    engine::draw_set_blend_mode(engine::bm_normal);
    engine::draw_set_colour(engine::merge_colour(0x404040, 0x000000, 0.5));
    engine::draw_set_alpha(0.375);
    fill_view();
    // Colour and alpha return to white and 1 for whatever draws next.
    engine::draw_set_colour(engine::c_white);
    engine::draw_set_alpha(1);
}

// Frees the particles and stops the loop, but leaves the instance itself alive.
void obj_rain::room_end() {
    free_system(rain3, raindrop);
    engine::audio_stop_sound(snd_rain);
}

// Gains are reset to 1 with time 0 before the sounds stop. The rain's gain is reset only in
// rm_level1_c.
void obj_rain::destroy() {
    free_system(rain3, raindrop);
    if (engine::room() == rm_level1_c) engine::audio_sound_gain(snd_rain, 1, 0);
    for (int s : {snd_thunder1, snd_thunder2, snd_thunder3}) engine::audio_sound_gain(s, 1, 0);
    engine::audio_stop_sound(snd_rain);
}

void obj_rain::define(engine::ObjectDef& d) {
    d.depth = -30;
    d.visible = true;
    // A room has one: each owns a whole view of falling drops and shades the whole view.
    d.max_placed = 100;
    d.max_placed_why = "fills the whole view with rain";
    using E = engine::EventType;
    // Room end and destroy both free the system, so whichever runs second finds the handles at -1.
    engine::Handlers<obj_rain>(d)
        .on(E::Create, &obj_rain::create)
        .on(E::Step, &obj_rain::step)
        .on(E::Draw, &obj_rain::draw)
        .on(E::RoomEnd, &obj_rain::room_end)
        .on(E::Destroy, &obj_rain::destroy);
}

engine::FieldList<obj_snow> obj_snow::fields() {
    static constexpr engine::Field<obj_snow> list[] = {
        {"snow_system", &obj_snow::snow_system},
        {"snow", &obj_snow::snow},
        {"emitter", &obj_snow::emitter},
    };
    return list;
}

// Unlike rain, snow plays no sound and spawns nothing else.
void obj_snow::create() {
    snow_system = engine::part_system_create();
    snow = engine::part_type_create();
    const int t = handle(snow);
    engine::part_type_alpha3(t, 1, 0.75, 0);
    engine::part_type_colour1(t, 0xFFFFFF);
    engine::part_type_direction(t, 295, 305, 0, 12);
    engine::part_type_speed(t, 0.5, 1, 0, 0);
    engine::part_type_life(t, 480, 512);
    engine::part_type_shape(t, engine::pt_shape_disk);
    engine::part_type_size(t, 0.03125, 0.0833, 0, 0);
    engine::part_system_depth(handle(snow_system), depth + 1);
    emitter = engine::part_emitter_create(handle(snow_system));
    snow_region(*this);
}

void obj_snow::step() { snow_region(*this); }

void obj_snow::draw() {
    // A faint white veil; white is set here rather than taken from whoever drew last.
    engine::draw_set_colour(engine::c_white);
    engine::draw_set_alpha(0.125);
    fill_view();
    engine::draw_set_alpha(1);
    // Two flakes are added per draw. With lives of 480 to 512 steps, the system holds around a
    // thousand when draw runs every step.
    engine::part_emitter_burst(handle(snow_system), handle(emitter), handle(snow), 2);
}

// Serves as both the room end and the destroy handler.
void obj_snow::gone() { free_system(snow_system, snow); }

void obj_snow::define(engine::ObjectDef& d) {
    d.max_placed = 64;  // a room file holding thousands would not play
    d.max_placed_why = "fills the whole view with snow";
    d.depth = -30;
    d.visible = true;
    using E = engine::EventType;
    engine::Handlers<obj_snow>(d)
        .on(E::Create, &obj_snow::create)
        .on(E::Step, &obj_snow::step)
        .on(E::Draw, &obj_snow::draw)
        .on(E::RoomEnd, &obj_snow::gone)
        .on(E::Destroy, &obj_snow::gone);
}

// Reaches instances through engine::with, and set_paused skips any whose system is gone.
void weather_pause(bool paused) {
    engine::with<obj_rain>([&](obj_rain& r) { set_paused(r.rain3, paused); });
    engine::with<obj_snow>([&](obj_snow& s) { set_paused(s.snow_system, paused); });
}

}  // namespace game
