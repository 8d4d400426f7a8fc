// What both spikes share: hurting every player when one touches the spike, and where the
// first player stands.
#pragma once
#include <optional>

#include "engine/core/instance.h"

namespace game {

// Runs every player's hurt event, with the spike as `other`, when a player's box meets the
// spike's box.
void spike_hurts(const engine::Instance& spike);

struct PlayerPoint {
    double x, y;
};
// The first player's position; none when no player exists (after a death), and then the
// spikes leave the player alone.
std::optional<PlayerPoint> first_player_point();

}  // namespace game
