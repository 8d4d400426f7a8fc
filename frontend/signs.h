// Signs and talking characters: read by standing at them and pressing the up key, which
// opens the message box with their text. obj_talksign is a sign whose text the room's
// instance creation code sets; obj_murbo is a character that also turns to face the player and
// may have the box play a sound of its own. Both show an up-key prompt while the player is
// close enough.
#pragma once
#include <string>

#include "common/object_ids.h"
#include "engine/core/object_table.h"

namespace game {

struct obj_talksign : engine::Instance {
    static constexpr int index = ids::obj_talksign;
    static constexpr std::string_view name = "obj_talksign";
    using parent = engine::no_parent;
    double draw_prompt = 0;  // `draw`: 1 while the player is close enough to read
    std::string varmsg;      // the text (instance creation code sets it)

    void describe(engine::VarSink& out) const override;
    void create() { draw_prompt = 0; }
    void step();
    void draw();
    static void define(engine::ObjectDef& d);
};

struct obj_murbo : engine::Instance {
    static constexpr int index = ids::obj_murbo;
    static constexpr std::string_view name = "obj_murbo";
    using parent = engine::no_parent;
    double draw_prompt = 0;  // `draw`: 1 while the player is close enough to read
    std::string varmsg;      // the text (instance creation code sets it)
    double varsnd = -4;      // played by the box once grown; -4: none

    void describe(engine::VarSink& out) const override;
    void create();
    void alarm0() { image_index = 0; }
    void step();
    void draw();
    static void define(engine::ObjectDef& d);
};

}  // namespace game
