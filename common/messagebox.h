// The modal message box as the level objects open it: scr_messagebox(text, sound). Until the
// front end's box exists, obj_messagebox is a small stand-in that shows the text over the
// view, plays the sound 8 steps after it opens and closes on the jump or spin-jump key; it
// does not stop the world.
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
    std::string varmsg;  // the text shown
    double varsnd = -4;  // the sound played on opening (-4: none)

    void describe(engine::VarSink& out) const override;
    void create() { alarm[0] = 8; }
    void alarm0();
    void step();
    void draw_gui();
    static void define(engine::ObjectDef& d);
};

// Opens a message box with `text` and `sound` (-4 for none).
void scr_messagebox(std::string_view text, double sound);

}  // namespace game
