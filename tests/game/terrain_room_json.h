// The terrain test room as its Tiled map, for tests and benchmarks that add objects to it.
#pragma once
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace game::testing {

inline nlohmann::json terrain_room_json() {
    std::ifstream in(std::string(TARNWICK_SOURCE_DIR) + "/tests/rooms/test_terrain.tmj");
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str());
}

// The object a placed instance of map `m` is: its type, else the type of its tile.
inline std::string placed_kind(const nlohmann::json& m, const nlohmann::json& placed) {
    if (!placed.value("type", std::string()).empty()) return placed["type"];
    const long long gid = placed.value("gid", 0LL) & 0x0FFFFFFF;
    for (const nlohmann::json& set : m["tilesets"]) {
        for (const nlohmann::json& tile : set.value("tiles", nlohmann::json::array())) {
            if (set.value("firstgid", 1LL) + tile.value("id", 0LL) == gid)
                return tile.value("type", std::string());
        }
    }
    return {};
}

}  // namespace game::testing
