// Instance creation code of rm_level1: the first level in its three missions.
#include "blocks/obj_qblock_item.h"
#include "common/asset_ids.h"
#include "common/globals.h"
#include "engine/core/maths.h"
#include "engine/core/registry.h"
#include "frontend/signs.h"
#include "levelobj/obj_pipe.h"
#include "rooms/level_rooms.h"
#include "terrain/obj_wallkeshl1.h"

namespace game {

namespace {

struct Sign {
    const char* code;
    std::initializer_list<int> missions;
    const char* text;
};

// The tutorial signs: missions 0 and 1 each have their own, at their own places.
const Sign kSigns[] = {
    {"level1_sign_time",
     {1},
     "Selecting different Lumenites changes the level design slightly. That's because when you "
     "select a different Lumenite, you travel to a different time period."},
    {"level1_sign_pipes",
     {1},
     "You can enter some pipes with pressing the DOWN key. Come on, try it."},
    {"level1_sign_walljump",
     {0},
     "You can perform a wall jump by jumping to a wall then jumping again while sliding. If you "
     "don't jump off, you keep sliding on the wall slowly."},
    {"level1_sign_bridge",
     {0},
     "If you press Shift while ducking on top a bridge, you will fall through it."},
    {"level1_sign_stars",
     {0},
     "If you collect three Green Stars in a level, you unlock music of the that level. To listen "
     "your music, go to Extras Portal at Professor Ulmar's Lab."},
    {"level1_sign_pole",
     {0},
     "When you climb to a pole; hold up and down keys to move, press left and right keys to turn "
     "and press jump button to jump. "},
};

}  // namespace

void register_level1_code(const engine::Registry& r) {
    for (const Sign& s : kSigns) {
        r.instance_code[s.code] = keep_in_missions(
            s.missions, on<obj_talksign>([text = s.text](obj_talksign& t) { t.varmsg = text; }));
    }
    // The platform over the first pit and its coins ride lower in mission 1, under the wall
    // that stands there only then; the race has falling platforms instead.
    r.instance_code["level1_lower_in_1"] = keep_in_missions({0, 1}, [](engine::Instance& i) {
        if (engine::req(global().selection, 1)) i.y += 16;
    });
    r.instance_code["level1_brick_fervik"] = on<obj_qblock_item>([](obj_qblock_item& b) {
        b.sprout = 2;
        look_like(b, spr_brickblock);
    });
    r.instance_code["level1_flower_unless_1"] = on<obj_qblock_item>([](obj_qblock_item& b) {
        if (!engine::req(global().selection, 1)) b.sprout = 1;
    });
    r.instance_code["level1_shell_behind"] = [](engine::Instance& i) { i.depth = 1; };
    r.instance_code["level1_pipe_to_cave"] = keep_in_missions({0, 1}, on<obj_pipe>([](obj_pipe& p) {
                                                                  p.top = 1;
                                                                  p.myroom = rm_level1_c;
                                                              }));
    r.instance_code["level1_wall_1"] = on<obj_wallkeshl1>([](obj_wallkeshl1& w) { w.type = 1; });
}

}  // namespace game
