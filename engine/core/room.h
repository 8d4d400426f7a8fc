// Room data (what content gives) and the live room state that drawing reads.
#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

struct PlacedInstance {
    int object = -1;
    int id = 0;
    double x = 0, y = 0;
    double xscale = 1, yscale = 1;
    double angle = 0;
    int blend = 0xFFFFFF;
    double alpha = 1;
    std::string creation_code;  // name of registered instance creation code, or empty
};

struct View {
    bool visible = false;
    double xview = 0, yview = 0, wview = 426, hview = 240;
    double xport = 0, yport = 0, wport = 426, hport = 240;
    double angle = 0;
    int follow = -1;  // object or instance the runner's own view following tracks
    double hborder = 0, vborder = 0;
    double hspeed = -1, vspeed = -1;  // -1: no limit
    int surface_id = -1;              // view_surface_id
};

struct BackgroundSlot {
    bool visible = false;
    bool foreground = false;
    int background = -1;
    double x = 0, y = 0;
    bool htiled = false, vtiled = false;
    bool stretch = false;
    double hspeed = 0, vspeed = 0;
    double xscale = 1, yscale = 1;
    int blend = 0xFFFFFF;
    double alpha = 1;
};

struct Tile {
    int id = 0;
    int background = -1;
    double left = 0, top = 0, width = 0, height = 0;  // source rectangle
    double x = 0, y = 0;
    double xscale = 1, yscale = 1;
    int blend = 0xFFFFFF;
    double alpha = 1;
    bool visible = true;
};

// A map's tile layer as a grid: a cell holds an index into `kinds` (0: no tile), so a tile
// costs four bytes however large the map is. The tile of a cell has the id first_id + cell.
struct TileGrid {
    int columns = 0, rows = 0;
    double x = 0, y = 0;  // top-left corner of cell 0
    double cell_width = 0, cell_height = 0;
    int first_id = 0;
    std::vector<Tile> kinds{Tile{}};   // placed relative to the cell's corner
    std::vector<std::uint32_t> cells;  // row by row

    // The tile of a cell that holds one.
    Tile at(std::size_t cell) const {
        Tile t = kinds[cells[cell]];
        t.id = first_id + static_cast<int>(cell);
        t.x += x + static_cast<double>(cell % static_cast<std::size_t>(columns)) * cell_width;
        t.y += y + static_cast<double>(cell / static_cast<std::size_t>(columns)) * cell_height;
        return t;
    }
};

struct TileLayer {
    double depth = 0;
    bool visible = true;
    std::vector<Tile> tiles;  // placed one by one; drawn after the grid's
    TileGrid grid;

    // Calls f(const Tile&) for every tile, in drawing order.
    template <class F>
    void for_each(F&& f) const {
        for (std::size_t c = 0; c < grid.cells.size(); ++c) {
            if (grid.cells[c] != 0) f(grid.at(c));
        }
        for (const Tile& t : tiles) f(t);
    }

    // Calls f for every tile that may reach into the area [x0, x1] x [y0, y1], in drawing
    // order: the grid's cells outside it are skipped (a level's grid is mostly off screen),
    // the tiles placed one by one are all visited.
    template <class F>
    void for_each_near(double x0, double y0, double x1, double y1, F&& f) const {
        if (!(grid.columns > 0 && grid.cell_width > 0 && grid.cell_height > 0)) {
            for_each(f);
            return;
        }
        // How far a cell's tile reaches from the cell's corner, over every kind.
        double kl = 0, kt = 0, kr = 0, kb = 0;
        for (const Tile& k : grid.kinds) {
            const double w = k.width * k.xscale, h = k.height * k.yscale;
            kl = std::min({kl, k.x, k.x + w});
            kr = std::max({kr, k.x, k.x + w});
            kt = std::min({kt, k.y, k.y + h});
            kb = std::max({kb, k.y, k.y + h});
        }
        // Cells whose corner lies in [x0 - kr - 1, x1 - kl + 1] (rows alike).
        auto first = [](double v, double cell) { return std::floor(v / cell); };
        const double c0 = std::max(0.0, first(x0 - kr - 1 - grid.x, grid.cell_width));
        const double c1 =
            std::min(grid.columns - 1.0, first(x1 - kl + 1 - grid.x, grid.cell_width));
        const double r0 = std::max(0.0, first(y0 - kb - 1 - grid.y, grid.cell_height));
        const double r1 = std::min(grid.rows - 1.0, first(y1 - kt + 1 - grid.y, grid.cell_height));
        if (c0 <= c1 && r0 <= r1) {
            const auto cols = static_cast<std::size_t>(grid.columns);
            for (auto row = static_cast<std::size_t>(r0); row <= static_cast<std::size_t>(r1);
                 ++row) {
                for (auto col = static_cast<std::size_t>(c0); col <= static_cast<std::size_t>(c1);
                     ++col) {
                    const std::size_t c = row * cols + col;
                    if (c < grid.cells.size() && grid.cells[c] != 0) f(grid.at(c));
                }
            }
        }
        for (const Tile& t : tiles) f(t);
    }
};

inline constexpr int kViewCount = 8;
inline constexpr int kBackgroundSlots = 8;

// What a room's data sets up and its live state starts from: RoomDef holds it as loaded,
// RoomState as code changes it.
struct RoomLayout {
    int width = 426, height = 240;
    int speed = 60;
    bool persistent = false;
    int colour = 0;
    bool show_colour = true;
    bool views_enabled = false;
    std::array<View, kViewCount> views{};
    std::array<BackgroundSlot, kBackgroundSlots> backgrounds{};
    std::vector<TileLayer> tile_layers;
};

struct RoomDef : RoomLayout {
    std::string name;
    std::vector<PlacedInstance> instances;
    std::string creation_code;  // name of registered room creation code, or empty
};

// The live state of the current room: a copy of its data that code may change.
struct RoomState : RoomLayout {
    int index = -1;
    int view_current = 0;
};

}  // namespace engine
