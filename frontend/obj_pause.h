// The pause menu of a level. The level controller opens it on the pause key: it draws the
// level once into a surface, puts the whole level to sleep (only the parallax drawer and the
// global controller stay awake), dips the level music and grows a panel of six entries over
// the blurred picture. Continue, or the pause or run key, shrinks it away and wakes the level;
// Restart Level sends a curtain across; Options opens the options menu over it; Quit Game ends
// the game at once.
#pragma once
#include <string_view>
#include <vector>

#include "common/object_ids.h"
#include "engine/core/object_table.h"

namespace game {

// The maker's help page, handed to the browser by the pause menu's Help / Credits entry.
inline constexpr std::string_view kMakerHelpAddress = "https://fungaria.example/qelthelp.html";

struct obj_pause : engine::Instance {
    static constexpr int index = ids::obj_pause;
    static constexpr std::string_view name = "obj_pause";
    using parent = engine::no_parent;
    double surf = -1;           // the level's picture
    double move = 0;            // scroll phase of the backdrop pattern and the strips
    double ready = 0;           // 1 once the panel has grown
    double ready2 = 1;          // 1 opening or open, 2 closing
    double menu_choice = 0;     // 0 Continue ... 5 Quit Game
    double change = 0;          // this step's move of the selection
    double ygo = 0;             // the highlight's target offset
    double yplus = 0;           // its drawn offset
    double scale = 0;           // panel size, blur strength and the pattern's alpha
    double alpha = 0;           // the texts' alpha; the music dips with it
    double ID = engine::noone;  // the curtain of the last restart
    double i = 0;               // row of the Draw loop
    std::vector<int> level;     // the instances the pause put to sleep, for a redraw

    void list_level(engine::VarSink& out, std::string_view n) const {
        engine::describe_numbers(out, n, level);
    }
    static engine::FieldList<obj_pause> fields();
    void create();
    void step();
    void alarm0();
    void alarm1();
    void alarm11();
    void free_surface();
    void draw();
    static void define(engine::ObjectDef& d);

    static constexpr int kEntries = 6;
    static const std::string_view menu[kEntries];

private:
    void confirm();
    void draw_snapshot();
    void draw_panel();
};

// The level music's gain under the pause: the music volume, lowered by three quarters of the
// menu's alpha, never below silence or above full.
double pause_music_gain(double muvolume, double alpha);

}  // namespace game
