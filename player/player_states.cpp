// Player states whose scripts are not written yet: slide, swim, net and pole climbing, the
// star-collected sequence, the ground pound and the wall slide. Until they exist the Step
// does not enter the pole, net and slide states (so no zone freezes the player or eats its
// keys), water and the star-collected flag fall back to ordinary ground and air movement,
// and the ground-pound and wall stages do nothing beyond keeping their flags off.
#include "engine/runner/api.h"
#include "player/player_scripts.h"

namespace game {

bool pole_climbing_built() { return false; }
bool net_climbing_built() { return false; }
bool sliding_built() { return false; }

void playerstep_starget(obj_player& p) { playerstep_main(p); }
void playerstep_climb2(obj_player& p) {
    p.isclimb2 = 0;
    playerstep_main(p);
}
void playerstep_climb(obj_player& p) {
    p.isclimb = 0;
    playerstep_main(p);
}
void playerstep_swim(obj_player& p) { playerstep_main(p); }
void playerstep_slide(obj_player& p) {
    p.isslide = 0;
    playerstep_main(p);
}

void playerstep_groundpound_start(obj_player&) {}
void playerstep_groundpound_land(obj_player& p) { p.groundpound = 0; }
bool playerstep_groundpound_motion(obj_player& p) {
    p.poundspin = 0;
    return false;
}
void playerstep_wall(obj_player& p) { p.iswalljumpslide = 0; }

// The speed pads keep their drive flag in `pmeter`.
void speedpads_off() { engine::set(ids::obj_speedpad, &SpeedpadDrive::pmeter, 0); }

}  // namespace game
