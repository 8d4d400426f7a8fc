#include "enemies/obj_nimbrel.h"

#include "common/asset_ids.h"
#include "common/globals.h"
#include "common/sound.h"
#include "engine/api/audio.h"
#include "engine/api/collision.h"
#include "engine/api/instances.h"
#include "engine/core/maths.h"
#include "frontend/obj_messagebox.h"
#include "player/obj_player.h"
#include "player/par_player.h"

namespace game {

namespace {

constexpr std::string_view kIntro =
    "Hey, you! Do you remember me? Probably not, we met years ago. I guess you are looking for "
    "a Lumenite. I can give it to you if reach to the flag pole before I do. So, let's start "
    "racing.";
constexpr std::string_view kGloat =
    "Hahahaha! I win, I win! I'm better than you! What? Do you want the Lumenite? Too bad, I "
    "can't give it to you, because you lost.";
constexpr std::string_view kLost =
    "What?! That's impossible! Well, I guess I have to give you this shiny Lumenite.";

// How far left of the line a held player may be set down when terrain stands on the line.
constexpr double kFreeSearch = 128;

// The x of the first player, alive or dead (0 when there is none).
double player_x() { return engine::get(ids::par_player, &par_player::x); }

}  // namespace

engine::FieldList<obj_nimbrel> obj_nimbrel::fields() {
    static constexpr engine::Field<obj_nimbrel> list[] = {
        {"xspeed", &obj_nimbrel::xspeed},
        {"ready", &obj_nimbrel::ready},
    };
    return list;
}

void obj_nimbrel::create() {
    if (!engine::req(global().selection, 2)) engine::instance_destroy();
    xspeed = 0;
    ready = 0;
    image_speed = 0.25;
}

void obj_nimbrel::step() {
    x += xspeed;
    const double px = player_x();
    if (engine::req(xspeed, 0)) {
        stand(px);
    } else {
        race(px);
    }
    if (engine::rgt(x, kFinish)) finish(px);
}

void obj_nimbrel::stand(double px) {
    image_xscale = engine::rlt(px, x) ? -1 : 1;
    if (!engine::rgt(px, x - kHoldBack)) return;
    if (!engine::is_true(ready)) {
        hold_players();
        ready = 1;
        sound_ps(snd_message, 0);
        if (engine::rlt(x, kFinishStops)) {
            scr_messagebox(kIntro, snd_nimbrel);
            alarm[0] = kFanfareDelay;
            alarm[1] = kStartDelay;
        } else {
            scr_messagebox(kGloat, snd_nimbrel);
        }
    }
    if (alarm[1].steps() > 0) hold_players();
}

void obj_nimbrel::race(double px) {
    image_xscale = engine::sign(xspeed);
    sprite_index = engine::rlt(px, x) ? spr_nimbrel : spr_nimbrel_angry;
}

void obj_nimbrel::finish(double px) {
    if (engine::rgt(px, x - kHoldBack)) {
        scr_messagebox(kLost, snd_nimbrel);
        alarm[2] = kPrizeDelay;
        sprite_index = spr_nimbrel_angry;
    } else {
        ready = 0;
        sprite_index = spr_nimbrel_happy;
    }
    x = kFinish;
    xspeed = 0;
}

// Each live player right of the line is set back onto it, or onto the nearest free place
// left of it when terrain stands there; a player left of the line keeps its place, and the
// dead figure is left to fall.
void obj_nimbrel::hold_players() const {
    const double line = x - kHoldBack;
    engine::with<obj_player>([line](obj_player& p) {
        if (!engine::rgt(p.x, line)) return;
        for (double to = line; to >= line - kFreeSearch; --to) {
            if (!engine::place_meeting(to, p.y, ids::obj_solid)) {
                p.x = to;
                return;
            }
        }
    });
}

void obj_nimbrel::alarm0() {
    engine::audio_pause_sound(global().levelmusic);
    music_ps(snd_racefanfare, 0);
}

void obj_nimbrel::alarm1() {
    xspeed = kRaceSpeed;
    engine::audio_resume_sound(global().levelmusic);
}

void obj_nimbrel::alarm2() {
    engine::instance_create(kPrizeX, kPrizeY, ids::obj_jumplumenitecreated);
}

void obj_nimbrel::define(engine::ObjectDef& d) {
    d.sprite = spr_nimbrel;
    d.depth = -8;
    using E = engine::EventType;
    engine::Handlers<obj_nimbrel>(d)
        .on(E::Create, &obj_nimbrel::create)
        .on(E::Step, &obj_nimbrel::step)
        .alarm(0, &obj_nimbrel::alarm0)
        .alarm(1, &obj_nimbrel::alarm1)
        .alarm(2, &obj_nimbrel::alarm2);
}

}  // namespace game
