/*
 * Drives a warp-pipe entry through several events. The player collision checks the conditions and
 * starts the entry. End Step then moves the held players a fixed amount each step. Alarm 0 first
 * waits out the sinking, then raises the white overlay one step at a time, and once it is opaque
 * stores the health and changes room. broltcome marks an entry under way: it blocks a second start
 * and gates both End Step and Draw.
 */
#include "levelobj/obj_pipe.h"

#include <cmath>

#include "common/asset_ids.h"
#include "common/globals.h"
#include "common/sound.h"
#include "engine/api/audio.h"
#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/api/rooms.h"
#include "engine/core/maths.h"
#include "engine/gfx/colour.h"
#include "player/obj_player.h"
#include "player/player_scripts.h"

namespace game {

using engine::is_true;

namespace {
constexpr double kSinkSpeed = 0.625;
constexpr double kSlideSpeed = 0.5;
constexpr double kFadeStep = 1.0 / 32;
}  // namespace

engine::FieldList<obj_pipe> obj_pipe::fields() {
    static constexpr engine::Field<obj_pipe> list[] = {
        {"broltcome", &obj_pipe::broltcome, engine::reset},
        {"daty", &obj_pipe::daty, engine::reset},
        {"datx", &obj_pipe::datx, engine::reset},
        {"top", &obj_pipe::top, engine::reset},
        {"thekey", &obj_pipe::thekey, engine::reset},
        {"screenalpha", &obj_pipe::screenalpha, engine::reset},
        {"myroom", &obj_pipe::myroom, engine::reset},
        {"mytext[0]", &obj_pipe::mytext0},
        {"mytext[1]", &obj_pipe::mytext1},
        {"mytext[2]", &obj_pipe::mytext2},
        {"i", &obj_pipe::i},
    };
    return list;
}

// Room 0 holds the global controller and is the value of a pipe nobody configured: going
// there would start the game over inside a level. A room that does not exist is no way out
// either; such a pipe is never entered.
bool obj_pipe::has_destination() const {
    // The floor test rejects fractions: myroom 2.5 fails, while 2 passes whenever room_last() is
    // at least 2.
    return myroom >= 1 && myroom <= engine::room_last() && myroom == std::floor(myroom);
}

void obj_pipe::create() {
    engine::reset_fields(*this);
    mytext = {1, 0, 0};
}

void obj_pipe::collide_player() {
    Globals& g = global();
    // The key code is read from the globals at each collision, so a change to downkey or rightkey
    // takes effect at once.
    thekey = is_true(top) ? g.downkey : g.rightkey;
    obj_player* first = engine::first<obj_player>();
    // Only the first player's state and position decide the entry, though every player is frozen
    // and moved; a first player whose state is at or above kPlayerInAir cannot enter.
    if (is_true(broltcome) || first == nullptr || !engine::rlt(first->state, kPlayerInAir) ||
        !is_true(key_check(thekey)) || !has_destination()) {
        return;
    }
    broltcome = 1;
    engine::with<obj_player>([](obj_player& p) { p.xspeed = p.yspeed = 0; });
    // The hold point starts at the first player's position; End Step then puts every player on it,
    // so all players end up stacked there.
    datx = first->x;
    daty = first->y;
    // The counter is the stored field i, which is left at 3 afterwards.
    for (i = 0; i < 3; ++i)
        g.piped[static_cast<std::size_t>(i)] = mytext[static_cast<std::size_t>(i)];
    g.powerup = first->powerup;
    sound_ps(snd_pipe, 0);
    // The pipe's tiles lie at depth 9: the players go in behind them.
    engine::with<obj_player>([](obj_player& p) { p.depth = 10; });
    // top 1 gives 64 steps and top 0 gives 32: at 0.625 pixels a step the players sink 40 pixels
    // into an upward pipe, and at 0.5 they slide 16 pixels into a side pipe.
    alarm[0] = (top + 1) * 32;
}

void obj_pipe::end_step() {
    if (!is_true(broltcome)) return;
    if (is_true(top)) {
        daty += kSinkSpeed;
    } else {
        datx += kSlideSpeed;
    }
    engine::with<obj_player>([this](obj_player& p) {
        p.x = datx;
        p.y = daty;
    });
}

void obj_pipe::alarm0() {
    // After the entry delay the alarm re-arms every step. Adding 1/32 each time reaches exactly 1
    // after 32 firings, and the next firing changes room.
    if (engine::rlt(screenalpha, 1)) {
        screenalpha += kFadeStep;
        alarm[0] = 1;
        return;
    }
    Globals& g = global();
    const obj_player* first = engine::first<obj_player>();
    // Only the first player's health is carried over, and 0 is stored when no player remains.
    g.tempdepo = first != nullptr ? first->healt : 0;
    engine::audio_stop_all();
    // myroom passed has_destination when the entry began, so the cast gives a whole room index.
    engine::room_goto(static_cast<int>(myroom));
}

void obj_pipe::draw() {
    if (!is_true(broltcome)) return;
    const double vx = engine::view_xview(0), vy = engine::view_yview(0);
    engine::draw_set_alpha(screenalpha);
    engine::draw_set_colour(engine::c_white);
    // Covers view 0 with the overlay; alpha is put back to 1 afterwards so later drawing is not
    // faded.
    engine::draw_rectangle(vx, vy, vx + engine::view_wview(0), vy + engine::view_hview(0), false);
    engine::draw_set_alpha(1);
}

void obj_pipe::define(engine::ObjectDef& d) {
    d.sprite = spr_pipemask;
    d.depth = -98;
    d.visible = true;
    using E = engine::EventType;
    engine::Handlers<obj_pipe>(d)
        .on(E::Create, &obj_pipe::create)
        .alarm(0, &obj_pipe::alarm0)
        .on(E::EndStep, &obj_pipe::end_step)
        .collision(ids::obj_player, &obj_pipe::collide_player)
        .on(E::Draw, &obj_pipe::draw);
}

}  // namespace game
