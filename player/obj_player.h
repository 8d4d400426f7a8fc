// The player character. All of its state is here, as plain members with their starting
// values; the scripts in player/player_scripts.h work on it. Speeds are pixels per step,
// positive yspeed is downward, a flag is on above 0.5.
#pragma once
#include <vector>

#include "common/neighbours.h"
#include "common/object_ids.h"
#include "engine/core/object_table.h"
#include "player/par_player.h"

namespace game {

struct obj_startrail;

// The player's `state`. Below kPlayerInAir is on the ground: pipes, platforms, blocks and
// the camera test that.
inline constexpr double kPlayerStanding = 0;  // on the ground, xspeed 0
inline constexpr double kPlayerMoving = 1;    // on the ground, moving
inline constexpr double kPlayerInAir = 2;

// The player's alarms, by what they time. Other objects set kPlayerAlarmKick,
// kPlayerAlarmStarPower and kPlayerAlarmPowerupFlash.
inline constexpr int kPlayerAlarmInvincible = 0;     // ends the knock-back or the protection
inline constexpr int kPlayerAlarmAfterimage = 1;     // running afterimages; repeats
inline constexpr int kPlayerAlarmFootsteps = 2;      // footsteps and dust; repeats
inline constexpr int kPlayerAlarmJumpStart = 3;      // ends startedtojump
inline constexpr int kPlayerAlarmKick = 4;           // ends kick and shot
inline constexpr int kPlayerAlarmTurn = 5;           // ends isturn
inline constexpr int kPlayerAlarmStarPower = 6;      // ends star power
inline constexpr int kPlayerAlarmKeyRestore = 7;     // vibration off, the locked keys back
inline constexpr int kPlayerAlarmBubbles = 8;        // swimming bubbles; repeats
inline constexpr int kPlayerAlarmSparkles = 9;       // charge sparkles and `flash`; repeats
inline constexpr int kPlayerAlarmPowerupFlash = 10;  // the power-up flash
inline constexpr int kPlayerAlarmRoll = 11;          // ends isroll, havetorun and newlygp

struct obj_player : par_player, PlayerVitals {
    static constexpr int index = ids::obj_player;
    static constexpr std::string_view name = "obj_player";
    using parent = par_player;

    // Movement and facing (xspeed, yspeed and grav come from Motion).
    double xspeedmax = 0;
    double yspeedmax = 0;
    double dspeed = 0;  // ground friction: 0.125, or 0.0156 on slippery floors
    double direct = 1;  // facing: 1 right, -1 left
    double tdirect = 1;
    double state = kPlayerStanding;
    double pmeter = 0;
    double skidnow = 0;
    double angle = 0;

    // Pose and action flags.
    double isjump = 0, spinjump = 0, backflip = 0, trilbojump = 1, startedtojump = 0;
    double isduck = 0, ducktostand = 0, charge = 0, isroll = 0;
    double havetorun = 0, havetowalk = 0, isrun = 0, isturn = 0;
    double isslide = 0, islide = 0, isswim = 0, isclimb = 0, isclimb2 = 0, climb = 0, xanim = 0;
    double iswalljumpslide = 0, wjstep = 0;
    double groundpound = 0, poundspin = 0, newlygp = 0;
    double holding = 0, kick = 0, shot = 0, starget = 0, step = 0;

    // Power and timers (health and star power come from PlayerVitals).
    double powerup = 0;     // 0 none, 1 fire, 3 metal
    double invincible = 0;  // 0 can be hurt, 1 knocked back, -1 protected
    double flash = 0, puflash = 0, fmeter = 0;
    double ID = 0;  // scratch: the last instance made or found

    // Voices (-4: none) and footsteps.
    double jump1 = -4, jump2 = -4, jump3 = -4, jump4 = -4, jump5 = -4, jump6 = -4;
    double jump7 = -4, jump8 = -4, jump9 = -4, jump10 = -4, jump11 = -4, jump12 = -4;
    double runjump1 = -4, runjump2 = -4, ouch1 = -4, ouch2 = -4, powerup1 = -4, checkpoint1 = -4;
    double step1 = 0, step2 = 0, stepland = 0;

    // Key codes saved by the wall jump while the global keys are switched off.
    double fjumpkey = 0, fspinjumpkey = 0, frunkey = 0, fleftkey = 0, frightkey = 0;
    double fupkey = 0, fdownkey = 0;
    // True while this player holds the key lock; the player gives the keys back when it
    // goes away, so a death or room change during the lock never leaves the game deaf.
    bool keys_locked = false;
    // The star-collected run has had its first step (its fanfare is due if it began on the
    // ground).
    bool starget_begun = false;

    // Palette swap.
    double palettesprite = 0;
    double current_pal = 0;
    double override_surface = -4;
    double override_pal_index = 1;

    // Trail points, oldest first (owned here, so they go with the player).
    double trail_length = 36;
    std::vector<double> trailx, traily, trailal;
    // Working values of the trail drawing.
    double col = 0, size = 0, dir = 0, dx = 0, dy = 0;

    double trail_points() const { return static_cast<double>(trailx.size()); }

    // The variables the state dump lists, after par_physics's.
    static engine::FieldList<obj_player> fields();

    // Events.
    void create();
    void step_event();  // Step (`step` is the footstep variable)
    void end_step();
    void draw();
    void hurt();  // User Event 0: the attacker is `other`
    void room_start();
    void gone();  // Destroy and Room End: give back locked keys
    void alarm0();
    void alarm1();
    // An after-image of the player's current pose at `alpha`; its id goes to ID. Null when
    // it could not be made.
    obj_startrail* make_afterimage(double alpha);
    void alarm2();
    void alarm3();
    void alarm4();
    void alarm5();
    void alarm6();
    void alarm7();
    void alarm8();
    void alarm9();
    void alarm10();
    void alarm11();

    // Saves the seven movement keys and switches them off (the wall jump's lock); alarm 7
    // or the player's going away gives them back.
    void lock_keys();
    void restore_keys();

    static void define(engine::ObjectDef& d);
};

}  // namespace game
