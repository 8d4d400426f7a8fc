// The main menu on the title screen: four entries slide in one after another; up and down
// move a highlight band (wrapping), the jump key chooses. Start and Quit slide the entries
// out while the screen whitens, then go on to the loading screen or end the game.
#pragma once
#include <string_view>

#include "common/object_ids.h"
#include "engine/core/object_table.h"

namespace game {

// The game's help page, handed to the browser by the Help / Credits entry.
inline constexpr std::string_view kHelpAddress = "https://tarnwick.example/qelthelp.html";

struct obj_menu : engine::Instance {
    static constexpr int index = ids::obj_menu;
    static constexpr std::string_view name = "obj_menu";
    using parent = engine::no_parent;
    double thex = -426, thex2 = -426, thex3 = -426, thex4 = -426;  // entry offsets
    double selection = 0;  // 0 Start Game, 1 Options, 2 Help / Credits, 3 Quit Game
    double change = 0;
    double ygo = 0;    // the highlight band's target offset
    double yplus = 0;  // its current offset
    double ready = 0;  // 1 once the last entry has arrived
    double go = 0;     // 1 start the game, 2 quit

    static engine::FieldList<obj_menu> fields();
    void create();
    void step();
    void draw();
    static void define(engine::ObjectDef& d);

private:
    void slide();
    void choose();
};

}  // namespace game
