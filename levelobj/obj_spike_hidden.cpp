/*
 * Moves the hidden spike by changing vspeed by 1 per step: towards 16 pixels above its start while
 * the first player is just above it, and back down to its start otherwise, snapping to either end.
 */
#include "levelobj/obj_spike_hidden.h"

#include "common/asset_ids.h"
#include "common/sound.h"
#include "engine/api/instances.h"
#include "engine/core/maths.h"
#include "levelobj/spike_touch.h"

namespace game {

using engine::rgt;
using engine::rlt;

namespace {
constexpr double kRise = 16;
}  // namespace

void obj_spike_hidden::step() {
    spike_hurts(*this);
    const auto p = first_player_point();
    if (p && rlt(x - 16, p->x) && rlt(p->x, x + 32) && rlt(p->y, y - 8)) {
        if (rgt(y, ystart - kRise)) {
            vspeed -= 1;
        } else {
            vspeed = 0;
            y = ystart - kRise;
        }
    } else if (rlt(y, ystart)) {
        vspeed += 1;
    } else {
        vspeed = 0;
        y = ystart;
    }
    // Example: sunk it has alpha 0.125, halfway up 0.5625, fully up 1.
    image_alpha = (ystart - y) / kRise * 0.875 + 0.125;

    // The warning: once each time the player comes near.
    const bool near =
        p && rlt(x - 64, p->x) && rlt(p->x, x + 80) && rlt(y - 64, p->y) && rlt(p->y, y + 80);
    if (near && !engine::is_true(soundnow)) sound_ps(snd_switch2, 0);
    // Kept from step to step, so the sound plays only on entering the near box.
    soundnow = near ? 1 : 0;
}

void obj_spike_hidden::define(engine::ObjectDef& d) {
    d.sprite = spr_spike2;
    d.depth = -8;
    d.visible = true;
    engine::Handlers<obj_spike_hidden>(d).on(engine::EventType::Step, &obj_spike_hidden::step);
}

}  // namespace game
