// The options menu: a panel of seven entries that grows in over the blurred title screen (in
// the main menu) or over the pause screen (in a level). Window size, v-sync, music and sound
// volume and the high-quality scaling pass change at once and are written to qelt.ini;
// "Input Settings" opens the controls menu; "Back" or the run key shrinks it away, and in the
// main menu wakes the menu again.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/object_ids.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_options : engine::Instance {
    static constexpr int index = ids::obj_options;
    static constexpr std::string_view name = "obj_options";
    using parent = engine::no_parent;
    double ready2 = 1;       // 1 opening or open, 2 closing
    double menu_choice = 0;  // 0 resolution ... 6 Back
    double change = 0;       // this step's highlight move
    double ygo = 0;          // the highlight bar's target offset
    double yplus = 0;        // its current offset
    double scale = 0;        // the panel's size, 0 closed to 1 open
    double alpha = 0;        // the rows' opacity
    double egg = -256;       // the walking figure's x from the view's left
    double surf = -1;        // the backdrop surface
    double spin = 0;         // the gears' angle
    std::array<std::string, 7> menu;

    void list_menu(engine::VarSink& out, std::string_view n) const {
        engine::describe_texts(out, n, menu);
    }
    static engine::FieldList<obj_options> fields();
    void create();
    void alarm0();
    void alarm1();
    void alarm2();
    void alarm3();
    void step();
    void end_step();
    void draw();
    void destroy();
    void room_end();
    static void define(engine::ObjectDef& d);

private:
    // Settings changed by a held or pressed left/right key and not yet written.
    std::uint8_t unsaved_ = 0;
    void set_labels();
    void entry_keys();
    void confirm();
    void held_volumes();
    void side_pressed(int dir);
    void close_request();
    void mark(int entry);
    void save(int entry);
    void save_unsaved();
};

// The F11 press the global controller answers with the next window size.
void press_window_key();

}  // namespace game
