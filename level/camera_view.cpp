// The level controller's End Step: the view follows the player (horizontal lead, look offset,
// vertical follow), is kept in the room, the display keys, the level timer, and the culling of
// far-away scenery.
#include "common/asset_ids.h"
#include "common/globals.h"
#include "engine/api/collision.h"
#include "engine/api/input.h"
#include "engine/api/instances.h"
#include "engine/api/rooms.h"
#include "engine/core/maths.h"
#include "level/obj_camera.h"
#include "player/obj_player.h"
#include "player/player_scripts.h"

namespace game {

namespace {

using engine::is_true;
using engine::is_true_logic;
using engine::req;
using engine::rgt;
using engine::rlt;

constexpr double kLead = 32;
constexpr double kLook = 32;
constexpr double kFollowStep = 3;
constexpr double kCullMargin = 32;
constexpr double kFrame = 0.0166666666666667;  // one step of level time
constexpr int kInsetKey = 83;                  // S
constexpr int kBarsKey = 68;                   // D

// Kinds kept inactive away from the view (children included). A collected coin's animation
// (obj_jumpcoin) is not among them: held inactive out of view it would never pay the coin,
// as happens to a stomped enemy's coin that appears where the player has already left.
constexpr int kCulled[] = {
    ids::obj_coin,         ids::obj_slippery,    ids::obj_stone, ids::obj_bridge,
    ids::obj_metal,        ids::obj_pipe,        ids::obj_spike, ids::obj_gnashelplant,
    ids::obj_spike_hidden, ids::obj_landgnashel,
};

// The two screens of the first level's cave: the view centre pans between them.
constexpr double kCaveSplit = 402, kCaveLeft = 209, kCaveRight = 842;
// The second level's cave: the top or the bottom of the room.
constexpr double kShaftSplit = 224, kShaftBottom = 320;

// The view's left (or top) edge for a centre c, kept within the room.
double clamp_view(double c, double size, double room_size) {
    if (engine::rle(c - size / 2, 0)) return 0;
    if (engine::rge(c, room_size - size / 2)) return room_size - size;
    return c - size / 2;
}

void lead_target(obj_camera& c, const obj_player& p, bool cave) {
    if (cave) {
        c.xgo = rgt(p.x, kCaveSplit) ? kCaveRight : kCaveLeft;
        return;
    }
    if (!(rlt(p.state, kPlayerInAir) || is_true_logic(p.isswim))) return;  // no turn in mid-air
    if (is_true(p.isclimb)) {
        c.xgo = 0;
    } else if (req(p.direct, -1)) {
        c.xgo = -kLead;
    } else if (req(p.direct, 0)) {
        c.xgo = 0;
    } else if (req(p.direct, 1)) {
        c.xgo = kLead;
    }
}

void move_lead(obj_camera& c, const obj_player& p, bool cave) {
    if (!is_true(c.ready)) return;
    if (!cave && is_true(p.isrun)) {
        c.sped = 0.5;
        if (rlt(c.xpls, 2 * c.xgo)) c.xpls += 0.5;
        if (rgt(c.xpls, 2 * c.xgo)) c.xpls -= 0.5;
        return;
    }
    if (cave) {
        c.sped = p.xspeed * 1.5;
    } else {
        c.sped = p.xspeed * 0.5;
        if (rgt(c.xpls, c.xgo) && rgt(c.xgo, 0)) c.xpls -= c.sped;
        if (rlt(c.xpls, c.xgo) && rlt(c.xgo, 0)) c.xpls -= c.sped;
    }
    if (rlt(c.xpls, c.xgo) && rgt(c.sped, 0)) c.xpls += c.sped;
    if (rgt(c.xpls, c.xgo) && rlt(c.sped, 0)) c.xpls += c.sped;
}

void look(obj_camera& c, const obj_player& p, int room) {
    const Globals& g = global();
    if (req(p.state, kPlayerStanding) && !is_true(p.isswim) && room != rm_level2_c) {
        if (is_true(p.isclimb)) {
            c.ygo = 0;
        } else {
            const bool down = is_true(key_check(g.downkey)), up = is_true(key_check(g.upkey));
            if (down) c.ygo = kLook;
            if (up) c.ygo = -kLook;
            if (!down && !up) c.ygo = 0;
        }
    }
    if (is_true(c.ready2)) {
        if (rlt(c.ypls, c.ygo)) c.ypls += 1;
        if (rgt(c.ypls, c.ygo)) c.ypls -= 1;
    }
}

void follow_vertically(obj_camera& c, const obj_player& p, double py, int room) {
    if (room == rm_level2_c) {
        c.ytarget = rgt(py, kShaftSplit) ? kShaftBottom : 0;
    } else {
        if (rgt(py, c.ysc)) c.ysc = c.ytarget = py;  // drop at once
        if (rlt(p.state, kPlayerInAir) || is_true_logic(p.iswalljumpslide)) c.ytarget = py;
    }
    if (rlt(c.ysc, c.ytarget - kFollowStep)) c.ysc += kFollowStep;
    // The previous step's y, not ysc: a view looking up climbs only once it is below.
    if (rgt(c.y, c.ytarget + kFollowStep)) c.ysc -= kFollowStep;
    if (rgt(c.ysc, c.ytarget - kFollowStep) && rlt(c.ysc, c.ytarget + kFollowStep)) {
        c.ysc = c.ytarget;
    }
}

void display_keys(obj_camera& c) {
    c.hudsize = engine::fmod(c.hudsize + 2 * engine::keyboard_check_pressed(kInsetKey), 10);
    if (!is_true(c.hudsize)) c.hudsize = 1;
    if (rgt(c.hudsize, 1) && req(c.hudsize / 2, engine::round(c.hudsize / 2))) c.hudsize -= 1;
    c.oldalpha = engine::fmod(c.oldalpha + engine::keyboard_check_pressed(kBarsKey), 5);
}

void cull() {
    for (int obj : kCulled) engine::instance_deactivate_object(obj);
    engine::instance_activate_region(
        engine::view_xview(0) - kCullMargin, engine::view_yview(0) - kCullMargin,
        engine::view_wview(0) + 2 * kCullMargin, engine::view_hview(0) + 2 * kCullMargin, true);
}

}  // namespace

void obj_camera::end_step() {
    obj_player* p = engine::first<obj_player>();
    if (p == nullptr) return;
    const int room = engine::room();
    const bool cave = room == rm_level1_c;
    engine::Instance* followed = engine::instance_get(ids::par_player);
    const double px = followed != nullptr ? followed->x : p->x;
    const double py = followed != nullptr ? followed->y : p->y;

    lead_target(*this, *p, cave);
    move_lead(*this, *p, cave);
    look(*this, *p, room);
    follow_vertically(*this, *p, py, room);

    x = cave ? xpls : px + xpls;
    y = ysc + ypls;
    engine::view_xview(0) = clamp_view(x, engine::view_wview(0), engine::room_width());
    engine::view_yview(0) = clamp_view(y, engine::view_hview(0), engine::room_height());

    display_keys(*this);
    if (!is_true(p->starget)) global().seconds += kFrame;
    cull();
}

}  // namespace game
