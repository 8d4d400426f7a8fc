// The title screen: a white screen, a shrinking dark silhouette of the title picture, a flash
// that reveals the scrolling scene and the breathing title, and a prompt that fades in. Any
// key rings a coin, sets off sparkles and rings and slides the prompt away; then the main
// menu comes in over the scene, which keeps running until the room ends.
#pragma once
#include <string_view>

#include "common/neighbours.h"
#include "common/object_ids.h"
#include "engine/core/object_table.h"

namespace game {

// The trailer's page; alarm 5 opens it in the browser. Nothing in the game arms that alarm.
inline constexpr std::string_view kTrailerAddress = "https://tarnwick.example/trailer.html";

struct obj_title : engine::Instance, TitleLight {
    static constexpr int index = ids::obj_title;
    static constexpr std::string_view name = "obj_title";
    using parent = engine::no_parent;
    double ready = 0;     // 0 before the scene, 1 waiting for a key, 2 prompt leaving, 3 menu up
    double alpha = 1;     // the silhouette's alpha
    double alpha2 = 1;    // the white cover drawn over everything
    double xscale = 4;    // zoom of the title picture, easing towards 1
    double scale = 0;     // breathing offset
    double oran = 1;      // breathing step, 1 down to 0 in each half cycle
    double time = 0;      // breathing: 0 off, 1 growing, 2 shrinking
    double datphase = 0;  // frame run of the picture: 0 up, 1 down, 2 done
    double clicked = 0;   // the prompt's bump after the key
    double mny = 0;       // the prompt's fade-in, 0 to 24
    double thex = 0;      // the prompt's x offset
    double bgr1 = 0;      // scroll position of the moving layers
    double ps1 = -1, pt1 = -1;  // the latest ring burst's particle system and type
    double pt0 = -1;            // the first burst's type, freed with the room

    static engine::FieldList<obj_title> fields();
    void create();
    void step();
    void alarm0();
    void alarm1();
    void alarm2();
    void alarm3();
    void alarm4();
    void alarm5();
    void alarm6();
    void room_end();
    void draw();
    static void define(engine::ObjectDef& d);

private:
    void ring_burst(bool additive);
};

}  // namespace game
