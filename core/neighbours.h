// What the global controller reads of objects that other parts of the game define: the
// title's `light`, the first player's `healt` and `fervik`. Read by name through the
// object's describe(), so the controller needs no header of those objects; an object that
// does not exist (or does not list the variable) reads 0, as any read through noone does.
#pragma once
#include <optional>
#include <string_view>

namespace game {

// The first active instance of `obj` (children included) and its variable `name`; empty
// when there is no such instance.
std::optional<double> read_first(int obj, std::string_view name);

}  // namespace game
