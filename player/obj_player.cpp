#include "player/obj_player.h"

#include <algorithm>
#include <cmath>

#include "common/asset_ids.h"
#include "common/globals.h"
#include "common/sound.h"
#include "engine/core/maths.h"
#include "engine/gfx/shader.h"
#include "engine/runner/api.h"
#include "engine/runner/builtins.h"
#include "player/player_scripts.h"

namespace game {

using engine::is_true;

namespace {

// The edge walls reach from 32 rows above the room at least down to where the player dies
// (16 rows below it), and never shorter than 288 rows: a room taller than 256 keeps its
// side edges closed all the way down.
double edge_wall_yscale(int room_height) {
    return std::max(18.0, std::ceil((room_height + 48) / 16.0));
}

}  // namespace

void obj_player::define(engine::ObjectTable& t) {
    auto& d = t.add<obj_player>(index, "obj_player", ids::par_player);
    d.sprite = spr_player_stand;
    d.mask = spr_playermask_big;
    d.depth = -5;
    d.visible = true;
    using E = engine::EventType;
    engine::Handlers<obj_player>(d)
        .on(E::Create, &obj_player::create)
        .alarm(0, &obj_player::alarm0)
        .alarm(1, &obj_player::alarm1)
        .alarm(2, &obj_player::alarm2)
        .alarm(3, &obj_player::alarm3)
        .alarm(4, &obj_player::alarm4)
        .alarm(5, &obj_player::alarm5)
        .alarm(6, &obj_player::alarm6)
        .alarm(7, &obj_player::alarm7)
        .alarm(8, &obj_player::alarm8)
        .alarm(9, &obj_player::alarm9)
        .alarm(10, &obj_player::alarm10)
        .alarm(11, &obj_player::alarm11)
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
    // rolled up as after a jump.
    xspeed = 0.25, yspeed = 0, grav = 0, xspeedmax = 0, yspeedmax = 0, dspeed = 0;
    direct = 1, tdirect = 1, state = 0, pmeter = 0, skidnow = 0;
    isjump = spinjump = backflip = startedtojump = 0;
    trilbojump = 1;
    isduck = ducktostand = charge = isroll = havetorun = havetowalk = isrun = isturn = 0;
    isslide = islide = isswim = isclimb = isclimb2 = climb = xanim = 0;
    iswalljumpslide = wjstep = groundpound = poundspin = newlygp = 0;
    holding = kick = shot = starget = step = 0;
    fervik = invincible = flash = puflash = fmeter = ID = 0;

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
    step1 = snd_step1_stone, step2 = snd_step2_stone, stepland = snd_stepland_stone;

    const double wall_scale = edge_wall_yscale(engine::room_height());
    for (double wall_x : {-16.0, static_cast<double>(engine::room_width())}) {
        if (auto* w = keep_id(*this, engine::create(wall_x, -32, ids::obj_solid))) {
            w->image_yscale = wall_scale;
        }
    }

    alarm[8] = 1;
    alarm[9] = 1;
    if (is_true(g.tempdepo)) {
        healt = g.tempdepo;
        g.tempdepo = 0;
    } else {
        healt = 4;
    }
    invincible = 0;
    powerup = 0;
    alarm[1] = 6;
    alarm[2] = 1;
    fjumpkey = fspinjumpkey = frunkey = fleftkey = frightkey = fupkey = fdownkey = 0;
    keys_locked = false;

    palettesprite = spr_player_palette;
    current_pal = 0;
    override_surface = -4;
    override_pal_index = 1;
    pal_swap_init_system(engine::shd_pal_swapper);
    pal_swap_index_palette(spr_player_palette);

    trail_length = 36;
    for (auto* list : {&trailx, &traily, &trailal}) {
        list->clear();
        list->reserve(static_cast<std::size_t>(trail_length) + 1);
    }
    angle = 0;
    sound_ps(snd_spinjump, 0);
}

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
    if (engine::req(g.jumpkey, 1000)) {
        g.jumpkey = fjumpkey, g.spinjumpkey = fspinjumpkey, g.runkey = frunkey;
        g.leftkey = fleftkey, g.rightkey = frightkey, g.upkey = fupkey, g.downkey = fdownkey;
    }
    keys_locked = false;
}

void obj_player::gone() {
    // Only the player that switched the keys off has the codes to give back.
    if (keys_locked) restore_keys();
}

void obj_player::room_start() {
    Globals& g = global();
    const int room = engine::room();
    if (room == rm_fileselect) {
        music_ps(snd_music_fileselect, 1);
    } else {
        engine::instance_create(0, 0, ids::obj_camera);
    }
    engine::instance_create(0, 0, ids::obj_parallax);
    if (is_true(g.piped[0])) {
        if (engine::rne(g.piped[1], 0)) x = g.piped[1];
        if (engine::rne(g.piped[2], 0)) y = g.piped[2];
        powerup = g.powerup;
        g.piped[0] = 0;
        sound_ps(snd_pipe, 0);
    } else if (std::trunc(g.checkpoint) >= 1 && engine::instance_exists(ids::obj_checkpoint)) {
        if (engine::Instance* c = engine::instance_get(ids::obj_checkpoint)) {
            x = c->x - 16;
            y = c->y + 16;
        }
        g.grstar = g.gstar;
        engine::with(ids::obj_checkpoint, [](engine::Instance& c) { c.image_index = 1; });
    }
}

void obj_player::describe(engine::VarSink& out) const {
    describe_motion(out);
    const std::pair<const char*, double> vars[] = {
        {"xspeedmax", xspeedmax},
        {"yspeedmax", yspeedmax},
        {"dspeed", dspeed},
        {"direct", direct},
        {"tdirect", tdirect},
        {"state", state},
        {"pmeter", pmeter},
        {"skidnow", skidnow},
        {"angle", angle},
        {"isjump", isjump},
        {"spinjump", spinjump},
        {"backflip", backflip},
        {"trilbojump", trilbojump},
        {"startedtojump", startedtojump},
        {"isduck", isduck},
        {"ducktostand", ducktostand},
        {"charge", charge},
        {"isroll", isroll},
        {"havetorun", havetorun},
        {"havetowalk", havetowalk},
        {"isrun", isrun},
        {"isturn", isturn},
        {"isslide", isslide},
        {"islide", islide},
        {"isswim", isswim},
        {"isclimb", isclimb},
        {"isclimb2", isclimb2},
        {"climb", climb},
        {"xanim", xanim},
        {"iswalljumpslide", iswalljumpslide},
        {"wjstep", wjstep},
        {"groundpound", groundpound},
        {"poundspin", poundspin},
        {"newlygp", newlygp},
        {"holding", holding},
        {"kick", kick},
        {"shot", shot},
        {"starget", starget},
        {"step", step},
        {"healt", healt},
        {"powerup", powerup},
        {"fervik", fervik},
        {"invincible", invincible},
        {"flash", flash},
        {"puflash", puflash},
        {"fmeter", fmeter},
        {"ID", ID},
        {"jump1", jump1},
        {"jump2", jump2},
        {"jump3", jump3},
        {"jump4", jump4},
        {"jump5", jump5},
        {"jump6", jump6},
        {"jump7", jump7},
        {"jump8", jump8},
        {"jump9", jump9},
        {"jump10", jump10},
        {"jump11", jump11},
        {"jump12", jump12},
        {"runjump1", runjump1},
        {"runjump2", runjump2},
        {"ouch1", ouch1},
        {"ouch2", ouch2},
        {"powerup1", powerup1},
        {"checkpoint1", checkpoint1},
        {"step1", step1},
        {"step2", step2},
        {"stepland", stepland},
        {"fjumpkey", fjumpkey},
        {"fspinjumpkey", fspinjumpkey},
        {"frunkey", frunkey},
        {"fleftkey", fleftkey},
        {"frightkey", frightkey},
        {"fupkey", fupkey},
        {"fdownkey", fdownkey},
        {"palettesprite", palettesprite},
        {"current_pal", current_pal},
        {"override_surface", override_surface},
        {"override_pal_index", override_pal_index},
        {"trail_length", trail_length},
        {"col", col},
        {"size", size},
        {"dir", dir},
        {"dx", dx},
        {"dy", dy},
    };
    for (const auto& [name, value] : vars) out.number(name, value);
    out.number("trail_points", static_cast<double>(trailx.size()));
}

}  // namespace game
