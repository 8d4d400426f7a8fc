/*
 * Sets up the player object: the fields that creation resets and the state dump lists, its event
 * and alarm handlers, its first state on creation, and its placement at each room start. Create
 * resets the listed fields, picks voice clips by character, walls off both side edges of the room,
 * takes health carried over in g.tempdepo, starts the repeating alarms and builds the palette map
 * that drawing uses. lock_keys and restore_keys share the global key codes with the rest of the
 * game: the lock parks them in the f-fields and writes 1000 over them, and gone gives them back if
 * this player still holds the lock. Room start makes the camera and parallax and moves the player
 * to a pipe exit or the active checkpoint.
 */
#include "player/obj_player.h"

#include <algorithm>
#include <cmath>

#include "common/asset_ids.h"
#include "common/globals.h"
#include "common/shader_ids.h"
#include "common/sound.h"
#include "engine/api/instances.h"
#include "engine/api/rooms.h"
#include "engine/api/shader.h"
#include "engine/core/maths.h"
#include "player/player_scripts.h"

namespace game {

using engine::is_true;
using engine::is_true_logic;

namespace {

// The edge walls reach from 32 rows above the room at least down to where the player dies
// (16 rows below it), and never shorter than 288 rows: a room taller than 256 keeps its
// side edges closed all the way down.
double edge_wall_yscale(int room_height) {
    // For example, a 300-high room gives ceil(348 / 16) = 22, while a 200-high room gives
    // ceil(15.5) = 16, which is raised to the minimum of 18.
    return std::max(18.0, std::ceil((room_height + 48) / 16.0));
}

}  // namespace

// Create gives the fields marked `reset` their declared values.
engine::FieldList<obj_player> obj_player::fields() {
    // The list is static, so the FieldList returned below never points at a dead array. Fields
    // without engine::reset (healt, the sound ids, palettesprite and the trail working values) are
    // listed for the dump only and keep whatever create assigns them.
    static constexpr engine::Field<obj_player> list[] = {
        {"xspeedmax", &obj_player::xspeedmax, engine::reset},
        {"yspeedmax", &obj_player::yspeedmax, engine::reset},
        {"dspeed", &obj_player::dspeed, engine::reset},
        {"direct", &obj_player::direct, engine::reset},
        {"tdirect", &obj_player::tdirect, engine::reset},
        {"state", &obj_player::state, engine::reset},
        {"pmeter", &obj_player::pmeter, engine::reset},
        {"skidnow", &obj_player::skidnow, engine::reset},
        {"angle", &obj_player::angle, engine::reset},
        {"isjump", &obj_player::isjump, engine::reset},
        {"spinjump", &obj_player::spinjump, engine::reset},
        {"backflip", &obj_player::backflip, engine::reset},
        {"trilbojump", &obj_player::trilbojump, engine::reset},
        {"startedtojump", &obj_player::startedtojump, engine::reset},
        {"isduck", &obj_player::isduck, engine::reset},
        {"ducktostand", &obj_player::ducktostand, engine::reset},
        {"charge", &obj_player::charge, engine::reset},
        {"isroll", &obj_player::isroll, engine::reset},
        {"havetorun", &obj_player::havetorun, engine::reset},
        {"havetowalk", &obj_player::havetowalk, engine::reset},
        {"isrun", &obj_player::isrun, engine::reset},
        {"isturn", &obj_player::isturn, engine::reset},
        {"isslide", &obj_player::isslide, engine::reset},
        {"islide", &obj_player::islide, engine::reset},
        {"isswim", &obj_player::isswim, engine::reset},
        {"isclimb", &obj_player::isclimb, engine::reset},
        {"isclimb2", &obj_player::isclimb2, engine::reset},
        {"climb", &obj_player::climb, engine::reset},
        {"xanim", &obj_player::xanim, engine::reset},
        {"iswalljumpslide", &obj_player::iswalljumpslide, engine::reset},
        {"wjstep", &obj_player::wjstep, engine::reset},
        {"groundpound", &obj_player::groundpound, engine::reset},
        {"poundspin", &obj_player::poundspin, engine::reset},
        {"newlygp", &obj_player::newlygp, engine::reset},
        {"holding", &obj_player::holding, engine::reset},
        {"kick", &obj_player::kick, engine::reset},
        {"shot", &obj_player::shot, engine::reset},
        {"starget", &obj_player::starget, engine::reset},
        {"step", &obj_player::step, engine::reset},
        {"healt", &obj_player::healt},
        {"powerup", &obj_player::powerup, engine::reset},
        {"fervik", &obj_player::fervik, engine::reset},
        {"invincible", &obj_player::invincible, engine::reset},
        {"flash", &obj_player::flash, engine::reset},
        {"puflash", &obj_player::puflash, engine::reset},
        {"fmeter", &obj_player::fmeter, engine::reset},
        {"ID", &obj_player::ID, engine::reset},
        {"jump1", &obj_player::jump1},
        {"jump2", &obj_player::jump2},
        {"jump3", &obj_player::jump3},
        {"jump4", &obj_player::jump4},
        {"jump5", &obj_player::jump5},
        {"jump6", &obj_player::jump6},
        {"jump7", &obj_player::jump7},
        {"jump8", &obj_player::jump8},
        {"jump9", &obj_player::jump9},
        {"jump10", &obj_player::jump10},
        {"jump11", &obj_player::jump11},
        {"jump12", &obj_player::jump12},
        {"runjump1", &obj_player::runjump1},
        {"runjump2", &obj_player::runjump2},
        {"ouch1", &obj_player::ouch1},
        {"ouch2", &obj_player::ouch2},
        {"powerup1", &obj_player::powerup1},
        {"checkpoint1", &obj_player::checkpoint1},
        {"step1", &obj_player::step1},
        {"step2", &obj_player::step2},
        {"stepland", &obj_player::stepland},
        {"fjumpkey", &obj_player::fjumpkey, engine::reset},
        {"fspinjumpkey", &obj_player::fspinjumpkey, engine::reset},
        {"frunkey", &obj_player::frunkey, engine::reset},
        {"fleftkey", &obj_player::fleftkey, engine::reset},
        {"frightkey", &obj_player::frightkey, engine::reset},
        {"fupkey", &obj_player::fupkey, engine::reset},
        {"fdownkey", &obj_player::fdownkey, engine::reset},
        {"palettesprite", &obj_player::palettesprite},
        {"current_pal", &obj_player::current_pal, engine::reset},
        {"override_surface", &obj_player::override_surface, engine::reset},
        {"override_pal_index", &obj_player::override_pal_index, engine::reset},
        {"trail_length", &obj_player::trail_length, engine::reset},
        {"col", &obj_player::col},
        {"size", &obj_player::size},
        {"dir", &obj_player::dir},
        {"dx", &obj_player::dx},
        {"dy", &obj_player::dy},
        {"trail_points", &obj_player::trail_points},
        {"trailx", &obj_player::trailx},
        {"traily", &obj_player::traily},
        {"trailal", &obj_player::trailal},
    };
    return list;
}

void obj_player::define(engine::ObjectDef& d) {
    d.sprite = spr_player_stand;
    d.mask = spr_playermask_big;
    d.depth = -5;
    d.visible = true;
    // Each player brings its own camera, heads-up display and sky, all drawn every frame.
    d.max_placed = 1000;
    d.max_placed_why = "brings its own camera and heads-up display";
    using E = engine::EventType;
    // Destroy and RoomEnd both go to gone, so a held key lock is released however the player
    // leaves. User event 0 is where hurting enters.
    engine::Handlers<obj_player>(d)
        .on(E::Create, &obj_player::create)
        .alarm(kPlayerAlarmInvincible, &obj_player::alarm0)
        .alarm(kPlayerAlarmAfterimage, &obj_player::alarm1)
        .alarm(kPlayerAlarmFootsteps, &obj_player::alarm2)
        .alarm(kPlayerAlarmJumpStart, &obj_player::alarm3)
        .alarm(kPlayerAlarmKick, &obj_player::alarm4)
        .alarm(kPlayerAlarmTurn, &obj_player::alarm5)
        .alarm(kPlayerAlarmStarPower, &obj_player::alarm6)
        .alarm(kPlayerAlarmKeyRestore, &obj_player::alarm7)
        .alarm(kPlayerAlarmBubbles, &obj_player::alarm8)
        .alarm(kPlayerAlarmSparkles, &obj_player::alarm9)
        .alarm(kPlayerAlarmPowerupFlash, &obj_player::alarm10)
        .alarm(kPlayerAlarmRoll, &obj_player::alarm11)
        .on(E::EndStep, &obj_player::end_step)
        .on(E::Step, &obj_player::step_event)
        .user(0, &obj_player::hurt)
        .on(E::RoomStart, &obj_player::room_start)
        .on(E::Draw, &obj_player::draw)
        .on(E::Destroy, &obj_player::gone)
        .on(E::RoomEnd, &obj_player::gone);
}

void obj_player::create() {
    Globals& g = global();
    // Movement, pose and hurt state start at rest, facing right, drifting right a little,
    // rolled up as after a jump; keys, palette and trail as declared.
    engine::reset_fields(*this);
    // Motion's speeds are not among the listed fields, so create sets them itself. xspeed 0.25 is
    // the small rightward drift.
    xspeed = 0.25, yspeed = 0, grav = 0;

    // Only character 0 has voice clips. Any other character gets -4 in all eighteen voice fields,
    // the header's value for no sound.
    if (engine::req(g.player, 0)) {
        jump1 = snd_brolt_jump1, jump2 = snd_brolt_jump2, jump3 = snd_brolt_jump3;
        jump4 = snd_brolt_jump4, jump5 = snd_brolt_jump5, jump6 = snd_brolt_jump6;
        jump7 = snd_brolt_jump7, jump8 = snd_brolt_jump8, jump9 = snd_brolt_jump9;
        jump10 = snd_brolt_jump10, jump11 = snd_brolt_jump11, jump12 = snd_brolt_jump12;
        runjump1 = snd_brolt_runjump1, runjump2 = snd_brolt_runjump2;
        ouch1 = snd_brolt_ouch1, ouch2 = snd_brolt_ouch2;
        powerup1 = snd_brolt_powerup1, checkpoint1 = snd_brolt_checkpoint;
    } else {
        jump1 = jump2 = jump3 = jump4 = jump5 = jump6 = -4;
        jump7 = jump8 = jump9 = jump10 = jump11 = jump12 = -4;
        runjump1 = runjump2 = ouch1 = ouch2 = powerup1 = checkpoint1 = -4;
    }
    // Footsteps start as stone for every character.
    step1 = snd_step1_stone, step2 = snd_step2_stone, stepland = snd_stepland_stone;

    // The walls sit just outside each side edge, at x -16 and at room_width, starting at y -32.
    // Both walls get the same scale.
    const double wall_scale = edge_wall_yscale(engine::room_height());
    for (double wall_x : {-16.0, static_cast<double>(engine::room_width())}) {
        // A wall that could not be made is skipped, and the other one still gets its scale.
        if (auto* w = keep_id(*this, engine::create(wall_x, -32, ids::obj_solid))) {
            w->image_yscale = wall_scale;
        }
    }

    // At 1, the bubble and sparkle alarms fire on the next step and then keep repeating.
    alarm[kPlayerAlarmBubbles] = 1;
    alarm[kPlayerAlarmSparkles] = 1;
    // Health carried into this player is consumed: tempdepo 2 gives healt 2 and sets tempdepo back
    // to 0, so a later player does not take it again. A tempdepo that is not on gives the default
    // of 4.
    if (is_true(g.tempdepo)) {
        healt = g.tempdepo;
        g.tempdepo = 0;
    } else {
        healt = 4;
    }
    alarm[kPlayerAlarmAfterimage] = 6;
    alarm[kPlayerAlarmFootsteps] = 1;
    // These bools are not in the field list, so reset_fields leaves them alone and create clears
    // them here.
    keys_locked = false;
    starget_begun = false;

    palettesprite = spr_player_palette;
    // The order matters: init_system replaces g.Pal_Map with a fresh map, and index_palette then
    // writes this sprite's colour columns into that map.
    pal_swap_init_system(shd_pal_swapper);
    pal_swap_index_palette(spr_player_palette);

    // Each trail list is emptied and given room for trail_length + 1 points, which is 37 with the
    // declared 36.
    for (auto* list : {&trailx, &traily, &trailal}) {
        list->clear();
        list->reserve(static_cast<std::size_t>(trail_length) + 1);
    }
    sound_ps(snd_spinjump, 0);
}

// The value 1000 doubles as the locked marker that restore_keys tests for.
void obj_player::lock_keys() {
    Globals& g = global();
    fjumpkey = g.jumpkey, fspinjumpkey = g.spinjumpkey, frunkey = g.runkey;
    fleftkey = g.leftkey, frightkey = g.rightkey, fupkey = g.upkey, fdownkey = g.downkey;
    g.jumpkey = g.spinjumpkey = g.runkey = 1000;
    g.leftkey = g.rightkey = g.upkey = g.downkey = 1000;
    keys_locked = true;
}

void obj_player::restore_keys() {
    Globals& g = global();
    // The saved codes are written back only while jumpkey still reads 1000. If something else
    // changed the keys during the lock, its values stay. The lock flag is cleared either way.
    if (engine::req(g.jumpkey, 1000)) {
        g.jumpkey = fjumpkey, g.spinjumpkey = fspinjumpkey, g.runkey = frunkey;
        g.leftkey = fleftkey, g.rightkey = frightkey, g.upkey = fupkey, g.downkey = fdownkey;
    }
    keys_locked = false;
}

void obj_player::gone() {
    // Only the player that switched the keys off has the codes to give back.
    if (keys_locked) restore_keys();
    // A player that leaves while climbing or wall-sliding has those states' loops stopped.
    if (is_true(isclimb2) || is_true(iswalljumpslide)) stop_state_loops(false, false);
}

void obj_player::room_start() {
    Globals& g = global();
    const int room = engine::room();
    // The file-select room gets its music and no camera. Every other room gets a camera, and every
    // room gets a parallax.
    if (room == rm_fileselect) {
        music_ps(snd_music_fileselect, 1);
    } else {
        engine::instance_create(0, 0, ids::obj_camera);
    }
    engine::instance_create(0, 0, ids::obj_parallax);
    // A spawn point leaves the arrival flag on for this event, so a pipe arrival is known here
    // in every room.
    const bool through_pipe = is_true(g.piped[0]);
    // piped holds the arrival flag, then x, then y, and a coordinate of 0 means keep the current
    // one. For example, piped {1, 320, 0} sets x to 320 and leaves y alone. The flag is cleared so
    // that a later room start does not count as a pipe arrival.
    if (through_pipe) {
        if (engine::rne(g.piped[1], 0)) x = g.piped[1];
        if (engine::rne(g.piped[2], 0)) y = g.piped[2];
        powerup = g.powerup;
        g.piped[0] = 0;
        sound_ps(snd_pipe, 0);
    }
    if (is_true_logic(g.checkpoint) && engine::instance_exists(ids::obj_checkpoint)) {
        // A pipe arrival stays at the pipe exit and keeps the green stars collected since the
        // checkpoint; either way the reached flag shows as reached and pays no second reward.
        if (!through_pipe) {
            // instance_get can come back empty, and then the position is left as it is.
            if (engine::Instance* c = engine::instance_get(ids::obj_checkpoint)) {
                // The player appears 16 pixels to the left of the checkpoint and 16 pixels below
                // it.
                x = c->x - 16;
                y = c->y + 16;
            }
            // Setting grstar back to gstar drops the green stars counted since the checkpoint.
            g.grstar = g.gstar;
        }
        // Every checkpoint instance shows frame 1, the reached look.
        engine::with(ids::obj_checkpoint, [](engine::Instance& c) { c.image_index = 1; });
    }
}

}  // namespace game
