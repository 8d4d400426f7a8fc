// The pieces every enemy's contact rules are made of: the view band, the walk toward the
// player, which case a touching player is, the bounce, the hurt, the squashed body, the way a
// defeated enemy goes (destroyed, parked or sent back to its start) and the view step.
#pragma once
#include "enemies/par_enemy.h"
#include "player/obj_player.h"

namespace game {

// The parking place of a defeated enemy that comes back later.
inline constexpr double kParkX = -32, kParkY = -32;
inline constexpr double kWalkSpeed = 0.5;

// (px, py) lies in view 0 widened by `margin` left and right, 32 above and 32 + `below`
// below, bounds inclusive.
bool in_view_band(double px, double py, double margin, double below = 0);
// `speed` when `p` stands right of x (by more than the tolerance), else -`speed` (also with
// no player).
double toward(const engine::Instance* p, double x, double speed = kWalkSpeed);
// The first player, or null.
obj_player* first_player();
// The player instance with this id, or null when it is gone (or never was one).
obj_player* player_by_id(double id);

// What a touching player does to a walker, in the order the cases are tried.
enum class Touch { star, slide, hurt, spin, pound, stomp };
// `reader` decides star power and sliding, `toucher` the height and the kind of stomp. From
// above means the toucher's y lies more than `height` + `own_yspeed` above `enemy_y`.
Touch classify(const obj_player& reader, const obj_player& toucher, double enemy_y, double height,
               double own_yspeed);
// True when the toucher comes from above, as classify decides it.
bool from_above(const obj_player& toucher, double enemy_y, double height, double own_yspeed);

// The bounce of every player `target` names (an id, or obj_player for all).
void bounce(double target);
// The hurt event of every player `target` names, with the running enemy as `other`.
void hurt(double target);
// The spin-jump stomp: the players `target` names stop rising, and a star burst.
void spin_stomp(par_enemy& e, double target);
// A flat body of `sprite` at the enemy's place: enemymode 1 (stomp, 0.25, with the enemy's
// coin) or 2 (pound, 0.5, no coin). Its id goes to the enemy's ID.
void squash(par_enemy& e, int sprite, double enemymode);
// The spark of a stomp or kick at (x, y).
void hit_flash(double x, double y);

// A defeated walker goes: destroyed (respawn off); parked while `son` lives or while its
// start point lies in the view band of `margin`; else back at its start walking toward
// `walk_to` at `speed`. With `pay_off` a parked or returned enemy gives no coin any more.
void send_back(par_enemy& e, double margin, double son, const engine::Instance* walk_to,
               bool pay_off, double speed = kWalkSpeed);
// True while the enemy lies in the view band of `margin` (lowered by its sprite's height).
bool enemy_in_view(const par_enemy& e, double margin);
// A standing enemy in view walks toward the first player (with `need_player`, only when
// there is one).
void start_walking(par_enemy& e, bool need_player = false, double speed = kWalkSpeed);
// Out of view: a plain enemy stops and waits; a returning one parks while `son` lives or its
// start point is in view, else goes back to its start.
void wait_out_of_view(par_enemy& e, double margin, double son, double speed = kWalkSpeed);
// Both of the above by whether the enemy is in view.
void view_step(par_enemy& e, double margin, double son = 0, bool need_player = false,
               double speed = kWalkSpeed);
// How a stompable walker meets a touching player (cases star, slide, hurt, spin, pound,
// stomp).
struct Stompable {
    double margin = 8;          // view band of the removal and the return
    bool own_yspeed = true;     // the from-above test counts the enemy's own yspeed
    bool read_first = false;    // star power and sliding are read on the first player
    bool bounce_all = false;    // a slide bounces every player, not only the toucher
    bool every_player = false;  // height and stomp kind read on the first player; the hurt,
                                // bounce and spin stop reach every player
    int squashed = -1;          // sprite of the flat body (-1: the smoke's own)
    // After the flat body of a pound; in place of the flat body of a stomp.
    void (*after_pound)(par_enemy&) = nullptr;
    void (*instead_of_squash)(par_enemy&) = nullptr;
    // The instance that keeps a returning enemy parked while it lives.
    double (*son)(const par_enemy&) = nullptr;
    double height = 24;         // stomp height
    double speed = kWalkSpeed;  // walking speed after a return to the start
};
// The contact step with the player `touching` (an id, or noone); false when the Step ends
// here (a slide).
bool stomp_contact(par_enemy& e, double touching, const Stompable& k);

// How a spiny enemy meets the touching player `touching`: star power kills it, a slide
// knocks it away (sent back with `margin`; false: the Step ends here), any other touch hurts.
bool spiny_contact(par_enemy& e, double touching, double margin);

// What of `obj` meets the instance's bounding box (imprecise, not counting itself), or noone.
// The box is worked out once for the test.
double touching(const engine::Instance& self, int obj);
// A solid within one pixel plus `xspeed` of either side, between 3 rows below the top and 4
// rows above the bottom.
bool wall_beside(const engine::Instance& self, double xspeed);

// The water flag after any move: the sound on entering, 0 when dry.
void water_check(engine::Instance& self, Motion& m);

}  // namespace game
