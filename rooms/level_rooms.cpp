#include "rooms/level_rooms.h"

#include <algorithm>
#include <optional>

#include "common/globals.h"
#include "engine/api/instances.h"
#include "engine/api/rooms.h"
#include "engine/core/maths.h"
#include "engine/core/registry.h"

namespace game {

namespace {

// What a level room's creation code writes; an empty field keeps the previous room's value.
struct LevelGlobals {
    const char* room;
    std::optional<double> music;
    std::optional<double> start_room, check_room;
    std::optional<double> star1, star2, star3;
};

// Level 2 spreads its three green stars over two rooms: the ids that name no green star are
// solids of the room itself, so those slots stay empty there.
const LevelGlobals kLevelGlobals[] = {
    {"rm_level1", snd_music_land, rm_level1, rm_level1, 100237, 100312, 100252},
    {"rm_level1_c", snd_music_cave, {}, {}, 100237, 100312, 100252},
    {"rm_level2", snd_music_landvornel, rm_level2, rm_level2_c, 100845, 100819, 100819},
    {"rm_level2_c", snd_music_cavevornel, {}, {}, 101038, 100959, 101016},
    {"rm_level2_e", snd_music_landvornel, {}, {}, 100237, 100312, 100252},
    {"rm_level_pudding", snd_music_cave, {}, {}, 100237, 100312, 100252},
    {"rm_tblevel1", snd_music_land, {}, {}, 101368, 101367, 101347},
    // Its two green stars count, in the slots of the level-1 stars they stand in for; the
    // first slot names a solid of the room, as level 2 does.
    {"rm_level3", snd_music_land, {}, {}, 101400, 101538, 101495},
    {"rm_slider", {}, {}, {}, {}, {}, {}},
    {"rm_level2old", {}, {}, {}, {}, {}, {}},
    {"rm_tblevel2", snd_music_land, {}, {}, 101368, 101367, 101347},
};

void write(double& global, std::optional<double> value) {
    if (value) global = *value;
}

}  // namespace

InstanceCode keep_in_missions(std::initializer_list<int> missions, InstanceCode then) {
    return [keep = std::vector<int>(missions), then](engine::Instance& i) {
        const double mission = global().selection;
        const bool stays =
            std::any_of(keep.begin(), keep.end(), [&](int m) { return engine::req(mission, m); });
        if (!stays) {
            engine::instance_destroy();
        } else if (then) {
            then(i);
        }
    };
}

void cover_room_with_stone(engine::Instance& stone) {
    stone.image_xscale = engine::room_width() / 16.0;
    stone.image_yscale = engine::room_height() / 16.0;
}

void look_like(engine::Instance& block, int sprite) {
    block.sprite_index = sprite;
    block.image_speed = 0;
}

void register_level_rooms(const engine::Registry& r) {
    for (const LevelGlobals& l : kLevelGlobals) {
        r.room_code[l.room] = [l] {
            Globals& g = global();
            write(g.levelmusic, l.music);
            write(g.levelroom, l.start_room);
            write(g.checkroom, l.check_room);
            write(g.star1, l.star1);
            write(g.star2, l.star2);
            write(g.star3, l.star3);
        };
    }
    // Mission filters for instances that need nothing else.
    r.instance_code["missions_0"] = keep_in_missions({0});
    r.instance_code["missions_1"] = keep_in_missions({1});
    r.instance_code["missions_2"] = keep_in_missions({2});
    r.instance_code["missions_01"] = keep_in_missions({0, 1});
    r.instance_code["missions_02"] = keep_in_missions({0, 2});
    r.instance_code["missions_12"] = keep_in_missions({1, 2});
    r.instance_code["stone_cover"] = cover_room_with_stone;
    r.instance_code["brick_look"] = [](engine::Instance& i) { look_like(i, spr_brickblock); };
    r.instance_code["flip_look"] = [](engine::Instance& i) { look_like(i, spr_flipblock); };
    register_level1_code(r);
    register_level1_cave_code(r);
    register_level2_code(r);
    register_other_level_code(r);
}

}  // namespace game
