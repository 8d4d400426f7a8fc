// Palette swap: a palette sprite's column 0 lists colours to find, column k their
// replacements in palette k; shd_pal_swapper does the replacing while the player draws.
#include <array>

#include "common/globals.h"
#include "engine/api/assets.h"
#include "engine/api/draw.h"
#include "engine/api/ds.h"
#include "engine/api/instances.h"
#include "engine/api/shader.h"
#include "engine/core/strings.h"
#include "engine/core/value.h"
#include "player/player_scripts.h"

namespace game {

namespace {

// Marks a map as the palette map, so that a new one frees only its own predecessor (the
// global starts at 0, which may name a map of someone else).
constexpr const char* kOwnerKey = "pal_swap";

int handle(double v) { return static_cast<int>(v); }

void free_palette_map(double map) {
    if (!engine::ds_exists(map, engine::DsKind::Map) || !engine::ds_map_exists(map, kOwnerKey)) {
        return;
    }
    engine::ds_map_delete(map, kOwnerKey);
    const double n = engine::ds_map_size(map);
    engine::Value key = engine::ds_map_find_first(map);
    for (double k = 0; k < n; ++k, key = engine::ds_map_find_next(map, key)) {
        const double columns = engine::ds_map_find_value(map, key).real();
        if (!engine::ds_exists(columns, engine::DsKind::List)) continue;
        for (double i = 0; i < engine::ds_list_size(columns); ++i) {
            engine::ds_list_destroy(engine::ds_list_find_value(columns, i).real());
        }
        engine::ds_list_destroy(columns);
    }
    engine::ds_map_destroy(map);
}

}  // namespace

void pal_swap_init_system(int shader) {
    Globals& g = global();
    // Every player makes a new map; the previous one is never used again.
    free_palette_map(g.Pal_Map);
    g.Pal_Map = engine::ds_map_create();
    engine::ds_map_add(g.Pal_Map, kOwnerKey, 1.0);
    g.Pal_Texel_Size = engine::shader_get_uniform(shader, "texel_size");
    g.Pal_UVs = engine::shader_get_uniform(shader, "palette_UVs");
    g.Pal_Index = engine::shader_get_uniform(shader, "palette_index");
    g.Pal_Texture = engine::shader_get_sampler_index(shader, "palette_texture");
}

void pal_swap_index_palette(int p) {
    const Globals& g = global();
    if (engine::ds_map_exists(g.Pal_Map, p)) {
        engine::show_debug_message("That palette has already been indexed.");
        return;
    }
    const int h = engine::sprite_get_height(p);
    const double columns = engine::ds_list_create();
    engine::ds_map_add(g.Pal_Map, p, columns);
    // A palette needs a column to find and one to replace; a narrower sprite swaps nothing.
    const int w = engine::sprite_get_width(p);
    if (w <= 1) return;
    const int s = engine::surface_create(w, h);
    engine::surface_set_target(s);
    engine::draw_sprite(p, g.player, 0, 0);
    for (int i = 0; i < w; ++i) {
        const double c = engine::ds_list_create();
        for (int j = 0; j < h; ++j) engine::ds_list_add(c, engine::surface_getpixel(s, i, j));
        engine::ds_list_add(columns, c);
    }
    engine::surface_reset_target();
    engine::surface_free(s);
    engine::show_debug_message(engine::string(w) +
                               " palettes indexed for sprite: " + engine::sprite_get_name(p));
}

double pal_swap_get_pal_count(int p) { return engine::sprite_get_width(p); }

void pal_swap_set(int shader, int p, double palette_index, bool is_surface) {
    const Globals& g = global();
    engine::shader_set(shader);
    int tex = 0;
    std::array<double, 8> uvs{};
    if (is_surface) {
        tex = engine::surface_get_texture(p);
    } else {
        tex = engine::sprite_get_texture(p, g.player);
        uvs = engine::sprite_get_uvs(p, g.player);
    }
    engine::texture_set_stage(handle(g.Pal_Texture), tex);
    engine::texture_set_interpolation_ext(handle(g.Pal_Texture), true);
    const double tw = engine::texture_get_texel_width(tex);
    const double th = engine::texture_get_texel_height(tex);
    const double hx = tw * 0.5, hy = th * 0.5;
    engine::shader_set_uniform_f(handle(g.Pal_Texel_Size), tw, th);
    if (is_surface) {
        engine::shader_set_uniform_f(handle(g.Pal_UVs), hx, hy, 1 + hx, 1 + hy);
    } else {
        engine::shader_set_uniform_f(handle(g.Pal_UVs), uvs[0] + hx, uvs[1] + hy, uvs[2] + hx,
                                     uvs[3] + hy);
    }
    engine::shader_set_uniform_f(handle(g.Pal_Index), palette_index);
}

}  // namespace game
