/*
 * Builds the game into an engine runner: install_code registers hooks and objects, seals the
 * object table, then adds setups and room code, and every install path runs it before any rooms
 * are loaded, because rooms resolve object names through lookup_in on that table. Content loading
 * reads the sounds on a std::async task while the calling thread loads pictures, fonts and, in
 * load_content, the rooms. install_content then moves assets and rooms into the runner, points the
 * graphics at the runner's own asset copy, and checks that every asset the code names by constant
 * sits at its expected index, throwing engine::ContentError on the first mismatch.
 */
#include "app/game.h"

#include <algorithm>
#include <functional>
#include <future>
#include <span>
#include <string>

#include "blocks/block_setups.h"
#include "blocks/blocks.h"
#include "common/asset_ids.h"
#include "common/globals.h"
#include "common/object_ids.h"
#include "core/core.h"
#include "cutscenes/cutscenes.h"
#include "effects/effects.h"
#include "enemies/enemies.h"
#include "engine/content/content_loader.h"
#include "engine/content/sound_loader.h"
#include "engine/runner/runner.h"
#include "frontend/frontend.h"
#include "items/items.h"
#include "level/level.h"
#include "levelobj/levelobj.h"
#include "player/player.h"
#include "rooms/level_rooms.h"
#include "scenery/scenery.h"
#include "terrain/terrain.h"
#include "tween/tweenlib.h"

namespace game {

namespace {

// Each asset the code names by constant must sit at the constant's index, or the game would
// draw and play the wrong ones.
template <class List>
void check_names(const std::filesystem::path& manifest, const char* kind,
                 std::span<const char* const> wanted, const List& loaded) {
    // Only the first mismatch throws. For example, if wanted[3] is found at index 5, the message
    // says it is not at place 3; if no loaded entry has that name, it says the asset is missing.
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        if (i < loaded.size() && loaded[i].name == wanted[i]) continue;
        const bool there = std::any_of(loaded.begin(), loaded.end(),
                                       [&](const auto& a) { return a.name == wanted[i]; });
        throw engine::ContentError(
            manifest.string() + ": " + kind + " '" + wanted[i] + "' " +
            (there ? "is not at place " + std::to_string(i) +
                         ", where the game expects it (the manifest's order changed)"
                   : "is missing, and the game uses it"));
    }
}

// Sprites are checked first and rooms last, so when several kinds are wrong the error names the
// earliest kind in this order; the manifest path is used only in the message.
void check_named_assets(const engine::Runner& r, const std::filesystem::path& dir) {
    check_names(dir / "sprites.json", "sprite", kSpriteNames, r.assets.sprites);
    check_names(dir / "backgrounds.json", "background", kBackgroundNames, r.assets.backgrounds);
    check_names(dir / "fonts.json", "font", kFontNames, r.assets.fonts);
    check_names(dir / "sounds.json", "sound", kSoundNames, r.assets.sounds);
    check_names(dir / "rooms.json", "room", kRoomNames, r.rooms);
}

}  // namespace

namespace {

// `pictures` loads the pictures and fonts while the sounds are read on another thread (inline
// when no thread is to be had); a picture's problem is still the one told first.
engine::Assets load_with_sounds(const std::filesystem::path& content_dir,
                                const std::function<void(engine::Assets&)>& pictures) {
    // The async|deferred policy lets the library run the task inline at get() when no thread is
    // available. content_dir stays valid because get() or the future's blocking destructor always
    // runs before this function returns.
    auto sounds = std::async(std::launch::async | std::launch::deferred, [&content_dir] {
        engine::SoundTable table;
        engine::load_sounds(content_dir, table);
        return table;
    });
    engine::Assets a;
    pictures(a);
    // get() rethrows any exception from load_sounds, but only after pictures() has finished
    // without throwing.
    a.sounds = sounds.get();
    return a;
}

}  // namespace

engine::Assets load_assets(const std::filesystem::path& content_dir) {
    return load_with_sounds(content_dir, [&](engine::Assets& a) {
        engine::load_pictures(content_dir, a);
        engine::load_fonts(content_dir, a);
    });
}

Content load_content(const std::filesystem::path& content_dir, const engine::ObjectTable& objects) {
    Content c;
    engine::PendingRooms rooms;
    c.assets = load_with_sounds(content_dir, [&](engine::Assets& a) {
        // The rooms are read together with the pictures, so their object names must resolve
        // against an already sealed table.
        rooms = engine::load_pictures_and_rooms(content_dir, a, engine::lookup_in(objects));
        engine::load_fonts(content_dir, a);
    });
    // The rooms are taken only after load_with_sounds returns, so a room problem surfaces after
    // any picture, font or sound problem.
    c.rooms = std::move(rooms).get();
    return c;
}

void install(engine::Runner& r, const std::filesystem::path& content_dir) {
    install_code(r);
    install_content(r, content_dir, load_content(content_dir, r.objects));
}

void install(engine::Runner& r, const std::filesystem::path& content_dir, engine::Assets assets) {
    // Rooms come after the code because they name objects.
    install_code(r);
    Content c;
    // load_rooms reads `assets` before the move on the next line, so these two steps cannot be
    // swapped.
    c.rooms = engine::load_rooms(content_dir, assets, engine::lookup_in(r.objects));
    c.assets = std::move(assets);
    install_content(r, content_dir, std::move(c));
}

void install_content(engine::Runner& r, const std::filesystem::path& content_dir, Content content) {
    r.assets = std::move(content.assets);
    // The graphics must point at r.assets, set just above, because content.assets is moved-from
    // after that line.
    r.gfx.use_assets(&r.assets);
    r.rooms = std::move(content.rooms);
    // The check runs against the runner's installed lists, so a failure throws with the content
    // already in place.
    check_named_assets(r, content_dir);
}

void install_code(engine::Runner& runner) {
    const engine::Registry r = runner.registry();
    r.hooks.make_state = [] { return std::make_unique<Globals>(); };
    register_core_hooks(r);
    register_core_objects(r.objects);
    register_tween_library(r);
    register_terrain_objects(r.objects);
    register_block_objects(r.objects);
    register_item_objects(r.objects);
    register_levelobj_objects(r.objects);  // after terrain: platforms are floors
    register_level_objects(r.objects);
    register_effect_objects(r.objects);  // after terrain: obj_shard's parent is par_physics
    register_player_objects(r.objects);
    register_frontend_objects(r.objects);
    register_enemy_objects(r.objects);
    register_cutscene_objects(r.objects);
    register_scenery_objects(r.objects);
    register_test_room_code(r);
    // Object registration ends here; the setup and room-code calls below run against the sealed
    // table.
    r.objects.seal();
    register_block_setups(r);
    register_enemy_setups(r);
    register_scenery_code(r);
    register_level_rooms(r);
}

}  // namespace game
