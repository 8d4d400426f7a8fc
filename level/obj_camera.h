// The level controller: created by the player in every level room, it follows the player
// with view 0 (lead, look-up and look-down, vertical follow), counts the level time, plays
// the level and star-power music, opens the pause menu, keeps far-away scenery inactive, and
// draws the heads-up display, the result screen after a collected lumenite, the death
// banner, the dark rooms' light map and the sky overlays. A death or a finished result
// screen ends the attempt with the curtain.
#pragma once
#include "common/object_ids.h"
#include "engine/core/instance.h"
#include "engine/core/object_table.h"
#include "tween/setters.h"

namespace game {

struct obj_camera : engine::Instance, TweenResultTextVars {
    static constexpr int index = ids::obj_camera;
    static constexpr std::string_view name = "obj_camera";
    using parent = engine::no_parent;

    // View following (End Step).
    double xgo = 0;      // horizontal lead target
    double xpls = 0;     // current horizontal lead
    double sped = 0;     // step of the lead this step
    double ready = 1;    // 0 for 4 steps after the player turns
    double ygo = 0;      // look target: -32, 0 or 32
    double ypls = 0;     // current look offset
    double ready2 = 1;   // 0 from a look-key press until the key is held through alarm 7
    double ysc = 0;      // smoothed vertical follow position
    double ytarget = 0;  // vertical follow target
    // Display.
    double weird = 0;     // icon frame counter
    double hudsize = 1;   // inset in steps of 8 pixels: 1, 3, 5, 7, 9
    double oldalpha = 0;  // side-bar darkness 0..4
    double hgrow = 0;     // health pulse at one hit point
    double hstate = 0;    // 0 growing, 1 shrinking
    double ccount = 0;    // bonus coins still to pay out (a coin stack sets it)
    // Result screen.
    double arank = 0, brank = 0;                     // score thresholds of the top and middle rank
    double starhud = 0;                              // stage 0..5
    double rota = 1, rotat = -1.1875, datas = 0.25;  // banner swing
    double rankscale = 0;                            // emblem growth 0..1
    // Death banner.
    double fall = -28, fall2 = 0.125, fallo = 0.0625;
    // Dark rooms: the light map (-1: none).
    double surf = -1;
    double ID = 0;  // the curtain alarm 11 made

    static engine::FieldList<obj_camera> fields();
    static void define(engine::ObjectDef& d);

    void create();
    void begin_step();
    void step();
    void end_step();
    void draw();
    void draw_lightmap();  // User Event 0: the light map into the current target
    void gone();           // Room End and Destroy: the light map is freed

    void alarm0();
    void alarm3();
    void alarm5() { ready = 1; }
    void alarm6();
    void alarm7();
    void alarm8();
    void alarm9();
    void alarm11();

    // Parts of the Draw event, in their order.
    void draw_clouds();
    void draw_sun();
    void draw_darkness();
    void draw_display();
    void draw_result();
    void draw_death_banner();
    void draw_side_bars();
};

// The rank a score earns against the thresholds: 0 top, 1 middle, 2 lowest.
int result_rank(double score, double arank, double brank);
// "Time: mm:ss" of a level time in seconds; an hour or more shows the hours in front.
std::string result_time_text(double seconds);
// True in the rooms drawn dark but for the lights.
bool is_dark_room(int room);

}  // namespace game
