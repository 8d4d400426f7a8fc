// What the global controller and the player read of objects that other parts of the game
// define. The player is read through its own type; objects whose code is not written yet
// (the title's `light`, the pipes' `broltcome`) are read by name through describe(). An
// object that does not exist (or does not list the variable) reads 0, as any read through
// noone does.
#pragma once
#include <optional>
#include <string_view>

namespace game {

// The first active instance of `obj` (children included) and its variable `name`; empty
// when there is no such instance.
std::optional<double> read_first(int obj, std::string_view name);

// The first player's health and star power; empty when no player exists.
std::optional<double> first_player_healt();
std::optional<double> first_player_fervik();

}  // namespace game
