/*
 * Runs the checkpoint flag's events. Create resets the wave fields and shows frame 0, and each End
 * Step advances the wave phase. The player collision performs the one-time touch effects and
 * switches to frame 1. Draw paints the pole and then the waving strips. image_index serves as the
 * touched flag, so frame 1 both shows the touched cloth and blocks every later touch.
 */
#include "levelobj/obj_checkpoint.h"

#include "common/asset_ids.h"
#include "common/globals.h"
#include "common/sound.h"
#include "engine/api/builtins.h"
#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/api/rooms.h"
#include "engine/core/maths.h"
#include "frontend/obj_messagebox.h"
#include "player/obj_player.h"

namespace game {

namespace {
constexpr double kReward = 2000;
constexpr double kFullHealth = 4;
}  // namespace

engine::FieldList<obj_checkpoint> obj_checkpoint::fields() {
    static constexpr engine::Field<obj_checkpoint> list[] = {
        {"angle", &obj_checkpoint::angle, engine::reset},
        {"part", &obj_checkpoint::part, engine::reset},
        {"wavespeed", &obj_checkpoint::wavespeed, engine::reset},
    };
    return list;
}

void obj_checkpoint::create() {
    image_speed = 0;
    image_index = 0;
    engine::reset_fields(*this);
}

// The phase grows without bound, and the strips take only its sine, so with a wavespeed of 0.2 the
// wave repeats about every 31 steps (2π / 0.2).
void obj_checkpoint::end_step() { angle += wavespeed; }

void obj_checkpoint::collide_player() {
    // Any frame other than 0 means the flag was already touched, so the rewards come once per flag
    // instance.
    if (engine::is_true(image_index)) return;
    Globals& g = global();
    g.checkpoint = 1;
    g.gstar = g.grstar;
    image_index = 1;
    engine::score() += kReward;
    sound_ps(snd_checkpoint, 0);
    // other_instance is the instance in the collision. The voice played is that player's own
    // checkpoint1 clip, and it is skipped when the toucher is not an obj_player.
    if (auto* toucher = dynamic_cast<obj_player*>(engine::other_instance())) {
        sound_ps(toucher->checkpoint1, 0);
    }
    // Each player heals by one from its own health: a second player is never brought down
    // to the first one's.
    engine::with<obj_player>([](obj_player& p) {
        // With the test at 3, a health of 3 becomes 4 and a health of 4 stays 4, so no player goes
        // above full health.
        if (engine::rle(p.healt, kFullHealth - 1)) p.healt += 1;
    });
    // The test is reached only on the first touch of each flag, so in that room every checkpoint
    // shows the tip once.
    if (engine::room() == rm_level1 && engine::req(g.selection, 0)) {
        scr_messagebox(
            "When you lose a life, you'll start again from the last Checkpoint Flag you touched.",
            -4);
    }
}

void obj_checkpoint::draw() {
    // The pole always uses frame 0; only the strips take the touched frame from image_index.
    engine::draw_sprite(spr_checkpoint, 0, x, y);
    // The strips go where the flag's origin (-1, -8) would put the whole picture.
    draw_waving_flag(*this, *this, image_index, 1, 8);
}

void obj_checkpoint::define(engine::ObjectDef& d) {
    d.sprite = spr_checkpoint_flag;
    d.depth = 12;
    d.visible = true;
    using E = engine::EventType;
    engine::Handlers<obj_checkpoint>(d)
        .on(E::Create, &obj_checkpoint::create)
        .on(E::EndStep, &obj_checkpoint::end_step)
        .collision(ids::obj_player, &obj_checkpoint::collide_player)
        .on(E::Draw, &obj_checkpoint::draw);
}

}  // namespace game
