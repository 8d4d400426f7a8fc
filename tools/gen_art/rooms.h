// Room starts: the fixed room list with sizes, views and the few certain instances, and the
// terrain test room.
#pragma once
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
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
};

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
void write_room(const std::filesystem::path& file, const RoomStart& room);
// Writes rooms.json and every room file that does not exist yet.
void write_rooms(const std::filesystem::path& content);

}  // namespace art
