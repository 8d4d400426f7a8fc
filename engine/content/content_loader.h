// Loads the game's content folder: sprites, backgrounds and fonts (manifests plus PNG strips)
// and rooms (Tiled JSON maps listed in rooms.json). Every loader checks what it reads and throws
// ContentError with the file and the problem, so the game refuses to start with broken content.
// Sprites and backgrounds are decoded while loading, on all cores, so that nothing decodes
// while the game plays; a picture that does not decode is refused like any other problem.
//
// Layout of a content folder:
//   sprites.json      {"sprites": [{name, file, frames, width, height, xorigin, yorigin,
//                      mask: "box"|"precise", separate_masks, bbox: [l,t,r,b]|"auto",
//                      interpolate, mask_file?}, ...]}  (index = position in the list)
//   backgrounds.json  {"backgrounds": [{name, file, interpolate}, ...]}
//   fonts.json        {"fonts": [{name, sprite, first, proportional, separation}, ...]}
//   rooms.json        {"rooms": ["rm_logo", ...]}  (index = room id; file rooms/<name>.tmj;
//                     at least one room)
// File names in manifests are relative to the content folder and stay inside it (no absolute
// path, no '..'); room names are file names without a folder.
#pragma once
#include <cstddef>
#include <exception>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/assets.h"
#include "engine/core/object_table.h"
#include "engine/core/room.h"

namespace engine {

// Limits of a room file (the README lists them): far above any real level, and low enough
// that no room can exhaust memory or overflow a computation.
inline constexpr int kMaxRoomSide = 1'000'000;     // room width or height, pixels
inline constexpr double kMaxRoomArea = 1e10;       // room width x height, square pixels
inline constexpr int kMaxPictureSide = 4096;       // a view, or a room drawn without views
inline constexpr int kMaxPortSide = 16384;         // a view port's size and position
inline constexpr double kMaxPosition = 1e7;        // |x|, |y| of instances, views, tile layers
inline constexpr double kMaxScale = 100'000;       // |xscale|, |yscale| of a placed instance
inline constexpr int kMaxTileSide = 4096;          // a tile's width or height, pixels
inline constexpr int kMaxTileCells = 1 << 20;      // cells of all tile layers of a room
inline constexpr int kMaxPlacedInstances = 5'000;  // placed instances of a room
// Placed instances of one object that has collision events with its own kind: a crowd of them
// stacked in one place runs an event for every pair in every step.
inline constexpr int kMaxPlacedMeetingOwnKind = 400;
// A room file's or a manifest's size: the JSON library's tree of a file takes many times its
// text, so this bounds what loading one costs.
inline constexpr std::size_t kMaxContentFileBytes = std::size_t{8} << 20;
// A picture's width x height (a 4096 x 4096 picture, or a strip as large), checked from its
// header before anything is decoded.
inline constexpr long long kMaxPicturePixels = 1 << 24;
// The highest id a room file may give an instance: the ids above it are left to the
// instances made during play, so the runner's counter never runs past what an int holds.
inline constexpr int kMaxPlacedInstanceId = 1'000'000'000;

// The deepest nesting of arrays and objects a content file may hold (real ones nest about
// eight deep): the JSON library copies nested values recursively, so a deeper file would
// overflow the stack.
inline constexpr int kMaxJsonDepth = 64;
// Whether the arrays and objects in JSON text nest at most `max_depth` deep.
bool json_depth_within(std::string_view text, int max_depth);

// Objects by name for the rooms: the index (-1 when unknown) and, for tile objects, which
// are placed by their picture, the object's sprite (an index into the assets; -1: none).
// lookup_in(ObjectTable) fills both; tests can pass a small table of their own, and a bare
// name-to-index function treats every object as one without a sprite.
struct ObjectLookup {
    std::function<int(std::string_view)> index;
    std::function<int(int)> sprite;
    // The most a room places of an object, and why (unset, or a limit of 0: only the room's
    // own limit holds).
    struct Limit {
        int most = 0;
        std::string why;
    };
    std::function<Limit(int)> limit;

    ObjectLookup() = default;
    template <class F>
    requires std::is_invocable_r_v<int, F, std::string_view> ObjectLookup(
        F find, std::function<int(int)> sprite_of = {})
        : index(std::move(find)), sprite(std::move(sprite_of)) {}
    int operator()(std::string_view name) const { return index(name); }
    int sprite_of(int object) const { return sprite ? sprite(object) : -1; }
    Limit limit_of(int object) const { return limit ? limit(object) : Limit{}; }
    // The part of a room's budget one placed instance of `object` takes (see RoomBudget).
    double share_of(int object) const {
        const int most = limit_of(object).most;
        return 1.0 / (most > 0 ? most : kMaxPlacedInstances);
    }
};

// Kinds add up: a room of many kinds, each within its own limit, would cost their sum. So a
// room's placed instances share one budget of 1, each taking 1 / its object's limit (the
// room's limit for an object without one of its own). Where cost grows at most linearly with
// the number placed, a room within the budget costs no more than the dearest kind alone at
// its limit.
struct RoomBudget {
    struct Kind {
        int object = -1;
        int placed = 0;
        double used = 0;  // of the budget, 1 being all of it
    };
    std::vector<Kind> kinds;  // the placed objects, the largest share first
    double used = 0;
    bool fits() const { return fits(used); }
    // With room for rounding: shares that add up to exactly the budget fit.
    static bool fits(double used) { return used <= 1 + 1e-9; }
};
RoomBudget room_budget(const std::vector<PlacedInstance>& placed, const ObjectLookup& objects);

struct ContentError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The file a manifest names, `name` relative to the content folder `dir`; throws ContentError
// naming `manifest` and `where` (the entry) for a path that leaves the folder.
std::filesystem::path content_file(const std::filesystem::path& dir,
                                   const std::filesystem::path& manifest, const std::string& where,
                                   const std::string& name);

// Reads a PNG into an RGBA image; throws ContentError naming the file when it cannot.
Image load_png(const std::filesystem::path& file);

// Each appends to the matching table of `assets`; names must be unique. The overloads with
// `manifest_text` read the manifest from that text instead of its file (the files it names
// are still read from `dir`).
void load_sprites(const std::filesystem::path& dir, Assets& assets);
void load_sprites(const std::filesystem::path& dir, std::string_view manifest_text, Assets& assets);
void load_backgrounds(const std::filesystem::path& dir, Assets& assets);
void load_backgrounds(const std::filesystem::path& dir, std::string_view manifest_text,
                      Assets& assets);
// Sprites and backgrounds, decoded together (what load_sprites then load_backgrounds load).
void load_pictures(const std::filesystem::path& dir, Assets& assets);
void load_fonts(const std::filesystem::path& dir, Assets& assets);  // after load_sprites
void load_fonts(const std::filesystem::path& dir, std::string_view manifest_text, Assets& assets);

// The room names of rooms.json in room order.
std::vector<std::string> load_room_list(const std::filesystem::path& dir);
std::vector<std::string> load_room_list(const std::filesystem::path& dir,
                                        std::string_view manifest_text);

// One Tiled map. Objects are looked up by name in `objects` (unknown names are an error);
// tilesets and background slots name backgrounds of `assets`; a view's follow target names
// an object. An instance is a point object at its position, or a tile object showing its
// object's picture from an embedded image-collection tileset (the tile's type names the
// object): the instance goes where the game draws the sprite as Tiled shows the picture, the
// picture's size over the sprite's is the scale, and flip flags make it negative.
RoomDef load_room(const std::filesystem::path& file, const std::string& name, const Assets& assets,
                  const ObjectLookup& objects);
// The same map from its text; `file` names it in messages.
RoomDef load_room(const std::filesystem::path& file, std::string_view text, const std::string& name,
                  const Assets& assets, const ObjectLookup& objects);

// Every room of rooms.json, in order; instance ids must be unique across all rooms. The rooms
// are parsed on several threads at once, which all read `assets` and ask `objects`.
std::vector<RoomDef> load_rooms(const std::filesystem::path& dir, const Assets& assets,
                                const ObjectLookup& objects);

// Rooms parsed while the pictures decode, or the first problem found in them, which get()
// throws: the caller tells its other problems first.
struct PendingRooms {
    std::vector<RoomDef> rooms;
    std::exception_ptr failure;
    std::vector<RoomDef> get() &&;
};
// What load_pictures then load_rooms load, the rooms parsed on the same threads while the
// pictures decode. A problem with the pictures is thrown; the rooms are parsed only when both
// picture manifests could be read whole.
PendingRooms load_pictures_and_rooms(const std::filesystem::path& dir, Assets& assets,
                                     const ObjectLookup& objects);

// Sprites, backgrounds, fonts and rooms (sounds have their own loader).
void load_content(const std::filesystem::path& dir, Assets& assets, std::vector<RoomDef>& rooms,
                  const ObjectLookup& objects);

inline ObjectLookup lookup_in(const ObjectTable& objects) {
    ObjectLookup l{
        [&objects](std::string_view name) { return objects.find(name); },
        [&objects](int obj) { return objects.exists(obj) ? objects.get(obj).sprite : -1; }};
    l.limit = [&objects](int obj) {
        ObjectLookup::Limit lim;
        if (!objects.exists(obj)) return lim;
        const ObjectDef& def = objects.get(obj);
        if (def.max_placed > 0) lim = {def.max_placed, def.max_placed_why};
        for (const EventId& ev : objects.handled_subs(obj, EventType::Collision)) {
            if (objects.is_a(obj, ev.sub) &&
                (lim.most == 0 || kMaxPlacedMeetingOwnKind < lim.most)) {
                lim = {kMaxPlacedMeetingOwnKind, "has collision events with its own kind"};
                break;
            }
        }
        return lim;
    };
    return l;
}
inline void load_content(const std::filesystem::path& dir, Assets& assets,
                         std::vector<RoomDef>& rooms, const ObjectTable& objects) {
    load_content(dir, assets, rooms, lookup_in(objects));
}

// The content folder: `<exe dir>/content` when it exists (it must hold every manifest), else
// the source tree's content folder (a program run from the build folder), which `note` then
// names unless the program lies in the build folder it was built in. Never the working directory.
// Throws ContentError for a content folder that lacks a manifest, or when neither exists.
std::filesystem::path find_content_dir(const std::filesystem::path& exe_path,
                                       std::string* note = nullptr);
// The running program's own path (from /proc/self/exe); empty when unknown.
std::filesystem::path current_executable_path();

}  // namespace engine
