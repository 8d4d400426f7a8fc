// The whole game with level rooms built on the spot: view 0 on, a floor whose top is at
// y = 208 and a placed player, so the player's Room Start makes the real level controller.
// A room can take the place of a content room (keeping its name), for the rules that go by
// room. Keys are posted and seen from the next step on.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "engine/api/draw.h"
#include "engine/api/rooms.h"
#include "level/obj_camera.h"
#include "tests/game/levelobj_fixture.h"

namespace game::testing {

struct CameraWorld : LevelWorld {
    static constexpr double kFloorY = 176;  // a player standing on the floor

    // A level room with the player at `player_x` (none when below 0); in place of content
    // room `replace` when that is 0 or more. Returns its index; enter() builds it.
    int level(int width = 2000, int height = 240, double player_x = 100, int replace = -1) {
        int i = add_room("rm_test_level", width, height);
        engine::RoomDef& room = r.rooms[i];
        room.views_enabled = true;
        room.views[0].visible = true;
        if (player_x >= 0) {
            engine::PlacedInstance p;
            p.object = ids::obj_player;
            p.id = 400001;
            p.x = player_x;
            p.y = kFloorY;
            room.instances.push_back(p);
        }
        if (replace >= 0) {
            room.name = r.rooms[replace].name;
            r.rooms[replace] = room;
            r.rooms.pop_back();
            i = replace;
        }
        return i;
    }
    obj_camera* cam() { return find<obj_camera>(); }
    double view_x() { return engine::view_xview(0); }
    double view_y() { return engine::view_yview(0); }

    // What `draw` paints into a clear 426 x 240 surface (view 0 at the room's corner).
    template <class F>
    engine::Image picture(F&& draw, long long ground = -1) {
        const int s = engine::surface_create(426, 240);
        engine::surface_set_target(s);
        if (ground < 0) {
            engine::draw_clear_alpha(0, 0);
        } else {
            engine::draw_clear(ground);
        }
        r.with_instance(*cam(), [&](engine::Instance&) { draw(*cam()); });
        engine::surface_reset_target();
        engine::Image img = *r.gfx.surface(s);
        engine::surface_free(s);
        return img;
    }
};

}  // namespace game::testing
