// Breaking a brick or flip block: the sound, a puff, four shards flying apart, and the block
// gone (its solid and marker with it).
#pragma once
#include "engine/core/instance.h"

namespace game {

// Breaks `block` (the running self). `shard_sprite` -1 keeps the shards' own sprite;
// `smoke_speed` -1 keeps the puff's own speed.
void shatter(engine::Instance& block, int shard_sprite = -1, double smoke_speed = -1);
// A break by a player `brolt` found above the block (noone when none): a spin-jumper bounces
// off, a pounder goes on down through the gap; then shatter.
void break_under_player(engine::Instance& block, int brolt, int shard_sprite = -1);

}  // namespace game
