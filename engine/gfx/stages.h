// The Draw and Draw GUI stages and the runner's own view following.
#pragma once

namespace engine {

class Instance;
class Renderer;
class World;
struct TileLayer;

// One thing the Draw stage draws, sorted by depth.
struct DrawItem {
    double depth;
    int kind;  // 0 instance, 1 tile layer, 2 particle system: in that order at equal depth
    Instance* inst;
    const TileLayer* layer;
    int system = -1;
    int id = 0;  // the instance's, to tell whether it is still there
};

// Draws one step of the world with g: for each visible view (or the whole room without views) the
// room colour, the background slots, then instances and tile layers from the greatest depth down
// (equal depth: instances in list order, then tile layers), then foreground slots; then
// Draw GUI once over the picture. An instance with a Draw handler (own or inherited) runs
// it; a visible one without draws its sprite; invisible instances are skipped. The picture
// is kept (Renderer::frame) and shown in the window.
void run_draw_stages(World& r, Renderer& g);

// Moves each view that follows an object so the object keeps the view's borders, within
// the speed limits, and keeps the view inside the room. Call before drawing.
void update_view_follow(World& r);

}  // namespace engine
