/*
 * Gives the spikes their player checks: a box-against-box touch test that runs user event 0 in
 * every player, and the position of the first player, if any.
 */
#include "levelobj/spike_touch.h"

#include "common/object_ids.h"
#include "engine/api/collision.h"
#include "engine/api/instances.h"

namespace game {

void spike_hurts(const engine::Instance& spike) {
    if (engine::collision_rectangle(engine::bbox_left(spike), engine::bbox_top(spike),
                                    engine::bbox_right(spike), engine::bbox_bottom(spike),
                                    ids::obj_player, false, false) == engine::noone) {
        return;
    }
    // Once any player touches, all players get the event, not just the one touching.
    engine::with(ids::obj_player, [](engine::Instance&) { engine::event_user(0); });
}

std::optional<PlayerPoint> first_player_point() {
    const engine::Instance* p = engine::instance_get(ids::obj_player);
    if (p == nullptr) return std::nullopt;
    return PlayerPoint{p->x, p->y};
}

}  // namespace game
