// Starting room files: the room list in its fixed order and a Tiled map per room. Existing
// map files are kept (rooms are designed by hand from these starts); rooms.json is rewritten.
#include "rooms.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "object_tiles.h"

namespace art {

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

json prop(const std::string& name, const json& value) {
    std::string type = value.is_boolean()          ? "bool"
                       : value.is_number_integer() ? "int"
                       : value.is_number()         ? "float"
                                                   : "string";
    return {{"name", name}, {"type", type}, {"value", value}};
}

// The terrain tile sheet's grid: every tileset of the rooms shares it.
constexpr int kSheetColumns = 8, kSheetRows = 12;

// A path of a content file as seen from the map's folder, so Tiled finds it.
std::string from_map(const fs::path& map_file, const fs::path& target) {
    return fs::proximate(fs::absolute(target), fs::absolute(map_file).parent_path())
        .generic_string();
}

// x such that x + d == want exactly: the loader adds the same d back.
double exact_base(double want, double d) {
    double x = want - d;
    for (int k = 0; k < 4 && x + d != want; ++k)
        x = std::nextafter(x, x + d < want ? HUGE_VAL : -HUGE_VAL);
    return x;
}

// A whole number as a JSON integer, as Tiled writes it.
json number(double v) {
    return v == std::floor(v) && std::abs(v) < 1e15 ? json(static_cast<long long>(v)) : json(v);
}

// A placed instance as a tile object: its picture's size is the sprite size times the scale
// (mirrored by the flip flags), anchored at the picture's bottom-left as Tiled draws it.
json tile_object(const Placed& p, const ObjectPicture& pic, int firstgid, int object_id) {
    constexpr std::uint32_t kFlipH = 0x80000000u, kFlipV = 0x40000000u;
    std::uint32_t gid = static_cast<std::uint32_t>(firstgid + pic.tile);
    if (p.xscale < 0) gid |= kFlipH;
    if (p.yscale < 0) gid |= kFlipV;
    const double w = pic.width * std::abs(p.xscale), h = pic.height * std::abs(p.yscale);
    const double dx = (p.xscale >= 0 ? pic.xorigin : pic.width - pic.xorigin) * std::abs(p.xscale);
    const double dy =
        (p.yscale >= 0 ? pic.yorigin : pic.height - pic.yorigin) * std::abs(p.yscale) - h;
    json o = {{"id", object_id},
              {"gid", gid},
              {"name", ""},
              {"type", ""},
              {"x", number(exact_base(p.x, dx))},
              {"y", number(exact_base(p.y, dy))},
              {"width", number(w)},
              {"height", number(h)},
              {"rotation", 0},
              {"visible", true}};
    json ip = json::array({prop("id", p.id)});
    // The size holds the scale, unless it cannot give it back exactly (or is 0, which Tiled
    // reads as the picture's own size).
    auto read_back = [](double size, int side, bool flip) { return size / side * (flip ? -1 : 1); };
    if (w == 0 || read_back(w, pic.width, p.xscale < 0) != p.xscale)
        ip.push_back(prop("xscale", p.xscale));
    if (h == 0 || read_back(h, pic.height, p.yscale < 0) != p.yscale)
        ip.push_back(prop("yscale", p.yscale));
    if (!p.code.empty()) ip.push_back(prop("creation_code", p.code));
    if (p.blend != 0xFFFFFF) ip.push_back(prop("blend", p.blend));
    o["properties"] = ip;
    return o;
}

// The object pictures as an image-collection tileset embedded in the map.
json object_tileset(const std::map<std::string, ObjectPicture>& pictures, int firstgid,
                    const fs::path& map_file, const fs::path& content) {
    std::vector<const std::pair<const std::string, ObjectPicture>*> by_tile;
    for (const auto& entry : pictures) by_tile.push_back(&entry);
    std::sort(by_tile.begin(), by_tile.end(),
              [](auto* a, auto* b) { return a->second.tile < b->second.tile; });
    json tiles = json::array();
    int tw = 1, th = 1;
    for (const auto* e : by_tile) {
        const ObjectPicture& pic = e->second;
        tw = std::max(tw, pic.width), th = std::max(th, pic.height);
        tiles.push_back({{"id", pic.tile},
                         {"image", from_map(map_file, content / "rooms" / "objects" / pic.file)},
                         {"imagewidth", pic.width},
                         {"imageheight", pic.height},
                         {"type", e->first}});
    }
    return {{"firstgid", firstgid},
            {"name", "objects"},
            {"columns", 0},
            {"margin", 0},
            {"spacing", 0},
            {"tilecount", int(tiles.size())},
            {"tilewidth", tw},
            {"tileheight", th},
            {"objectalignment", "bottomleft"},
            {"grid", {{"orientation", "orthogonal"}, {"width", 1}, {"height", 1}}},
            {"tiles", tiles}};
}

// A tile layer's cells, row by row. A cell holds a tile of the sheet, never a flipped one:
// the pause picture draws tiles without their flips, so a turned piece is a tile of its own.
std::vector<int> layer_cells(const RoomStart& r, const std::vector<std::pair<int, int>>& tiles,
                             int tw, int th) {
    std::vector<int> data(static_cast<size_t>(tw) * th, 0);
    for (auto [cell, gid] : tiles) {
        const std::string where = "room " + r.name + ": tile cell " + std::to_string(cell);
        if (cell < 0 || cell >= tw * th)
            throw std::runtime_error(where + " lies outside the map's " + std::to_string(tw) +
                                     " x " + std::to_string(th) + " cells");
        constexpr std::uint32_t kFlags = 0xF0000000u;  // Tiled's flip and rotation bits
        if (static_cast<std::uint32_t>(gid) & kFlags) {
            throw std::runtime_error(
                where + " is flipped (tile number " +
                std::to_string(static_cast<std::uint32_t>(gid) & ~kFlags) +
                "); draw the turned piece into the sheet as a tile of its own");
        }
        if (gid < 1 || gid > kSheetColumns * kSheetRows)
            throw std::runtime_error(where + " holds " + std::to_string(gid) +
                                     ", no tile of the sheet");
        data[static_cast<size_t>(cell)] = gid;
    }
    return data;
}

json map_json(const RoomStart& r, const fs::path& map_file, const fs::path& content,
              const std::map<std::string, ObjectPicture>& pictures) {
    const int tw = int(std::ceil(r.width / 16.0)), th = int(std::ceil(r.height / 16.0));
    json props = json::array();
    props.push_back(prop("width", r.width));
    props.push_back(prop("height", r.height));
    props.push_back(prop("speed", 60));
    props.push_back(prop("colour", r.colour));
    if (!r.creation_code.empty()) props.push_back(prop("creation_code", r.creation_code));
    props.push_back(prop("views_enabled", true));
    json view = {{"index", 0},        {"visible", true},   {"xview", 0}, {"yview", 0},
                 {"wview", r.view_w}, {"hview", r.view_h}, {"xport", 0}, {"yport", 0},
                 {"wport", r.view_w}, {"hport", r.view_h}};
    if (!r.view_follow.empty()) {
        view["follow"] = r.view_follow;
        view["hborder"] = r.view_hborder;
        view["vborder"] = r.view_vborder;
    }
    props.push_back(prop("views", json::array({view}).dump()));
    if (!r.backgrounds.empty()) props.push_back(prop("backgrounds", r.backgrounds.dump()));

    constexpr int kObjectsFirstGid = 1 + kSheetColumns * kSheetRows;
    json objects = json::array();
    int next_object = 1;
    for (const Placed& p : r.instances) {
        const auto pic = pictures.find(p.object);
        if (pic == pictures.end())
            throw std::runtime_error("room " + r.name + " places an unknown object " + p.object);
        objects.push_back(tile_object(p, pic->second, kObjectsFirstGid, next_object++));
    }
    const json tileset = {
        {"firstgid", 1},
        {"name", r.tileset},
        {"image", from_map(map_file, content / "backgrounds" / (r.tileset + ".png"))},
        {"imagewidth", 16 * kSheetColumns},
        {"imageheight", 16 * kSheetRows},
        {"tilewidth", 16},
        {"tileheight", 16},
        {"tilecount", kSheetColumns * kSheetRows},
        {"columns", kSheetColumns},
        {"margin", 0},
        {"spacing", 0}};
    json tiles = {{"id", 1},
                  {"name", "tiles"},
                  {"type", "tilelayer"},
                  {"width", tw},
                  {"height", th},
                  {"x", 0},
                  {"y", 0},
                  {"opacity", 1},
                  {"visible", true},
                  {"data", layer_cells(r, r.tiles, tw, th)},
                  {"properties", json::array({prop("depth", r.tile_depth)})}};
    json layers = json::array({tiles});
    if (!r.pipe_tiles.empty()) {
        // The pipes' own layer at depth 9: a player going in (depth 10) is drawn behind it.
        json front = tiles;
        front["id"] = 3;
        front["name"] = "pipes";
        front["data"] = layer_cells(r, r.pipe_tiles, tw, th);
        front["properties"] = json::array({prop("depth", 9)});
        layers.push_back(front);
    }
    layers.insert(layers.begin() + 1, json{{"id", 2},
                                           {"name", "instances"},
                                           {"type", "objectgroup"},
                                           {"x", 0},
                                           {"y", 0},
                                           {"opacity", 1},
                                           {"visible", true},
                                           {"draworder", "index"},
                                           {"objects", objects}});
    return {{"type", "map"},
            {"version", "1.10"},
            {"tiledversion", "1.10.2"},
            {"orientation", "orthogonal"},
            {"renderorder", "right-down"},
            {"infinite", false},
            {"width", tw},
            {"height", th},
            {"tilewidth", 16},
            {"tileheight", 16},
            {"nextlayerid", r.pipe_tiles.empty() ? 3 : 4},
            {"nextobjectid", next_object},
            {"properties", props},
            {"tilesets",
             json::array({tileset, object_tileset(pictures, kObjectsFirstGid, map_file, content)})},
            {"layers", layers}};
}

}  // namespace

namespace {

// Tile numbers of the sheets' shared layout (terrain.cpp draws them): four variants of a
// grass top and of the fill, edges and corners, one-way floors, water and slopes.
constexpr int kTop = 1, kFill = 5, kLedge = 17, kWater = 21;
constexpr int kTopLeft = 41, kTopRight = 42, kTopBoth = 43;
constexpr int kFillLeft = 44, kFillRight = 45, kFillBoth = 46;
constexpr int kBottom = 47, kBottomLeft = 48, kBottomRight = 49, kBottomBoth = 50;
constexpr int kLedgeLeft = 51, kLedgeRight = 52, kLedgeBoth = 53, kSurface = 54;

// First piece of each slope, its width in cells, and the object's mirror image.
struct SlopeTiles {
    const char* object;
    int first, cells;
    const char* mirror;
};
constexpr SlopeTiles kSlopes[] = {
    {"obj_slope_sl", 57, 1, "obj_slope_sr"}, {"obj_slope_sr", 58, 1, "obj_slope_sl"},
    {"obj_slope_l", 59, 2, "obj_slope_r"},   {"obj_slope_r", 61, 2, "obj_slope_l"},
    {"obj_slope_ll", 65, 4, "obj_slope_lr"}, {"obj_slope_lr", 69, 4, "obj_slope_ll"},
};

enum class Cell : unsigned char { empty, water, ledge, slope, ground };

// Picks a variant by place, so a long floor does not repeat every tile.
int variant(int col, int row) {
    return int((unsigned(col) * 2654435761u ^ unsigned(row) * 40503u) >> 7) % 4;
}

}  // namespace

// The room's terrain in tiles of its sheet: a solid's top is grass, its inside fill, with rims
// where it ends to the side or below; slopes follow their diagonal, one-way floors are beams
// with ends, water (from the id `water_from` on) has its surface. A cell counts as covered when
// the instance covers its middle.
void ground_tiles(RoomStart& r, int water_from) {
    const int tw = int(std::ceil(r.width / 16.0)), th = int(std::ceil(r.height / 16.0));
    std::vector<Cell> grid(static_cast<size_t>(tw) * th, Cell::empty);
    std::map<int, int> slope_gid;  // cell -> slope piece
    auto cover = [&](const Placed& p, double w, double h, auto&& each) {
        const double x0 = std::min(p.x, p.x + w * p.xscale), x1 = std::max(p.x, p.x + w * p.xscale);
        const double y0 = std::min(p.y, p.y + h * p.yscale), y1 = std::max(p.y, p.y + h * p.yscale);
        for (int row = std::max(0, int(std::ceil((y0 - 8) / 16))); row < th && row * 16 + 8 < y1;
             ++row)
            for (int col = std::max(0, int(std::ceil((x0 - 8) / 16)));
                 col < tw && col * 16 + 8 < x1; ++col)
                each(col, row, row - int(std::ceil((y0 - 8) / 16)));
    };
    auto mark = [&](int col, int row, Cell c) {
        Cell& at = grid[static_cast<size_t>(row) * tw + col];
        if (c > at) at = c;
    };
    for (const Placed& p : r.instances) {
        const std::string& o = p.object;
        if (o == "obj_solid" || o.starts_with("obj_islope_")) {
            cover(p, 16, 16, [&](int col, int row, int) { mark(col, row, Cell::ground); });
        } else if (o == "obj_solidtop") {
            // Only the top row is a beam; rows under it are ground.
            cover(p, 16, 16, [&](int col, int row, int j) {
                mark(col, row, j == 0 ? Cell::ledge : Cell::ground);
            });
        } else if (o == "obj_swim" && p.id >= water_from) {
            cover(p, 16, 16, [&](int col, int row, int) { mark(col, row, Cell::water); });
        } else {
            for (const SlopeTiles& s : kSlopes) {
                if (o != s.object || p.yscale <= 0) continue;
                // A mirrored slope is its mirror image's pieces.
                const SlopeTiles& m =
                    p.xscale >= 0
                        ? s
                        : *std::find_if(std::begin(kSlopes), std::end(kSlopes), [&](auto& t) {
                              return std::string_view(t.object) == s.mirror;
                          });
                const int left =
                    int(std::floor(std::min(p.x, p.x + 16 * s.cells * p.xscale) / 16 + 0.5));
                const int row = int(std::floor(p.y / 16 + 0.5));
                for (int k = 0; k < s.cells; ++k) {
                    const int col = left + k;
                    if (col < 0 || col >= tw || row < 0 || row >= th) continue;
                    mark(col, row, Cell::slope);
                    slope_gid[row * tw + col] = m.first + k;
                }
            }
        }
    }
    // Outside the room counts as covered: walls and floors run on past its edges.
    auto at = [&](int col, int row) {
        if (col < 0 || row < 0 || col >= tw || row >= th) return Cell::ground;
        return grid[static_cast<size_t>(row) * tw + col];
    };
    auto solid = [&](int col, int row) { return at(col, row) >= Cell::slope; };
    for (int row = 0; row < th; ++row)
        for (int col = 0; col < tw; ++col) {
            const int cell = row * tw + col;
            const bool left = !solid(col - 1, row), right = !solid(col + 1, row);
            const auto pick = [&](int mid, int l, int rt, int both) {
                return left && right ? both : left ? l : right ? rt : mid;
            };
            switch (at(col, row)) {
                case Cell::empty:
                    break;
                case Cell::water:
                    r.tiles.emplace_back(cell, at(col, row - 1) == Cell::water || row == 0
                                                   ? kWater + variant(col, row)
                                                   : kSurface);
                    break;
                case Cell::ledge: {
                    const bool l = at(col - 1, row) < Cell::ledge,
                               rt = at(col + 1, row) < Cell::ledge;
                    r.tiles.emplace_back(cell, l && rt ? kLedgeBoth
                                               : l     ? kLedgeLeft
                                               : rt    ? kLedgeRight
                                                       : kLedge + variant(col, row));
                    break;
                }
                case Cell::slope:
                    r.tiles.emplace_back(cell, slope_gid[cell]);
                    break;
                case Cell::ground:
                    if (!solid(col, row - 1))
                        r.tiles.emplace_back(
                            cell, pick(kTop + variant(col, row), kTopLeft, kTopRight, kTopBoth));
                    else if (!solid(col, row + 1))
                        r.tiles.emplace_back(cell,
                                             pick(kBottom, kBottomLeft, kBottomRight, kBottomBoth));
                    else
                        r.tiles.emplace_back(cell, pick(kFill + variant(col, row), kFillLeft,
                                                        kFillRight, kFillBoth));
                    break;
            }
        }
}

namespace {

// The pipes' tiles, each the left one of two (terrain.cpp draws them).
constexpr int kPipeRim = 33, kPipeBody = 35, kSideRim = 37, kSideBody = 39;
constexpr int kHangingBody = 55, kHangingRim = 63;

// A pipe 32 wide in the cells from (x, y) down, `rows` tall: the rim in row `rim_row`, the
// body in the others.
void pipe_column(RoomStart& r, int x, int y, int rows, int rim_row, int rim, int body) {
    const int tw = int(std::ceil(r.width / 16.0));
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < 2; ++i)
            r.pipe_tiles.emplace_back((y / 16 + j) * tw + x / 16 + i,
                                      (j == rim_row ? rim : body) + i);
}

}  // namespace

void upright_pipe_tiles(RoomStart& r, int x, int y, int rows) {
    pipe_column(r, x, y, rows, 0, kPipeRim, kPipeBody);
}

void hanging_pipe_tiles(RoomStart& r, int x, int bottom, int rows) {
    pipe_column(r, x, bottom - 16 * rows, rows, rows - 1, kHangingRim, kHangingBody);
}

void side_pipe_tiles(RoomStart& r, int x, int y, int cols) {
    const int tw = int(std::ceil(r.width / 16.0));
    for (int i = 0; i < cols; ++i)
        for (int j = 0; j < 2; ++j)
            r.pipe_tiles.emplace_back((y / 16 + j) * tw + x / 16 + i,
                                      (i == 0 ? kSideRim : kSideBody) + j);
}

Placer::Placer(RoomStart& r, std::vector<std::pair<int, int>> ranges, std::set<int> fixed)
    : r_(r), ranges_(std::move(ranges)), fixed_(std::move(fixed)), next_(ranges_.at(0).first) {}

void Placer::operator()(const char* obj, double x, double y, double xs, double ys, const char* code,
                        int blend) {
    r_.instances.push_back({obj, take(), x, y, xs, ys, code, blend});
}

void Placer::fixed(int id, const char* obj, double x, double y, double xs, double ys,
                   const char* code) {
    if (!fixed_.count(id)) throw std::logic_error("not a fixed id of " + r_.name);
    r_.instances.push_back({obj, id, x, y, xs, ys, code});
}

int Placer::take() {
    for (;;) {
        if (next_ > ranges_[range_].second) {
            if (++range_ == ranges_.size()) throw std::length_error("ids of " + r_.name);
            next_ = ranges_[range_].first;
        }
        const int id = next_++;
        if (!fixed_.count(id)) return id;
    }
}

RoomStart level_room(std::string name, int width, int height, int colour) {
    RoomStart r;
    r.name = std::move(name), r.width = width, r.height = height, r.colour = colour;
    r.creation_code = r.name;  // level rooms have room creation code registered by name
    r.tile_depth = 12;
    return r;
}

namespace {

// A test room under the sky, 240 high, whose view keeps the player in its middle.
RoomStart sky_room_following_player(std::string name, int width) {
    RoomStart r;
    r.name = std::move(name);
    r.width = width, r.height = 240;
    r.view_follow = "obj_player", r.view_hborder = r.view_w / 2 - 16,
    r.view_vborder = r.view_h / 2 - 16;
    r.colour = 255 << 16 | 196 << 8 | 124;
    return r;
}

// The file-select room: the player, the floor and outer walls, three save pipes, the statue
// far right and the flickering blocks along the walls and the floor.
void fileselect_instances(RoomStart& r) {
    int id = 130000;
    auto put = [&](const char* obj, double x, double y, double xs = 1, double ys = 1) {
        r.instances.push_back({obj, id++, x, y, xs, ys});
    };
    put("obj_player", 77, 112);
    put("obj_solid", -3, 208, 54, 2);
    put("obj_solid", -3, 0, 1, 13);
    put("obj_solid", 845, 0, 1, 13);
    for (int x : {189, 269, 349}) {
        put("obj_solid", x - 13, 160, 2, 3);  // the pipe's body
        upright_pipe_tiles(r, x - 13, 160, 3);
        put("obj_savepipe", x, 160);
    }
    put("obj_tdstatue", 717, 144);
    for (int x : {-3, 413, 421, 845})
        for (int y = 0; y <= 192; y += 16) put("obj_fileselect_blocks", x, y);
    for (int y : {208, 224})
        for (int x = -3; x <= 845; x += 16) put("obj_fileselect_blocks", x, y);
}

}  // namespace

std::vector<RoomStart> room_starts() {
    const int white = 0xFFFFFF;
    auto plain = [](std::string n, int w, int h, int colour) {
        RoomStart r;
        r.name = std::move(n), r.width = w, r.height = h, r.colour = colour;
        return r;
    };
    std::vector<RoomStart> v;
    RoomStart logo = plain("rm_logo", 1280, 720, 0);
    logo.view_w = 1280, logo.view_h = 720;
    logo.backgrounds = json::array(
        {{{"index", 0}, {"background", "bgr_logobg"}, {"htiled", true}, {"vtiled", true}},
         {{"index", 1},
          {"background", "bgr_logofg"},
          {"htiled", true},
          {"vtiled", true},
          {"hspeed", 2},
          {"vspeed", 2}}});
    // The disclaimer comes before the global controller in the room's instance order.
    logo.instances = {{"obj_disclaimer", 100000, 0, 0}, {"obj_persistent", 100001, 0, 0}};
    v.push_back(logo);
    RoomStart menu = plain("rm_menu", 426, 240, 0);
    menu.instances = {{"obj_title", 110000, 0, 0}};
    v.push_back(menu);
    RoomStart loading = plain("rm_loading", 426, 240, white);
    loading.instances = {{"obj_loading", 190000, 384, 192}};
    v.push_back(loading);
    RoomStart fs = plain("rm_fileselect", 852, 240, 0);
    fs.backgrounds = json::array();
    int slot = 0;
    for (const char* b : {"bgr_fs_space", "bgr_fs_rainbow", "bgr_fs_blocksbg", "bgr_fs_blocksmd",
                          "bgr_fs_blocksfr"})
        fs.backgrounds.push_back(
            {{"index", slot++}, {"background", b}, {"htiled", true}, {"vtiled", true}});
    fs.backgrounds.push_back(
        {{"index", 5}, {"background", "bgr_scanlines"}, {"foreground", true}, {"stretch", true}});
    fileselect_instances(fs);
    v.push_back(fs);
    RoomStart stars = plain("rm_starscreen", 426, 240, white);
    stars.instances = {{"obj_starscreen", 120000, 0, 0}};
    v.push_back(stars);
    for (RoomDesign design : {level1_room, level1_cave_room, level2_room, level2_cave_room,
                              level2_end_room, level_pudding_room, tblevel1_room, level3_room,
                              slider_room, level2old_room, tblevel2_room})
        v.push_back(design());
    RoomStart tb = plain("rm_tuskbucks", 426, 240, white);
    tb.instances = {{"obj_tuskbuckintro_bigbuck", 190001, 16, 0},
                    {"obj_tuskbuckintro", 190002, 0, 0}};
    v.push_back(tb);
    RoomStart ostrel = plain("rm_ostrel", 1280, 720, white);
    ostrel.view_w = 1280, ostrel.view_h = 720;
    ostrel.instances = {{"obj_ostrel", 190003, 0, 0}};
    v.push_back(ostrel);
    return v;
}

RoomStart test_terrain_room() {
    RoomStart r;
    r.name = "test_terrain";
    r.width = 1920, r.height = 240;
    r.colour = 255 << 16 | 196 << 8 | 124;
    r.view_follow = "obj_player", r.view_hborder = 160, r.view_vborder = 96;
    int id = 300000;
    auto put = [&](const char* obj, double x, double y, double xs = 1, double ys = 1) {
        r.instances.push_back({obj, id++, x, y, xs, ys});
    };
    put("obj_solid", 0, 0, 1, 13);       // left wall
    put("obj_solid", 0, 208, 32, 2);     // floor to x 511
    put("obj_solidtop", 96, 160, 4, 1);  // one-way ledge
    put("obj_slope_lr", 160, 192);       // gentle rise to the right
    put("obj_solid", 224, 192, 2, 1);
    put("obj_slope_ll", 256, 192);  // gentle fall
    put("obj_slope_r", 336, 192);   // medium rise
    put("obj_solid", 368, 192, 2, 1);
    put("obj_slope_l", 400, 192);   // medium fall
    put("obj_slope_sr", 448, 192);  // steep rise
    put("obj_solid", 464, 192);
    put("obj_slope_sl", 480, 192);        // steep fall
    put("obj_solidtop", 512, 208, 4, 1);  // bridge over the gap 512..575
    put("obj_bridge", 512, 208, 4, 1);
    put("obj_solid", 576, 208, 8, 2);     // floor 576..703
    put("obj_slippery", 592, 200, 6, 1);  // icy stretch
    put("obj_solid", 704, 224, 6, 1);     // pool bottom
    put("obj_swim", 704, 176, 6, 3);      // water 176..223
    put("obj_solid", 800, 208, 10, 2);    // floor 800..959
    put("obj_climb", 816, 96, 4, 6);      // net 816..879, 96..191
    // Pole columns 909..914, rows 96..191: it hangs above the floor, so walking past leaves
    // it alone and a jump grabs it.
    put("obj_climb2", 904, 96, 1, 6);
    put("obj_solid", 944, 0, 1, 13);  // right wall
    put("obj_player", 48, 176);
    id = 300100;
    // East of the right wall. A narrow net against the wall's west face climbs above the
    // room's top, where a jump crosses the wall; a tall net against its east face leads back.
    put("obj_climb", 928, -16, 1, 14);     // net 928..943, -16..207
    put("obj_climb", 960, -16, 6, 14);     // net 960..1055, -16..207
    put("obj_solid", 960, 208, 20, 2);     // floor 960..1279
    put("obj_solid", 1104, 16, 1, 10);     // wall pair, 16..175, with room to walk in below:
    put("obj_solid", 1168, 16, 1, 10);     // a shaft 1120..1167 to climb by wall jumps
    put("obj_solidtop", 1216, 144, 3, 1);  // step up to the deep pool
    put("obj_solid", 1264, 96, 1, 7);      // pool wall
    put("obj_solid", 1280, 224, 9, 1);     // pool bottom
    put("obj_swim", 1280, 96, 9, 8);       // deep water 1280..1423, 96..223
    put("obj_solid", 1424, 96, 1, 7);      // pool wall
    put("obj_solid", 1424, 208, 31, 2);    // floor 1424..1919
    put("obj_climb2", 1520, 32, 1, 10);    // pole columns 1525..1530, rows 32..191
    put("obj_slope_sl", 1600, 192);        // a steep slide hill down onto the floor
    put("obj_solid", 1584, 192);
    put("obj_slope_sr", 1568, 192);
    put("obj_slider", 1600, 192);
    put("obj_solid", 1904, 0, 1, 13);  // far right wall
    ground_tiles(r, 300100);
    return r;
}

// Every block and item kind on one floor, left to right: coins, question blocks, item blocks,
// a hidden block, bricks, flip blocks, switches with their blocks, unfolding platform blocks,
// a coin stack, a purple coin, a twinplum and the stars, the lumenite last.
RoomStart test_blocks_room() {
    RoomStart r = sky_room_following_player("test_blocks", 1600);
    int id = 310000;
    auto put = [&](const char* obj, double x, double y, std::string code = "",
                   int blend = 0xFFFFFF) {
        r.instances.push_back({obj, id++, x, y, 1, 1, std::move(code), blend});
    };
    r.instances.push_back({"obj_solid", id++, 0, 0, 1, 13});
    r.instances.push_back({"obj_solid", id++, 0, 208, 100, 2});
    r.instances.push_back({"obj_solid", id++, 1584, 0, 1, 13});
    r.instances.push_back({"obj_player", id++, 48, 176});
    const int red = 0x3030E0, blue = 0xE07830;  // blue-green-red order
    for (double x = 96; x <= 176; x += 16) put("obj_coin", x, 176);
    put("obj_dropcoin", 200, 160);
    put("obj_qblock", 240, 128);
    put("obj_coin", 240, 112);  // a bump collects it
    put("obj_qblock_multicoin", 288, 128);
    put("obj_qblock_long", 336, 128);
    put("obj_qblock_item", 432, 128);
    put("obj_qblock_item", 480, 128, "sprout_flower");
    put("obj_qblock_item", 528, 128, "sprout_fervik");
    put("obj_qblock_hidden", 592, 128);
    for (double x = 656; x <= 720; x += 16) put("obj_brickblock", x, 128);
    put("obj_brickblock", 784, 192);  // a low wall to roll into
    put("obj_brickblock", 784, 176);
    for (double x = 848; x <= 896; x += 16) put("obj_flipblock", x, 128);
    put("obj_switch", 960, 128, "", red);
    for (double x = 1008; x <= 1040; x += 16) put("obj_switchblock", x, 144, "", red);
    put("obj_switchblock", 1072, 192, "switchblock_solid", red);
    put("obj_switchblock", 1072, 176, "switchblock_solid", red);
    put("obj_switch", 1120, 128, "", blue);
    for (double x = 1152; x <= 1184; x += 16)
        put("obj_switchblock", x, 144, "switchblock_solid", blue);
    put("obj_platformblock", 1232, 176, "platformblock_column");
    put("obj_platformblock", 1280, 176, "platformblock_stairs");
    put("obj_platformblock", 1360, 176, "platformblock_row");
    put("obj_coin_stack", 1424, 192);
    put("obj_diamond", 1456, 176);
    put("obj_twinplum", 1488, 192);
    put("obj_greenstar", 1512, 160);
    put("obj_silverstar", 1536, 160);
    put("obj_lumenite", 1564, 168);
    const int tw = 100;
    for (int i = 0; i < tw; ++i) {
        r.tiles.emplace_back(13 * tw + i, 1);
        r.tiles.emplace_back(14 * tw + i, 5);
    }
    return r;
}

// The enemies on one floor, left to right: trudlets, a red shelled trudlet pacing a shelf, a
// file of mitterlings, shelled and spiked trudlets, a trudlet between two direction markers,
// a tower, carapods, shells and ice blocks before a wall, a key and a holdable, a pool to
// drop them in; then pockrels, dravons, two cactorn columns, mines to jump into, a wispen
// and a voltrin swinging between markers, and a voltrinpliv sweeping in and out.
RoomStart test_enemies_room() {
    RoomStart r = sky_room_following_player("test_enemies", 2880);
    int id = 330000;
    auto put = [&](const char* obj, double x, double y, double xs = 1, double ys = 1,
                   const char* code = "") {
        r.instances.push_back({obj, id++, x, y, xs, ys, code});
    };
    put("obj_solid", 0, 0, 1, 13);     // left wall
    put("obj_solid", 0, 208, 180, 2);  // floor
    put("obj_solid", 2864, 0, 1, 13);  // right wall
    put("obj_player", 48, 176);
    put("obj_trudlet", 200, 192);
    put("obj_trudlet", 240, 192);
    put("obj_solid", 304, 160, 5, 1);  // a shelf the red one paces
    put("obj_trudlet_shell", 344, 144, 1, 1, "enemy_red");
    put("obj_mitterling", 440, 192);
    put("obj_mitterling", 456, 192, 1, 1, "mitterling_green");
    put("obj_mitterling", 472, 192, 1, 1, "mitterling_blue");
    put("obj_trudlet_shell", 560, 192);
    put("obj_trudlet_spike", 640, 192);
    put("obj_solid", 704, 160, 5, 1);
    put("obj_trudlet_spike", 744, 144, 1, 1, "enemy_red");
    put("obj_right", 800, 192);  // a trudlet pacing between two markers
    put("obj_trudlet", 840, 192);
    put("obj_left", 880, 192);
    put("obj_trudlet", 960, 192);  // a tower of three
    put("obj_trudlet_tower", 960, 176);
    put("obj_trudlet_tower", 960, 160);
    put("obj_carapod", 1040, 192);
    put("obj_solid", 1088, 160, 5, 1);
    put("obj_carapod", 1128, 144, 1, 1, "enemy_red");
    put("obj_shell", 1224, 192);
    put("obj_shell", 1264, 192);
    put("obj_iceblock", 1336, 192);
    put("obj_iceblock", 1400, 192);
    put("obj_solid", 1440, 176, 1, 2);  // a low wall for shells and ice
    put("obj_key", 1512, 192);
    put("obj_holdable", 1552, 192);
    const int water = id;
    put("obj_swim", 1632, 160, 6, 3);  // a pool on the floor
    put("obj_pockrel", 1800, 192);
    put("obj_pockrel", 1860, 192);
    put("obj_dravon", 1960, 192);
    put("obj_dravon", 2030, 192);
    for (int k = 0; k < 4; ++k) put("obj_cactorn", 2140, 192 - 16 * k);
    for (int k = 0; k < 3; ++k) put("obj_cactorn", 2260, 192 - 16 * k);
    put("obj_mine", 2330, 148);  // low enough to jump into, high enough to walk under
    put("obj_mine", 2362, 148);
    put("obj_right", 2400, 112);  // the wispen starts on the right marker
    put("obj_wispen", 2408, 112);
    put("obj_left", 2560, 112);
    put("obj_down", 2640, 48);  // the voltrin starts on the up marker and bobs between
    put("obj_up", 2640, 160);
    put("obj_voltrin", 2648, 160);
    put("obj_voltrinpliv", 2760, 140);
    ground_tiles(r, water);
    return r;
}

// The plants, the flying bullets and the race, at the right end of a room as wide as the
// first level (the rival's course is in that room's coordinates). Left to right: a shell to
// kick, pipe plants in a low and a tall pipe, plants hanging from ceiling pipes, land plants
// on the floor and on a ledge, two bullets to jump, then the rival in the sky, hurdles and a
// trudlet along the course, and the goal pole with the prize's landing place behind it.
// The rival races in the third mission only: play it with --selection 2.
RoomStart test_race_room() {
    RoomStart r = sky_room_following_player("test_race", 8128);
    r.creation_code = "test_race";
    int id = 340000;
    auto put = [&](const char* obj, double x, double y, double xs = 1, double ys = 1,
                   const char* code = "") {
        r.instances.push_back({obj, id++, x, y, xs, ys, code});
    };
    const int tw = 8128 / 16;
    // A pipe hanging from the ceiling down to `bottom`, opening downward.
    auto hanging_pipe = [&](int x, int bottom) {
        put("obj_solid", x, 0, 2, bottom / 16.0);
        for (int row = 0; row < bottom / 16; ++row)
            for (int i = 0; i < 2; ++i)
                r.pipe_tiles.emplace_back(row * tw + x / 16 + i,
                                          (row == bottom / 16 - 1 ? 33 : 35) + i);
    };
    put("obj_solid", 4784, 0, 1, 13);     // left wall
    put("obj_solid", 4800, 208, 207, 2);  // floor 4800..8111
    put("obj_solid", 8112, 0, 1, 13);     // right wall
    put("obj_player", 4840, 176);
    put("obj_shell", 4920, 192);
    // Pipe plants: one in a low pipe, one in a tall pipe.
    put("obj_solid", 5008, 176, 2, 2);
    put("obj_gnashelplant", 5024, 184);
    put("obj_solid", 5152, 160, 2, 3);
    put("obj_gnashelplant", 5168, 168);
    // Hanging plants over the floor, their pipes ending 64 and 96 below the top.
    hanging_pipe(5312, 64);
    put("obj_gnashelplant_reversed", 5328, 56);
    hanging_pipe(5440, 96);
    put("obj_gnashelplant_reversed", 5456, 88);
    // Land plants: on the floor and on a ledge.
    put("obj_landgnashel", 5600, 192);
    put("obj_solid", 5712, 160, 6, 1);
    put("obj_landgnashel", 5760, 144);
    // Bullets at jumping height; they wait at their start until it comes near the view.
    put("obj_kravshot", 6200, 184);
    put("obj_kravshot", 6440, 152);
    // The race: the rival waits in the sky; hurdles and a trudlet along the course.
    put("obj_nimbrel", 6900, 48);
    put("obj_solid", 7120, 192, 1, 1);
    put("obj_solid", 7360, 176, 2, 2);
    put("obj_trudlet", 7520, 192);
    put("obj_solid", 7648, 192, 1, 1);
    // The goal pole 40 right of the finish line; the prize lands behind it.
    put("obj_poleflag", 7872, 64);
    put("obj_solid", 7896, 48);
    put("obj_climb2", 7896, 64, 1, 9);
    ground_tiles(r);
    upright_pipe_tiles(r, 5008, 176, 2);
    upright_pipe_tiles(r, 5152, 160, 3);
    for (int row = 4; row < 13; ++row) r.tiles.emplace_back(row * tw + 7896 / 16, 10);  // pole
    return r;
}

RoomStart test_pipe_a_room() {
    RoomStart r;
    r.name = "test_pipe_a";
    r.width = 1440, r.height = 240;
    r.colour = 255 << 16 | 196 << 8 | 124;
    r.creation_code = "test_pipe_a";
    int id = 310000;
    auto put = [&](const char* obj, double x, double y, double xs = 1, double ys = 1,
                   const char* code = "") {
        r.instances.push_back({obj, id++, x, y, xs, ys, code});
    };
    put("obj_solid", 0, 0, 1, 13);  // left wall
    // The flag before the spawn point: the spawn point looks for it when the room is built.
    put("obj_checkpoint", 120, 160);
    put("obj_portallight", 40, 192);
    put("obj_solid", 0, 208, 24, 2);    // floor to x 383
    put("obj_spike_hidden", 208, 208);  // springs up out of the floor
    // Gap 384..559: a one-way platform swinging between two markers.
    put("obj_platform_solidtop", 384, 176);
    put("obj_right", 384, 184);
    put("obj_left", 512, 184);
    put("obj_solid", 560, 208, 34, 2);  // floor 560..1103
    put("obj_solid", 640, 96, 3, 1);    // a ceiling block with a spike under it
    put("obj_spike", 656, 112);
    put("obj_speedpad", 736, 192);
    for (double y : {160.0, 176.0, 192.0}) put("obj_pudding", 960, y);  // a column to stomp
    // Gap 1104..1231: falling platforms.
    put("obj_platform_solidtop_fall", 1104, 176);
    put("obj_platform_fs", 1168, 160);
    put("obj_solid", 1232, 208, 12, 2);  // floor 1232..1423
    // The pipe down to the side room, 32 wide, rising 32 from the floor.
    put("obj_solid", 1264, 176, 2, 2);
    put("obj_pipe", 1280, 174, 1, 1, "test_pipe_a_pipe");
    // The goal: the waving flag beside the pole, its knob level with the flag.
    put("obj_poleflag", 1368, 64);
    put("obj_solid", 1392, 48);
    put("obj_climb2", 1392, 64, 1, 9);
    put("obj_solid", 1424, 0, 1, 13);  // right wall
    ground_tiles(r);
    upright_pipe_tiles(r, 1264, 176, 2);
    for (int row = 4; row < 13; ++row) r.tiles.emplace_back(row * 90 + 87, 10);  // the pole
    return r;
}

RoomStart test_pipe_b_room() {
    RoomStart r;
    r.name = "test_pipe_b";
    r.width = 852, r.height = 240;
    r.colour = 0x1E1214;
    r.tileset = "bgr_tiles_cave";  // underground, where the pipe leads
    r.creation_code = "test_pipe_b";
    int id = 320000;
    auto put = [&](const char* obj, double x, double y, double xs = 1, double ys = 1,
                   const char* code = "") {
        r.instances.push_back({obj, id++, x, y, xs, ys, code});
    };
    put("obj_solid", 0, 0, 1, 13);    // left wall
    put("obj_solid", 0, 208, 15, 2);  // floor to x 239
    // The exit of the start room's pipe: the player stands on it.
    put("obj_solid", 32, 176, 2, 2);
    put("obj_player", 48, 144);
    // Gap 240..415: a solid platform going up and down, and the elevator's shaft.
    put("obj_platform_solid", 256, 176);
    put("obj_up", 256, 184);
    put("obj_down", 256, 80);
    put("obj_evalator", 344, 0);
    put("obj_solid", 416, 208, 27, 2);  // floor 416..847
    // A moving pipe rising to a ledge and sinking back.
    put("obj_movingpipe", 448, 192);
    put("obj_up", 448, 192);
    put("obj_down", 448, 112);
    put("obj_solid", 496, 112, 4, 1);  // the ledge
    put("obj_platform_solid_fall", 608, 144);
    // The pipe back, opening to the left at x 784.
    put("obj_solid", 784, 176, 4, 2);
    put("obj_pipe", 782, 200, 1, 1, "test_pipe_b_pipe");
    put("obj_solid", 836, 0, 1, 13);  // right wall
    ground_tiles(r);
    upright_pipe_tiles(r, 32, 176, 2);
    side_pipe_tiles(r, 784, 176, 4);
    return r;
}

const std::map<std::string, RoomDesign>& room_designs() {
    static const std::map<std::string, RoomDesign> designs = {
        {"test_terrain", test_terrain_room}, {"test_blocks", test_blocks_room},
        {"test_enemies", test_enemies_room}, {"test_pipe_a", test_pipe_a_room},
        {"test_pipe_b", test_pipe_b_room},   {"test_race", test_race_room},
        {"rm_level1", level1_room},          {"rm_level1_c", level1_cave_room},
        {"rm_level2", level2_room},          {"rm_level2_c", level2_cave_room},
        {"rm_level2_e", level2_end_room},    {"rm_level_pudding", level_pudding_room},
        {"rm_tblevel1", tblevel1_room},      {"rm_level3", level3_room},
        {"rm_slider", slider_room},          {"rm_level2old", level2old_room},
        {"rm_tblevel2", tblevel2_room},
    };
    return designs;
}

namespace {

void write_room_file(const fs::path& file, const RoomStart& room, const fs::path& content,
                     const std::map<std::string, ObjectPicture>& pictures) {
    // Made whole before the file is opened: a refused room leaves the old file as it was.
    const std::string text = map_json(room, file, content, pictures).dump(1);
    std::ofstream out(file);
    out << text << "\n";
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

void write_room(const fs::path& file, const RoomStart& room, const fs::path& content) {
    write_room_file(file, room, content, object_pictures(content));
}

void write_room(const fs::path& file, const RoomStart& room) {
    write_room(file, room, fs::path(TARNWICK_SOURCE_DIR) / "content");
}

void write_rooms(const fs::path& content) {
    fs::create_directories(content / "rooms");
    write_object_pictures(content);
    const auto pictures = object_pictures(content);
    json names = json::array();
    for (const RoomStart& r : room_starts()) {
        names.push_back(r.name);
        const auto file = content / "rooms" / (r.name + ".tmj");
        if (!fs::exists(file)) write_room_file(file, r, content, pictures);
    }
    std::ofstream out(content / "rooms.json");
    out << json{{"rooms", names}}.dump(1) << "\n";
}

}  // namespace art
