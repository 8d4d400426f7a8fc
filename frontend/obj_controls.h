// The controls menu: a panel of three entries over the options menu. "Key Configuration"
// leaves full screen and starts the key binding tool beside the game; the gamepad entry
// switches the controller's gamepad-to-key mapping and writes it to qelt.ini; "Back" or
// the run key shrinks it away and gives the options menu its keys back.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "common/object_ids.h"
#include "engine/core/object_table.h"

namespace game {

// What the player is told when the tool is missing or would not start.
inline constexpr std::string_view kToolMissingText = "'Orvane.exe' cannot be found.";

struct obj_controls : engine::Instance {
    static constexpr int index = ids::obj_controls;
    static constexpr std::string_view name = "obj_controls";
    using parent = engine::no_parent;
    double ready2 = 1;       // 1 opening or open, 2 closing
    double menu_choice = 0;  // 0 Key Configuration, 1 gamepad, 2 Back
    double change = 0;
    double ygo = 0;
    double yplus = 0;
    double scale = 0;
    double alpha = 0;
    std::array<std::string, 3> menu{"Key Configuration", "Gamepad: On", "Back"};

    void list_menu(engine::VarSink& out, std::string_view n) const {
        engine::describe_texts(out, n, menu);
    }
    static engine::FieldList<obj_controls> fields();
    void create();
    void alarm0();
    void alarm1();
    void alarm2();
    void step();
    void draw();
    static void define(engine::ObjectDef& d);

private:
    void key_configuration();
    void toggle_gamepad();
    void close_request();
};

}  // namespace game
