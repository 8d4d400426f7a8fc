/*
 * Builds the shared enemy behaviour out of small steps: view-band tests, finding the first player
 * or one named by id, sorting a player's touch into a case, and the effects each case triggers.
 * stomp_contact and spiny_contact read the touching player, pick the case, and call bounce, hurt,
 * squash or spin_stomp. After that, send_back decides whether the enemy is destroyed, parked at
 * (kParkX, kParkY) or returned to its start. view_step runs afterwards and starts a standing enemy
 * while it is in view, and otherwise stops, parks or returns it. Instance ids are told apart from
 * object indexes by being at least 100000.
 */
#include "enemies/enemy_rules.h"

#include "common/asset_ids.h"
#include "common/sound.h"
#include "effects/obj_smoke.h"
#include "effects/obj_spinsmoke.h"
#include "engine/api/collision.h"
#include "engine/api/draw.h"
#include "engine/api/instances.h"
#include "engine/api/rooms.h"
#include "engine/core/maths.h"
#include "player/player_scripts.h"

namespace game {

using engine::is_true;

// Example: with view 0 at x 100, width 320 and margin 8, px passes from 92 to 428. The vertical
// band always has 32 px above and 32 + below underneath, whatever the margin.
bool in_view_band(double px, double py, double margin, double below) {
    const double vx = engine::view_xview(0), vy = engine::view_yview(0);
    return engine::rge(px, vx - margin) && engine::rle(px, vx + engine::view_wview(0) + margin) &&
           engine::rge(py, vy - 32) && engine::rle(py, vy + engine::view_hview(0) + 32 + below);
}

double toward(const engine::Instance* p, double x, double speed) {
    // A missing player gives -speed, so with no player an enemy heads left.
    return p != nullptr && engine::rgt(p->x, x) ? speed : -speed;
}

obj_player* first_player() { return engine::first<obj_player>(); }

obj_player* player_by_id(double id) {
    // Small numbers name objects, not instances: 0 and noone never find a player.
    if (id < 100000) return nullptr;
    return engine::first<obj_player>(static_cast<int>(id));
}

// Example: enemy y 200, height 24, own yspeed 2: the toucher must be above y 174. A falling enemy
// raises this line and a rising one lowers it.
bool from_above(const obj_player& toucher, double enemy_y, double height, double own_yspeed) {
    return engine::rlt(toucher.y, enemy_y - height - own_yspeed);
}

Touch classify(const obj_player& reader, const obj_player& toucher, double enemy_y, double height,
               double own_yspeed) {
    // Star power is tested before sliding, and both before the height, so a star or sliding player
    // is never hurt or counted as stomping, from any side.
    if (is_true(reader.fervik)) return Touch::star;
    if (is_true(reader.isslide)) return Touch::slide;
    if (!from_above(toucher, enemy_y, height, own_yspeed)) return Touch::hurt;
    if (is_true(toucher.spinjump)) return Touch::spin;
    if (is_true(toucher.groundpound)) return Touch::pound;
    return Touch::stomp;
}

void bounce(double target) {
    // An object index reaches every player; an instance id reaches only that one.
    engine::with<obj_player>(static_cast<int>(target), [](obj_player& p) { player_jump(p, 0); });
}

void hurt(double target) {
    engine::with(static_cast<int>(target), [](engine::Instance&) { engine::event_user(0); });
}

void spin_stomp(par_enemy& e, double target) {
    engine::with<obj_player>(static_cast<int>(target), [](obj_player& p) { p.yspeed = 0; });
    sound_ps(snd_spinstomp, 0);
    engine::create<obj_spinsmoke>(e.x - 8, e.y);
}

void squash(par_enemy& e, int sprite, double enemymode) {
    obj_smoke* s = engine::create<obj_smoke>(e.x, e.y);
    if (s == nullptr) return;
    e.ID = s->id;
    if (sprite >= 0) s->sprite_index = sprite;
    s->image_xscale = e.image_xscale;
    s->enemymode = enemymode;
    // A stomp body animates at half the pound's speed and carries the enemy's coin; nothing here
    // gives a coin to a pound body.
    if (engine::req(enemymode, 1)) {
        s->image_speed = 0.25;
        s->givecoin = e.givecoin;
    } else {
        s->image_speed = 0.5;
    }
}

void hit_flash(double x, double y) {
    if (obj_smoke* s = engine::create<obj_smoke>(x, y)) {
        s->sprite_index = spr_hit;
        s->image_speed = 0.5;
    }
}

namespace {

bool son_lives(double son) {
    // Ids below 100000, such as 0 for no son, never count as living.
    return son >= 100000 && engine::instance_exists(static_cast<int>(son));
}

void park(par_enemy& e) {
    e.x = kParkX;
    e.y = kParkY;
}

void return_to_start(par_enemy& e, const engine::Instance* walk_to, double speed) {
    // The start is set before toward runs, so the walking direction is judged from the start
    // point, not from where the enemy was defeated.
    e.x = e.xstart;
    e.y = e.ystart;
    e.xspeed = toward(walk_to, e.x, speed);
}

double sprite_height(const engine::Instance& i) {
    return engine::sprite_get_height(i.sprite_index) * i.image_yscale;
}

}  // namespace

void send_back(par_enemy& e, double margin, double son, const engine::Instance* walk_to,
               bool pay_off, double speed) {
    if (!is_true(e.respawn)) {
        engine::instance_destroy();
        return;
    }
    // This test adds no room below the view, unlike wait_out_of_view, which adds the sprite's
    // height.
    if (son_lives(son) || in_view_band(e.xstart, e.ystart, margin)) {
        park(e);
    } else {
        return_to_start(e, walk_to, speed);
    }
    // Without respawn this is never reached; with it, the coin is cleared whether the enemy was
    // parked or returned.
    if (pay_off) e.givecoin = 0;
}

bool enemy_in_view(const par_enemy& e, double margin) {
    return in_view_band(e.x, e.y, margin, sprite_height(e));
}

void start_walking(par_enemy& e, bool need_player, double speed) {
    if (!engine::req(e.xspeed, 0)) return;
    const obj_player* p = first_player();
    // Without need_player, a missing player still starts the walk, toward the left.
    if (need_player && p == nullptr) return;
    e.xspeed = toward(p, e.x, speed);
}

void wait_out_of_view(par_enemy& e, double margin, double son, double speed) {
    if (!is_true(e.respawn)) {
        e.xspeed = 0;
        e.yspeed = 0;
    } else if (son_lives(son) || in_view_band(e.xstart, e.ystart, margin, sprite_height(e))) {
        park(e);
    } else {
        return_to_start(e, first_player(), speed);
    }
}

void view_step(par_enemy& e, double margin, double son, bool need_player, double speed) {
    if (enemy_in_view(e, margin)) {
        start_walking(e, need_player, speed);
    } else {
        wait_out_of_view(e, margin, son, speed);
    }
}

bool stomp_contact(par_enemy& e, double touching, const Stompable& k) {
    obj_player* p = player_by_id(touching);
    obj_player* first = first_player();
    // read_first and every_player each swap the touching player for the first player, so a touch
    // by any player can be judged on the first player's state.
    obj_player* reader = k.read_first ? first : p;
    obj_player* toucher = k.every_player ? first : p;
    if (p == nullptr || reader == nullptr || toucher == nullptr) return true;
    const double target = k.every_player ? ids::obj_player : touching;
    switch (classify(*reader, *toucher, e.y, k.height, k.own_yspeed ? e.yspeed : 0)) {
        case Touch::star:
            e.givecoin = 0;
            engine::event_user(0);
            return true;
        case Touch::slide:
            bounce(k.bounce_all ? ids::obj_player : touching);
            sound_ps(snd_stomp, 0);
            // A slide passes no son and no pay_off: the enemy is never kept parked by a son and
            // keeps its coin. Returning false tells the caller to end the Step.
            send_back(e, k.margin, 0, k.read_first ? reader : p, false, k.speed);
            return false;
        case Touch::hurt:
            hurt(target);
            return true;
        case Touch::spin:
            spin_stomp(e, target);
            break;
        case Touch::pound:
            sound_ps(snd_spinstomp, 0);
            squash(e, k.squashed, 2);
            if (k.after_pound != nullptr) k.after_pound(e);
            break;
        case Touch::stomp:
            bounce(target);
            sound_ps(snd_stomp, 0);
            hit_flash(e.x - 8, e.y - 8);
            // This runs before send_back reads k.son, so an instance made here, such as a
            // carapod's shell, already keeps the enemy parked.
            if (k.instead_of_squash != nullptr) {
                k.instead_of_squash(e);
            } else {
                squash(e, k.squashed, 1);
            }
            break;
    }
    send_back(e, k.margin, k.son != nullptr ? k.son(e) : 0, toucher, true, k.speed);
    return true;
}

bool spiny_contact(par_enemy& e, double touching, double margin) {
    obj_player* p = player_by_id(touching);
    if (p == nullptr) return true;
    if (is_true(p->fervik)) {
        e.givecoin = 0;
        engine::event_user(0);
    } else if (!is_true(p->isslide)) {
        hurt(touching);
    } else {
        bounce(touching);
        sound_ps(snd_stomp, 0);
        send_back(e, margin, 0, p, false);
        return false;
    }
    return true;
}

namespace {

engine::PixelBox box_of(const engine::Instance& self) { return engine::instance_box(self); }

}  // namespace

double touching(const engine::Instance& self, int obj) {
    const engine::PixelBox b = box_of(self);
    return engine::collision_rectangle(b.left, b.top, b.right, b.bottom, obj, false, false);
}

bool wall_beside(const engine::Instance& self, double xspeed) {
    const engine::PixelBox b = box_of(self);
    const double l = b.left, t = b.top, r = b.right, bt = b.bottom;
    // Each strip is one pixel wide plus xspeed and leaves out the top 3 and bottom 4 rows of the
    // box. Example: with xspeed -2 and left edge 100, the left strip covers x 97 to 100.
    return engine::collision_rectangle(l - 1 + xspeed, t + 3, l, bt - 4, ids::obj_solid, true,
                                       true) != engine::noone ||
           engine::collision_rectangle(r, t + 3, r + 1 + xspeed, bt - 4, ids::obj_solid, true,
                                       true) != engine::noone;
}

void water_check(engine::Instance& self, Motion& m) {
    const engine::PixelBox b = box_of(self);
    const bool wet = engine::collision_rectangle(b.left, b.top, b.right, b.bottom, ids::obj_swim,
                                                 true, false) != engine::noone;
    // The sound plays only on the change from dry to wet; while the instance stays wet, swim stays
    // 1 with no sound.
    if (wet && !is_true(m.swim)) {
        sound_ps(snd_waterenemy, 0);
        m.swim = 1;
    }
    if (!wet) m.swim = 0;
}

}  // namespace game
