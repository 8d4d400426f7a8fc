// Room starts: the fixed room list with sizes, views and the few certain instances, and the
// terrain test room.
#pragma once
#include <filesystem>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace art {

struct Placed {
    Placed(std::string object_, int id_, double x_, double y_, double xscale_ = 1,
           double yscale_ = 1, std::string code_ = {}, int blend_ = 0xFFFFFF)
        : object(std::move(object_)),
          id(id_),
          x(x_),
          y(y_),
          xscale(xscale_),
          yscale(yscale_),
          code(std::move(code_)),
          blend(blend_) {}
    std::string object;
    int id = 0;
    double x = 0, y = 0;
    double xscale = 1, yscale = 1;
    std::string code;      // instance creation code, by name
    int blend = 0xFFFFFF;  // image_blend
};

struct RoomStart {
    std::string name;
    int width = 426, height = 240;
    int view_w = 426, view_h = 240;
    // The object the view follows (none when empty) and the borders it keeps around it.
    std::string view_follow;
    int view_hborder = 0, view_vborder = 0;
    int colour = 0;
    std::string creation_code;
    nlohmann::json backgrounds = nlohmann::json::array();
    std::vector<Placed> instances;
    std::vector<std::pair<int, int>> tiles;       // (cell index, gid)
    std::vector<std::pair<int, int>> pipe_tiles;  // in front of a player going into a pipe
    std::string tileset = "bgr_tiles";            // the background the tiles are cut from
    int tile_depth = 1000;                        // depth of the terrain tile layer
};

// Places a room's instances in order: the ones the game names keep their fixed ids, every
// other takes the next free id of the room's ranges (first, last).
class Placer {
public:
    Placer(RoomStart& r, std::vector<std::pair<int, int>> ranges, std::set<int> fixed);

    void operator()(const char* obj, double x, double y, double xs = 1, double ys = 1,
                    const char* code = "", int blend = 0xFFFFFF);
    // An instance the game names by its id, which must be one of the fixed ids.
    void fixed(int id, const char* obj, double x, double y, double xs = 1, double ys = 1,
               const char* code = "");

protected:
    RoomStart& room() { return r_; }

private:
    int take();
    RoomStart& r_;
    std::vector<std::pair<int, int>> ranges_;
    std::set<int> fixed_;
    std::size_t range_ = 0;
    int next_;
};

// A level room: its size and colour, the room creation code named after it, terrain tiles
// behind the player (depth 12, the layer the pause picture and the message box know).
RoomStart level_room(std::string name, int width, int height, int colour);

// Terrain tiles on the room's solids and one-way floors (and water from the id `water_from`
// on): grass on top, earth below.
void ground_tiles(RoomStart& r, int water_from = std::numeric_limits<int>::max());
// An upright pipe 32 wide at (x, y), `rows` tiles tall: the rim, then the body.
void upright_pipe_tiles(RoomStart& r, int x, int y, int rows);
// A pipe 32 wide hanging down to its rim at (x, bottom), `rows` tiles tall: the body, then
// the rim opening downward, in tiles of their own (the upright ones turned, not flipped).
void hanging_pipe_tiles(RoomStart& r, int x, int bottom, int rows);
// A pipe 32 tall opening to the left at (x, y), `cols` tiles long: the rim, then the body.
void side_pipe_tiles(RoomStart& r, int x, int y, int cols);

// Every room designed in code, by name: the test rooms and the level rooms.
// `gen_art --room FILE` (re)writes the one the file's name names.
using RoomDesign = RoomStart (*)();
const std::map<std::string, RoomDesign>& room_designs();

// The level rooms, one function each (level1.cpp, level2.cpp, other_levels.cpp).
RoomStart level1_room();
RoomStart level1_cave_room();
RoomStart level2_room();
RoomStart level2_cave_room();
RoomStart level2_end_room();
RoomStart level_pudding_room();
RoomStart tblevel1_room();
RoomStart level3_room();
RoomStart slider_room();
RoomStart level2old_room();
RoomStart tblevel2_room();

std::vector<RoomStart> room_starts();
RoomStart test_terrain_room();
RoomStart test_blocks_room();
// Every enemy and carried object kind on one floor.
RoomStart test_enemies_room();
// Gnashel plants, kravshots and the racing rival's course with its finish.
RoomStart test_race_room();
// The two pipe test rooms: the start room with every platform kind, spikes, a speed pad, the
// checkpoint and the goal, and the side room its pipe leads to.
RoomStart test_pipe_a_room();
RoomStart test_pipe_b_room();
// A room as a Tiled map: the terrain tileset and the objects' pictures (of the content folder,
// by default the source tree's) referred to from the map's folder.
void write_room(const std::filesystem::path& file, const RoomStart& room,
                const std::filesystem::path& content);
void write_room(const std::filesystem::path& file, const RoomStart& room);
// Writes rooms.json, the objects' pictures and every room file that does not exist yet.
void write_rooms(const std::filesystem::path& content);

}  // namespace art
