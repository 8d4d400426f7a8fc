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
void playerstep_turn(obj_player& p);             // turn start
void playerstep_duck_roll(obj_player& p);        // ducking, standing up, roll start
void playerstep_duck(obj_player& p, bool down);  // ducking and standing up by the down key
void playerstep_run_meter(obj_player& p);        // run meter
void playerstep_keys(obj_player& p);             // top speed and direction keys
void playerstep_friction(obj_player& p);         // friction and skidding
void playerstep_jump_start(obj_player& p);       // jump start
void playerstep_jump_release(obj_player& p);     // jump release
void playerstep_roll_motion(obj_player& p);      // roll motion
// Ground pound: start in the air, landing, and the spin and fall (false when neither is on,
// so the roll motion runs instead); wall slide and wall jump.
void playerstep_groundpound_start(obj_player& p);
void playerstep_groundpound_land(obj_player& p);
bool playerstep_groundpound_motion(obj_player& p);
void playerstep_wall(obj_player& p);
// Switches every speed pad off (a forced walk met a wall).
void speedpads_off();

// Pieces the ordinary movement shares with the other states.
// The floor's friction: icy on a slippery marker under the bottom row, else `plain`.
double floor_friction(obj_player& p, double plain);
// Standing: a floor or slope at the feet while not rising, unless dropping through a bridge.
bool player_lands(obj_player& p);
// Onto the floor's top and out of any slope in the lowest twelve rows.
void player_snap_to_floor(obj_player& p);
// The first frame, two dust puffs and the landing footstep.
void player_touchdown(obj_player& p);
// In the air: state, the floaty or plain gravity, the back-flip's end.
void player_air(obj_player& p);
// On the ground: standing while xspeed is 0, else moving.
void player_on_ground(obj_player& p);
void player_ceiling(obj_player& p);    // the head meets a solid while rising
void player_wall_stop(obj_player& p);  // a solid ahead stops the walk
void player_push_out(obj_player& p);   // backs out of a solid pressed into the body
// The walls and the ceiling of the slide and the swim, which test the full box.
void player_box_walls(obj_player& p);
void player_box_ceiling(obj_player& p);
// One of the twelve jump voices at random.
void player_jump_voice(obj_player& p);
// Brings a speed toward 0 by d; what is left within d stops.
void damp(double& speed, double d);
// Ground friction by the floor's (dspeed), stronger while skidding; a slow remainder
// stops unless the player is pounding.
void ground_friction(obj_player& p);

// The state scripts the Step chooses from besides playerstep_main.
void playerstep_starget(obj_player& p);
void playerstep_climb2(obj_player& p);
void playerstep_climb(obj_player& p);
void playerstep_swim(obj_player& p);
void playerstep_slide(obj_player& p);
// The looping climb and scrape sounds belong to the pole and the wall slide: stops those
// whose state is not running, however it was left (star collected, water, the pole lost,
// the player gone).
void stop_state_loops(bool on_pole, bool wall_sliding);

// Sprite, animation and collision mask from the movement state: the main character and
// the two alternate ones.
void scr_brolt_big(obj_player& p);
void scr_trilbo(obj_player& p);
void scr_walrus(obj_player& p);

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
