/*
 * Runs the speed pad in end step. A player touching the row just above the pad sets every player
 * running at launch speed, makes this pad the only driving one and restarts its 48-step alarm.
 * While the pad drives, every end step forces each player's facing and speed to the direction
 * stored at the touch. The alarm ends the drive, and it releases the players' forced run and walk
 * only when no other pad has taken over.
 */
#include "levelobj/obj_speedpad.h"

#include "common/asset_ids.h"
#include "common/sound.h"
#include "engine/api/collision.h"
#include "engine/api/instances.h"
#include "engine/core/maths.h"
#include "player/obj_player.h"

namespace game {

using engine::is_true;

namespace {
constexpr double kLaunchSpeed = 3.75;
constexpr double kDriveSteps = 48;

// True while a pad other than `self` drives the player.
bool another_pad_drives(const obj_speedpad& self) {
    bool driving = false;
    engine::with<obj_speedpad>([&](obj_speedpad& pad) {
        if (&pad != &self && is_true(pad.pmeter)) driving = true;
    });
    return driving;
}
}  // namespace

engine::FieldList<obj_speedpad> obj_speedpad::fields() {
    static constexpr engine::Field<obj_speedpad> list[] = {
        {"pmeter", &obj_speedpad::pmeter, engine::reset},
        {"mahdirect", &obj_speedpad::mahdirect, engine::reset},
        {"mahspeed", &obj_speedpad::mahspeed, engine::reset},
        {"sound", &obj_speedpad::sound, engine::reset},
    };
    return list;
}

void obj_speedpad::create() {
    image_speed = 0.5;
    engine::reset_fields(*this);
}

void obj_speedpad::end_step() {
    const int top = engine::bbox_top(*this) - 1;
    if (engine::collision_line(engine::bbox_left(*this), top, engine::bbox_right(*this), top,
                               ids::obj_player, true, false) != engine::noone) {
        engine::with<obj_player>([](obj_player& p) {
            p.havetorun = 1;
            p.havetowalk = 1;
            p.pmeter = 128;
            p.isrun = 1;
            p.xspeed = p.direct * kLaunchSpeed;
        });
        // Clears every pad, this one included, before marking this one, so only the last pad
        // touched drives.
        engine::with<obj_speedpad>([](obj_speedpad& pad) { pad.pmeter = 0; });
        pmeter = 1;
        if (!is_true(sound)) {
            sound_ps(snd_powerup, 0);
            sound = 1;
        }
        // With no player, the facing from the previous touch is kept. Example: facing -1 gives
        // mahspeed -3.75.
        if (const obj_player* first = engine::first<obj_player>()) mahdirect = first->direct;
        mahspeed = mahdirect * kLaunchSpeed;
        // Re-armed on each step of contact, so the 48 steps count from the last touch.
        alarm[0] = kDriveSteps;
    }
    if (is_true(pmeter)) {
        engine::with<obj_player>([this](obj_player& p) {
            p.pmeter = 112;
            p.direct = mahdirect;
            p.xspeed = mahspeed;
        });
    }
}

void obj_speedpad::alarm0() {
    // The drive of a pad touched since is that pad's to end.
    if (!another_pad_drives(*this)) {
        engine::with<obj_player>([](obj_player& p) {
            p.havetorun = 0;
            p.havetowalk = 0;
        });
    }
    pmeter = 0;
    sound = 0;
}

void obj_speedpad::define(engine::ObjectDef& d) {
    d.sprite = spr_speedpad;
    d.depth = 8;
    d.visible = true;
    using E = engine::EventType;
    engine::Handlers<obj_speedpad>(d)
        .on(E::Create, &obj_speedpad::create)
        .alarm(0, &obj_speedpad::alarm0)
        .on(E::EndStep, &obj_speedpad::end_step);
}

}  // namespace game
