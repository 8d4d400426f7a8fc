// The runner's rooms by their own names: the current room with its views and background
// slots (readable and writable), the room order, room changes and the end of the game.
// Views are numbered 0 to 7 and background slots 0 to 7, as the runner's arrays are.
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
bool room_persistent();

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

// ---- the room order, room changes and the game ---------------------------------------------
void room_goto(int index);
void room_goto_next();
void room_goto_previous();
void action_next_room();
void room_restart();
void game_end();
void game_restart();
int room_next(int index);      // -1 when none
int room_previous(int index);  // -1 when none
const char* room_get_name(int index);

}  // namespace engine
