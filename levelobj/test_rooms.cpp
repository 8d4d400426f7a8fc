// The two pipe test rooms: the start room (a spawn point, every platform kind, spikes, a speed
// pad, the checkpoint and the goal) and the side room (a placed player), joined by a pipe each
// way. Each room is its own level start and checkpoint room, as the level rooms are.
#include "common/globals.h"
#include "engine/api/instances.h"
#include "engine/api/rooms.h"
#include "engine/core/registry.h"
#include "levelobj/levelobj.h"
#include "levelobj/obj_pipe.h"

namespace game {

namespace {

// Where the side room's pipe leads back to: standing on top of the start room's pipe.
constexpr double kReturnX = 1280, kReturnY = 144;

double room_named(const char* name) { return engine::room_find(name); }

obj_pipe* as_pipe(engine::Instance& i) { return dynamic_cast<obj_pipe*>(&i); }

}  // namespace

void register_test_room_code(const engine::Registry& r) {
    r.room_code["test_pipe_a"] = [] {
        Globals& g = global();
        g.levelroom = g.checkroom = engine::room();
    };
    r.room_code["test_pipe_b"] = [] {
        Globals& g = global();
        const double start = room_named("test_pipe_a");
        g.levelroom = g.checkroom = start >= 0 ? start : engine::room();
    };
    // Opens upwards; the side room's placed player stands at its exit.
    r.instance_code["test_pipe_a_pipe"] = [](engine::Instance& i) {
        if (obj_pipe* p = as_pipe(i)) {
            p->top = 1;
            p->myroom = room_named("test_pipe_b");
        }
    };
    // Opens to the left; comes out beside the start room's pipe.
    r.instance_code["test_pipe_b_pipe"] = [](engine::Instance& i) {
        if (obj_pipe* p = as_pipe(i)) {
            p->myroom = room_named("test_pipe_a");
            p->mytext = {1, kReturnX, kReturnY};
        }
    };
}

}  // namespace game
