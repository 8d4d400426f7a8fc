// The runner's built-in variables under their own names, for game code: the current room,
// its size and speed, the views, score and health, the clock, and a few built-in queries.
// Game code uses these (with api.h and the drawing functions) instead of the runner's
// fields; views are numbered 0 to 7, as the runner's arrays are.
#pragma once
#include <string>

namespace engine {

// ---- the current room --------------------------------------------------------------------
int room();  // index of the current room (`room`)
int room_width();
int room_height();
int room_speed();
int room_last();                         // index of the last room in the room order
int room_find(const std::string& name);  // index of the room with that name, -1 for none
bool room_exists(int index);

// ---- views: view_xview[n] and the rest, readable and writable -----------------------------
double& view_xview(int n);
double& view_yview(int n);
double& view_wview(int n);
double& view_hview(int n);
double& view_wport(int n);
double& view_hport(int n);
int& view_surface_id(int n);  // -1: the view draws into the application surface
int view_current();           // the view being drawn

// ---- background slots: background_x[n] and the rest, readable and writable -----------------
double& background_x(int n);
double& background_y(int n);
double& background_alpha(int n);

// ---- game-wide values ----------------------------------------------------------------------
double& score();
double& health();
double delta_time();    // microseconds since the previous step
double fps();           // steps counted in the last second
double current_time();  // milliseconds since the game started

// ---- queries -------------------------------------------------------------------------------
bool object_exists(int obj);
bool script_exists(int index);
bool object_is_ancestor(int obj, int parent);  // parent is obj's parent, grandparent, ...
bool sprite_exists(int spr);
int sprite_get_number(int spr);  // frames of the sprite, 0 when it does not exist
bool background_exists(int bg);
std::string sprite_get_name(int spr);  // "" for a sprite that does not exist

// ---- presentation ----------------------------------------------------------------------------
// The next frame is scaled up onto the screen through the smoothing (5xBR) filter.
void present_smooth_once();

}  // namespace engine
