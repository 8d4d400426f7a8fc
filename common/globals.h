// The game's global variables (the runner keeps one instance as its game state; a restart
// makes a fresh one). The values here are those before Game Start; obj_persistent's Game
// Start sets the game-state ones again and reads the settings into the rest.
#pragma once
#include <array>
#include <string>

#include "common/asset_ids.h"
#include "common/object_ids.h"
#include "engine/api/state.h"

namespace game {

struct Globals : engine::GameState {
    // Key bindings (runner key codes; 1000 switches a key off: no key test answers for it).
    double leftkey = 37, rightkey = 39, upkey = 38, downkey = 40;
    double jumpkey = 16, spinjumpkey = 32, runkey = 17, pausekey = 13;
    double muvolume = 100;  // music volume, 0..100
    double volume = 100;    // sound-effect volume, 0..100
    double frameskip = 0;   // v-sync on (1) or off (0)

    double player = 0;     // character index: sprite set and voices
    double selection = 0;  // the chosen mission: 0, 1 or 2
    std::array<std::string, 3> missionnames{};
    std::array<double, 4> lumenite{};  // collected lumenite, one flag per mission
    std::array<double, 3> grstar{};    // green stars of the current attempt
    std::array<double, 3> gstar{};     // green stars kept at the checkpoint
    double star1 = ids::obj_greenstar, star2 = ids::obj_greenstar, star3 = ids::obj_greenstar;
    double coins = 0;
    double seconds = 0;  // level time
    double levelmusic = snd_music_land;
    double levelroom = rm_level1;
    double checkroom = rm_level1;
    double checkpoint = 0;
    std::array<double, 3> piped{0, 1, 2};  // pipe travel: arrival flag, exit x, exit y
    double powerup = 0;                    // power-up carried through a pipe
    double tempdepo = 0;                   // health carried through a pipe (0: none)

    // Palette swap.
    double Pal_Map = 0, Pal_Texel_Size = 0, Pal_UVs = 0, Pal_Index = 0, Pal_Texture = 0;

    // The tweening library's globals (TWL_*) live in its own state: tween/tweenlib.h.

    // Game Start's values of the game-state globals (everything from `player` to
    // `checkroom` above, in Game Start's order).
    void reset_game_state();

    void describe(engine::VarSink& out) const override;
};

// The current game's globals.
Globals& global();

}  // namespace game
