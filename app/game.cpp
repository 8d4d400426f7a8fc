#include "app/game.h"

#include "common/globals.h"
#include "common/object_ids.h"
#include "core/core.h"
#include "effects/effects.h"
#include "engine/content/content_loader.h"
#include "engine/content/sound_loader.h"
#include "level/level.h"
#include "player/player.h"
#include "terrain/terrain.h"
#include "tween/tweenlib.h"

namespace game {

namespace {

// Objects the rooms place whose behaviour later work adds: they exist so the rooms load.
constexpr engine::ObjectRow kPlaceholders[] = {
    {ids::obj_disclaimer, "obj_disclaimer"},
    {ids::obj_loading, "obj_loading"},
    {ids::obj_ostrel, "obj_ostrel"},
    {ids::obj_tuskbuckintro, "obj_tuskbuckintro"},
    {ids::obj_tuskbuckintro_bigbuck, "obj_tuskbuckintro_bigbuck"},
};

}  // namespace

engine::Assets load_assets(const std::filesystem::path& content_dir) {
    engine::Assets a;
    engine::load_sprites(content_dir, a);
    engine::load_backgrounds(content_dir, a);
    engine::load_fonts(content_dir, a);
    engine::load_sounds(content_dir, a.sounds);
    return a;
}

void install(engine::Runner& r, const std::filesystem::path& content_dir) {
    install(r, content_dir, load_assets(content_dir));
}

void install(engine::Runner& r, const std::filesystem::path& content_dir, engine::Assets assets) {
    // Assets first: object definitions name their sprites; rooms come last because they
    // name objects.
    r.assets = std::move(assets);
    r.gfx.use_assets(&r.assets);
    r.hooks.make_state = [] { return std::make_unique<Globals>(); };
    register_core_hooks(r);
    register_core_objects(r.objects);
    register_tween_library(r);
    r.objects.define(kPlaceholders);
    register_terrain_objects(r.objects);
    register_level_objects(r.objects);
    register_effect_objects(r.objects);  // after terrain: obj_shard's parent is par_physics
    register_player_objects(r.objects);
    r.objects.seal();
    r.rooms = engine::load_rooms(content_dir, r.assets, engine::lookup_in(r.objects));
}

}  // namespace game
