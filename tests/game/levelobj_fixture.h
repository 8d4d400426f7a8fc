// The whole game installed, with the two pipe test rooms loaded after the content rooms, and
// small rooms built on the spot: for scenario tests of the level objects. Keys are posted and
// seen from the next step on.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "common/globals.h"
#include "common/object_ids.h"
#include "engine/api/instances.h"
#include "engine/api/rooms.h"
#include "player/obj_player.h"
#include "tests/game/game_fixture.h"

namespace game::testing {

inline const std::string kPipeRoomA =
    std::string(TARNWICK_SOURCE_DIR) + "/tests/rooms/test_pipe_a.tmj";
inline const std::string kPipeRoomB =
    std::string(TARNWICK_SOURCE_DIR) + "/tests/rooms/test_pipe_b.tmj";

struct LevelWorld : GameRunner {
    int room_a = -1, room_b = -1;

    // Loads the start room, and the side room its pipe leads to when `both`.
    explicit LevelWorld(bool both = true) {
        room_a = load("test_pipe_a", kPipeRoomA);
        if (both) room_b = load("test_pipe_b", kPipeRoomB);
        r.start(0);
    }
    int load(const std::string& name, const std::string& file) {
        r.rooms.push_back(engine::load_room(file, name, r.assets, engine::lookup_in(r.objects)));
        return static_cast<int>(r.rooms.size()) - 1;
    }
    // A room of this size with a floor whose top is at y = 208; returns its index.
    int add_room(const std::string& name, int width = 1200, int height = 240) {
        engine::RoomDef room;
        room.name = name;
        room.width = width;
        room.height = height;
        engine::PlacedInstance floor;
        floor.object = ids::obj_solid;
        floor.id = 400000;
        floor.y = 208;
        floor.xscale = width / 16.0;
        floor.yscale = 2;
        room.instances.push_back(floor);
        r.rooms.push_back(room);
        return static_cast<int>(r.rooms.size()) - 1;
    }
    // Goes to a room; it is built by the next step, which is run.
    void enter(int room) {
        r.room_goto(room);
        r.step();
    }

    Globals& g() { return global(); }
    obj_player* player() { return engine::first<obj_player>(); }
    // A player standing on the floor at x.
    obj_player& spawn(double x, double y = 176) { return *engine::create<obj_player>(x, y); }
    template <class T>
    T* find() {
        return engine::first<T>();
    }
    void hold(double key) { r.input.post_key(static_cast<int>(key), true); }
    void release(double key) { r.input.post_key(static_cast<int>(key), false); }
    // Steps until the room changes (at most `limit` steps); the steps it took.
    int steps_until_room_changes(int limit) {
        const int from = engine::room();
        for (int n = 1; n <= limit; ++n) {
            r.step();
            if (engine::room() != from) return n;
        }
        return -1;
    }
    // How often the mixer was called by this name.
    int calls(const char* name) const {
        int n = 0;
        for (const auto& c : r.audio.recorded()) n += c.name == name;
        return n;
    }
    int plays(int sound) const {
        int n = 0;
        for (const auto& c : r.audio.recorded()) n += c.name == "play" && c.sound == sound;
        return n;
    }
};

}  // namespace game::testing
