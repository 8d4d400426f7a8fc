#include "items/collect_jump.h"

#include "common/asset_ids.h"
#include "common/object_ids.h"
#include "engine/api/instances.h"
#include "engine/api/random.h"
#include "engine/core/maths.h"
#include "items/item_effects.h"
#include "physics/npcstep.h"

namespace game {

bool CollectJump::finished(const CollectLook& look) {
    update_vars(*this, 1);
    if (look.idle_n > 0) {
        idle_sparkle(*this, look.idle_n, look.spark, look.spread_a, look.spread_b, look.idle_speed);
    }
    return engine::rge(yspeed, 0) && engine::rge(y, ystart - look.height);
}

void CollectJump::finish_effects(const CollectLook& look) {
    const int n = look.shower > 0 ? look.shower : static_cast<int>(engine::choose(5, 6, 7));
    sparkle_shower(*this, n, look.spark, look.spread_a, look.spread_b);
    collect_rings(x + 8, y + 8);
    engine::instance_destroy();
}

// A dead player has become the dead figure: a death leads to a fresh attempt, which must not
// inherit awards.
bool CollectJump::player_goes_on() const { return engine::instance_exists(ids::obj_player); }

}  // namespace game
