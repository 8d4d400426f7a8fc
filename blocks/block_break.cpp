/*
 * Carries out a block's break. shatter plays one of two break sounds, makes a smoke puff and four
 * shards from a fixed table, then destroys the running instance. break_under_player first sets the
 * player found above moving (a bounce unless the room's first player is rolling or pounding, and a
 * downward speed for a pounder), then calls shatter. Both act on the running self, so callers run
 * them from the block's own event and stop right after.
 */
#include "blocks/block_break.h"

#include "common/asset_ids.h"
#include "common/globals.h"
#include "common/sound.h"
#include "effects/obj_shard.h"
#include "effects/obj_smoke.h"
#include "engine/api/instances.h"
#include "engine/api/random.h"
#include "engine/core/maths.h"
#include "player/obj_player.h"
#include "player/player_scripts.h"

namespace game {

namespace {

// Offset of a shard from the block's origin, and its starting speed.
struct ShardRow {
    double dx, dy, xspeed, yspeed;
};
// Shards sit at offsets 4 and 12 on each axis. The left pair moves left and the right pair moves
// right. The top pair starts upward faster (-4) than the bottom pair (-2).
constexpr ShardRow kShards[] = {
    {4, 4, -1, -4},
    {12, 4, 1, -4},
    {4, 12, -1, -2},
    {12, 12, 1, -2},
};

}  // namespace

void shatter(engine::Instance& block, int shard_sprite, double smoke_speed) {
    sound_ps(engine::choose(snd_break1, snd_break2), 0);
    // A failed create skips the puff. A negative smoke_speed, such as the default -1, keeps the
    // puff's own speed.
    if (auto* puff = engine::create<obj_smoke>(block.x, block.y); puff && smoke_speed >= 0) {
        puff->image_speed = smoke_speed;
    }
    for (const ShardRow& s : kShards) {
        if (auto* shard = engine::create<obj_shard>(block.x + s.dx, block.y + s.dy)) {
            // A negative sprite, the default, keeps the shard's own sprite.
            if (shard_sprite >= 0) shard->sprite_index = shard_sprite;
            shard->yspeed = s.yspeed;
            shard->xspeed = s.xspeed;
        }
    }
    // Destroys the running instance, so nothing after shatter may touch the block.
    engine::instance_destroy();
}

void break_under_player(engine::Instance& block, int brolt, int shard_sprite) {
    // The roll or pound test reads the room's first player, which need not be the one above the
    // block.
    const obj_player* first = engine::first<obj_player>();
    const bool rolling_or_pounding =
        first != nullptr && (engine::is_true(first->isroll) || engine::is_true(first->groundpound));
    if (obj_player* p = engine::first<obj_player>(brolt)) {
        if (!rolling_or_pounding) {
            // The jump runs inside with_instance so that p is the running self while it runs.
            engine::with_instance(*p, [p](engine::Instance&) { player_jump(*p, 1); });
        }
        // A pounder keeps falling through the gap: yspeed is 2 when global player equals 3,
        // otherwise 1.
        if (engine::is_true(p->groundpound)) p->yspeed = engine::req(global().player, 3) ? 2 : 1;
    }
    shatter(block, shard_sprite);
}

}  // namespace game
