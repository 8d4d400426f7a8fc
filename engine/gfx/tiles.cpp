/*
 * Tile lookups and per-step slot scrolling over the live room state. A layer keeps gridded tiles
 * in a grid, whose cells are indexed by id minus the grid's first id, and loose tiles in a list.
 * Lookups search layers in list order.
 */
#include "engine/gfx/tiles.h"

#include <algorithm>
#include <cmath>

namespace engine {

int tile_layer_find(const RoomState& room, double depth, double x, double y) {
    int found = -1;
    for (const TileLayer& layer : room.tile_layers) {
        if (layer.depth != depth) continue;
        // A level's grid is large; only the cells around the point can hold it.
        layer.for_each_near(x, y, x, y, [&](const Tile& t) {
            double w = t.width * t.xscale, h = t.height * t.yscale;
            // A negative scale makes the extent run left or up from the origin, so min and max
            // order the corners first. The area is half-open: a point on the right or bottom edge
            // is outside.
            double x0 = std::min(t.x, t.x + w), x1 = std::max(t.x, t.x + w);
            double y0 = std::min(t.y, t.y + h), y1 = std::max(t.y, t.y + h);
            // A later tile that also holds the point overwrites an earlier one, so the last one
            // visited wins.
            if (x >= x0 && x < x1 && y >= y0 && y < y1) found = t.id;
        });
        if (found >= 0) return found;
    }
    return -1;
}

std::optional<Tile> tile_find(const RoomState& room, int id) {
    for (const TileLayer& layer : room.tile_layers) {
        const TileGrid& g = layer.grid;
        // Example: with first id 10000, id 10005 is cell 5. A zero cell is empty, so the loose
        // list is searched next.
        const long long cell = static_cast<long long>(id) - g.first_id;
        if (cell >= 0 && cell < static_cast<long long>(g.cells.size()) &&
            g.cells[static_cast<std::size_t>(cell)] != 0) {
            return g.at(static_cast<std::size_t>(cell));
        }
        for (const Tile& t : layer.tiles) {
            if (t.id == id) return t;
        }
    }
    return std::nullopt;
}

bool tile_exists(const RoomState& room, int id) { return tile_find(room, id).has_value(); }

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
