// Rain and snow: each is one instance owning a particle system whose emitter follows view 0
// every step, so the particles fall into the visible part of any room, plus an overlay that
// tints the view. Rain also loops its sound and now and then starts a lightning strike.
#pragma once
#include "common/object_ids.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_rain : engine::Instance {
    static constexpr int index = ids::obj_rain;
    static constexpr std::string_view name = "obj_rain";
    using parent = engine::no_parent;
    double rain3 = -1;         // particle system
    double raindrop = -1;      // particle type
    double rain_emitter = -1;  // emitter inside rain3

    static engine::FieldList<obj_rain> fields();
    static void define(engine::ObjectDef& d);
    void create();
    void step();
    void draw();
    void room_end();
    void destroy();
};

struct obj_snow : engine::Instance {
    static constexpr int index = ids::obj_snow;
    static constexpr std::string_view name = "obj_snow";
    using parent = engine::no_parent;
    double snow_system = -1;  // particle system
    double snow = -1;         // particle type
    double emitter = -1;      // emitter inside snow_system

    static engine::FieldList<obj_snow> fields();
    static void define(engine::ObjectDef& d);
    void create();
    void step();
    void draw();
    void gone();
};

// Stops (true) or resumes (false) the weather's particles where they are, for an overlay that
// freezes the world: nothing falls or is drawn meanwhile, and the same system, type, emitter
// and depth carry on afterwards. Reaches the active weather instances only.
void weather_pause(bool paused);

}  // namespace game
