/*
 * Handles the level controller's non-drawing events. At Create it resets its fields, picks the
 * result-rank thresholds for the current room and mission, and spawns weather and wildlife. Each
 * Begin Step keeps either the star-power music or the level music playing, and arms the turn and
 * look timers that clear and later restore ready and ready2. Step switches the water ticker on or
 * off and opens the pause menu. Several alarms re-arm themselves: alarm 0 animates icons, alarm 6
 * pays out the ccount coins and alarm 9 moves the result screen through its stages, while alarms 3
 * and 11 end the attempt with a curtain.
 */
#include "level/obj_camera.h"

#include "common/asset_ids.h"
#include "common/globals.h"
#include "common/sound.h"
#include "engine/api/audio.h"
#include "engine/api/builtins.h"
#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/api/random.h"
#include "engine/api/rooms.h"
#include "engine/core/maths.h"
#include "frontend/obj_curtain.h"
#include "player/obj_player.h"
#include "player/player_scripts.h"
#include "tween/ease.h"
#include "tween/tweenlib.h"

namespace game {

namespace {

// Steps between icon frame advances; alarm0 re-arms itself with this value.
constexpr double kIconFrameSteps = 7;
// Steps that ready stays 0 after a turn; alarm 5 sets it back to 1.
constexpr double kTurnHold = 4;
// Steps from a look-key press to the alarm 7 check of whether the key is still held.
constexpr double kLookDelay = 32;
constexpr double kCoinPayoutSteps = 6;
// Steps between result-screen stages while alarm 9 keeps re-arming.
constexpr double kResultStageSteps = 80;
// Key code tested with key_check in step; while it is held, the pause key does not open the pause
// menu.
constexpr double kAltKey = 18;

// A row applies when its room matches and its selection is -1 or equals the mission. Because
// create keeps overwriting, the last matching row wins. For example, rm_level1 with selection 2
// matches only the second row and gets 5500 and 4000.
struct RankRow {
    int room;
    double selection;  // -1: every mission
    double arank, brank;
};
// Rooms and missions with score thresholds; everywhere else every score earns the top rank.
constexpr RankRow kRanks[] = {
    {rm_level1, 0, 11000, 8000},
    {rm_level1, 2, 5500, 4000},
    {rm_level1_c, -1, 3700, 1900},
    {rm_level2_e, -1, 13000, 9000},
};

// Indexed by result_rank, so the order must stay top, middle, lowest.
constexpr int kVoices[] = {snd_brolt_owyeah, snd_brolt_approve, snd_brolt_hmm};

// Creates `count` instances of obj scattered over the room; y is drawn before x.
void scatter(int obj, double count, double ymax, double xmax) {
    for (double i = 0; engine::rlt(i, count); i += 1) {
        const double y = engine::random(ymax);
        const double x = engine::random(xmax) + 16;
        if (engine::object_exists(obj)) engine::instance_create(x, y, obj);
    }
}

// Counts scale with room width. For a 4096-pixel rm_level1 outside mission 1 there are
// round(4096/512) = 8 butterflies and round(4096/64) = 64 marti, and the marti stay within y 80
// and spread over twice the width. Mission 1 of rm_level1 gets rain instead.
void create_ambience(int room, double selection) {
    const double w = engine::room_width(), h = engine::room_height();
    const bool first = room == rm_level1;
    if (first && engine::req(selection, 1)) {
        if (engine::object_exists(ids::obj_rain)) engine::instance_create(0, 0, ids::obj_rain);
    } else if (first) {
        scatter(ids::obj_butterfly, engine::round(w / 512), h - 96, w - 32);
        scatter(ids::obj_marti, engine::round(w / 64), 80, 2 * w - 32);
    }
    if (room == rm_level2 || room == rm_level2_e) {
        // The divisor of 256 places twice as many butterflies per pixel of width as rm_level1.
        scatter(ids::obj_butterfly, engine::round(w / 256), h - 96, w - 32);
    }
    if ((room == rm_level3 || room == rm_tblevel2) && engine::object_exists(ids::obj_snow)) {
        engine::instance_create(0, 0, ids::obj_snow);
    }
}

}  // namespace

// The top threshold is tested first, and reaching a threshold exactly counts. For example, 4500
// against 5500 and 4000 fails the first test, passes the second and returns 1.
int result_rank(double score, double arank, double brank) {
    if (engine::rge(score, arank)) return 0;
    if (engine::rge(score, brank)) return 1;
    return 2;
}

bool is_dark_room(int room) {
    return room == rm_level1_c || room == rm_level2_c || room == rm_level_pudding;
}

// Fields marked engine::reset are the ones reset_fields handles in create. texty, textx1, textx2
// and surf carry no mark; create sets the three text positions itself.
engine::FieldList<obj_camera> obj_camera::fields() {
    using C = obj_camera;
    static constexpr engine::Field<C> list[] = {
        {"xgo", &C::xgo, engine::reset},
        {"xpls", &C::xpls, engine::reset},
        {"sped", &C::sped, engine::reset},
        {"ready", &C::ready, engine::reset},
        {"ygo", &C::ygo, engine::reset},
        {"ypls", &C::ypls, engine::reset},
        {"ready2", &C::ready2, engine::reset},
        {"ysc", &C::ysc, engine::reset},
        {"ytarget", &C::ytarget, engine::reset},
        {"weird", &C::weird, engine::reset},
        {"hudsize", &C::hudsize, engine::reset},
        {"oldalpha", &C::oldalpha, engine::reset},
        {"hgrow", &C::hgrow, engine::reset},
        {"hstate", &C::hstate, engine::reset},
        {"ccount", &C::ccount, engine::reset},
        {"arank", &C::arank, engine::reset},
        {"brank", &C::brank, engine::reset},
        {"starhud", &C::starhud, engine::reset},
        {"texty", &C::texty},
        {"textx1", &C::textx1},
        {"textx2", &C::textx2},
        {"rota", &C::rota, engine::reset},
        {"rotat", &C::rotat, engine::reset},
        {"datas", &C::datas, engine::reset},
        {"rankscale", &C::rankscale, engine::reset},
        {"fall", &C::fall, engine::reset},
        {"fall2", &C::fall2, engine::reset},
        {"fallo", &C::fallo, engine::reset},
        {"surf", &C::surf},
        {"ID", &C::ID, engine::reset},
    };
    return list;
}

void obj_camera::create() {
    // Must run first, so the assignments below are not overwritten.
    engine::reset_fields(*this);
    texty = -36;
    textx1 = -64;
    textx2 = -64;
    alarm[0] = kIconFrameSteps;
    // Starts the level music one step after creation through alarm8.
    alarm[8] = 1;
    const int room = engine::room();
    const double selection = global().selection;
    // No break, so a later matching row overrides an earlier one. With no match, arank and brank
    // keep their reset values.
    for (const RankRow& r : kRanks) {
        if (r.room == room && (r.selection < 0 || engine::req(selection, r.selection))) {
            arank = r.arank;
            brank = r.brank;
        }
    }
    create_ambience(room, selection);
    // The light map is made by the first Draw, at the view's size.
}

// Does nothing while there is no player. The music checks repeat every step, so whichever track
// should play is restarted whenever it is found silent.
void obj_camera::begin_step() {
    obj_player* p = engine::first<obj_player>();
    if (p == nullptr) return;
    const Globals& g = global();
    if (engine::is_true(p->fervik)) {
        if (!engine::audio_is_playing(snd_music_fervik)) {
            engine::audio_stop_sound(g.levelmusic);
            music_ps(snd_music_fervik, 1);
        }
    } else if (!engine::audio_is_playing(g.levelmusic)) {
        engine::audio_stop_sound(snd_music_fervik);
        music_ps(g.levelmusic, 1);
    }
    const bool faces_right = engine::is_true_logic(p->direct);
    // Pressing the key opposite the facing direction holds the horizontal lead for 4 steps through
    // alarm 5.
    if ((faces_right && engine::is_true(key_pressed(g.leftkey))) ||
        (!engine::is_true(p->direct) && engine::is_true(key_pressed(g.rightkey)))) {
        alarm[5] = kTurnHold;
        ready = 0;
    }
    // Look keys count only while the player's state is below kPlayerInAir. ready2 then stays 0
    // until alarm 7 finds a look key still held 32 steps later.
    if ((engine::is_true(key_pressed(g.upkey)) || engine::is_true(key_pressed(g.downkey))) &&
        engine::rlt(p->state, kPlayerInAir)) {
        alarm[7] = kLookDelay;
        ready2 = 0;
    }
}

void obj_camera::step() {
    // In rm_level2_c the water ticker stays active only while the camera's x is within 2912 to
    // 3600 and a player exists.
    if (engine::room() == rm_level2_c) {
        const bool away = engine::rlt(x, 2912) || engine::rgt(x, 3600) ||
                          !engine::instance_exists(ids::obj_player);
        if (away) {
            engine::instance_deactivate_object(ids::obj_waterticker);
        } else {
            engine::instance_activate_object(ids::obj_waterticker);
        }
    }
    const Globals& g = global();
    if (engine::is_true(key_pressed(g.pausekey)) && !engine::is_true(key_check(kAltKey)) &&
        engine::object_exists(ids::obj_pause)) {
        // The pause object is placed at the view's top-left corner.
        engine::instance_create(engine::view_xview(0), engine::view_yview(0), ids::obj_pause);
    }
}

void obj_camera::alarm0() {
    // weird counts up once every 7 steps for as long as the instance lives.
    weird += 1;
    alarm[0] = kIconFrameSteps;
}

void obj_camera::alarm3() {
    // Coins are zeroed before the curtain is made at the camera's position.
    global().coins = 0;
    engine::create<obj_curtain>(x, y);
}

// A coin stack's coins, one every 6 steps.
void obj_camera::alarm6() {
    // For example, ccount 3 pays three coins: after the first and second payout the alarm is
    // re-armed 6 steps ahead, and after the third ccount reaches 0 and the chain stops.
    sound_ps(snd_coin, 0);
    global().coins += 1;
    ccount -= 1;
    if (engine::rgt(ccount, 0)) alarm[6] = kCoinPayoutSteps;
}

void obj_camera::alarm7() {
    const Globals& g = global();
    // ready2 returns to 1 only if a look key is held at this moment; a released key leaves it 0
    // until the next press.
    if (engine::is_true(key_check(g.downkey)) || engine::is_true(key_check(g.upkey))) ready2 = 1;
}

void obj_camera::alarm8() { music_ps(global().levelmusic, 1); }

// Each firing advances starhud by one. Stage 2 slides textx1 and stage 3 slides textx2 toward the
// view's centre with EaseOutBack and a duration argument of 60, stage 4 plays a coin, and stage 5
// plays the rank voice. Every stage except 5 re-arms the alarm for another 80 steps, so stage 5
// ends the chain.
void obj_camera::alarm9() {
    starhud += 1;
    const double centre = engine::view_wview(0) * 0.5;
    if (engine::req(starhud, 2)) TweenFire(id, textx1__, 0, EaseOutBack, textx1, centre, 60);
    if (engine::req(starhud, 3)) TweenFire(id, textx2__, 0, EaseOutBack, textx2, centre, 60);
    if (engine::req(starhud, 4)) sound_ps(snd_coin, 0);
    if (engine::req(starhud, 5)) {
        // For example, a score of 9000 in rm_level1 mission 0 is below 11000 but at least 8000, so
        // it is rank 1 and plays snd_brolt_approve.
        sound_ps(kVoices[result_rank(engine::score(), arank, brank)], 0);
    } else {
        alarm[9] = kResultStageSteps;
    }
}

void obj_camera::alarm11() {
    // The curtain's id is kept in ID, and type 1 is set on it. If creation yields null, neither is
    // set.
    if (obj_curtain* c = engine::create<obj_curtain>(x, y)) {
        ID = c->id;
        c->type = 1;
    }
}

// Both Room End and Destroy call this. Setting surf to -1 after freeing means a second call finds
// no surface to free.
void obj_camera::gone() {
    if (engine::surface_exists(static_cast<int>(surf)))
        engine::surface_free(static_cast<int>(surf));
    surf = -1;
}

void obj_camera::define(engine::ObjectDef& d) {
    d.sprite = spr_square_a;
    d.depth = -32;
    d.visible = true;
    // A level has one; each draws the whole heads-up display and culls the whole room.
    d.max_placed = 1000;
    d.max_placed_why = "draws the whole heads-up display";
    // Alarms 1, 2 and 4 are never armed, and 10 has no handler: left out.
    using E = engine::EventType;
    // Alarm 5 uses the inline handler from the header, which only restores ready.
    engine::Handlers<obj_camera>(d)
        .on(E::Create, &obj_camera::create)
        .on(E::BeginStep, &obj_camera::begin_step)
        .alarm(0, &obj_camera::alarm0)
        .alarm(3, &obj_camera::alarm3)
        .alarm(5, &obj_camera::alarm5)
        .alarm(6, &obj_camera::alarm6)
        .alarm(7, &obj_camera::alarm7)
        .alarm(8, &obj_camera::alarm8)
        .alarm(9, &obj_camera::alarm9)
        .alarm(11, &obj_camera::alarm11)
        .on(E::Step, &obj_camera::step)
        .on(E::EndStep, &obj_camera::end_step)
        .on(E::Draw, &obj_camera::draw)
        .user(0, &obj_camera::draw_lightmap)
        .on(E::RoomEnd, &obj_camera::gone)
        .on(E::Destroy, &obj_camera::gone);
}

}  // namespace game
