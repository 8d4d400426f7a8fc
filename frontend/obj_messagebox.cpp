/*
 * Runs the message box as a small state machine over scale, grow, textnow and showing. Step grows
 * scale up to kOpenScale, then sets it to 1 and puts the world to sleep. Draw types and shows the
 * text, and on a fresh jump press wakes the world and sets grow. Step then shrinks the box and
 * destroys it. Alarm 1 plays the chosen sound 8 steps after creation.
 */
#include "frontend/obj_messagebox.h"

#include "common/asset_ids.h"
#include "common/globals.h"
#include "common/sound.h"
#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/api/rooms.h"
#include "engine/core/maths.h"
#include "engine/core/strings.h"
#include "player/player_scripts.h"
#include "scenery/weather.h"

namespace game {

namespace {

constexpr double kOpenScale = 0.875;
constexpr double kWrap = 240;
constexpr double kFastChars = 3;
constexpr double kIdleSteps = 60;
// Tile layers at these depths are hidden while the box is open and shown again when it closes.
constexpr double kLayers[] = {12, 9};  // the level rooms' tile layers

// The next size while growing or shrinking: a quarter of the way to just past full size,
// at most an eighth.
double size_step(double scale) { return engine::min(engine::abs(scale - 1.0625) * 0.25, 0.125); }

// Either of the two jump keys counts, for typing faster and for closing.
bool jump_held() {
    const Globals& g = global();
    return engine::is_true(key_check(g.jumpkey)) || engine::is_true(key_check(g.spinjumpkey));
}
bool jump_pressed() {
    const Globals& g = global();
    return engine::is_true(key_pressed(g.jumpkey)) || engine::is_true(key_pressed(g.spinjumpkey));
}

}  // namespace

void obj_messagebox::describe(engine::VarSink& out) const {
    out.text("varmsg", varmsg);
    out.number("varsnd", varsnd);
    out.number("scale", scale);
    out.number("grow", grow);
    out.number("textnow", textnow);
    out.number("showing", showing);
    out.text("drawstring", drawstring);
    out.number("copypoint", copypoint);
    out.number("copynow", copynow);
}

void obj_messagebox::create() {
    varmsg = "ERROR! DOES NOT CASTLE!";
    varsnd = -4;
    scale = grow = textnow = showing = 0;
    image_speed = 0.0625;
    alarm[1] = 8;
}

void obj_messagebox::step() {
    if (engine::is_true(grow)) {
        // Shrinking starts slowly. At scale 1 the step is (1.0625 - 1) / 4 = 0.015625, and it
        // rises to the 0.125 cap. The box is destroyed once scale is at or below 0.
        if (engine::rgt(scale, 0)) {
            scale -= size_step(scale);
        } else {
            engine::instance_destroy();
        }
    } else if (engine::rlt(scale, kOpenScale)) {
        // Growing from 0 runs 0.125, 0.25 and on up to 0.625 at the cap, then 0.734, 0.816 and
        // 0.878. On the next step, now past 0.875, scale snaps to 1.
        scale += size_step(scale);
    } else {
        // This branch runs on every step while the box is open and not closing, so the
        // deactivation and the hidden layers are applied again each time.
        scale = 1;
        // The weather's particles hold still with the world, and go on from there after.
        weather_pause(true);
        engine::instance_deactivate_all(true);
        engine::instance_activate_object(ids::obj_persistent);
        for (double depth : kLayers) engine::tile_layer_hide(depth);
        textnow = 1;
    }
}

void obj_messagebox::alarm1() {
    if (engine::rne(varsnd, -4)) sound_ps(varsnd, 0);
}

void obj_messagebox::draw() {
    // A lightning flash may have left fog on, and the world that would turn it off sleeps.
    engine::d3d_set_fog(false, 0, 0, 0);
    const double vx = engine::view_xview(0), vy = engine::view_yview(0);
    const double vw = engine::view_wview(0), vh = engine::view_hview(0);
    const double cx = vx + vw * 0.5, cy = vy + vh * 0.25;
    if (!engine::is_true(textnow)) {
        engine::draw_sprite_ext(spr_messagebox_static, 0, cx, cy, scale, scale, 0, engine::c_white,
                                1);
        return;
    }
    // copynow lets one character through per frame; it is set here and cleared when that character
    // is typed.
    copynow = 1;
    engine::draw_set_font(engine::font_add_sprite(spr_fontmessage, 33, true, 0));
    engine::draw_set_colour(engine::c_white);
    if (engine::req(showing, 0)) {
        showing = 1;
        drawstring.clear();
        // string_copy counts from 1, so copypoint restarts at 1 for the first character.
        copypoint = 1;
    }
    if (engine::req(showing, 1)) {
        // While drawstring is a proper prefix of varmsg it compares less, so this test holds until
        // the whole text is out.
        if (engine::req(textnow, 1) && engine::req(copynow, 1) && drawstring < varmsg) {
            drawstring += engine::string_copy(varmsg, copypoint, 1);
            copypoint += 1;
            copynow = 0;
        }
        if (drawstring == varmsg) {
            // The animated sprite, advancing at image_speed 1/16, appears only when the text is
            // complete; until then the static frame is drawn.
            engine::draw_sprite(spr_messagebox, image_index, cx, cy);
        } else {
            engine::draw_sprite(spr_messagebox_static, 0, cx, cy);
        }
        // The text's top-left is inset 6 pixels from the box sprite, which is centred across the
        // view and within its top half.
        const double tx = vx + 6 + (vw - engine::sprite_get_width(spr_messagebox)) / 2;
        const double ty = vy + 6 + (vh * 0.5 - engine::sprite_get_height(spr_messagebox)) * 0.5;
        engine::draw_text_ext(tx, ty, drawstring + " ", -1, kWrap);
    }
    // A held jump key adds three characters a frame on top of the one typed above.
    if (jump_held() && drawstring < varmsg) {
        drawstring += engine::string_copy(varmsg, copypoint, kFastChars);
        copypoint += kFastChars;
    }
    // Everything is woken and the layers and weather restored before grow is set; step then
    // shrinks the box.
    if (drawstring == varmsg && jump_pressed()) {
        engine::instance_activate_all();
        for (double depth : kLayers) engine::tile_layer_show(depth);
        weather_pause(false);
        textnow = 0;
        grow = 1;
        sound_ps(snd_coin, 0);
    }
    // The alarm is re-armed on every draw, so alarm 0 fires only after 60 steps in which this box
    // was not drawn.
    alarm[0] = kIdleSteps;
}

void obj_messagebox::define(engine::ObjectDef& d) {
    d.sprite = spr_messagebox;
    d.depth = -1000;
    d.visible = true;
    using E = engine::EventType;
    engine::Handlers<obj_messagebox>(d)
        .on(E::Create, &obj_messagebox::create)
        .on(E::Step, &obj_messagebox::step)
        .alarm(0, &obj_messagebox::alarm0)
        .alarm(1, &obj_messagebox::alarm1)
        .on(E::Draw, &obj_messagebox::draw);
}

// varsnd is read only when alarm 1 fires, 8 steps after creation, so setting it after the box is
// created is in time.
void scr_messagebox(std::string_view text, double sound) {
    if (auto* box = engine::create<obj_messagebox>(0, 0)) {
        box->varmsg = std::string(text);
        box->varsnd = sound;
    }
}

}  // namespace game
