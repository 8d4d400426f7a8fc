// What the small menu panels (options, controls, sound test) share: the grow and shrink
// animation, the wrapping highlight, the rows with their highlight bar, the gamepad hints,
// and the blurred copy of the screen they open over.
#pragma once
#include <span>
#include <string>

#include "engine/core/instance.h"

namespace game {

inline constexpr int kPanelHighlight = 14860986;  // make_colour_rgb(186, 194, 226)

// One run of a panel's animation alarm: grows while `ready2` is 1, shrinks while it is 2,
// re-arming `alarm` each run. Opened and Closed are the runs that end the animation.
enum class PanelRun { Running, Opened, Closed };
PanelRun panel_animate(double ready2, double& scale, double& alpha, engine::Alarm& alarm);

// The highlight: up and down move `menu_choice` over `rows` entries, wrapping both ways; the
// bar chases its row by a quarter of the distance. Plays the move sound; true on a move.
bool panel_navigate(double& menu_choice, double& change, double& ygo, double& yplus, int rows);

// Whether a key named by a binding (a global) went down this step.
bool pressed(double key);
bool released(double key);
bool held(double key);
bool confirm_pressed();  // the jump or spin-jump key

// The highlight bar (top at vy + bar_top + yplus) and the rows centred at vy + bar_top + 8
// + 16 k, in the options font with that separation; the highlighted row in the bar's colour.
void draw_panel_rows(std::span<const std::string> rows, double menu_choice, double yplus,
                     double alpha, double bar_top, int separation);

// The gamepad's button hints in the view's lower right corner, when a pad is connected and
// the controller maps it. `fade` is the alpha of the second icon and "Return".
void draw_gamepad_hints(double fade);

// The opener's picture: in the main menu, the title screen and the menu's entries as they
// stood at "Options" drawn into `surf` (re-made when lost); elsewhere the pause menu's Draw.
void draw_opener(double& surf);
// `surf` through the blur with that deviation across the view; a lost surface is made anew
// and shows nothing this frame.
void draw_blurred_backdrop(double& surf, double sigma, bool smooth);
// The main menu's darkened band behind "Options", over a room w x h.
void draw_menu_band(double w, double h);
// Frees `surf` when it exists and forgets it.
void free_surface(double& surf);

// The main menu opens these panels in its own room; anything else is the pause menu.
bool opened_from_main_menu();

}  // namespace game
