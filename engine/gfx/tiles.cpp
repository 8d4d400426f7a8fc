#include "engine/gfx/tiles.h"

#include <cmath>

namespace engine {

int tile_layer_find(const RoomState& room, double depth, double x, double y) {
    for (const TileLayer& layer : room.tile_layers) {
        if (layer.depth != depth) continue;
        for (auto it = layer.tiles.rbegin(); it != layer.tiles.rend(); ++it) {
            double w = it->width * it->xscale, h = it->height * it->yscale;
            double x0 = std::min(it->x, it->x + w), x1 = std::max(it->x, it->x + w);
            double y0 = std::min(it->y, it->y + h), y1 = std::max(it->y, it->y + h);
            if (x >= x0 && x < x1 && y >= y0 && y < y1) return it->id;
        }
    }
    return -1;
}

const Tile* tile_find(const RoomState& room, int id) {
    for (const TileLayer& layer : room.tile_layers) {
        for (const Tile& t : layer.tiles) {
            if (t.id == id) return &t;
        }
    }
    return nullptr;
}

bool tile_exists(const RoomState& room, int id) { return tile_find(room, id) != nullptr; }

void tile_layer_set_visible(RoomState& room, double depth, bool visible) {
    for (TileLayer& layer : room.tile_layers) {
        if (layer.depth == depth) layer.visible = visible;
    }
}

void advance_background_slots(RoomState& room) {
    for (BackgroundSlot& slot : room.backgrounds) {
        slot.x += slot.hspeed;
        slot.y += slot.vspeed;
    }
}

}  // namespace engine
