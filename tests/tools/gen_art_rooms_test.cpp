// Rooms the art generator writes come back from the game's loader as the instances they were
// made from: the tile objects Tiled shows must not move, scale or lose anything.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "app/game.h"
#include "engine/content/content_loader.h"
#include "engine/runner/runner.h"
#include "rooms.h"
#include "tests/temp_dir.h"

namespace fs = std::filesystem;

namespace {

const fs::path kContent = fs::path(TARNWICK_SOURCE_DIR) / "content";

class RoomRoundTrip : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        runner = std::make_unique<engine::Runner>();
        game::install(*runner, kContent);
    }
    static void TearDownTestSuite() { runner.reset(); }
    void SetUp() override {
        dir = test_support::fresh_test_dir("tarnwick_rooms");
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    engine::RoomDef write_and_load(const art::RoomStart& room) {
        const fs::path file = dir / (room.name + ".tmj");
        art::write_room(file, room, kContent);
        return engine::load_room(file, room.name, runner->assets,
                                 engine::lookup_in(runner->objects));
    }
    // Positions come back exactly where the anchor's arithmetic can carry them (whole and
    // binary fractions, as rooms use); otherwise within `slack`.
    static void expect_same(const art::RoomStart& made, const engine::RoomDef& read,
                            double slack = 0) {
        ASSERT_EQ(read.instances.size(), made.instances.size()) << made.name;
        for (std::size_t i = 0; i < made.instances.size(); ++i) {
            const art::Placed& p = made.instances[i];
            const engine::PlacedInstance& q = read.instances[i];
            SCOPED_TRACE(made.name + ": " + p.object + " " + std::to_string(p.id));
            EXPECT_EQ(runner->objects.get(q.object).name, p.object);
            EXPECT_EQ(q.id, p.id);
            if (slack == 0) {
                EXPECT_EQ(q.x, p.x);
                EXPECT_EQ(q.y, p.y);
            } else {
                EXPECT_NEAR(q.x, p.x, slack);
                EXPECT_NEAR(q.y, p.y, slack);
            }
            EXPECT_EQ(q.xscale, p.xscale);
            EXPECT_EQ(q.yscale, p.yscale);
            EXPECT_EQ(q.creation_code, p.code);
            EXPECT_EQ(q.blend, p.blend);
            EXPECT_EQ(q.angle, 0);
        }
    }

    static std::unique_ptr<engine::Runner> runner;
    fs::path dir;
};

std::unique_ptr<engine::Runner> RoomRoundTrip::runner;

TEST_F(RoomRoundTrip, PicturesOfEveryOriginAndScaleComeBackExactly) {
    art::RoomStart r;
    r.name = "rm_round_trip";
    r.width = 640;
    int id = 900000;
    auto put = [&](const char* obj, double x, double y, double xs = 1, double ys = 1,
                   std::string code = {}, int blend = 0xFFFFFF) {
        r.instances.push_back({obj, id++, x, y, xs, ys, std::move(code), blend});
    };
    put("obj_trudlet", 200, 192);                      // centred origin
    put("obj_trudlet", 240.5, 191.25, -1);             // mirrored, off the pixel grid
    put("obj_trudlet", 300, 100, 2, -3, "enemy_red");  // scaled and upside down
    put("obj_climb2", 1520, 32, 1, 10);                // origin outside the picture
    put("obj_solid", 0, 208, 32, 2);                   // scaled solids
    put("obj_solid", 5312, 0, 2, 88 / 16.0);
    put("obj_solid", -3, 0, 0, 1);                    // a zero scale
    put("obj_swim", 1280, 96, 9, 8);                  // invisible zone
    put("obj_persistent", 0, 0);                      // no sprite at all
    put("obj_switch", 960, 128, 1, 1, "", 0x3030E0);  // a blend
    expect_same(r, write_and_load(r));
    // Scales no size holds come back exactly; the position within a hair.
    art::RoomStart odd = r;
    odd.instances = {{"obj_nimbrel", 900100, 0.1, 0.3, 0.7, 1.1}};
    expect_same(odd, write_and_load(odd), 1e-12);
}

TEST_F(RoomRoundTrip, EveryDesignedRoomComesBackExactly) {
    for (const auto& [name, design] : art::room_designs()) {
        const art::RoomStart made = design();
        expect_same(made, write_and_load(made));
    }
}

// A room takes another look by its tileset's name alone: every sheet has the same layout.
TEST_F(RoomRoundTrip, EveryTerrainSheetServesTheSameTiles) {
    for (const char* sheet : {"bgr_tiles", "bgr_tiles_cave", "bgr_tiles_dusk", "bgr_tiles_water"}) {
        art::RoomStart r;
        r.name = "rm_sheet";
        r.tileset = sheet;
        r.instances = {{"obj_solid", 900200, 0, 208, 27, 2}, {"obj_slope_ll", 900201, 64, 192}};
        art::ground_tiles(r);
        const engine::RoomDef read = write_and_load(r);
        const int want = runner->assets.find_background(sheet);
        ASSERT_GE(want, 0) << sheet;
        int tiles = 0;
        for (const engine::TileLayer& l : read.tile_layers)
            l.for_each([&](const engine::Tile& t) {
                ++tiles;
                EXPECT_EQ(t.background, want) << sheet;
            });
        EXPECT_EQ(tiles, 27 * 2 + 4) << sheet;
    }
}

// A hanging pipe is the upright one turned upside down, pixel for pixel, in every sheet, in
// tiles of its own: the pause picture draws a tile without its flip.
TEST_F(RoomRoundTrip, AHangingPipeIsTheUprightOneUpsideDown) {
    constexpr int kRows = 4;
    art::RoomStart up, down;
    art::upright_pipe_tiles(up, 32, 0, kRows);
    art::hanging_pipe_tiles(down, 32, 16 * kRows, kRows);
    ASSERT_EQ(up.pipe_tiles.size(), down.pipe_tiles.size());
    const int columns = (up.width + 15) / 16;
    std::map<int, int> hanging;  // cell -> tile
    for (auto [cell, gid] : down.pipe_tiles) hanging[cell] = gid;
    for (const char* sheet : {"bgr_tiles", "bgr_tiles_cave", "bgr_tiles_dusk", "bgr_tiles_water"}) {
        const engine::Image& img =
            runner->assets.background(runner->assets.find_background(sheet))->pixels();
        auto px = [&](int gid, int x, int y) {
            return img.at((gid - 1) % 8 * 16 + x, (gid - 1) / 8 * 16 + y);
        };
        int wrong = 0, opaque = 0;
        for (auto [cell, gid] : up.pipe_tiles) {
            const int row = cell / columns, turned = (kRows - 1 - row) * columns + cell % columns;
            ASSERT_TRUE(hanging.count(turned)) << cell;
            ASSERT_TRUE(hanging[turned] > 0 && hanging[turned] <= 8 * 12) << hanging[turned];
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    wrong += px(hanging[turned], x, 15 - y) != px(gid, x, y);
                    opaque += (px(gid, x, y) >> 24) != 0;
                }
        }
        EXPECT_EQ(wrong, 0) << sheet;
        EXPECT_GT(opaque, 16 * 16 * kRows) << sheet;
    }
}

// A tile cell the map cannot show as the design says is refused with the room and the cell
// named, and an existing file stays as it was: a flipped tile (the pause picture would draw
// it unflipped), a number past the sheet, a cell outside the map.
TEST_F(RoomRoundTrip, RefusesTileCellsTheMapCannotHold) {
    struct Case {
        bool pipes;
        int cell;
        std::uint32_t gid;
        const char* message;
    };
    const Case cases[] = {
        {true, 30, 0x40000000u | 35, "tile cell 30 is flipped (tile number 35)"},
        {false, 31, 0x80000000u | 5, "tile cell 31 is flipped (tile number 5)"},
        {false, 32, 0x20000000u | 57, "tile cell 32 is flipped (tile number 57)"},
        {true, 33, 0x10000000u | 33, "tile cell 33 is flipped (tile number 33)"},
        {false, 34, 97, "tile cell 34 holds 97, no tile of the sheet"},
        {true, 35, 0, "tile cell 35 holds 0, no tile of the sheet"},
        {false, 27 * 15, 1, "tile cell 405 lies outside the map's 27 x 15 cells"},
        {true, -1, 1, "tile cell -1 lies outside"},
    };
    const fs::path file = dir / "rm_refused.tmj";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        art::RoomStart r;
        r.name = "rm_refused";
        r.instances = {{"obj_solid", 900300, 0, 208, 27, 2}};
        art::ground_tiles(r);
        (c.pipes ? r.pipe_tiles : r.tiles).emplace_back(c.cell, static_cast<int>(c.gid));
        std::ofstream(file) << "kept";
        try {
            art::write_room(file, r, kContent);
            ADD_FAILURE() << "written";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("room rm_refused: " + std::string(c.message)),
                      std::string::npos)
                << e.what();
        }
        std::ifstream in(file);
        const std::string kept(std::istreambuf_iterator<char>(in), {});
        EXPECT_TRUE(kept == "kept") << "the file now holds " << kept.size() << " bytes";
    }
}

// The maps point Tiled at the pictures and the tile sheet from their own folder.
TEST_F(RoomRoundTrip, MapsFindTheirImagesFromTheirFolder) {
    const fs::path file = fs::path(TARNWICK_SOURCE_DIR) / "tests/rooms/test_terrain.tmj";
    const nlohmann::json map = nlohmann::json::parse(std::ifstream(file));
    int pictures = 0;
    for (const auto& ts : map["tilesets"]) {
        if (ts.contains("image")) {
            EXPECT_TRUE(fs::exists(file.parent_path() / ts["image"].get<std::string>()));
            continue;
        }
        for (const auto& tile : ts["tiles"]) {
            ++pictures;
            EXPECT_TRUE(fs::exists(file.parent_path() / tile["image"].get<std::string>()))
                << tile["image"];
        }
    }
    EXPECT_GT(pictures, 100);
}

}  // namespace

namespace {

// The terrain pieces a small room gets, by cell (column, row) of a 10 x 6 grid.
TEST(GroundTiles, PiecesFollowTheTerrainShape) {
    art::RoomStart r;
    r.width = 160, r.height = 96;
    r.instances = {
        {"obj_solid", 1, 16, 32, 3, 2},     // a block 3 x 2: cells 1..3, rows 2..3
        {"obj_solid", 2, 96, 64, 1, 1},     // one cell: column 6, row 4
        {"obj_slope_l", 3, 112, 64},        // two cells falling to the right: 7, 8 of row 4
        {"obj_solid", 4, 112, 80, 3, 1},    // the floor under it, running out of the room
        {"obj_solidtop", 5, 16, 80, 3, 1},  // a one-way floor, columns 1..3 of row 5
        {"obj_swim", 6, 64, 48, 1, 3},      // water, column 4, rows 3..5
        {"obj_swim", 0, 80, 48, 1, 1},      // below the water's first id: not drawn
        {"obj_solid", 8, 80, 16, 1, 1},     // alone in the air: column 5, row 1
    };
    art::ground_tiles(r, 6);
    std::map<std::pair<int, int>, int> at;
    for (auto [cell, gid] : r.tiles) at[{cell % 10, cell / 10}] = gid;
    struct Want {
        const char* what;
        int col, row;
        std::vector<int> gids;  // any of these (the variants of a piece)
    };
    const std::vector<int> top = {1, 2, 3, 4}, fill = {5, 6, 7, 8};
    const Want wants[] = {
        {"top-left corner", 1, 2, {41}},
        {"grass top", 2, 2, top},
        {"top-right corner", 3, 2, {42}},
        {"bottom-left rim", 1, 3, {48}},
        {"bottom rim", 2, 3, {47}},
        {"bottom-right rim", 3, 3, {49}},
        {"a single cell", 5, 1, {43}},
        {"a cell the slope goes on from", 6, 4, {41}},
        {"slope, high piece", 7, 4, {59}},
        {"slope, low piece", 8, 4, {60}},
        {"under the slope, open to the left", 7, 5, {44}},
        {"under the slope", 8, 5, fill},
        {"the room's edge is no edge", 9, 5, top},
        {"one-way, left end", 1, 5, {51}},
        {"one-way", 2, 5, {17, 18, 19, 20}},
        {"one-way, right end", 3, 5, {52}},
        {"water's surface", 4, 3, {54}},
        {"water", 4, 4, {21, 22, 23, 24}},
    };
    for (const Want& w : wants) {
        SCOPED_TRACE(w.what);
        ASSERT_TRUE(at.count({w.col, w.row}));
        EXPECT_NE(std::find(w.gids.begin(), w.gids.end(), at[{w.col, w.row}]), w.gids.end())
            << at[{w.col, w.row}];
    }
    EXPECT_FALSE(at.count({5, 3})) << "water before its first id";
    EXPECT_FALSE(at.count({0, 0}));
    EXPECT_FALSE(at.count({6, 5}));
}

}  // namespace
