// The level controller's overlays that change the look of a level: the drifting cloud layer,
// the sun glow, and the darkness of the dark rooms with its light map.
#include "common/asset_ids.h"
#include "common/globals.h"
#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/api/rooms.h"
#include "engine/core/maths.h"
#include "level/obj_camera.h"
#include "level/obj_parallax.h"

namespace game {

namespace {

bool cloudy(int room) {
    return (room == rm_level1 && engine::req(global().selection, 2)) || room == rm_level3 ||
           room == rm_tblevel2;
}

bool sunny(int room) {
    return room == rm_level1 || room == rm_level2 || room == rm_tblevel1 || room == rm_level3 ||
           room == rm_tblevel2;
}

constexpr double kCloudAlpha = 0.1875;
constexpr double kMapScale = 3;  // the light map's units per room pixel
constexpr int kLightPrecision = 32;
constexpr long long kHalfDark = 0x808080;
constexpr long long kPlayerLight = 0xDFDFDF;

// The kinds that give light, in the order they draw into the map.
constexpr int kLights[] = {
    ids::obj_iceblock,      ids::obj_fireball,
    ids::obj_coin,          ids::obj_jumpcoin,
    ids::par_item,          ids::obj_greenstar,
    ids::obj_jumpgreenstar, ids::obj_lumenite,
    ids::obj_jumplumenite,  ids::obj_jumplumenitecreated,
};

}  // namespace

void obj_camera::draw_clouds() {
    if (!cloudy(engine::room())) return;
    const double move = engine::get(ids::obj_parallax, &obj_parallax::move);
    const double vx = engine::view_xview(0), vy = engine::view_yview(0);
    engine::draw_background_tiled_ext(bgr_cloudsbg, move * 4 - vx / 12, vy, 1, 1, engine::c_white,
                                      kCloudAlpha);
    engine::draw_background_tiled_ext(bgr_cloudsfr, move * 6 - vx / 6 - 256, vy, 1, 1,
                                      engine::c_white, kCloudAlpha);
}

void obj_camera::draw_sun() {
    if (!sunny(engine::room())) return;
    const double vx = engine::view_xview(0), vy = engine::view_yview(0);
    engine::draw_set_blend_mode(engine::bm_add);
    const int inner = engine::merge_colour(engine::make_colour_rgb(255, 241, 69), 0, 0.875);
    engine::draw_circle_colour(vx + engine::view_wview(0) - 64 - vx / 958.5, vy + 24 - vx / 1917,
                               26, inner, 0, false);
    engine::draw_set_blend_mode(engine::bm_normal);
}

// The light map covers only the view: what lies outside it is never seen, and a map of the
// whole room at three times its size would take tens of megabytes in the wide dark rooms. It
// is drawn in room pixels through a third-size transform, so the lights keep drawing in map
// units, and subtracted from the picture where the view is.
void obj_camera::draw_darkness() {
    if (!is_dark_room(engine::room())) return;
    const double vx = engine::view_xview(0), vy = engine::view_yview(0);
    const int w = static_cast<int>(engine::view_wview(0));
    const int h = static_cast<int>(engine::view_hview(0));
    int s = static_cast<int>(surf);
    if (!engine::surface_exists(s) || engine::surface_get_width(s) != w ||
        engine::surface_get_height(s) != h) {
        if (engine::surface_exists(s)) engine::surface_free(s);
        s = engine::surface_create(w, h);
        surf = s;
        if (!engine::surface_exists(s)) return;
    }
    engine::draw_set_circle_precision(kLightPrecision);
    engine::surface_set_target(s);
    engine::d3d_transform_set_scaling(1 / kMapScale, 1 / kMapScale, 1);
    engine::d3d_transform_add_translation(-vx, -vy, 0);
    engine::event_user(0);
    engine::d3d_transform_set_identity();
    engine::surface_reset_target();
    engine::draw_set_blend_mode(engine::bm_subtract);
    engine::draw_surface(s, vx, vy);
    engine::draw_set_blend_mode(engine::bm_normal);
    engine::with(ids::obj_godray, [](engine::Instance&) { engine::event_user(0); });
}

void obj_camera::draw_lightmap() {
    const double vx = engine::view_xview(0), vy = engine::view_yview(0);
    engine::draw_clear_alpha(0, 1);
    engine::draw_set_colour(kHalfDark);
    engine::draw_rectangle(2 * vx, kMapScale * vy, kMapScale * vx + engine::view_wport(0),
                           kMapScale * vy + engine::view_hport(0), false);
    engine::draw_set_blend_mode(engine::bm_subtract);
    for (int kind : kLights) engine::with(kind, [](engine::Instance&) { engine::event_user(1); });
    if (engine::Instance* p = engine::instance_get(ids::par_player)) {
        engine::draw_circle_colour(p->x * kMapScale, p->y * kMapScale + 48, 240, kPlayerLight, 0,
                                   false);
    }
    engine::draw_set_blend_mode(engine::bm_normal);
    // The display drawn next takes the draw colour: leave it white, as in the lit rooms.
    engine::draw_set_colour(engine::c_white);
}

}  // namespace game
