// The picture of the level behind the pause menu: the level's two tile layers and the Draw
// events of its instances, drawn once into a surface of view 0's size (surface pixel (0, 0)
// is the view's corner). The live backgrounds are left out: the parallax drawer keeps
// drawing them behind the menu, so the surface stays transparent where nothing stands.
#pragma once
#include <vector>

#include "engine/core/instance.h"

namespace game {

// The level as the pause menu finds it: the ids of every active instance but `self`, in
// instance-list order. The pause keeps them so that a lost picture can be drawn again from
// exactly these instances while they sleep.
std::vector<int> pause_level_instances(const engine::Instance& self);

// Clears `surf` and draws the level into it: the gnashel plants first (all of them, or on a
// redraw only the visible ones), then the tiles, then every other visible instance but the
// parallax drawer and the level controller. Instances of `level` that sleep are woken for
// the picture only and put back to sleep before anything else runs, so nothing of the level
// moves under the pause. Leaves no fog, shader or surface target behind.
void pause_snapshot(int surf, const std::vector<int>& level, bool redraw);

}  // namespace game
