// The last movement script of every player step: speed limits, facing, blinking, the top
// of the world, death, and rounding to thousandths.
#include <cmath>

#include "common/asset_ids.h"
#include "engine/api/audio.h"
#include "engine/api/instances.h"
#include "engine/api/rooms.h"
#include "engine/core/maths.h"
#include "player/obj_playerdead.h"
#include "player/player_scripts.h"

namespace game {

using engine::is_true;
using engine::is_true_logic;
using engine::req;
using engine::rge;
using engine::rle;

namespace {

constexpr double kRestartDelay = 256;

bool falls_to_death(const obj_player& p) {
    // Below the room nothing can catch the player, in every room.
    if (rge(p.y, engine::room_height() + 16)) return true;
    // The one room with a pit the player may fall through, between these columns.
    return engine::room() == rm_level2_c && rge(p.y, 240) &&
           (engine::rlt(p.x, 2912) || engine::rgt(p.x, 3600));
}

// Players still alive besides p. A player that died earlier in this step is already
// destroyed and no longer counts, so the last of two players dying together restarts.
int other_live_players(const obj_player& p) {
    int n = 0;
    engine::with<obj_player>([&n, &p](obj_player& o) {
        if (&o != &p && !o.destroyed()) ++n;
    });
    return n;
}

void die(obj_player& p) {
    if (auto* dead = keep_id(p, engine::create<obj_playerdead>(p.x, p.y))) {
        dead->image_xscale = p.image_xscale;
    }
    if (other_live_players(p) == 0) {
        engine::with(ids::obj_camera, [](engine::Instance& cam) { cam.alarm[3] = kRestartDelay; });
        engine::audio_stop_all();
    }
    engine::instance_destroy(p.id);
}

}  // namespace

void playerstep_general(obj_player& p) {
    if (rge(engine::abs(p.xspeed), p.xspeedmax)) {
        p.xspeed = engine::abs(p.xspeedmax) * engine::sign(p.xspeed);
    }
    const double ym = p.yspeedmax;
    if (is_true(p.isclimb2) || is_true(p.isclimb)) {
        if (rge(p.yspeed, 2 * ym)) p.yspeed = 2 * ym;
        if (rle(p.yspeed, -ym)) p.yspeed = -ym;
    } else {
        const double c = ym / (p.spinjump + 1);
        if (rge(p.yspeed, c)) p.yspeed = c;
        if (rle(p.yspeed, -2 * ym)) p.yspeed = -2 * ym;
    }
    p.image_xscale = p.direct;
    p.image_alpha = is_true_logic(p.invincible) || req(p.invincible, -1) ? 0.5 : 1;
    if (rle(p.y, kWorldTop)) p.y = kWorldTop;

    if (!p.destroyed() && (falls_to_death(p) || rle(p.healt, 0))) die(p);

    p.xspeed = engine::round(p.xspeed * 1000) / 1000;
    p.x = engine::round(p.x * 1000) / 1000;
}

}  // namespace game
