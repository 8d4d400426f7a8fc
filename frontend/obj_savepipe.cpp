/*
 * Runs a pipe the player sinks into to name a save. A player touching it while holding the down
 * key is frozen, the pipe sound plays and alarm 1 starts. Each end step lowers the held position
 * until alarm 1 runs out, then filters the keyboard string into typedtext. Enter with a long
 * enough name arms alarm 0, which raises screenalpha every tick, drives the white rectangle in
 * draw and the fade of background slot kScanlines, and moves to the next room once the fade passes
 * 2. broltcome is the shared flag that gates the end step, Enter and draw handlers.
 */
#include "frontend/obj_savepipe.h"

#include <algorithm>

#include "common/asset_ids.h"
#include "common/globals.h"
#include "common/sound.h"
#include "effects/obj_smoke.h"
#include "engine/api/audio.h"
#include "engine/api/draw.h"
#include "engine/api/input.h"
#include "engine/api/instances.h"
#include "engine/api/rooms.h"
#include "engine/core/maths.h"
#include "engine/gfx/colour.h"
#include "engine/input/keys.h"
#include "player/obj_player.h"

namespace game {

namespace {
constexpr int kScanlines = 5;  // the room's foreground slot
}

// Walks the input once, skipping characters outside 32 to 126 and stopping once eight are kept, so
// later characters are dropped. For example, "ab\tcdefghij" gives "abcdefgh", and empty input
// gives an empty string.
std::string typed_name(std::string_view typed) {
    std::string out;
    for (char c : typed) {
        if (out.size() == kNameMax) break;
        if (c >= 32 && c <= 126) out += c;
    }
    return out;
}

engine::FieldList<obj_savepipe> obj_savepipe::fields() {
    static constexpr engine::Field<obj_savepipe> list[] = {
        {"broltcome", &obj_savepipe::broltcome, engine::reset},
        {"datx", &obj_savepipe::datx, engine::reset},
        {"daty", &obj_savepipe::daty, engine::reset},
        {"thekey", &obj_savepipe::thekey, engine::reset},
        {"screenalpha", &obj_savepipe::screenalpha, engine::reset},
        {"typedtext", &obj_savepipe::typedtext, engine::reset},
    };
    return list;
}

void obj_savepipe::create() { engine::reset_fields(*this); }

void obj_savepipe::touch_player() {
    // The down key is read again on each contact, so a remapped key applies at once.
    thekey = global().downkey;
    auto* p = engine::first<obj_player>(engine::other_id());
    // Leaves unless a player is colliding, the pipe is unused, the player's state is below
    // kPlayerInAir and the down key is held.
    if (p == nullptr || engine::is_true(broltcome) || !(p->state < kPlayerInAir) ||
        !engine::keyboard_check(thekey)) {
        return;
    }
    broltcome = 1;
    // Empties the engine's keyboard string so the prompt does not start with keys typed before
    // entering.
    engine::keyboard_string().clear();
    p->xspeed = 0;
    p->yspeed = 0;
    // End step puts every player back at this point each step, which keeps the player pinned while
    // sinking.
    datx = p->x;
    daty = p->y;
    sound_ps(snd_pipe, 0);
    p->depth = 10;
    // 64 steps at 0.625 per step lowers the player by 40 pixels.
    alarm[1] = 64;
}

void obj_savepipe::end_step() {
    if (!engine::is_true(broltcome)) return;
    if (alarm[1] > 0) {
        daty += 0.625;
    } else {
        // The engine's own keyboard string is trimmed each step, so it never holds more than eight
        // kept characters.
        std::string& typed = engine::keyboard_string();
        typed = typed_name(typed);
        typedtext = typed;
    }
    engine::with<obj_player>([&](obj_player& p) {
        p.x = datx;
        p.y = daty;
    });
    if (engine::instance_exists(ids::obj_smoke)) {
        engine::with(ids::obj_smoke, [](engine::Instance&) { engine::instance_destroy(); });
    }
}

void obj_savepipe::key_enter() {
    // Ignored before the pipe is used, while still sinking, or while the fade is pending on alarm
    // 0.
    if (!engine::req(broltcome, 1) || alarm[1] > 0 || alarm[0] > 0) return;
    if (typed_name(engine::keyboard_string()).size() >= kNameMin) {
        alarm[0] = 1;
    } else {
        sound_ps(snd_wrong, 0);
    }
}

void obj_savepipe::alarm0() {
    // Each tick adds 1/32 and rearms itself, so the screen is fully white after 32 ticks and the
    // room changes on the tick after the 64th.
    if (engine::rlt(screenalpha, 2)) {
        screenalpha += 0.03125;
        alarm[0] = 1;
    } else {
        engine::room_goto_next();
    }
    // screenalpha equals 1 exactly once, on the 32nd tick, so audio stops a single time.
    if (engine::req(screenalpha, 1)) engine::audio_stop_all();
    // The background slot fades out as the white fades in; the clamp holds it at alpha 0 for the
    // second half.
    engine::background_alpha(kScanlines) = 1 - std::min(screenalpha, 1.0);
}

void obj_savepipe::draw() {
    if (!engine::is_true(broltcome)) return;
    if (!(alarm[1] > 0)) {
        engine::draw_set_colour(0xFFFFFF);
        engine::draw_set_halign(engine::fa_center);
        engine::draw_text(213, 96, "Please enter a name:");
        engine::draw_text(213, 107, typedtext);
        engine::draw_set_halign(engine::fa_left);
    }
    // The white rectangle covers the view at screenalpha clamped to 1; at 0 it changes nothing.
    const double vx = engine::view_xview(0), vy = engine::view_yview(0);
    engine::draw_set_alpha(std::min(screenalpha, 1.0));
    engine::draw_set_colour(0xFFFFFF);
    engine::draw_rectangle(vx, vy, vx + engine::view_wview(0), vy + engine::view_hview(0), false);
    engine::draw_set_alpha(1);
}

void obj_savepipe::define(engine::ObjectDef& d) {
    d.sprite = spr_pipemask;
    d.depth = -98;
    d.visible = true;
    using E = engine::EventType;
    engine::Handlers<obj_savepipe>(d)
        .on(E::Create, &obj_savepipe::create)
        .collision(ids::obj_player, &obj_savepipe::touch_player)
        .on(E::EndStep, &obj_savepipe::end_step)
        .on(engine::EventId{E::KeyPress, engine::vk_enter}, &obj_savepipe::key_enter)
        .on(E::Draw, &obj_savepipe::draw)
        .alarm(0, &obj_savepipe::alarm0)
        .alarm(1, &obj_savepipe::alarm1);
}

}  // namespace game
