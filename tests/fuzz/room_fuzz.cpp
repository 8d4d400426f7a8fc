// Fuzz target for the room loader: the input is a room file's text (Tiled JSON), loaded
// against the fixture's assets and a small fixed table of objects. It must give a room
// within the README's limits or refuse with ContentError; never crash, hang or allocate
// without bound. A room that loads loads the same again.
//
// Build with -DTARNWICK_FUZZ=ON (see the README's "Fuzzing"), then:
//   build-fuzz/room_fuzz -dict=tests/fuzz/room.dict build-fuzz/corpus-room tests/fuzz/corpus/room
#include <array>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "engine/content/content_loader.h"
#include "tests/fuzz/fuzz_fixture.h"

namespace {

using namespace engine;
using fuzz::check;

// One row per object the fuzzed room may place; the row's position in kObjects is the object index
// the lookup hands to the loader.
struct FixedObject {
    std::string_view name;
    std::string_view sprite;  // empty: none
};
constexpr std::array<FixedObject, 8> kObjects = {{
    {"obj_solid", ""},
    {"obj_player", "spr_square_a"},
    {"obj_platform_solid", "spr_platform_solid"},
    {"obj_up", ""},
    {"obj_down", ""},
    {"obj_coin", "spr_cinder"},
    {"obj_pipe", "spr_square_b"},
    {"obj_sign", "spr_fnt_debug"},
}};

// The first lambda maps a name to its position in kObjects by linear search, -1 when absent; the
// second maps an object index to its sprite's index in the fixture assets, -1 when out of range or
// spriteless. For example, "obj_coin" gives 5, and 5 gives find_sprite("spr_cinder").
ObjectLookup fixed_objects() {
    return {[](std::string_view name) {
                for (std::size_t i = 0; i < kObjects.size(); ++i)
                    if (kObjects[i].name == name) return static_cast<int>(i);
                return -1;
            },
            [](int obj) {
                if (obj < 0 || obj >= static_cast<int>(kObjects.size())) return -1;
                const std::string_view s = kObjects[static_cast<std::size_t>(obj)].sprite;
                return s.empty() ? -1 : fuzz::fixture_assets().find_sprite(s);
            }};
}

// True only for a finite value whose magnitude is at most limit, so NaN, infinities and within(-5,
// 4) are all false.
bool within(double v, double limit) { return std::isfinite(v) && std::abs(v) <= limit; }

void check_room(const RoomDef& room, const Assets& assets) {
    check(room.width >= 1 && room.width <= kMaxRoomSide);
    check(room.height >= 1 && room.height <= kMaxRoomSide);
    // The area is multiplied in double, so two sides at their limit cannot overflow int before the
    // comparison.
    check(static_cast<double>(room.width) * room.height <= kMaxRoomArea);
    bool viewed = false;
    for (const View& v : room.views) {
        // When views are disabled, no view counts, even a visible one.
        if (!room.views_enabled || !v.visible) continue;
        viewed = true;
        check(v.wview >= 1 && v.wview <= kMaxPictureSide && v.hview >= 1 &&
              v.hview <= kMaxPictureSide);
        check(v.wport >= 1 && v.wport <= kMaxPortSide && v.hport >= 1 && v.hport <= kMaxPortSide);
        check(within(v.xview, kMaxPosition) && within(v.yview, kMaxPosition));
    }
    // With no view drawn, the whole room must fit in one picture.
    if (!viewed) check(room.width <= kMaxPictureSide && room.height <= kMaxPictureSide);
    for (const BackgroundSlot& b : room.backgrounds)
        check(b.background == -1 || assets.background(b.background) != nullptr);
    std::set<int> ids;
    for (const PlacedInstance& pi : room.instances) {
        check(pi.object >= 0 && pi.object < static_cast<int>(kObjects.size()));
        // insert returns false on a repeated id, so duplicate instance ids fail.
        check(ids.insert(pi.id).second);
        check(within(pi.x, kMaxPosition) && within(pi.y, kMaxPosition));
        check(within(pi.xscale, kMaxScale) && within(pi.yscale, kMaxScale));
    }
    // Summed over every layer in long long: the limit bounds the room's total, not each layer.
    long long cells = 0;
    for (const TileLayer& layer : room.tile_layers) {
        const TileGrid& g = layer.grid;
        check(g.columns >= 0 && g.rows >= 0);
        check(g.cells.size() == static_cast<std::size_t>(g.columns) * g.rows);
        check(within(g.x, kMaxPosition) && within(g.y, kMaxPosition));
        cells += static_cast<long long>(g.cells.size());
        // Each cell is an index into kinds, so any out-of-range value fails.
        for (std::uint32_t k : g.cells) check(k < g.kinds.size());
        // Kind 0 is skipped, so cells holding 0 need no background or size.
        for (std::size_t k = 1; k < g.kinds.size(); ++k) {
            const Tile& t = g.kinds[k];
            check(assets.background(t.background) != nullptr);
            check(t.width >= 1 && t.width <= kMaxTileSide && t.height >= 1 &&
                  t.height <= kMaxTileSide);
        }
    }
    check(cells <= kMaxTileCells);
}

// Compares only sizes, creation code, instances and tile cells; views, backgrounds and tile kinds
// are not compared.
bool same(const RoomDef& a, const RoomDef& b) {
    if (a.width != b.width || a.height != b.height || a.instances.size() != b.instances.size() ||
        a.tile_layers.size() != b.tile_layers.size() || a.creation_code != b.creation_code)
        return false;
    for (std::size_t i = 0; i < a.instances.size(); ++i) {
        const PlacedInstance &p = a.instances[i], &q = b.instances[i];
        if (p.object != q.object || p.id != q.id || p.x != q.x || p.y != q.y ||
            p.xscale != q.xscale || p.yscale != q.yscale || p.creation_code != q.creation_code)
            return false;
    }
    for (std::size_t i = 0; i < a.tile_layers.size(); ++i)
        if (a.tile_layers[i].grid.cells != b.tile_layers[i].grid.cells) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The whole input is the room text, and an empty input is passed to the loader too.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Assets& assets = fuzz::fixture_assets();
    const ObjectLookup objects = fixed_objects();
    const std::filesystem::path file = fuzz::fixture_dir() / "rooms" / "rm_fuzz.tmj";
    RoomDef room;
    try {
        // The room name is passed in explicitly, and 244 checks that the loaded room keeps it.
        room = load_room(file, text, "rm_fuzz", assets, objects);
    } catch (const ContentError&) {
        return 0;  // refused with a message: what a bad room file should get
    }
    check(room.name == "rm_fuzz");
    check_room(room, assets);
    // The second load is outside the try, so a ContentError here escapes the fuzz target after a
    // first load succeeded.
    check(same(room, load_room(file, text, "rm_fuzz", assets, objects)));
    return 0;
}
