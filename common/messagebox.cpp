/*
 * Shows a message box. scr_messagebox creates obj_messagebox at 0,0 and fills in its text and
 * sound. Create sets alarm 0 for 8 steps later, when the sound plays. Step destroys the box on a
 * press of the jump or spin-jump key. The text is drawn on the GUI layer.
 */
#include "common/messagebox.h"

#include "common/asset_ids.h"
#include "common/globals.h"
#include "common/sound.h"
#include "engine/gfx/colour.h"
#include "engine/gfx/draw.h"
#include "engine/runner/api.h"

namespace game {

void obj_messagebox::describe(engine::VarSink& out) const {
    out.text("varmsg", varmsg);
    out.number("varsnd", varsnd);
}

void obj_messagebox::alarm0() { sound_ps(varsnd, 0); }

void obj_messagebox::step() {
    const Globals& g = global();
    for (double key : {g.jumpkey, g.spinjumpkey}) {
        // Only key codes from 0 to 255 are tested, so a binding of 1000 (switched off) never
        // closes the box. A press counts when the value is above 0.5.
        if (key >= 0 && key <= 255 && engine::keyboard_check_pressed(static_cast<int>(key)) > 0.5) {
            engine::instance_destroy();
            // The return stops a second key test on an instance that has just been destroyed.
            return;
        }
    }
}

void obj_messagebox::draw_gui() {
    engine::draw_set_alpha(0.75);
    engine::draw_set_colour(engine::c_black);
    // The box is a 75% black panel behind the text. Alpha goes back to 1 before the text is drawn.
    engine::draw_rectangle(16, 16, 410, 64, false);
    engine::draw_set_alpha(1);
    engine::draw_set_colour(engine::c_white);
    engine::draw_set_font(fnt_debug);
    engine::draw_text(24, 24, varmsg);
}

void obj_messagebox::define(engine::ObjectDef& d) {
    d.depth = -100;
    d.visible = true;
    using E = engine::EventType;
    engine::Handlers<obj_messagebox>(d)
        .on(E::Create, &obj_messagebox::create)
        .alarm(0, &obj_messagebox::alarm0)
        .on(E::Step, &obj_messagebox::step)
        .on(E::Draw, nullptr)
        .on(E::DrawGUI, &obj_messagebox::draw_gui);
}

void scr_messagebox(std::string_view text, double sound) {
    // When the object is missing from the object table, nothing happens and no box opens.
    if (!engine::runner().objects.exists(ids::obj_messagebox)) return;
    if (auto* box = engine::create<obj_messagebox>(0, 0)) {
        box->varmsg = std::string(text);
        box->varsnd = sound;
    }
}

}  // namespace game
