#include "frontend/signs.h"

#include "common/asset_ids.h"
#include "common/globals.h"
#include "common/sound.h"
#include "engine/api/collision.h"
#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/core/maths.h"
#include "frontend/obj_messagebox.h"
#include "player/obj_player.h"
#include "player/player_scripts.h"

namespace game {

namespace {

constexpr double kReach = 8;       // how far beside a sign or character a facing player reads
constexpr double kTurnPose = 8;    // steps of the character's turning pose
constexpr double kPromptRise = 8;  // the prompt's height above the reader's origin

// The player in the instance's bounding box moved by dx.
bool player_in_box(const engine::Instance& self, double dx) {
    return engine::collision_rectangle(engine::bbox_left(self) + dx, engine::bbox_top(self),
                                       engine::bbox_right(self) + dx, engine::bbox_bottom(self),
                                       ids::obj_player, false, false) != engine::noone;
}

// The opening of the message: the sound, then the box.
void open_message(const std::string& text, double sound) {
    sound_ps(snd_message, 0);
    scr_messagebox(text, sound);
}

bool up_pressed() { return engine::is_true(key_pressed(global().upkey)); }

}  // namespace

void obj_talksign::describe(engine::VarSink& out) const {
    out.number("draw", draw_prompt);
    out.text("varmsg", varmsg);
}

void obj_talksign::step() {
    obj_player* p = engine::first<obj_player>();
    draw_prompt = 0;
    if (p == nullptr) return;
    // A player facing the sign also reads it from up to 8 pixels beside it.
    if (!player_in_box(*this, 0) && !player_in_box(*this, -kReach * p->image_xscale)) return;
    draw_prompt = 1;
    if (up_pressed()) open_message(varmsg, -4);
}

void obj_talksign::draw() {
    if (engine::is_true(draw_prompt)) engine::draw_sprite(spr_up, 0, x, y - kPromptRise);
    engine::draw_self();
}

void obj_talksign::define(engine::ObjectDef& d) {
    d.sprite = spr_talksign;
    d.depth = 12;
    d.visible = true;
    using E = engine::EventType;
    engine::Handlers<obj_talksign>(d)
        .on(E::Create, &obj_talksign::create)
        .on(E::Step, &obj_talksign::step)
        .on(E::Draw, &obj_talksign::draw);
}

void obj_murbo::describe(engine::VarSink& out) const {
    out.number("draw", draw_prompt);
    out.text("varmsg", varmsg);
    out.number("varsnd", varsnd);
}

void obj_murbo::create() {
    draw_prompt = 0;
    image_speed = 0;
}

void obj_murbo::step() {
    obj_player* p = engine::first<obj_player>();
    if (p == nullptr) {
        draw_prompt = 0;
        return;
    }
    const bool faced = engine::rne(image_xscale, p->direct);
    const bool close =
        player_in_box(*this, 0) || (player_in_box(*this, kReach * image_xscale) && faced);
    // A character that was given nothing to say offers nothing to read.
    draw_prompt = close && !varmsg.empty() ? 1 : 0;
    if (engine::is_true(draw_prompt) && up_pressed()) open_message(varmsg, varsnd);
    if (engine::rgt(x, p->x) && engine::req(image_xscale, 1)) {
        image_xscale = -1;
        image_index = 1;
        alarm[0] = kTurnPose;
    } else if (engine::rlt(x, p->x) && engine::req(image_xscale, -1)) {
        image_xscale = 1;
        image_index = 1;
        alarm[0] = kTurnPose;
    }
}

void obj_murbo::draw() {
    if (engine::is_true(draw_prompt)) engine::draw_sprite(spr_up, 0, x - 8, y - kPromptRise);
    engine::draw_self();
}

void obj_murbo::define(engine::ObjectDef& d) {
    d.sprite = spr_murbo;
    d.depth = 8;
    d.visible = true;
    using E = engine::EventType;
    engine::Handlers<obj_murbo>(d)
        .on(E::Create, &obj_murbo::create)
        .alarm(0, &obj_murbo::alarm0)
        .on(E::Step, &obj_murbo::step)
        .on(E::Draw, &obj_murbo::draw);
}

}  // namespace game
