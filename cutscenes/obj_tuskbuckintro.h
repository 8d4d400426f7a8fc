// The boss introduction: two title lines slide in from the top and bottom, the boss picture
// pops up with its sound, pops again with a burst of small copies of itself, the screen
// fades to white and the room moves on. obj_tuskbuckintro_bigbuck draws the front picture
// and the fade over the particles.
#pragma once
#include "common/object_ids.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_tuskbuckintro : engine::Instance {
    static constexpr int index = ids::obj_tuskbuckintro;
    static constexpr std::string_view name = "obj_tuskbuckintro";
    using parent = engine::no_parent;
    double texty = 0;       // y of the upper title line
    double texty2 = -64;    // the lower line is drawn at room_height - texty2
    double buckappear = 0;  // 0 hidden, 1 first pop, 2 settling, 3 second pop
    double buckscale = 0;
    double alpha = 0;  // the white fade
    double ps1 = -1;   // the burst's particle system and type, once made
    double pt1 = -1;

    static engine::FieldList<obj_tuskbuckintro> fields();
    static void define(engine::ObjectDef& d);
    void create();
    void step();
    void alarm0();
    void alarm1();
    void alarm2();
    void alarm3();
    void room_end();
    void draw();
};

struct obj_tuskbuckintro_bigbuck : engine::Instance {
    static constexpr int index = ids::obj_tuskbuckintro_bigbuck;
    static constexpr std::string_view name = "obj_tuskbuckintro_bigbuck";
    using parent = engine::no_parent;

    static void define(engine::ObjectDef& d);
    void draw();
};

}  // namespace game
