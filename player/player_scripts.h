// The player's scripts. Each works on the player it is given, which must be the running
// `self` (the collision tests leave self out), as when the player's own events or a `with`
// block on the player call them.
#pragma once
#include "player/obj_player.h"
#include "player/player_constants.h"

namespace game {

// Keeps the id of an instance the player has just made in its ID (noone when none was
// made), as the player's code does with everything it makes; gives the instance back.
template <class T>
T* keep_id(obj_player& p, T* made) {
    p.ID = made != nullptr ? made->id : engine::noone;
    return made;
}

// Key codes of the global bindings as the input functions take them; codes outside 0..255
// (the lock value 1000) answer to no key.
double key_check(double code);
double key_pressed(double code);
double key_released(double code);

// One step of movement on the ground and in the air.
void playerstep_main(obj_player& p);
// Speed limits, facing, blinking, the top of the world and death; rounds x and xspeed.
void playerstep_general(obj_player& p);
// Starts every upward launch: plain (0) or spin bounce (1).
void player_jump(obj_player& p, double spin);

// Stages of playerstep_main that live in their own files.
void playerstep_turn(obj_player& p);          // turn start
void playerstep_duck_roll(obj_player& p);     // ducking, standing up, roll start
void playerstep_run_meter(obj_player& p);     // run meter
void playerstep_keys(obj_player& p);          // top speed and direction keys
void playerstep_friction(obj_player& p);      // friction and skidding
void playerstep_jump_start(obj_player& p);    // jump start
void playerstep_jump_release(obj_player& p);  // jump release
void playerstep_roll_motion(obj_player& p);   // roll motion
// Ground pound: start in the air, landing, and the spin and fall (false when neither is on,
// so the roll motion runs instead); wall slide and wall jump.
void playerstep_groundpound_start(obj_player& p);
void playerstep_groundpound_land(obj_player& p);
bool playerstep_groundpound_motion(obj_player& p);
void playerstep_wall(obj_player& p);
// Switches every speed pad off (a forced walk met a wall).
void speedpads_off();

// The state scripts the Step chooses from besides playerstep_main. Those marked not built
// stand in: they run playerstep_main, and the Step does not enter their zones (see
// player_states.cpp).
void playerstep_starget(obj_player& p);
void playerstep_climb2(obj_player& p);
void playerstep_climb(obj_player& p);
void playerstep_swim(obj_player& p);
void playerstep_slide(obj_player& p);
// Whether the Step may enter pole, net and slide states (their scripts exist).
bool pole_climbing_built();
bool net_climbing_built();
bool sliding_built();

// Sprite, animation and collision mask from the movement state (main character).
void scr_brolt_big(obj_player& p);

// The motion trail along the player's trail points, as one textured triangle strip.
void draw_trail(obj_player& p, int sprite, double width, double fade);

// Palette swap (shader shd_pal_swapper).
void pal_swap_init_system(int shader);
void pal_swap_index_palette(int palette_sprite);
double pal_swap_get_pal_count(int palette_sprite);
void pal_swap_set(int shader, int palette_sprite, double palette_index, bool is_surface);

}  // namespace game

namespace game {

// True while a pipe carries the players (the first pipe's `broltcome` is on).
bool pipe_carries_players();
// The global controller's gamepad vibration is allowed (gamepad and vibration both on).
bool vibration_allowed();

}  // namespace game
