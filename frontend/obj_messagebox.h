// The message box of the levels. scr_messagebox(text, sound) opens it: the box grows near the
// top of the view, freezes the world (every other instance but the global controller is
// deactivated and the level's tile layers hidden), types its text one character a frame
// (three more while a jump key is held), blinks a mark when the text is out, and closes on a
// new jump-key press: the world wakes up again and the box shrinks away with the coin sound.
#pragma once
#include <string>
#include <string_view>

#include "common/object_ids.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_messagebox : engine::Instance {
    static constexpr int index = ids::obj_messagebox;
    static constexpr std::string_view name = "obj_messagebox";
    using parent = engine::no_parent;
    std::string varmsg;      // the text (the opener sets it)
    double varsnd = -4;      // played 8 steps after opening; -4: none
    double scale = 0;        // drawn size while growing and shrinking
    double grow = 0;         // 1 once closing
    double textnow = 0;      // 1 while open at full size
    double showing = 0;      // 1 once the typed text was reset
    std::string drawstring;  // the text typed so far
    double copypoint = 1;    // 1-based place of the next character
    double copynow = 0;      // 1 until this frame's character is typed

    void describe(engine::VarSink& out) const override;
    void create();
    void step();
    void alarm0() { textnow = 1; }
    void alarm1();
    void draw();
    static void define(engine::ObjectDef& d);
};

// Opens a message box with `text`, playing `sound` (-4 for none) once it has grown.
void scr_messagebox(std::string_view text, double sound);

}  // namespace game
