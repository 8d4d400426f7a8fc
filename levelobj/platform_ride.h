// What the moving and falling platforms and the moving pipe share: the floor-material marker
// that rides above them, the direction markers that steer them, and the players standing in
// the strip just above their top edge.
#pragma once
#include <vector>

#include "engine/core/instance.h"
#include "physics/par_physics.h"

namespace game {

struct obj_player;

// Creates the floor marker (obj_stone or obj_metal) 16 pixels above `self`, three squares
// wide, and gives its id.
double make_floor_marker(const engine::Instance& self, int marker);
// Puts the marker back 16 pixels above `self`.
void follow_floor_marker(const engine::Instance& self, double marker);
// Removes the marker with its platform, so a platform that is gone leaves no floor sound.
void remove_floor_marker(double marker);

// Accelerates by `accel` towards every direction marker the platform's width and its full
// 16-pixel height overlap (opposite markers cancel).
void steer_by_markers(const engine::Instance& self, Motion& m, double accel);

// The players in the strip `rows` rows high just above the platform's top edge as it was
// before this step's move (the top edge less `yspeed`). Each player is carried by its own
// position, so two players are never pulled together.
std::vector<obj_player*> players_on_top(const engine::Instance& self, double yspeed, int rows);

}  // namespace game
